/*
 * Builds every parameter control of the editor from one table and keeps each in step with the
 * processor. The ParameterControls constructor walks the rows in order. For each row it makes a
 * component of the row's kind with its artwork, hooks it to one of three listeners and places it
 * in the container the area lookup returns. It then records a binding of row and component. send
 * turns a control's state into a parameter value and hands it to the processor, quietly or
 * notifying the host; refresh does the reverse without notifying the control's listeners. A menu
 * and its step buttons share one parameter, and the buttons act through the menu.
 */
#include "ControlBindings.h"

#include "Ostrel2StateButton.h"
#include "Ostrel2StateKickButton.h"
#include "OstrelFxSpeedKnob.h"
#include "OstrelHorizontalSlider.h"
#include "OstrelKnob.h"
#include "OstrelVerticalSwitch.h"
#include "Placement.h"

#include <plugin/PluginProcessor.h>

namespace sarvane::window
{
namespace
{
using Id = artwork::Id;
using K = ControlKind;
using A = Area;

// Order matters: item k of a menu stands for the value k ÷ (items − 1), so reordering these texts
// changes which name each stored value shows.
const juce::StringArray inputTexts{ "Input L", "Input R", "Sum L+R", "Stereo" };
const juce::StringArray cabinetTexts{ "Black Tolex (2 x 12)", "Red Tolex (1 x 12)", "Blonde Vintage (1 x 10)", "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" };
const juce::StringArray microphoneTexts{ "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" };

/** The value a menu sends for its selected item: item ÷ (items − 1) in single precision. */
float valueOf (const ComboBoxCustom& box)
{
    // For example, the five cabinets with the third selected (index 2) send 2 ÷ 4 = 0.5; a menu of
    // one item or none sends 0.
    const int items = box.getNumItems();
    return items > 1 ? static_cast<float> (box.getSelectedItemIndex()) / static_cast<float> (items - 1) : 0.0f;
}

/** Selects the next or previous item (wrapping) without notification. */
void step (ComboBoxCustom& box, bool forward)
{
    const int items = box.getNumItems();
    const int id = box.getSelectedId();
    // Ids run 1 … items, as setUpMenu adds them from 1. With 4 items, forward from 4 wraps to 1
    // and back from 1 wraps to 4; with nothing selected (id 0), forward gives 1 and back gives 4.
    const int nextId = forward ? (id >= items ? 1 : id + 1) : (id <= 1 ? items : id - 1);
    // Quiet, so the menu's own listener does not fire; send passes the new value to the processor
    // itself.
    box.setSelectedId (nextId, juce::dontSendNotification);
}

void setUpMenu (ComboBoxCustom& box, const juce::StringArray& items)
{
    // Ids start at 1, so an item's id is its index + 1, which step depends on.
    box.addItemList (items, 1);
    box.setEditableText (false);
    box.setTextWhenNothingSelected ({});
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    // The transparent fill and outline leave the strip artwork behind the menu visible, since the
    // Look draws with these colours.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setJustificationType (juce::Justification::centred);
}
} // namespace

// clang-format off
namespace
{
// The rows are built and placed in this order. Bounds are relative to the row's area container.
// Frames is the frame count handed to setFilmstrip, and a negative reset value gives no
// double-click value. Step rows name the same parameter as their menu; send uses that parameter to
// find the menu. Two rows of different kinds may share a parameter, but two menus of one parameter
// would leave the step buttons reaching only the first.
const ControlRow rows[] = {
    // name                   parameter             kind            area                    bounds                  strip                  frames reset
    { "inChannelMenu",        param::inChannel,     K::menu,        A::topBar,              { 2, 8, 54, 15 },       Id::menuStrip,         0, -1.0, MenuItems::inputs, Sending::quietly },
    { "inputKnob",            param::inputVol,      K::knob,        A::topBar,              { 59, 3, 26, 26 },      Id::smallKnob,         51, 0.5 },
    { "gateOnSwitch",         param::gateOn,        K::toggle,      A::topBar,              { 450, 14, 32, 12 },    Id::gateSwitch },
    { "gateThrKnob",          param::gateThr,       K::knob,        A::topBar,              { 487, 13, 15, 15 },    Id::gateKnob,          51, 0.0 },
    { "gateAttKnob",          param::gateAtt,       K::knob,        A::topBar,              { 511, 13, 15, 15 },    Id::gateKnob,          51, 0.1 },
    { "gateDecKnob",          param::gateDec,       K::knob,        A::topBar,              { 535, 13, 15, 15 },    Id::gateKnob,          51, 0.1 },
    { "hiqButton",            param::hiq,           K::toggle,      A::topBar,              { 592, 5, 29, 19 },     Id::hiqButton },
    { "bypassButton",         param::bypass,        K::toggle,      A::window,              { 626, 5, 21, 21 },     Id::bypassButton },

    { "ampOnSwitch",          param::ampOn,         K::toggle,      A::window,              { 33, 97, 76, 48 },     Id::powerSwitch },
    { "ampGainKnob",          param::ampGain,       K::knob,        A::window,              { 109, 85, 48, 50 },    Id::gainKnob,          101, 0.5 },
    { "ampLowKnob",           param::ampLow,        K::knob,        A::window,              { 157, 85, 47, 50 },    Id::bassKnob,          101, 0.5 },
    { "ampMidKnob",           param::ampMid,        K::knob,        A::window,              { 204, 85, 46, 50 },    Id::middleKnob,        101, 0.5 },
    { "ampHighKnob",          param::ampHigh,       K::knob,        A::window,              { 252, 85, 46, 50 },    Id::trebleKnob,        101, 0.5 },
    { "ampPresKnob",          param::ampPresence,   K::knob,        A::window,              { 299, 85, 46, 50 },    Id::presenceKnob,      101, 0.5 },
    { "ampMasterKnob",        param::ampMaster,     K::knob,        A::window,              { 347, 85, 44, 50 },    Id::masterKnob,        101, 0.5 },
    { "ampTypeSwitch",        param::ampType,       K::lever,       A::window,              { 393, 79, 13, 34 },    Id::modelSwitch,       3 },
    { "ampChannelSwitch",     param::ampChannel,    K::lever,       A::window,              { 393, 119, 13, 24 },   Id::channelSwitch,     2 },
    { "fxOnSwitch",           param::fxOn,          K::toggle,      A::window,              { 596, 109, 14, 14 },   Id::fxOnButton },
    { "fxSyncButton",         param::fxSync,        K::toggle,      A::window,              { 596, 89, 14, 13 },    Id::fxSyncButton },
    { "fxSpeedKnob",          param::fxSpeed,       K::speedKnob,   A::window,              { 449, 84, 46, 50 },    Id::speedKnob,         101, 0.5 },
    { "fxDepthKnob",          param::fxDepth,       K::knob,        A::window,              { 497, 84, 46, 50 },    Id::depthKnob,         101, 0.5 },
    { "fxReverbKnob",         param::fxReverb,      K::knob,        A::window,              { 545, 84, 46, 50 },    Id::reverbKnob,        101, 0.5 },

    { "monoStereoButton",     param::cabIrType,     K::toggle,      A::cabinetPanel,        { 280, 78, 24, 20 },    Id::monoStereoButton },
    { "cabOnButton1",         param::cabOn1,        K::toggle,      A::cabinetPanel,        { 7, 0, 20, 20 },       Id::cabOnButton },
    { "cabMenu1",             param::cabType1,      K::menu,        A::cabinetMenuLeft,     { 0, 0, 207, 18 },      Id::menuStrip,         0, -1.0, MenuItems::cabinets },
    { "cabMenuDec1",          param::cabType1,      K::stepBack,    A::cabinetMenuLeft,     { 207, 3, 14, 16 },     Id::presetPrevious },
    { "cabMenuInc1",          param::cabType1,      K::stepForward, A::cabinetMenuLeft,     { 222, 3, 14, 16 },     Id::presetNext },
    { "cabOnButton2",         param::cabOn2,        K::toggle,      A::cabinetPanel,        { 559, 0, 20, 20 },     Id::cabOnButton },
    { "cabMenu2",             param::cabType2,      K::menu,        A::cabinetMenuRight,    { 32, 0, 207, 18 },     Id::menuStrip,         0, -1.0, MenuItems::cabinets },
    { "cabMenuDec2",          param::cabType2,      K::stepBack,    A::cabinetMenuRight,    { 3, 3, 14, 16 },       Id::presetPrevious },
    { "cabMenuInc2",          param::cabType2,      K::stepForward, A::cabinetMenuRight,    { 18, 3, 14, 16 },      Id::presetNext },
    { "micPhaseButton1",      param::micPhase1,     K::toggle,      A::cabinetPanel,        { 7, 26, 20, 20 },      Id::phaseButton },
    { "micMenu1",             param::micType1,      K::menu,        A::microphoneMenuLeft,  { 0, 0, 207, 18 },      Id::menuStrip,         0, -1.0, MenuItems::microphones },
    { "micMenuDec1",          param::micType1,      K::stepBack,    A::microphoneMenuLeft,  { 207, 3, 14, 16 },     Id::presetPrevious },
    { "micMenuInc1",          param::micType1,      K::stepForward, A::microphoneMenuLeft,  { 222, 3, 14, 16 },     Id::presetNext },
    { "micPhaseButton2",      param::micPhase2,     K::toggle,      A::cabinetPanel,        { 559, 26, 20, 20 },    Id::phaseButton },
    { "micMenu2",             param::micType2,      K::menu,        A::microphoneMenuRight, { 32, 0, 207, 18 },     Id::menuStrip,         0, -1.0, MenuItems::microphones },
    { "micMenuDec2",          param::micType2,      K::stepBack,    A::microphoneMenuRight, { 3, 3, 14, 16 },       Id::presetPrevious },
    { "micMenuInc2",          param::micType2,      K::stepForward, A::microphoneMenuRight, { 18, 3, 14, 16 },      Id::presetNext },
    { "micAngleButton1",      param::micAngle1,     K::toggle,      A::cabinetPanel,        { 7, 52, 20, 20 },      Id::micAngleButtonLeft },
    { "micAngleButton2",      param::micAngle2,     K::toggle,      A::cabinetPanel,        { 559, 52, 20, 20 },    Id::micAngleButtonRight },
    { "monoPanning",          param::micRatio,      K::slider,      A::mixScale,            { 0, 0, 292, 9 },       Id::sliderHandle },
    { "micVol1",              param::micVol1,       K::slider,      A::volumePanLeft,       { 0, 0, 116, 9 },       Id::sliderHandle },
    { "micPan1",              param::micPan1,       K::slider,      A::volumePanLeft,       { 125, 0, 116, 9 },     Id::sliderHandle },
    { "micVol2",              param::micVol2,       K::slider,      A::volumePanRight,      { 124, 0, 116, 8 },     Id::sliderHandle },
    { "micPan2",              param::micPan2,       K::slider,      A::volumePanRight,      { 0, 0, 116, 8 },       Id::sliderHandle },

    { "autoResamplerButton",  param::autoResample,  K::toggle,      A::bottomBar,           { 105, 6, 27, 18 },     Id::resampleButton,    0, -1.0, MenuItems::none, Sending::notifyingHost, "IR Auto Resample" },
    { "limiterButton",        param::limiterOn,     K::toggle,      A::bottomBar,           { 518, 6, 27, 18 },     Id::limiterButton },
    { "outputKnob",           param::outputVol,     K::knob,        A::bottomBar,           { 580, 3, 26, 26 },     Id::smallKnob,         51, 0.5 },
};
} // namespace

// Exposes the table to other files as a read-only span whose size is the array's row count.
const std::span<const ControlRow> controlRows (rows);
// clang-format on

const juce::StringArray& menuTexts (MenuItems items)
{
    // Rows without a menu get this empty list; as a function-local static, it outlives every
    // caller.
    static const juce::StringArray none;
    switch (items)
    {
        case MenuItems::inputs:
            return inputTexts;
        case MenuItems::cabinets:
            return cabinetTexts;
        case MenuItems::microphones:
            return microphoneTexts;
        case MenuItems::none:
            break;
    }
    return none;
}

int comboIndexForValue (float value, int items) noexcept
{
    // With zero or one item, every value selects index 0.
    if (items <= 1)
        return 0;
    // The processor's decoding: the value sent for item k, k ÷ (items − 1) in single precision,
    // reads back as item k.
    return juce::jlimit (0, items - 1, param::decodeChoice (value, items - 1));
}

// Each listener must outlive the controls, since every component keeps a pointer to its listener.
// The area lookup must return a container for every area the table names.
ParameterControls::ParameterControls (TubenwerkSarvaneAudioProcessor& p, const ArtworkCache::Lease& artwork, const AreaLookup& areas,
                                      juce::Button::Listener& buttonListener, juce::Slider::Listener& sliderListener, ComboBoxCustom::Listener& menuListener)
    : processor (p)
{
    const auto image = [&artwork] (Id id)
    { return ArtworkImage (artwork, id); };
    // One component per row, so the row count sizes both vectors.
    built.reserve (controlRows.size());
    for (const auto& row : controlRows)
    {
        std::unique_ptr<juce::Component> made;
        switch (row.kind)
        {
            case K::knob:
            case K::speedKnob:
            {
                std::unique_ptr<OstrelKnob> knob;
                // The speed knob is held as an OstrelKnob, so it shares the knob setup here and
                // refresh can cast it to OstrelKnob for its popup.
                if (row.kind == K::speedKnob)
                    knob = std::make_unique<OstrelFxSpeedKnob>();
                else
                    knob = std::make_unique<OstrelKnob>();
                knob->setFilmstrip (image (row.strip), row.frames);
                // A negative reset value leaves double-click return unset.
                if (row.resetValue >= 0.0)
                    knob->setDoubleClickReturnValue (true, row.resetValue);
                knob->addListener (&sliderListener);
                made = std::move (knob);
                break;
            }
            case K::lever:
            {
                auto lever = std::make_unique<OstrelVerticalSwitch>();
                lever->setFilmstrip (image (row.strip), row.frames);
                lever->addListener (&sliderListener);
                made = std::move (lever);
                break;
            }
            case K::slider:
            {
                auto slider = std::make_unique<OstrelHorizontalSlider>();
                slider->setHandleImage (image (row.strip));
                slider->addListener (&sliderListener);
                made = std::move (slider);
                break;
            }
            case K::toggle:
            {
                auto button = std::make_unique<Ostrel2StateButton>();
                button->setImage (image (row.strip));
                // Only rows that name a tooltip get one; in this table that is the
                // automatic-resampling button.
                if (row.tooltip != nullptr)
                    button->setTooltip (row.tooltip);
                button->addListener (&buttonListener);
                made = std::move (button);
                break;
            }
            case K::menu:
            {
                // Menus report to the menu listener, not the button or slider listener, through
                // ComboBoxCustom's own interface.
                auto box = std::make_unique<ComboBoxCustom>();
                setUpMenu (*box, menuTexts (row.items));
                box->addListener (&menuListener);
                made = std::move (box);
                break;
            }
            case K::stepBack:
            case K::stepForward:
            {
                // Step buttons hold no value of their own; a click reaches the button listener,
                // and send then moves the menu.
                auto button = std::make_unique<Ostrel2StateKickButton>();
                button->setImage (image (row.strip));
                button->addListener (&buttonListener);
                made = std::move (button);
                break;
            }
        }
        // The container comes from the area lookup, and the row's bounds are copied field by field
        // into a rectangle relative to it.
        place (*made, areas (row.area), row.name, { row.bounds.x, row.bounds.y, row.bounds.width, row.bounds.height });
        // The binding keeps a reference to the heap object; the unique_ptr moved into components
        // right after keeps it alive as long as the controls, and the object does not move when
        // either vector grows.
        built.push_back ({ row, *made });
        components.push_back (std::move (made));
    }
    // Every control starts out showing the processor's current values, without notifying any
    // listener.
    for (const auto& binding : built)
        refresh (binding);
}

ParameterControls::~ParameterControls() = default;

const ControlBinding* ParameterControls::find (const juce::Component* component) const noexcept
{
    // Linear search by address; nullptr for any component not built from the table.
    for (const auto& binding : built)
        if (&binding.component == component)
            return &binding;
    return nullptr;
}

juce::Component* ParameterControls::control (int index, ControlKind kind) const noexcept
{
    // Returns the first binding that has both the parameter and the kind. send uses it to reach a
    // step button's menu, because a menu and its step rows share a parameter.
    for (const auto& binding : built)
        if (binding.row.parameter == index && binding.row.kind == kind)
            return &binding.component;
    return nullptr;
}

// Reads the processor's current value by parameter index.
float ParameterControls::parameter (int index) const { return processor.getParameter (index); }

void ParameterControls::send (const ControlBinding& binding)
{
    const auto& row = binding.row;
    float value = 0.0f;
    switch (row.kind)
    {
        case K::knob:
        case K::speedKnob:
        case K::lever:
        case K::slider:
            // Every slider kind sends the slider's current value as a float.
            value = static_cast<float> (static_cast<juce::Slider&> (binding.component).getValue());
            break;
        case K::toggle:
            // A toggle sends 1 when on and 0 when off.
            value = static_cast<juce::Button&> (binding.component).getToggleState() ? 1.0f : 0.0f;
            break;
        case K::menu:
            value = valueOf (static_cast<ComboBoxCustom&> (binding.component));
            break;
        case K::stepBack:
        case K::stepForward:
        {
            auto* box = static_cast<ComboBoxCustom*> (control (row.parameter, K::menu));
            // If no menu has this parameter, nothing is sent.
            if (box == nullptr)
                return;
            step (*box, row.kind == K::stepForward);
            value = valueOf (*box);
            break;
        }
    }
    // Rows marked quietly set the parameter without telling the host; every other row notifies it.
    if (row.sending == Sending::quietly)
        processor.setParameter (row.parameter, value);
    else
        processor.setParameterNotifyingHost (row.parameter, value);
}

// Use after parameter values change outside the controls, so every control shows the processor's
// state again.
void ParameterControls::refreshAll()
{
    for (const auto& binding : built)
        refresh (binding);
}

void ParameterControls::refresh (const ControlBinding& binding)
{
    const auto& row = binding.row;
    // The parameter is read once here; the speed knob also reads fxSync.
    const float value = parameter (row.parameter);
    switch (row.kind)
    {
        // The popup is set only here, so a change of fxSync shows on the speed knob once the
        // knob's binding is refreshed, as refreshAll does.
        case K::speedKnob:
            // The pop-up names the note the tremolo plays: meaningful only while it follows the
            // tempo.
            static_cast<OstrelKnob&> (binding.component)
                .setPopupDisplayEnabled (param::decodeSwitch (param::table[static_cast<size_t> (param::fxSync)].kind, parameter (param::fxSync)), false, binding.component.getParentComponent());
            [[fallthrough]];
        case K::knob:
        case K::slider:
            // Without notification, so refreshing does not reach the slider listener and start a
            // new change.
            static_cast<juce::Slider&> (binding.component).setValue (value, juce::dontSendNotification);
            break;
        case K::lever:
            // A lever shows the value through its own showParameter rather than through setValue.
            static_cast<OstrelVerticalSwitch&> (binding.component).showParameter (value);
            break;
        case K::toggle:
            static_cast<juce::Button&> (binding.component)
                .setToggleState (param::decodeSwitch (param::table[static_cast<size_t> (row.parameter)].kind, value), juce::dontSendNotification);
            break;
        case K::menu:
        {
            auto& box = static_cast<ComboBoxCustom&> (binding.component);
            // For example, micType2 at 1.0 with four items selects index 3, Ribbon 1.
            box.setSelectedItemIndex (comboIndexForValue (value, box.getNumItems()), juce::dontSendNotification);
            break;
        }
        // Step buttons show nothing that depends on the parameter, so there is nothing to refresh.
        case K::stepBack:
        case K::stepForward:
            break;
    }
}

} // namespace sarvane::window
