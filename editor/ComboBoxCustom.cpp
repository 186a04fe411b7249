/*
 * Implements the plainer combo box. One Look object, shared by every instance through
 * SharedResourcePointer, draws the box and sizes its text and popup from the box height. Each box
 * listens to itself as a framework combo box and forwards each change to its own listener list.
 * The constructor installs the look and the self-listener; the destructor closes any open popup,
 * then removes both before the box goes away.
 */
#include "ComboBoxCustom.h"

/** The drawing of every ComboBoxCustom; the rest of the framework's look stays. */
class ComboBoxCustom::Look final : public juce::LookAndFeel_V4
{
public:
    // The arrow and button-state arguments are ignored, so no arrow is ever drawn.
    void drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box) override
    {
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRect (0, 0, width, height);
        // The outline shows on a disabled box or one without keyboard focus (itself or a child); a
        // focused, enabled box shows only its fill.
        if (!box.isEnabled() || !box.hasKeyboardFocus (true))
        {
            g.setColour (box.findColour (juce::ComboBox::outlineColourId));
            g.drawRect (0, 0, width, height, 1);
        }
    }

    // The font follows the box height on every call, so a resized box gets a matching font.
    juce::Font getComboBoxFont (juce::ComboBox& box) override { return juce::Font (fontHeightFor (box.getHeight())); }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        // The label covers the whole box, since no space is kept for an arrow.
        label.setBounds (0, 0, box.getWidth(), box.getHeight());
        label.setFont (getComboBoxFont (box));
    }

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override
    {
        // Keeps the framework's popup options and changes only the item height.
        return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withStandardItemHeight (itemHeightFor (box.getHeight()));
    }
};

ComboBoxCustom::ComboBoxCustom (const juce::String& name)
    : juce::ComboBox (name)
{
    setLookAndFeel (&look.get());
    juce::ComboBox::addListener (this);
}

ComboBoxCustom::~ComboBoxCustom()
{
    hidePopup();
    juce::ComboBox::removeListener (this);
    setLookAndFeel (nullptr);
}

// For example, a 15-pixel box gives 12.75; a 21-pixel box gives 17.85, which is capped at 13.
float ComboBoxCustom::fontHeightFor (int boxHeight) noexcept { return juce::jmin (maxFontHeight, static_cast<float> (boxHeight) * 0.85f); }

// For example, an 18-pixel box keeps 18, a 9-pixel box gets 12 and a 30-pixel box 24.
int ComboBoxCustom::itemHeightFor (int boxHeight) noexcept { return juce::jlimit (minItemHeight, maxItemHeight, boxHeight); }

void ComboBoxCustom::comboBoxChanged (juce::ComboBox*)
{
    // The checker ends the loop early if a listener deletes this box during the call.
    juce::Component::BailOutChecker checker (this);
    customListeners.callChecked (checker, [this] (Listener& l)
                                 { l.comboBoxChanged (this); });
}
