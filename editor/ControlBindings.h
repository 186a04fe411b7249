#pragma once

#include "ArtworkImage.h"
#include "ComboBoxCustom.h"

#include <plugin/ParameterTable.h>
#include <resources/artwork/ArtworkCatalog.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TubenwerkSarvaneAudioProcessor;

namespace sarvane::window
{
/** What a control is and so how it shows and sends its parameter's value. */
enum class ControlKind
{
    knob,        ///< OstrelKnob: the value, frame ⌈v × (frames − 1)⌉
    speedKnob,   ///< OstrelFxSpeedKnob: a knob that names the tremolo's note in a pop-up
    lever,       ///< OstrelVerticalSwitch: the choice the processor decodes
    slider,      ///< OstrelHorizontalSlider: a handle over the parent's scale
    toggle,      ///< Ostrel2StateButton: the switch as the processor decodes it, 0 or 1 sent
    menu,        ///< ComboBoxCustom: the item the processor decodes, item ÷ (items − 1) sent
    stepBack,    ///< Ostrel2StateKickButton: the previous item of its parameter's menu, wrapping
    stepForward, ///< Ostrel2StateKickButton: the next item of its parameter's menu, wrapping
};

/** The component a control lies in; its bounds are relative to it. */
enum class Area
{
    window,              ///< the window itself: the amplifier panel and the bypass button
    topBar,              ///< the bar above the panel (input, presets, gate, options)
    cabinetPanel,        ///< the cabinet panel, shown by the top bar's cabinet button
    cabinetMenuLeft,     ///< the left cabinet's menu strip inside the cabinet panel
    cabinetMenuRight,    ///< the right cabinet's menu strip
    microphoneMenuLeft,  ///< the left microphone's menu strip
    microphoneMenuRight, ///< the right microphone's menu strip
    mixScale,            ///< the mono mix scale, shown for a mono cabinet
    volumePanLeft,       ///< the left volume/pan strip, shown for a stereo cabinet
    volumePanRight,      ///< the right volume/pan strip
    bottomBar,           ///< the bar below the panel (impulse response, limiter, output)
};

/** The items of a menu. */
enum class MenuItems
{
    none,
    inputs,
    cabinets,
    microphones,
};

/** How a control hands a value to the processor. */
enum class Sending
{
    notifyingHost, ///< setParameterNotifyingHost: the host records the change
    quietly,       ///< setParameter alone: the input routing is the player's, not the song's
};

/** A control's bounds inside its area. */
struct Bounds
{
    int x, y, width, height;
};

/** One control of the window: everything that builds it, sends its value and shows the
    processor's. */
struct ControlRow
{
    const char* name; ///< the component's name (tests find the control by it)
    int parameter;    ///< param::Index; a step button's is its menu's
    ControlKind kind;
    Area area;
    Bounds bounds;
    artwork::Id strip;        ///< the filmstrip or button strip (unused by menus)
    int frames = 0;           ///< a knob's or lever's frames
    double resetValue = -1.0; ///< a knob's double-click value; negative: none
    MenuItems items = MenuItems::none;
    Sending sending = Sending::notifyingHost;
    const char* tooltip = nullptr;
};

/** Every parameter control of the window, in the order they are built (which is their order
    among their siblings). Adding a control means adding its row here. */
extern const std::span<const ControlRow> controlRows;

/** The texts of a menu's items. */
const juce::StringArray& menuTexts (MenuItems items);

/** Item index of a menu of `items` items for a choice parameter's value, as the processor decodes
    it (param::decodeChoice: ⌈value × (items − 1)⌉ in single precision), kept inside the list. */
int comboIndexForValue (float value, int items) noexcept;

/** A built control and its row. */
struct ControlBinding
{
    const ControlRow& row;
    juce::Component& component;
};

/** The parameter controls of the window, built from `controlRows`: each sends its value to the
    processor when the user moves it and shows the processor's value when refreshed. The owner
    listens to the controls (listener) and hands their events here. Message thread. */
class ParameterControls
{
public:
    /** The container for each area. */
    using AreaLookup = std::function<juce::Component&(Area)>;

    ParameterControls (TubenwerkSarvaneAudioProcessor& processor, const ArtworkCache::Lease& artwork, const AreaLookup& areas,
                       juce::Button::Listener& buttonListener, juce::Slider::Listener& sliderListener, ComboBoxCustom::Listener& menuListener);
    ~ParameterControls();

    /** The binding of `component`, or null when it is not a parameter control. */
    const ControlBinding* find (const juce::Component* component) const noexcept;

    /** The control of parameter `index` of the given kind, or null. */
    juce::Component* control (int index, ControlKind kind) const noexcept;

    /** Sends what the control shows to its parameter; a step button first moves its menu. */
    void send (const ControlBinding& binding);

    /** Shows every parameter's value, without notification. */
    void refreshAll();

private:
    void refresh (const ControlBinding& binding);
    float parameter (int index) const;

    TubenwerkSarvaneAudioProcessor& processor;
    std::vector<std::unique_ptr<juce::Component>> components;
    std::vector<ControlBinding> built;
};

} // namespace sarvane::window
