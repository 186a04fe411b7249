#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's combo boxes (input channel, cabinet and microphone types): the framework's combo
    box, with its items, ids, selection, editing, keyboard, mouse, wheel and popup, in a plainer
    look and with a listener interface of its own.

    The look: the box filled with its background colour and outlined by one pixel of its outline
    colour unless it has the keyboard focus; no arrow; the text over the whole box in a font
    0.85 × the box height, at most 13 pixels; a popup of one column at least as wide as the box
    with items as high as the box, within 12 … 24 pixels. Message thread. */
class ComboBoxCustom final : public juce::ComboBox, private juce::ComboBox::Listener
{
public:
    static constexpr float maxFontHeight = 13.0f;
    static constexpr int minItemHeight = 12;
    static constexpr int maxItemHeight = 24;

    /** Told of every change of the selection, as the framework's combo box tells its listeners. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void comboBoxChanged (ComboBoxCustom* comboBox) = 0;
    };

    explicit ComboBoxCustom (const juce::String& name = {});
    ~ComboBoxCustom() override;

    using juce::ComboBox::addListener;
    using juce::ComboBox::removeListener;
    void addListener (Listener* listener) { customListeners.add (listener); }
    void removeListener (Listener* listener) { customListeners.remove (listener); }

    /** The text font for a box `boxHeight` pixels high. */
    static float fontHeightFor (int boxHeight) noexcept;

    /** The popup's item height for a box `boxHeight` pixels high. */
    static int itemHeightFor (int boxHeight) noexcept;

private:
    class Look;

    void comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged) override;

    juce::SharedResourcePointer<Look> look;
    juce::ListenerList<Listener> customListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxCustom)
};
