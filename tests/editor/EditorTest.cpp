// The plug-in window as the plug-in formats create it: every child where the panel puts it, showing
// the processor's values, and the layouts that follow the cabinet parameters.
#include <editor/ArtworkImageComponent.h>
#include <editor/Ostrel2StateButton.h>
#include <editor/Ostrel2StateKickButton.h>
#include <editor/OstrelFxSpeedKnob.h>
#include <editor/OstrelHorizontalSlider.h>
#include <editor/OstrelImage.h>
#include <editor/OstrelIrMenu.h>
#include <editor/OstrelKnob.h>
#include <editor/OstrelMicSlider.h>
#include <editor/OstrelSarvanePresetMenu.h>
#include <editor/OstrelSplashScreen.h>
#include <editor/OstrelVerticalSwitch.h>
#include <editor/PluginEditor.h>
#include <effects/Tremolo.h>
#include <plugin/AmplifierStage.h>
#include <plugin/PluginProcessor.h>
#include <tests/support/FindChild.h>
#include <tests/support/SyntheticMouse.h>
#include <tests/support/WavBytes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace param = sarvane::param;
using Editor = TubenwerkSarvaneAudioProcessorEditor;
using Status = sarvane::UserImpulseResponse::Status;
using sarvane::testing::findChild;
using sarvane::window::CabinetPanel;
using Presets = sarvane::window::PresetActions;

// Factory handed to the processor's constructor. A processor built with it reports hasEditor() and
// builds the window through createEditor(); one built without it reports no editor and returns
// null, as the two shell tests check.
Editor* makeEditor (TubenwerkSarvaneAudioProcessor& p) { return new Editor (p); }

/** A processor whose values are chosen so that each control shows a frame of its own: knob
    values whose frame products are never whole numbers, switches on and off. */
struct OpenedEditor : public ::testing::Test
{
    // The parameters are set before the editor exists, so the editor's constructor is what must
    // read them. The first test checks the shown frames with no timer tick in between.
    OpenedEditor()
    {
        // setParameter, not the notifying variant, so no host notification is involved in
        // preparing the state.
        for (const auto& [index, value] : values)
            processor.setParameter (index, value);
        // Built only after every value is in place; building it earlier would show defaults until
        // a tick.
        editor = std::make_unique<Editor> (processor);
    }

    // Every parameter index from 0 to param::count must have an entry, because the tick test looks
    // each one up with values.at(), which throws for a missing key. Knob values are chosen so that
    // v × (frames − 1) has a fraction: for example ampGain 0.125 × 100 = 12.5 gives frame 13, and
    // gateThr 0.0625 × 50 = 3.125 gives frame 4.
    const std::map<int, float> values = {
        { param::bypass, 0.0f },
        { param::inChannel, 1.0f },
        { param::inputVol, 0.3125f },
        { param::gateOn, 1.0f },
        { param::gateThr, 0.0625f },
        { param::gateAtt, 0.1875f },
        { param::gateDec, 0.4375f },
        { param::hiq, 1.0f },
        { param::ampOn, 1.0f },
        { param::ampType, 0.5f },
        { param::ampChannel, 1.0f },
        { param::ampGain, 0.125f },
        { param::ampLow, 0.375f },
        { param::ampMid, 0.625f },
        { param::ampHigh, 0.875f },
        { param::ampPresence, 0.0625f },
        { param::ampMaster, 0.3125f },
        { param::fxOn, 0.0f },
        { param::fxSync, 1.0f },
        { param::fxSpeed, 0.5625f },
        { param::fxDepth, 0.6875f },
        { param::fxReverb, 0.8125f },
        { param::cabIrType, 0.0f },
        { param::cabOn1, 1.0f },
        { param::cabType1, 0.3f },
        { param::micType1, 0.3f },
        { param::micAngle1, 1.0f },
        { param::mixAxis1, 0.25f },
        { param::micDistance1, 0.75f },
        { param::micPhase1, 1.0f },
        { param::micVol1, 0.1875f },
        { param::micPan1, 0.9375f },
        { param::cabOn2, 1.0f },
        { param::cabType2, 0.8f },
        { param::micType2, 1.0f },
        { param::micAngle2, 0.0f },
        { param::mixAxis2, 0.625f },
        { param::micDistance2, 0.125f },
        { param::micPhase2, 0.0f },
        { param::micVol2, 0.6875f },
        { param::micPan2, 0.4375f },
        { param::micRatio, 0.4375f },
        { param::outputVol, 0.9375f },
        { param::limiterOn, 1.0f },
        { param::autoResample, 0.0f },
    };

    // Declared before editor, so it is built first and destroyed last; the editor holds on to it
    // for its whole life.
    TubenwerkSarvaneAudioProcessor processor;
    // Filled in the constructor body once the values are set, and destroyed before the processor,
    // in reverse declaration order.
    std::unique_ptr<Editor> editor;
};

/** What a control shows: the frame of a filmstrip, the item of a menu or the handle's position. */
int shownFrame (juce::Component& c)
{
    // A knob's filmstrip frame, for example inputKnob 0.3125 × 50 = 15.625, which gives 16.
    if (auto* knob = dynamic_cast<OstrelKnob*> (&c))
        return knob->currentFrame();
    // A two-state button reports frameFor(false). The table expects 1 where the parameter is on
    // (gateOn 1) and 0 where it is off (bypass 0).
    if (auto* toggle = dynamic_cast<Ostrel2StateButton*> (&c))
        return toggle->frameFor (false);
    // A lever's frame: ampType 0.5 × (3 − 1) = 1, and ampChannel 1.0 × (2 − 1) = 1.
    if (auto* lever = dynamic_cast<OstrelVerticalSwitch*> (&c))
        return lever->currentFrame();
    // Meter and LED images: both sit at frame 0 when the window opens, before any audio.
    if (auto* display = dynamic_cast<OstrelImage*> (&c))
        return display->currentFrame();
    // The zero-based item index. For example cabType1 0.3 over five items gives ⌈0.3 × 4⌉ = ⌈1.2⌉
    // = 2, and inChannel 1.0 over four items gives 3.
    if (auto* box = dynamic_cast<ComboBoxCustom*> (&c))
        return box->getSelectedItemIndex();
    // The handle's x offset: for micVol1 on a 116-pixel track, (116 − 10) × 0.1875 = 19.875, which
    // gives 20. For monoPanning on 292 pixels, 282 × 0.4375 = 123.375, which gives 124.
    if (auto* slider = dynamic_cast<OstrelHorizontalSlider*> (&c))
        return slider->handleX();
    // Containers, backgrounds and plain push buttons match none of the casts, which is the -1 the
    // rows use for "shows no value".
    return -1;
}

// One expected placement: a child found by name, the parent it must hang from, its bounds and its
// shown value.
struct Row
{
    // Used only as the SCOPED_TRACE label, so a failing row names itself.
    const char* name;
    // Looked up afresh for each editor, so the rows hold no pointers into a particular window.
    std::function<juce::Component&(Editor&)> child;
    // Compared by address with the child's actual parent, so a control placed in the wrong
    // container fails even when its bounds happen to match.
    std::function<juce::Component&(Editor&)> parent;
    // In the parent's coordinates, not the window's: cabMenu1 at (0, 0) lies inside cabTypeLeftBG,
    // which lies at (31, 0) inside cabContainer, which lies at (32, 160) in the panel.
    juce::Rectangle<int> bounds;
    int frame; // -1: the control shows no value
};

// Expands to two initialisers at once: the stringised member name and a lambda that finds the
// child by that same string. Each row therefore writes the name once, and the label and the lookup
// cannot drift apart.
#define CHILD(member) #member, [](Editor & e) -> juce::Component& { return findChild (e, #member); }
// Only the lookup lambda, for the parent column.
#define IN(member) [] (Editor& e) -> juce::Component& { return findChild (e, #member); }
// The panel all children lie in, at its own 650 × 500 coordinates whatever the window's scale.
const std::function<juce::Component&(Editor&)> window = [] (Editor& e) -> juce::Component&
{ return e.panelComponent(); };
} // namespace

// The window opens at 650 × 500 for a stored scale of 1 and may grow to twice that. The aspect
// ratio is fixed at 650 / 500 = 1.3, so width and height stay in step.
TEST (EditorShell, OpensAtTheInstancesScaleAndResizesWithinTheRangeAndAspect)
{
    // Given the factory, so createEditor has something to build.
    TubenwerkSarvaneAudioProcessor processor (makeEditor);
    ASSERT_TRUE (processor.hasEditor());
    processor.windowScale = 1.0f; // a state restored from before windows could be scaled
    // createEditor hands back a raw pointer the caller owns; the unique_ptr deletes the window
    // before the processor goes out of scope.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 500);
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // 650 / 500 = 1.3 exactly, which is why a double equality holds.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.3);
    EXPECT_EQ (constrainer->getMinimumWidth(), 650);
    EXPECT_EQ (constrainer->getMinimumHeight(), 500);
    // The maxima are double the minima, so the window's scale can run from 1 to 2.
    EXPECT_EQ (constrainer->getMaximumWidth(), 1300);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1000);
}

TEST (EditorShell, AProcessorWithoutAWindowSaysSo)
{
    // Built without the editor factory.
    TubenwerkSarvaneAudioProcessor processor;
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditor(), nullptr);
}

// Walks every named child of the opened window, checking its parent, its bounds and the frame it
// shows. Then it checks the menu texts, the microphone positions and that every overlay starts
// hidden.
TEST_F (OpenedEditor, EveryChildLiesWhereThePanelPutsItAndShowsItsValue)
{
    // Frames: knobs ⌈v × (frames − 1)⌉ (101 or 51 frames), switches ⌈v × (states − 1)⌉, buttons
    // 1 when on, menus the item ⌈v × (items − 1)⌉, sliders' handles ⌈(width − 10) × v⌉; every
    // control shows its value from the opening on.
    const std::vector<Row> rows = {
        { CHILD (inContainer), window, { 0, 0, 650, 30 }, -1 },
        { CHILD (inChannelMenu), IN (inContainer), { 2, 8, 54, 15 }, 3 },
        { CHILD (inputKnob), IN (inContainer), { 59, 3, 26, 26 }, 16 },
        { CHILD (inputMeter), IN (inContainer), { 89, 9, 43, 12 }, 0 },
        { CHILD (fileButton), IN (inContainer), { 140, 6, 27, 18 }, -1 },
        { CHILD (presetMenu), IN (inContainer), { 172, 5, 138, 20 }, -1 },
        { CHILD (presetDecButton), IN (inContainer), { 309, 7, 14, 16 }, -1 },
        { CHILD (presetIncButton), IN (inContainer), { 323, 7, 14, 16 }, -1 },
        { CHILD (presetABButton), IN (inContainer), { 344, 5, 47, 20 }, 0 },
        { CHILD (presetCopyButton), IN (inContainer), { 394, 5, 47, 20 }, -1 },
        { CHILD (gateOnSwitch), IN (inContainer), { 450, 14, 32, 12 }, 1 },
        { CHILD (gateThrKnob), IN (inContainer), { 487, 13, 15, 15 }, 4 },
        { CHILD (gateAttKnob), IN (inContainer), { 511, 13, 15, 15 }, 10 },
        { CHILD (gateDecKnob), IN (inContainer), { 535, 13, 15, 15 }, 22 },
        { CHILD (cabsetButton), IN (inContainer), { 559, 6, 29, 18 }, 1 },
        { CHILD (hiqButton), IN (inContainer), { 592, 5, 29, 19 }, 1 },
        { CHILD (bypassButton), window, { 626, 5, 21, 21 }, 0 },
        { CHILD (ampOnSwitch), window, { 33, 97, 76, 48 }, 1 },
        { CHILD (ampGainKnob), window, { 109, 85, 48, 50 }, 13 },
        { CHILD (ampLowKnob), window, { 157, 85, 47, 50 }, 38 },
        { CHILD (ampMidKnob), window, { 204, 85, 46, 50 }, 63 },
        { CHILD (ampHighKnob), window, { 252, 85, 46, 50 }, 88 },
        { CHILD (ampPresKnob), window, { 299, 85, 46, 50 }, 7 },
        { CHILD (ampMasterKnob), window, { 347, 85, 44, 50 }, 32 },
        { CHILD (ampTypeSwitch), window, { 393, 79, 13, 34 }, 1 },
        { CHILD (ampChannelSwitch), window, { 393, 119, 13, 24 }, 1 },
        { CHILD (fxOnSwitch), window, { 596, 109, 14, 14 }, 0 },
        { CHILD (fxSyncButton), window, { 596, 89, 14, 13 }, 1 },
        { CHILD (fxSpeedKnob), window, { 449, 84, 46, 50 }, 57 },
        { CHILD (fxDepthKnob), window, { 497, 84, 46, 50 }, 69 },
        { CHILD (fxReverbKnob), window, { 545, 84, 46, 50 }, 82 },
        { CHILD (cabContainer), window, { 32, 160, 588, 110 }, -1 },
        { CHILD (monoStereoButton), IN (cabContainer), { 280, 78, 24, 20 }, 0 },
        { CHILD (cabOnButton1), IN (cabContainer), { 7, 0, 20, 20 }, 1 },
        { CHILD (cabTypeLeftBG), IN (cabContainer), { 31, 0, 240, 21 }, -1 },
        { CHILD (cabMenu1), IN (cabTypeLeftBG), { 0, 0, 207, 18 }, 2 },
        { CHILD (cabMenuDec1), IN (cabTypeLeftBG), { 207, 3, 14, 16 }, -1 },
        { CHILD (cabMenuInc1), IN (cabTypeLeftBG), { 222, 3, 14, 16 }, -1 },
        { CHILD (cabOnButton2), IN (cabContainer), { 559, 0, 20, 20 }, 1 },
        { CHILD (cabTypeRightBG), IN (cabContainer), { 315, 0, 240, 21 }, -1 },
        { CHILD (cabMenu2), IN (cabTypeRightBG), { 32, 0, 207, 18 }, 4 },
        { CHILD (cabMenuDec2), IN (cabTypeRightBG), { 3, 3, 14, 16 }, -1 },
        { CHILD (cabMenuInc2), IN (cabTypeRightBG), { 18, 3, 14, 16 }, -1 },
        { CHILD (micPhaseButton1), IN (cabContainer), { 7, 26, 20, 20 }, 1 },
        { CHILD (micTypeLeftBG), IN (cabContainer), { 31, 26, 240, 21 }, -1 },
        { CHILD (micMenu1), IN (micTypeLeftBG), { 0, 0, 207, 18 }, 1 },
        { CHILD (micMenuDec1), IN (micTypeLeftBG), { 207, 3, 14, 16 }, -1 },
        { CHILD (micMenuInc1), IN (micTypeLeftBG), { 222, 3, 14, 16 }, -1 },
        { CHILD (micPhaseButton2), IN (cabContainer), { 559, 26, 20, 20 }, 0 },
        { CHILD (micTypeRightBG), IN (cabContainer), { 315, 26, 240, 21 }, -1 },
        { CHILD (micMenu2), IN (micTypeRightBG), { 32, 0, 207, 18 }, 3 },
        { CHILD (micMenuDec2), IN (micTypeRightBG), { 3, 3, 14, 16 }, -1 },
        { CHILD (micMenuInc2), IN (micTypeRightBG), { 18, 3, 14, 16 }, -1 },
        { CHILD (micAngleButton1), IN (cabContainer), { 7, 52, 20, 20 }, 1 },
        { CHILD (micAngleButton2), IN (cabContainer), { 559, 52, 20, 20 }, 0 },
        { CHILD (cabMicMonoSliderBG), IN (cabContainer), { 146, 52, 292, 21 }, -1 },
        { CHILD (monoPanning), IN (cabMicMonoSliderBG), { 0, 0, 292, 9 }, 124 },
        { CHILD (micVolPanLeftBG), IN (cabContainer), { 31, 52, 240, 21 }, -1 },
        { CHILD (micVol1), IN (micVolPanLeftBG), { 0, 0, 116, 9 }, 20 },
        { CHILD (micPan1), IN (micVolPanLeftBG), { 125, 0, 116, 9 }, 100 },
        { CHILD (micVolPanRightBG), IN (cabContainer), { 315, 52, 240, 21 }, -1 },
        { CHILD (micVol2), IN (micVolPanRightBG), { 124, 0, 116, 8 }, 73 },
        { CHILD (micPan2), IN (micVolPanRightBG), { 0, 0, 116, 8 }, 47 },
        { CHILD (cabMicImage), IN (cabContainer), { 279, 5, 28, 35 }, -1 },
        { CHILD (micSlider1), window, { -50, 276, 326, 230 }, -1 },
        { CHILD (micSlider2), window, { 354, 254, 296, 246 }, -1 },
        { CHILD (outputContainer), window, { 0, 470, 650, 30 }, -1 },
        { CHILD (autoResamplerButton), IN (outputContainer), { 105, 6, 27, 18 }, 0 },
        { CHILD (irMenu), IN (outputContainer), { 185, 4, 290, 21 }, -1 },
        { CHILD (irLoadButton), IN (outputContainer), { 141, 5, 20, 20 }, -1 },
        { CHILD (irUnloadButton), IN (outputContainer), { 162, 5, 20, 20 }, -1 },
        { CHILD (irDecButton), IN (outputContainer), { 479, 5, 14, 20 }, -1 },
        { CHILD (irIncButton), IN (outputContainer), { 494, 5, 14, 20 }, -1 },
        { CHILD (limiterButton), IN (outputContainer), { 518, 6, 27, 18 }, 1 },
        { CHILD (outputClipLed), IN (outputContainer), { 558, 9, 12, 12 }, 0 },
        { CHILD (outputKnob), IN (outputContainer), { 580, 3, 26, 26 }, 47 },
        { CHILD (aboutShowButton), IN (outputContainer), { 10, 10, 80, 10 }, -1 },
        { CHILD (aboutContainer), window, { 95, 60, 460, 381 }, -1 },
        { CHILD (savePresetBrowser), window, { 50, 50, 550, 400 }, -1 },
        { CHILD (overwritePresetComponent), window, { 82, 150, 486, 200 }, -1 },
        { CHILD (irBrowser), window, { 50, 50, 550, 400 }, -1 },
        { CHILD (alert), window, { 82, 150, 486, 200 }, -1 },
    };
    // Rows run in table order, but each looks up its own child, so a failure in one row does not
    // disturb the rest.
    for (const auto& row : rows)
    {
        // Labels every expectation inside this iteration with the row's name.
        SCOPED_TRACE (row.name);
        // Looked up by name, so the row still finds its child if a control has been moved to
        // another container; the parent check below then catches the move.
        auto& child = row.child (*editor);
        // Compared by address with the expected parent.
        EXPECT_EQ (child.getParentComponent(), &row.parent (*editor));
        // getBounds is relative to the parent, matching how the rows are written.
        EXPECT_EQ (child.getBounds(), row.bounds);
        // A -1 row also checks that the child is none of the value-showing classes.
        EXPECT_EQ (shownFrame (child), row.frame);
    }

    // inChannel 1.0 is the last of four items.
    EXPECT_EQ (findChild<ComboBoxCustom> (*editor, "inChannelMenu").getText(), "Stereo");
    // cabType1 0.3 selects item index 2, as the row above expects.
    EXPECT_EQ (findChild<ComboBoxCustom> (*editor, "cabMenu1").getText(), "Blonde Vintage (1 x 10)");
    // cabType2 0.8 over five items gives ⌈3.2⌉ = 4, the last item.
    EXPECT_EQ (findChild<ComboBoxCustom> (*editor, "cabMenu2").getText(), "Cloth Grill (1 x 8)");
    // micType1 0.3 over four items gives ⌈0.9⌉ = 1.
    EXPECT_EQ (findChild<ComboBoxCustom> (*editor, "micMenu1").getText(), "Dynamic 441");
    // micType2 1.0 gives the last of four items.
    EXPECT_EQ (findChild<ComboBoxCustom> (*editor, "micMenu2").getText(), "Ribbon 1");
    EXPECT_EQ (findChild<Ostrel2StateButton> (*editor, "autoResamplerButton").getTooltip(), "IR Auto Resample");
    // The microphone control's getX and getY are the normalised mixAxis1 and micDistance1 values
    // (0.25 and 0.75 in the table), not pixel positions.
    EXPECT_FLOAT_EQ (findChild<OstrelMicSlider> (*editor, "micSlider1").getX(), 0.25f);
    EXPECT_FLOAT_EQ (findChild<OstrelMicSlider> (*editor, "micSlider1").getY(), 0.75f);
    EXPECT_FLOAT_EQ (findChild<OstrelMicSlider> (*editor, "micSlider2").getX(), 0.625f);
    EXPECT_FLOAT_EQ (findChild<OstrelMicSlider> (*editor, "micSlider2").getY(), 0.125f);
    // The splash screen, both browsers, the overwrite question and the alert all start hidden; the
    // loop prints the name of any that is visible.
    for (auto* overlay : std::initializer_list<juce::Component*>{ &findChild<OstrelSplashScreen> (*editor, "aboutContainer"), &findChild<OstrelSarvanePresetBrowser> (*editor, "savePresetBrowser"), &findChild<OstrelSarvaneOverwriteComponent> (*editor, "overwritePresetComponent"),
                                                                  &findChild<OstrelSarvaneIrBrowser> (*editor, "irBrowser"), &findChild<OstrelAlertComponent> (*editor, "alert") })
        EXPECT_FALSE (overlay->isVisible()) << overlay->getName();
}

// A timer tick straight after opening redraws from the same values and must neither move a control
// nor write a parameter back.
TEST_F (OpenedEditor, TheFirstTickShowsTheSameValuesAndChangesNothing)
{
    // The editor's first timer tick, called directly rather than through a running timer.
    editor->timerCallback();
    EXPECT_EQ (findChild<OstrelHorizontalSlider> (*editor, "micVol1").handleX(), 20);  // ⌈106 × 0.1875⌉
    EXPECT_EQ (findChild<OstrelHorizontalSlider> (*editor, "micPan1").handleX(), 100); // ⌈106 × 0.9375⌉
    EXPECT_EQ (findChild<OstrelHorizontalSlider> (*editor, "micVol2").handleX(), 73);  // ⌈106 × 0.6875⌉
    EXPECT_EQ (findChild<OstrelHorizontalSlider> (*editor, "micPan2").handleX(), 47);  // ⌈106 × 0.4375⌉
    EXPECT_EQ (findChild<OstrelKnob> (*editor, "ampGainKnob").currentFrame(), 13);
    // micType1 0.3 picks type 2 and micAngle1 1.0 is angled, which is the left, type 2, angled
    // placement of the layout table.
    EXPECT_EQ (findChild<OstrelMicSlider> (*editor, "micSlider1").getBounds(), juce::Rectangle<int> (-50, 276, 326, 230));
    // The panel is visible because the processor's default choice shows it.
    EXPECT_TRUE (findChild<juce::ImageComponent> (*editor, "cabContainer").isVisible());
    // After the tick, refreshAll is not raised on the processor's flags.
    EXPECT_FALSE (processor.uiRefreshFlags.isRaised (sarvane::UiRefreshFlags::refreshAll));
    // Opening and ticking must send nothing back: each parameter still equals the value the
    // fixture set. values.at() fails loudly if the table misses an index.
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (processor.getParameter (i), values.at (i)) << i;
}

// For each side, microphone type 1 to 4 and angle, showMicrophone places that side's microphone
// control and picks a 33-frame artwork strip whose frame size matches the control.
TEST (EditorLayout, EveryMicrophoneChoicePlacesItsControlAndPicksItsStrip)
{
    // One expected layout for a side, a microphone type and an angle.
    struct MicRow
    {
        // side is one of the panel's side constants; type runs from 1 to 4.
        int side, type;
        // Whether the angle button is on; the angled rows shift left on the left side and right on
        // the right side.
        bool angled;
        // Expected bounds of that side's microphone control in the panel.
        juce::Rectangle<int> bounds;
        // The strip's frame width, and its total height, which is the frame height × 33 frames.
        int imageWidth, imageHeight;
    };
    const std::vector<MicRow> rows = {
        { CabinetPanel::leftSide, 1, false, { 0, 277, 291, 223 }, 291, 7359 },
        { CabinetPanel::leftSide, 1, true, { -30, 277, 303, 229 }, 273, 7557 },
        { CabinetPanel::leftSide, 2, false, { 0, 276, 292, 224 }, 292, 7392 },
        { CabinetPanel::leftSide, 2, true, { -50, 276, 326, 230 }, 276, 7590 },
        { CabinetPanel::leftSide, 3, false, { 0, 256, 295, 244 }, 295, 8052 },
        { CabinetPanel::leftSide, 3, true, { -18, 256, 295, 244 }, 295, 8052 },
        { CabinetPanel::leftSide, 4, false, { 0, 254, 295, 246 }, 295, 8118 },
        { CabinetPanel::leftSide, 4, true, { -18, 254, 295, 246 }, 295, 8118 },
        { CabinetPanel::rightSide, 1, false, { 359, 277, 291, 223 }, 291, 7359 },
        { CabinetPanel::rightSide, 1, true, { 377, 277, 273, 229 }, 273, 7557 },
        { CabinetPanel::rightSide, 2, false, { 358, 276, 292, 224 }, 293, 7392 },
        { CabinetPanel::rightSide, 2, true, { 376, 276, 274, 230 }, 274, 7590 },
        { CabinetPanel::rightSide, 3, false, { 354, 256, 296, 244 }, 296, 8052 },
        { CabinetPanel::rightSide, 3, true, { 372, 256, 296, 244 }, 296, 8052 },
        { CabinetPanel::rightSide, 4, false, { 354, 254, 296, 246 }, 296, 8118 },
        { CabinetPanel::rightSide, 4, true, { 372, 254, 296, 246 }, 296, 8118 },
    };
    // Default parameters; the rows drive the panel directly, not through parameters.
    TubenwerkSarvaneAudioProcessor processor;
    // A plain local window: no host and no running timer are needed for the panel calls.
    Editor editor (processor);
    // Left rows run first and right rows after; the check on out-of-range types below relies on
    // that order.
    for (const auto& row : rows)
    {
        // The trace shows side, type and angle, for example "… 2 angled".
        SCOPED_TRACE (juce::String (row.side) + " " + juce::String (row.type) + (row.angled ? " angled" : ""));
        // Called directly on the panel, bypassing the parameters and the timer.
        editor.cabinetPanel().showMicrophone (row.type, row.angled, row.side);
        // The left side drives micSlider1 and the right side drives micSlider2.
        auto& slider = row.side == CabinetPanel::leftSide ? findChild<OstrelMicSlider> (editor, "micSlider1") : findChild<OstrelMicSlider> (editor, "micSlider2");
        EXPECT_EQ (slider.getBounds(), row.bounds);
        // The strip id the panel chose for that side, resolved through the artwork table.
        const auto& strip = sarvane::artwork::entry (editor.cabinetPanel().micStripOf (row.side));
        // Usually the control's width; the angled left rows are the exception, for example 303
        // wide over a 273-wide frame.
        EXPECT_EQ (strip.frameWidth, row.imageWidth);
        // For example 7359 / 33 = 223, the height of the left type 1 control, and 7590 / 33 = 230
        // for type 2 angled.
        EXPECT_EQ (strip.frameHeight * strip.frames, row.imageHeight);
        // Every microphone strip has 33 frames.
        EXPECT_EQ (strip.frames, 33);
    }
    // A type outside 1 … 4 changes nothing.
    for (const int type : { 0, 5 })
    {
        // Types 0 and 5 are outside 1 to 4.
        editor.cabinetPanel().showMicrophone (type, false, CabinetPanel::leftSide);
        // The left control still holds the last left layout shown, rows[7] (type 4, angled); the
        // right rows that followed never touched it.
        EXPECT_EQ (findChild<OstrelMicSlider> (editor, "micSlider1").getBounds(), rows[7].bounds);
    }
}

// Each cabinet's on switch decides whether its microphone control shows. The mix mode decides
// which sliders show: the single mono slider, or a volume and pan pair per cabinet.
TEST (EditorLayout, CabinetSwitchesShowTheirMicrophonesAndTheMixModePicksTheStrips)
{
    // Parameter values to open with, and what must then be visible.
    struct Case
    {
        // Values for cabOn1, cabOn2 and the mono/stereo parameter.
        float cabOn1, cabOn2, cabIrType;
        // The expected visibility of the left control, the right control and the stereo strips.
        bool left, right, stereo;
    };
    for (const auto& c : { Case{ 0.0f, 1.0f, 0.0f, false, true, false }, Case{ 1.0f, 0.0f, 1.0f, true, false, true }, Case{ 1.0f, 1.0f, 0.5f, true, true, true },
                           Case{ 0.0f, 0.0f, 0.0f, false, false, false } })
    {
        // A fresh processor per case, so the cases cannot see each other's values.
        TubenwerkSarvaneAudioProcessor processor;
        // Set before the editor exists, so the opening layout alone must follow them.
        processor.setParameter (param::cabOn1, c.cabOn1);
        processor.setParameter (param::cabOn2, c.cabOn2);
        // 0 counts as mono, while 0.5 and 1.0 count as stereo in these cases.
        processor.setParameter (param::cabIrType, c.cabIrType);
        // No tick follows: visibility must be right from construction.
        Editor editor (processor);
        // With both cabinets off (the last case) neither microphone control shows.
        EXPECT_EQ (findChild<OstrelMicSlider> (editor, "micSlider1").isVisible(), c.left);
        EXPECT_EQ (findChild<OstrelMicSlider> (editor, "micSlider2").isVisible(), c.right);
        // The mono slider's background shows exactly when the mix is not stereo.
        EXPECT_EQ (findChild<sarvane::ArtworkImageComponent> (editor, "cabMicMonoSliderBG").isVisible(), !c.stereo);
        // The two per-cabinet volume and pan backgrounds show together, only in stereo.
        EXPECT_EQ (findChild<sarvane::ArtworkImageComponent> (editor, "micVolPanLeftBG").isVisible(), c.stereo);
        EXPECT_EQ (findChild<sarvane::ArtworkImageComponent> (editor, "micVolPanRightBG").isVisible(), c.stereo);
    }
}

// Child order decides drawing order: a child added later is drawn over earlier ones. The bottom
// bar must come after both microphone controls, whose artwork reaches below y 470, and before the
// alert.
TEST (EditorLayout, TheBottomBarCoversTheMicrophonesAndThePanelFollowsItsSwitch)
{
    TubenwerkSarvaneAudioProcessor processor;
    // Stored before the editor opens; the check below needs the window to take the panel's
    // visibility from this value.
    processor.cabPanelShown = false;
    Editor editor (processor);
    auto& panel = editor.panelComponent();
    // The bar's index among the panel's children.
    const int bar = panel.getIndexOfChildComponent (&findChild<juce::ImageComponent> (editor, "outputContainer"));
    EXPECT_GT (bar, panel.getIndexOfChildComponent (&findChild<OstrelMicSlider> (editor, "micSlider1")));
    EXPECT_GT (bar, panel.getIndexOfChildComponent (&findChild<OstrelMicSlider> (editor, "micSlider2")));
    // The alert is drawn above the bar.
    EXPECT_GT (panel.getIndexOfChildComponent (&findChild<OstrelAlertComponent> (editor, "alert")), bar);

    // A tick must not bring the hidden panel back.
    editor.timerCallback();
    // The cabinet panel stays hidden, following the processor's stored choice.
    EXPECT_FALSE (findChild<juce::ImageComponent> (editor, "cabContainer").isVisible());
    // The button's toggle state mirrors the hidden panel.
    EXPECT_FALSE (findChild<Ostrel2StateButton> (editor, "cabsetButton").getToggleState());
}

// The menu item for a value is ⌈value × (items − 1)⌉. For example 0.3 over five items gives ⌈1.2⌉
// = 2, while 0.25 gives exactly 1 and 0.2500001 just above it gives 2.
TEST (EditorLayout, MenuIndicesAreCeilingsOfTheValue)
{
    struct Case
    {
        // The normalised parameter value.
        float value;
        // Menu size and the expected zero-based index.
        int items, index;
    };
    // The case 1/3 over four items must give 1, so the float product (1/3) × 3 must not round
    // above 1. The case 0.01 shows that any value above zero leaves the first item.
    for (const auto& c : { Case{ 0.0f, 5, 0 }, Case{ 0.3f, 5, 2 }, Case{ 0.25f, 5, 1 }, Case{ 0.2500001f, 5, 2 }, Case{ 1.0f, 4, 3 }, Case{ 0.34f, 4, 2 },
                           Case{ 0.01f, 4, 1 }, Case{ 1.0f / 3.0f, 4, 1 }, Case{ 2.0f / 3.0f, 4, 2 }, Case{ 0.25f, 5, 1 }, Case{ 0.75f, 5, 3 } })
        EXPECT_EQ (sarvane::window::comboIndexForValue (c.value, c.items), c.index) << c.value;
}

// Renders the opened window at scale 1 and compares one pixel of the bottom bar. It also writes
// the picture as a PNG beside the test executable for inspection.
TEST (EditorLayout, SnapshotOfTheOpenedWindow)
{
    TubenwerkSarvaneAudioProcessor processor;
    Editor editor (processor);
    // One tick, so the picture shows the state after the first refresh.
    editor.timerCallback();
    // Includes the children at scale 1, so the picture is the panel's native 650 × 500.
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (snapshot.getWidth(), 650);
    ASSERT_EQ (snapshot.getHeight(), 500);
    // The bottom bar is drawn over the microphone pictures: its middle row is the bar's own.
    const auto bar = sarvane::ArtworkCache::decode (sarvane::artwork::Id::bottomBar, 1);
    // The bar sits at y 470 in the window, so window row 471 is the bar's row 1. Equal pixels
    // there mean nothing was drawn over the bar.
    EXPECT_EQ (snapshot.getPixelAt (300, 471), bar.getPixelAt (300, 1));

    // A fixed name beside the test executable.
    auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("editor-snapshot.png");
    // FileOutputStream appends to an existing file, so the old picture is deleted first; otherwise
    // the PNG would land after stale bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // Stops before writing if the file could not be opened.
    ASSERT_TRUE (out.openedOk());
    // PNG encoding of the snapshot into the open stream.
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, out));
}

namespace juce
{
// The framework's delivery of one pending message (its message loop's step), declared by the
// framework for its own loop only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Counts the parameter changes the host hears of, in order. */
struct HostEar final : juce::AudioProcessorListener
{
    // Records each index and value in arrival order; tests compare whole sequences, order
    // included.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { heard.emplace_back (index, value); }
    // Other change reports are ignored; only parameter changes are counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Cleared by the fixture after the opening ticks, so it holds only what a test causes.
    std::vector<std::pair<int, float>> heard;
};

/** A click as the framework delivers it: a two-state button has toggled when its listener hears. */
void click (Editor& editor, juce::Button& button)
{
    // A toggling button flips its state before the listener runs, so the editor reads the new
    // state, the same state a real click would leave.
    if (button.getClickingTogglesState())
        button.setToggleState (!button.getToggleState(), juce::dontSendNotification);
    // Called directly, without mouse events or the message loop, so the button's enabled state
    // plays no part here.
    editor.buttonClicked (&button);
}

// An open window on a default processor, past its opening ticks, with a host listener that from
// then on records every parameter change the processor reports.
struct WorkingEditor : public ::testing::Test
{
    // Attaches the listener, runs the opening ticks, then clears what was heard.
    WorkingEditor()
    {
        // Attached before the ticks, so anything the ticks did send is also discarded by the clear
        // below.
        processor.addListener (&host);
        for (int tick = 0; tick < 5; ++tick) // past the three ticks that re-apply the preset name
            editor.timerCallback();
        // Starts each test from an empty record.
        host.heard.clear();
    }
    // The destructor body runs before the members are destroyed, so the listener is removed while
    // the processor is still alive.
    ~WorkingEditor() override { processor.removeListener (&host); }

    // Declared first: the editor's initialiser below needs it already built.
    TubenwerkSarvaneAudioProcessor processor;
    // Brace-initialised from the processor declared just above; member order guarantees that
    // processor exists.
    Editor editor{ processor };
    // Destroyed first of the three members, after the destructor body has already detached it.
    HostEar host;
};
} // namespace

// A knob turn writes the parameter and tells the host once. The next tick marks the preset name
// modified with a single trailing asterisk, and a second change does not add another.
TEST_F (WorkingEditor, AKnobTurnReachesTheParameterAndTheHostAndMarksThePresetOnce)
{
    // With synchronous notification the editor's listener runs inside setValue, so the parameter
    // is written before the next line.
    findChild<OstrelKnob> (editor, "ampGainKnob").setValue (0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getParameter (param::ampGain), 0.3f);
    // One notification per turn, no echo from the window.
    ASSERT_EQ (host.heard.size(), 1u);
    // The notification carries the knob's own parameter index.
    EXPECT_EQ (host.heard[0].first, static_cast<int> (param::ampGain));

    // The modified mark appears only at a tick.
    editor.timerCallback();
    const auto marked = findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").getText();
    // The preset name now ends with the modified mark.
    EXPECT_TRUE (marked.endsWith ("*")) << marked;
    // Exactly one mark.
    EXPECT_FALSE (marked.endsWith ("**")) << marked;

    // A second change while already marked.
    findChild<OstrelKnob> (editor, "ampGainKnob").setValue (0.6, juce::sendNotificationSync);
    editor.timerCallback();
    // The text is unchanged: the mark is added once, not once per change.
    EXPECT_EQ (findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").getText(), marked);
    // The knob turns and ticks leave refreshAll lowered.
    EXPECT_FALSE (processor.uiRefreshFlags.isRaised (sarvane::UiRefreshFlags::refreshAll));
}

// The parameter changes first and its area flag arrives only after the pending flags have been
// taken. The next tick must still rebuild the stereo layout from the current value.
TEST_F (WorkingEditor, AnAreaFlagIsActedOnAtTheNextTickWhateverWasTakenBefore)
{
    // A parameter's value and its area flag arrive after the tick has taken the rest: the next
    // tick rebuilds the area.
    processor.setParameter (param::cabIrType, 1.0f);
    (void)processor.uiRefreshFlags.take();
    // Only the mono/stereo area is flagged.
    processor.uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshMonoStereo);
    // The tick that acts on the lone flag.
    editor.timerCallback();
    // cabIrType 1.0 is stereo, so the per-cabinet background shows.
    EXPECT_TRUE (findChild<sarvane::ArtworkImageComponent> (editor, "micVolPanLeftBG").isVisible());
    // The mono slider's background is hidden for stereo.
    EXPECT_FALSE (findChild<sarvane::ArtworkImageComponent> (editor, "cabMicMonoSliderBG").isVisible());
    // The tick consumed the flag: nothing is left pending.
    EXPECT_EQ (processor.uiRefreshFlags.take(), 0u);
}

// Choosing from the input menu writes the parameter without a host notification. A value the host
// sets later shows at the next tick.
TEST_F (WorkingEditor, TheInputMenuSetsItsParameterWithoutTellingTheHostAndFollowsAutomation)
{
    // Item id 4 is the fourth item, the value 1.0.
    findChild<ComboBoxCustom> (editor, "inChannelMenu").setSelectedId (4, juce::sendNotificationSync);
    // The menu shows the chosen item, "Stereo".
    EXPECT_EQ (findChild<ComboBoxCustom> (editor, "inChannelMenu").getText(), "Stereo");
    // 1.0 is the last of four items.
    EXPECT_FLOAT_EQ (processor.getParameter (param::inChannel), 1.0f);
    // The host hears nothing of this choice.
    EXPECT_TRUE (host.heard.empty());

    // An automation-style change, one the host is told about.
    processor.setParameterNotifyingHost (param::inChannel, 0.0f);
    // The change shows only at a tick.
    editor.timerCallback();
    // 0.0 is the first item.
    EXPECT_EQ (findChild<ComboBoxCustom> (editor, "inChannelMenu").getText(), "Input L");
}

// Each step button moves its menu one item and wraps at either end. The new value is written and
// reported to the host exactly once.
TEST_F (WorkingEditor, StepButtonsWrapAroundTheirMenusAndSendTheNewValue)
{
    // One step: the parameter, its start, the button pressed and the menu and value expected after
    // it.
    struct Case
    {
        // The parameter the menu controls.
        int index;
        // Normalised start value; the tick below puts the menu on the matching item.
        float start;
        // Step button to press, found in the window given.
        std::function<juce::Button&(Editor&)> button;
        // Menu whose text is checked afterwards.
        std::function<ComboBoxCustom&(Editor&)> menu;
        // Expected menu text after the step.
        juce::String shown;
        // Expected value, item ÷ (items − 1): cabType2 at 0.5 is item 2 of five, stepping up gives
        // item 3, 3/4 = 0.75. cabType1 at 1.0 is the last item, so stepping up wraps to item 0,
        // value 0.
        float sent;
    };
    const std::vector<Case> cases = {
        { param::cabType1, 1.0f, [] (Editor& e) -> juce::Button&
          { return findChild<Ostrel2StateKickButton> (e, "cabMenuInc1"); },
          [] (Editor& e) -> ComboBoxCustom&
          { return findChild<ComboBoxCustom> (e, "cabMenu1"); },
          "Black Tolex (2 x 12)", 0.0f },
        { param::cabType1, 0.0f, [] (Editor& e) -> juce::Button&
          { return findChild<Ostrel2StateKickButton> (e, "cabMenuDec1"); },
          [] (Editor& e) -> ComboBoxCustom&
          { return findChild<ComboBoxCustom> (e, "cabMenu1"); },
          "Cloth Grill (1 x 8)", 1.0f },
        { param::cabType2, 0.5f, [] (Editor& e) -> juce::Button&
          { return findChild<Ostrel2StateKickButton> (e, "cabMenuInc2"); },
          [] (Editor& e) -> ComboBoxCustom&
          { return findChild<ComboBoxCustom> (e, "cabMenu2"); },
          "Iron Grill (1 x 10)", 0.75f },
        { param::micType1, 0.0f, [] (Editor& e) -> juce::Button&
          { return findChild<Ostrel2StateKickButton> (e, "micMenuDec1"); },
          [] (Editor& e) -> ComboBoxCustom&
          { return findChild<ComboBoxCustom> (e, "micMenu1"); },
          "Ribbon 1", 1.0f },
        { param::micType2, 1.0f / 3.0f, [] (Editor& e) -> juce::Button&
          { return findChild<Ostrel2StateKickButton> (e, "micMenuInc2"); },
          [] (Editor& e) -> ComboBoxCustom&
          { return findChild<ComboBoxCustom> (e, "micMenu2"); },
          "Condenser 1", 2.0f / 3.0f },
    };
    // The cases share one window; each first sets and shows its own start value.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        // The start value, written without telling the host.
        processor.setParameter (c.index, c.start);
        // The tick puts the menu on the start item, which the step then moves from.
        editor.timerCallback();
        // Clears whatever the tick may have reported, so only the step counts below.
        host.heard.clear();
        // The click helper calls the editor's button handler directly.
        click (editor, c.button (editor));
        EXPECT_EQ (c.menu (editor).getText(), c.shown);
        // micType2 at 1/3 is item 1 of four; one step up gives item 2, written as 2/3.
        EXPECT_FLOAT_EQ (processor.getParameter (c.index), c.sent);
        // One report, carrying the menu's parameter.
        ASSERT_EQ (host.heard.size(), 1u);
        EXPECT_EQ (host.heard[0].first, c.index);
    }
}

// The levers and two-state buttons must show what the audio code makes of the same values. The
// amplifier stage and the tremolo serve as references; the other buttons use the parameter table's
// decoding.
TEST_F (WorkingEditor, SwitchesShowWhatTheProcessorPlays)
{
    // The amplifier's lever switches against the amplifier stage's own selection; the step of a
    // switch would round 0.2 of three models to the first.
    sarvane::AmplifierStage stage;
    // A lever's parameter and a value in between its steps.
    struct Lever
    {
        int index;
        float value;
    };
    // Values between steps, where rounding and ceiling would pick different models.
    for (const auto& c : { Lever{ param::ampType, 0.1f }, Lever{ param::ampType, 0.2f }, Lever{ param::ampType, 0.3f }, Lever{ param::ampType, 0.6f },
                           Lever{ param::ampType, 0.8f }, Lever{ param::ampChannel, 0.2f }, Lever{ param::ampChannel, 0.6f } })
    {
        SCOPED_TRACE (juce::String (c.index) + " at " + juce::String (c.value));
        // Written without notifying; the tick below must still pick it up.
        processor.setParameter (c.index, c.value);
        // The window's tick must show the model the stage would play.
        editor.timerCallback();
        // The reference settings come from the processor's live values, so both sides read the
        // same numbers.
        sarvane::AmpSettings settings;
        settings.on = 1.0f;
        settings.type = processor.getParameter (param::ampType);
        settings.channel = processor.getParameter (param::ampChannel);
        // The stage picks its model from the settings; its choice is the expected frame.
        stage.resetAmplifierStage (settings);
        // The lever's frame equals the model the stage picked.
        EXPECT_EQ (findChild<OstrelVerticalSwitch> (editor, "ampTypeSwitch").currentFrame(), stage.modelInUse().type);
        // Likewise for the channel lever.
        EXPECT_EQ (findChild<OstrelVerticalSwitch> (editor, "ampChannelSwitch").currentFrame(), stage.modelInUse().channel);
        // A window opened on the same values must agree too, so the opening path and the tick path
        // make the same choice.
        Editor opened (processor);
        EXPECT_EQ (findChild<OstrelVerticalSwitch> (opened, "ampTypeSwitch").currentFrame(), stage.modelInUse().type);
    }

    // The two-state buttons: the effect switches against the tremolo's own, which takes only 1 as
    // on; every other against the parameter table's decoding of its kind.
    for (const float v : { 0.0f, 0.5f, 1.0f })
    {
        // v runs 0, 0.5 and 1.0; 0.5 is where the decodings can differ.
        SCOPED_TRACE (v);
        // Each two-state button paired with its parameter.
        const std::vector<std::pair<juce::Button*, int>> buttons = {
            { &findChild<Ostrel2StateButton> (editor, "gateOnSwitch"), param::gateOn },
            { &findChild<Ostrel2StateButton> (editor, "hiqButton"), param::hiq },
            { &findChild<Ostrel2StateButton> (editor, "bypassButton"), param::bypass },
            { &findChild<Ostrel2StateButton> (editor, "ampOnSwitch"), param::ampOn },
            { &findChild<Ostrel2StateButton> (editor, "fxOnSwitch"), param::fxOn },
            { &findChild<Ostrel2StateButton> (editor, "fxSyncButton"), param::fxSync },
            { &findChild<Ostrel2StateButton> (editor, "monoStereoButton"), param::cabIrType },
            { &findChild<Ostrel2StateButton> (editor, "cabOnButton1"), param::cabOn1 },
            { &findChild<Ostrel2StateButton> (editor, "cabOnButton2"), param::cabOn2 },
            { &findChild<Ostrel2StateButton> (editor, "micPhaseButton1"), param::micPhase1 },
            { &findChild<Ostrel2StateButton> (editor, "micPhaseButton2"), param::micPhase2 },
            { &findChild<Ostrel2StateButton> (editor, "micAngleButton1"), param::micAngle1 },
            { &findChild<Ostrel2StateButton> (editor, "micAngleButton2"), param::micAngle2 },
            { &findChild<Ostrel2StateButton> (editor, "limiterButton"), param::limiterOn },
            { &findChild<Ostrel2StateButton> (editor, "autoResamplerButton"), param::autoResample },
        };
        // Every switch gets the same value before a single tick.
        for (const auto& [button, index] : buttons)
            processor.setParameter (index, v);
        // The one tick that must show all of them.
        editor.timerCallback();
        sarvane::Tremolo tremolo;
        // The tremolo decides on, and sync below, from the same value as its own reference.
        tremolo.setOn (v);
        tremolo.setSync (v);
        // The effect switch shows the tremolo's on state.
        EXPECT_EQ (findChild<Ostrel2StateButton> (editor, "fxOnSwitch").getToggleState(), tremolo.on);
        EXPECT_EQ (findChild<Ostrel2StateButton> (editor, "fxSyncButton").getToggleState(), tremolo.sync);
        for (const auto& [button, index] : buttons)
            EXPECT_EQ (button->getToggleState(), param::decodeSwitch (param::table[static_cast<size_t> (index)].kind, v)) << button->getName();
    }
}

// The angle button relocates its microphone control and changes its strip inside the click itself,
// with no tick, and writes the parameter.
TEST_F (WorkingEditor, TheAngleButtonMovesItsMicrophoneAtOnce)
{
    processor.setParameter (param::micType1, 1.0f / 3.0f); // Dynamic 441
    // Straight on before the click.
    processor.setParameter (param::micAngle1, 0.0f);
    // Shows the straight layout first.
    editor.timerCallback();
    // The left, type 2, straight placement of the layout table.
    EXPECT_EQ (findChild<OstrelMicSlider> (editor, "micSlider1").getBounds(), juce::Rectangle<int> (0, 276, 292, 224));

    // The helper flips the toggle on before the editor's handler runs.
    click (editor, findChild<Ostrel2StateButton> (editor, "micAngleButton1"));
    // The angled placement already holds: the click moved the control without waiting for a tick.
    EXPECT_EQ (findChild<OstrelMicSlider> (editor, "micSlider1").getBounds(), juce::Rectangle<int> (-50, 276, 326, 230));
    // The strip for left, type 2, angled.
    EXPECT_EQ (editor.cabinetPanel().micStripOf (CabinetPanel::leftSide), sarvane::artwork::microphoneStrip (sarvane::artwork::Side::left, 2, true));
    // The parameter now holds angled.
    EXPECT_FLOAT_EQ (processor.getParameter (param::micAngle1), 1.0f);
}

// Each channel keeps its own preset name. Switching channels sends every parameter to the host in
// index order and shows the new channel's name.
TEST_F (WorkingEditor, SwitchingToBResendsEveryValueInOrderAndShowsBsNames)
{
    // Named while channel 0 is active.
    processor.programs().setCurrentPresetName ("Channel A.osp");
    // Switches to channel 1 before naming it.
    processor.setActiveChannel (1);
    // The second channel's name.
    processor.programs().setCurrentPresetName ("Channel B.osp");
    // Back to channel 0 for the start.
    processor.setActiveChannel (0);
    // The tick shows channel 0 before the switch.
    editor.timerCallback();
    // Clears anything the setup reported.
    host.heard.clear();

    // The helper toggles the A/B button on and calls the handler.
    click (editor, findChild<Ostrel2StateButton> (editor, "presetABButton"));
    EXPECT_EQ (processor.getActiveChannel(), 1);
    // One report per parameter, param::count in all.
    ASSERT_EQ (host.heard.size(), static_cast<size_t> (param::count));
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (host.heard[static_cast<size_t> (i)].first, i);
    // The menu shows the B channel's preset name.
    EXPECT_TRUE (findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").getText().startsWith ("Channel B")) << findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").getText();
}

// A 260-character path is refused for its length before the file is even looked at. A
// 259-character path passes that check and then fails the WAV check, because no such file exists.
TEST_F (WorkingEditor, ImpulseResponsePathsAreRefusedByLengthThenByTheWavCheck)
{
    // A path length and the alert it must produce.
    struct Case
    {
        // Total length of the path built below.
        int length;
        // The alert message expected for that length.
        const char* message;
    };
    for (const auto& c : { Case{ 260, "The Impulse Response file path is too long, it cannot be loaded." },
                           Case{ 259, "Unrecognised *.wav format. Please use another file." } })
    {
        // The temporary directory followed by a slash.
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + "/";
        // The padding takes the length minus the folder and the four characters of ".wav". For
        // example a 20-character folder needs 260 − 20 − 4 = 236 x's.
        const auto path = folder + juce::String::repeatedString ("x", c.length - folder.length() - 4) + ".wav";
        // Confirms the built path has exactly the case's length.
        ASSERT_EQ (path.length(), c.length);
        // Both paths are refused, for different reasons.
        EXPECT_FALSE (editor.impulseResponses().accept (path));
        // The message tells which check refused the path.
        EXPECT_EQ (findChild<OstrelAlertComponent> (editor, "alert").message(), c.message);
        // A refused path never becomes current.
        EXPECT_TRUE (processor.programs().currentIrPath().isEmpty());
    }
}

namespace
{
// Writes a short 16-bit WAV, creating its folder. ASSERT failures here return only from this
// helper; the calling test carries on.
void writeWav (const juce::File& file)
{
    // createDirectory also succeeds when the folder already exists, so several files can share one
    // folder.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // A standard header with four samples.
    const auto bytes = sarvane::testing::wavBytes (sarvane::testing::WavHeader(), sarvane::testing::pcm16 ({ 16000, -8000, 4000, 0 }));
    // Writes the bytes, replacing any file already there.
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

/** Text of exactly `bytes` bytes of UTF-8: the letter (one to three bytes) repeated, topped up
    with ASCII. */
juce::String utf8Text (const char* letter, int bytes)
{
    // The letter, read from its UTF-8 bytes.
    const juce::String one (juce::CharPointer_UTF8{ letter });
    // Its width in bytes: 1, 2 or 3.
    const auto width = static_cast<int> (one.getNumBytesAsUTF8());
    // Repeats the letter, then tops up with ASCII. A two-byte letter at 259 bytes gives 129
    // letters (258 bytes) plus one "x"; a three-byte letter at 260 gives 86 letters (258) plus
    // "xx".
    return juce::String::repeatedString (one, bytes / width) + juce::String::repeatedString ("x", bytes % width);
}
} // namespace

// One byte limit must hold in all three places. The window and the browser accept paths under
// irPathCapacity bytes and refuse the rest with their messages. The processor loads a fitting path
// from elsewhere and marks a longer one too long, and a saved state keeps only the fitting path.
TEST_F (WorkingEditor, TheImpulseResponsePathLimitIsOneCountOfUtf8BytesInTheWindowTheBrowserAndTheState)
{
    // A unique scratch folder under the temporary directory.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sarvane-ir-limit-" + juce::Uuid().toDashedString());
    // Ends with the separator, so the names below append directly.
    const auto base = scratch.getFullPathName() + juce::File::getSeparatorString();
    struct Case
    {
        // The letter's UTF-8 bytes, one to three bytes wide.
        const char* letter;
        // The total path length in UTF-8 bytes.
        int bytes;
    };
    // ASCII, two-byte and three-byte letters at and around the limit: 260 bytes of "é" are about
    // 160 characters, of "箱" about 130.
    const Case cases[] = { { "x", 259 }, { "x", 260 }, { "\xc3\xa9", 258 }, { "\xc3\xa9", 259 }, { "\xc3\xa9", 260 }, { "\xc3\xa9", 261 }, { "\xe7\xae\xb1", 258 }, { "\xe7\xae\xb1", 259 }, { "\xe7\xae\xb1", 260 }, { "\xe7\xae\xb1", 261 } };
    // Each case is tried in the window, then the browser, then the processor and the saved state.
    for (const auto& c : cases)
    {
        // A folder and a file name of the letter, each well inside a file system's 255 bytes.
        const int variable = c.bytes - static_cast<int> (base.getNumBytesAsUTF8()) - 1 - 4;
        // At least 121 variable bytes give each name over 60 bytes, so the letter repeats in both
        // names. A deeper temporary folder would leave too little room.
        ASSERT_GT (variable, 120) << "temporary folder too deep for this test: " << base;
        // The folder takes half of the variable bytes.
        const auto folder = utf8Text (c.letter, variable / 2);
        // The file takes the other half. For example a 40-byte base at 260 bytes leaves 215: a
        // 107-byte folder and a 108-byte name, plus separator and ".wav".
        const auto path = base + folder + juce::File::getSeparatorString() + utf8Text (c.letter, variable - variable / 2) + ".wav";
        // Byte length, not character count, is what must hit the target.
        ASSERT_EQ (static_cast<int> (path.getNumBytesAsUTF8()), c.bytes);
        // Fits only when strictly under irPathCapacity.
        const bool fits = c.bytes < static_cast<int> (sarvane::irPathCapacity);
        // Shows both counts, so a failure tells bytes from characters.
        SCOPED_TRACE (juce::String (c.bytes) + " bytes, " + juce::String (path.length()) + " characters");
        // Only paths under the limit are written, so a refusal can only come from length.
        if (fits)
            writeWav (juce::File (path));

        // The window: accepted, or refused with its message and not shown.
        processor.programs().setCurrentIrPath ({});
        // Cleared so that a message left by an earlier case cannot pass for this one's.
        findChild<OstrelAlertComponent> (editor, "alert").setMessage ({});
        // Accepted exactly when the path fits.
        EXPECT_EQ (editor.impulseResponses().accept (path), fits);
        // A fitting path becomes current; a refused one leaves the path empty.
        EXPECT_EQ (processor.programs().currentIrPath(), fits ? path : juce::String());
        // An accepted path leaves the alert empty; a refused one gives the length message.
        EXPECT_EQ (findChild<OstrelAlertComponent> (editor, "alert").message(), fits ? juce::String() : juce::String ("The Impulse Response file path is too long, it cannot be loaded."));
        if (!fits)
        {
            // A refused path leaves the menu on its placeholder.
            EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "(Load Impulse Response...)");
        }

        // The browser.
        processor.programs().setCurrentIrPath ({});
        // The browser has an alert of its own, cleared the same way.
        findChild<OstrelSarvaneIrBrowser> (editor, "irBrowser").alert().setMessage ({});
        // The browser's loadFile runs its own length check.
        findChild<OstrelSarvaneIrBrowser> (editor, "irBrowser").loadFile (juce::File (path));
        // The same outcome as the window's.
        EXPECT_EQ (processor.programs().currentIrPath(), fits ? path : juce::String());
        // The browser's own message constant.
        EXPECT_EQ (findChild<OstrelSarvaneIrBrowser> (editor, "irBrowser").alert().message(), fits ? juce::String() : juce::String (OstrelSarvaneIrBrowser::pathTooLongMessage));

        // A path that reaches the processor another way: loaded, or out of the chain and shown
        // greyed; the host's state keeps what was loaded and reads the rest as no path.
        processor.programs().setCurrentIrPath (path);
        // The processor's timer loads the current path, or marks it too long.
        processor.timerCallback();
        // A fitting path loads; a long one is marked too long.
        EXPECT_EQ (processor.userImpulseResponseStatus(), fits ? Status::loaded : Status::pathTooLong);
        // Asks the window to redraw as after a program change, so the menu's colour is recomputed.
        processor.uiRefreshFlags.raiseForProgramChange();
        // The redraw happens on this tick.
        editor.timerCallback();
        // A path marked too long is shown greyed.
        EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").findColour (juce::Label::textColourId).getARGB(), fits ? OstrelIrMenu::shownColour : OstrelIrMenu::greyedColour);

        juce::MemoryBlock state;
        // Saves the processor's state into the block.
        processor.getStateInformation (state);
        TubenwerkSarvaneAudioProcessor restored;
        // A fresh processor reads that state back.
        restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        // The restored path is the fitting one, or empty.
        EXPECT_EQ (restored.programs().currentIrPath(), fits ? path : juce::String());
        restored.timerCallback();
        // A restored long path comes back as no path at all, so nothing is marked.
        EXPECT_EQ (restored.userImpulseResponseStatus(), fits ? Status::loaded : Status::none);
    }
    // The path is cleared and the timer run once more before the scratch folder is deleted.
    processor.programs().setCurrentIrPath ({});
    processor.timerCallback();
    // Deletes the scratch folder and everything created in it.
    scratch.deleteRecursively();
}

// A refused choice from the popup or from the arrows leaves the menu and the processor on the
// response already loaded.
TEST_F (WorkingEditor, AnImpulseResponseRefusedFromTheMenuLeavesTheMenuShowingTheOneInUse)
{
    // A unique folder so parallel runs do not collide.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sarvane-ir-menu-" + juce::Uuid().toDashedString());
    // The one valid WAV.
    const auto good = folder.getChildFile ("a.wav");
    writeWav (good);
    // b.wav sorts after a.wav but holds text, so loading it fails the WAV check.
    ASSERT_TRUE (folder.getChildFile ("b.wav").replaceWithText ("not a WAV file"));
    // Makes a.wav current first.
    ASSERT_TRUE (editor.impulseResponses().accept (good.getFullPathName()));
    // The menu shows a.wav before the refused choices.
    findChild<OstrelIrMenu> (editor, "irMenu").showIrPath (good.getFullPathName());

    // A choice from the popup, then a step with the arrows.
    findChild<OstrelIrMenu> (editor, "irMenu").itemChosen (2);
    // Item 2 is b.wav, refused with the format message.
    EXPECT_EQ (findChild<OstrelAlertComponent> (editor, "alert").message(), "Unrecognised *.wav format. Please use another file.");
    // a.wav stays current.
    EXPECT_EQ (processor.programs().currentIrPath(), good.getFullPathName());
    // Still shown by its name without extension.
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "a");
    // The menu's path is unchanged too.
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").selectedPath(), good.getFullPathName());
    // Stepping up also reaches b.wav, and is refused the same way.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "irIncButton"));
    EXPECT_EQ (processor.programs().currentIrPath(), good.getFullPathName());
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "a");
    // Removes the folder and both files.
    folder.deleteRecursively();
}

// The popup answers from the listing taken when it opened. After a program change has moved the
// menu to another folder, item 2 still means that listing's b.wav.
TEST_F (WorkingEditor, TheImpulseResponsePopupLoadsTheEntryItShowedAfterAProgramChangeShowsAnotherFolder)
{
    // A unique scratch folder with two subfolders.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sarvane-ir-popup-" + juce::Uuid().toDashedString());
    // a and b share the first folder; c sits in the second.
    const auto a = scratch.getChildFile ("first/a.wav"), b = scratch.getChildFile ("first/b.wav"), c = scratch.getChildFile ("second/c.wav");
    for (const auto& file : { a, b, c })
        writeWav (file);
    // a.wav becomes current.
    ASSERT_TRUE (editor.impulseResponses().accept (a.getFullPathName()));
    // The tick settles the window on a.wav.
    editor.timerCallback();
    // The menu shows a.wav.
    findChild<OstrelIrMenu> (editor, "irMenu").showIrPath (a.getFullPathName());
    // A snapshot of the first folder, taken as the popup opens.
    const auto shown = findChild<OstrelIrMenu> (editor, "irMenu").readForPopup();
    // The snapshot must exist before the answer below.
    ASSERT_NE (shown, nullptr);

    // While the popup is open a file joins the first folder and a program change brings in a
    // response of the second folder.
    writeWav (scratch.getChildFile ("first/0.wav"));
    // A program change while the popup is open.
    processor.setCurrentProgram (2);
    // Brings in c.wav from the second folder.
    processor.programs().setCurrentIrPath (c.getFullPathName());
    // Asks the window to redraw as after a program change.
    processor.uiRefreshFlags.raiseForProgramChange();
    // The menu now follows c.wav.
    editor.timerCallback();
    // The menu is on the second folder's file.
    ASSERT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").selectedPath(), c.getFullPathName());

    // Answer 2 is resolved against the snapshot (a, b), not the current folder. 0.wav, added
    // since, would otherwise shift the items.
    findChild<OstrelIrMenu> (editor, "irMenu").popupAnswered (2, shown);
    // b.wav loads, as the snapshot showed it.
    EXPECT_EQ (processor.programs().currentIrPath(), b.getFullPathName());
    // The menu shows b.
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "b");
    // Removes the scratch folder.
    scratch.deleteRecursively();
}

// With no response loaded, the step and unload buttons do nothing: no refresh is asked for and no
// alert is shown.
TEST_F (WorkingEditor, ImpulseResponseButtonsDoNothingWithoutAnImpulseResponse)
{
    (void)processor.uiRefreshFlags.take();
    // Each of the three buttons is clicked in turn.
    for (auto* button : { &findChild<Ostrel2StateKickButton> (editor, "irIncButton"), &findChild<Ostrel2StateKickButton> (editor, "irDecButton"), &findChild<Ostrel2StateKickButton> (editor, "irUnloadButton") })
        click (editor, *button);
    // None of them asked for a refresh.
    EXPECT_FALSE (processor.uiRefreshFlags.isRaised (sarvane::UiRefreshFlags::refreshAll));
    // None of them raised an alert.
    EXPECT_TRUE (findChild<OstrelAlertComponent> (editor, "alert").message().isEmpty());
}

// Opening the manual when its file is missing puts the file's full path in a sad-faced alert.
TEST_F (WorkingEditor, AMissingManualIsReportedWithItsPath)
{
    // The manual's expected location.
    const auto manual = Presets::userManualFile();
    // Only meaningful where no manual is present.
    if (manual.existsAsFile())
        GTEST_SKIP() << "a manual is installed here";
    // The same entry point as the main menu item.
    editor.presets().handleMainMenuResult (Presets::userManualItem);
    // The alert quotes the full path.
    EXPECT_EQ (findChild<OstrelAlertComponent> (editor, "alert").message(), "User manual on: \"" + manual.getFullPathName() + "\" not available.");
    // Shown with the sad icon.
    EXPECT_EQ (findChild<OstrelAlertComponent> (editor, "alert").currentIcon(), OstrelAlertComponent::Icon::sad);
}

// Each click of the cabinet button flips the panel and stores the choice on the processor.
TEST_F (WorkingEditor, TheCabinetButtonShowsAndHidesThePanelAndTheProcessorKeepsTheChoice)
{
    // The first click hides the panel, which starts shown.
    click (editor, findChild<Ostrel2StateButton> (editor, "cabsetButton"));
    // The choice is stored on the processor.
    EXPECT_FALSE (processor.cabPanelShown.load());
    // The panel hides at once, without a tick.
    EXPECT_FALSE (findChild<juce::ImageComponent> (editor, "cabContainer").isVisible());
    // A second click brings the panel back.
    click (editor, findChild<Ostrel2StateButton> (editor, "cabsetButton"));
    // The stored choice follows.
    EXPECT_TRUE (processor.cabPanelShown.load());
    // The panel is shown again.
    EXPECT_TRUE (findChild<juce::ImageComponent> (editor, "cabContainer").isVisible());
}

// A microphone move reports the horizontal position before the distance.
TEST_F (WorkingEditor, AMicrophoneMoveSendsItsAcrossThenItsDistance)
{
    // New normalised positions, set without notifying.
    findChild<OstrelMicSlider> (editor, "micSlider2").setX (0.375f);
    findChild<OstrelMicSlider> (editor, "micSlider2").setY (0.8125f);
    // Calls the editor's handler directly with the moved control.
    editor.sliderValueChanged (&findChild<OstrelMicSlider> (editor, "micSlider2"));
    // Two reports, in this order.
    const std::vector<std::pair<int, float>> expected = { { param::mixAxis2, 0.375f }, { param::micDistance2, 0.8125f } };
    // Compared as whole sequences, order included.
    EXPECT_EQ (host.heard, expected);
}

// Copy writes the active channel's values into the other. The about button fills in the version
// label before showing the panel.
TEST_F (WorkingEditor, TheCopyButtonCopiesTheActiveChannelOntoTheOtherAndTheAboutPanelShowsTheVersion)
{
    // Set on the active channel, channel 0, and reported to the host.
    processor.setParameterNotifyingHost (param::ampGain, 0.875f);
    // Copies channel 0 onto channel 1.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "presetCopyButton"));
    // Read straight from the slot's second channel.
    EXPECT_FLOAT_EQ (processor.programs().currentSlot().channel[1].values[param::ampGain].load(), 0.875f);

    // Opens the about panel.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "aboutShowButton"));
    // The version label is filled when the panel is shown.
    EXPECT_EQ (findChild<OstrelSplashScreen> (editor, "aboutContainer").versionLabel().getText(), "1.1.3 (64bit)");
}

// Opening and closing a window, with its posted messages and one tick, reports nothing to the host
// and leaves a non-default value alone.
TEST (EditorOpening, TellsTheHostOfNothing)
{
    // A processor with no window yet.
    TubenwerkSarvaneAudioProcessor processor;
    // A value the window must not rewrite.
    processor.setParameter (param::micRatio, 0.4375f);
    // Listens to the processor from here on.
    HostEar host;
    // Attached before the window opens.
    processor.addListener (&host);
    {
        // Scoped, so the window is destroyed before the checks below.
        Editor editor (processor);
        // Delivers every message the constructor posted until none remain.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        // One tick after the messages.
        editor.timerCallback();
    }
    // Detached before the checks.
    processor.removeListener (&host);
    // Nothing was reported while opening, ticking or closing.
    EXPECT_TRUE (host.heard.empty());
    // The ratio kept its value.
    EXPECT_FLOAT_EQ (processor.getParameter (param::micRatio), 0.4375f);
}

// For the first three ticks the window restores the preset name over whatever the menu shows; from
// the fourth tick on it leaves the menu alone.
TEST (EditorOpening, ThePresetNameIsReappliedOnTheFirstThreeTicksOnly)
{
    // Default state.
    TubenwerkSarvaneAudioProcessor processor;
    // A fresh window, so the tick count starts at 1.
    Editor editor (processor);
    // Five ticks: three that restore, two that leave alone.
    for (int tick = 1; tick <= 5; ++tick)
    {
        // Overwritten before each tick, without notification.
        findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").setText ("elsewhere", juce::dontSendNotification);
        editor.timerCallback();
        // Still showing "elsewhere" only from tick 4 on.
        EXPECT_EQ (findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").getText() == "elsewhere", tick > 3) << tick;
    }
}

// Windows takes the documents folder from the shell, not from HOME: these tests run where HOME
// decides it.
#if !defined(_WIN32)
namespace
{
/** The user's home, and with it the documents and preset folders, moved into a temporary folder
    for one test. */
struct TemporaryHome : public ::testing::Test
{
    // Points HOME at a fresh folder for the test and remembers the old value.
    TemporaryHome()
    {
        // Created first, so the folder exists before anything reads HOME.
        home.createDirectory();
        // getenv returns null when HOME is unset, and savedHome then stays empty.
        if (const char* previous = std::getenv ("HOME"))
            savedHome = previous;
        // The last argument 1 overwrites an existing value.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    // Puts HOME back and removes the temporary home.
    ~TemporaryHome() override
    {
        // Restores the saved value.
        setenv ("HOME", savedHome.toRawUTF8(), 1);
        // Removes everything the test created under the temporary home.
        home.deleteRecursively();
    }

    // The preset folder as it lies under HOME.
    juce::File presetFolder() const { return home.getChildFile ("Documents/Ostrel/Presets/TubenwerkSarvane"); }

    // A name of its own for each test: tests run side by side (ctest -j).
    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sarvane-editor-home-" + juce::Uuid().toDashedString());
    // Empty when HOME was unset.
    juce::String savedHome;
};
} // namespace

// The save item creates the preset folder and opens the browser. Once a file of the preset's name
// exists, it asks before overwriting instead.
TEST_F (TemporaryHome, SavePresetAsksBeforeOverwritingAndOpensTheBrowserOtherwise)
{
    // A default processor.
    TubenwerkSarvaneAudioProcessor processor;
    // A window on it, with no ticks needed.
    Editor editor (processor);
    // The folder does not exist yet: the save item must create it.
    ASSERT_FALSE (presetFolder().exists());

    // The save item from the main menu.
    editor.presets().handleMainMenuResult (Presets::savePresetItem);
    // The preset folder now exists.
    EXPECT_TRUE (presetFolder().isDirectory());
    // No file to overwrite, so the browser opens.
    EXPECT_TRUE (findChild<OstrelSarvanePresetBrowser> (editor, "savePresetBrowser").isVisible());
    // The overwrite question stays hidden.
    EXPECT_FALSE (findChild<OstrelSarvaneOverwriteComponent> (editor, "overwritePresetComponent").isVisible());
    // Closed so the second attempt starts from no open browser.
    findChild<OstrelSarvanePresetBrowser> (editor, "savePresetBrowser").hidePanel();

    // The file the save item asks about below, so the item targets this name in the preset folder.
    const auto file = presetFolder().getChildFile ("Clean Reverb.osp");
    // Written by the processor's own saver.
    ASSERT_TRUE (processor.savePresetFile (file));
    // The same item again.
    editor.presets().handleMainMenuResult (Presets::savePresetItem);
    // The browser stays closed this time.
    EXPECT_FALSE (findChild<OstrelSarvanePresetBrowser> (editor, "savePresetBrowser").isVisible());
    // The overwrite question opens instead.
    EXPECT_TRUE (findChild<OstrelSarvaneOverwriteComponent> (editor, "overwritePresetComponent").isVisible());
    // The question quotes the file name.
    EXPECT_EQ (findChild<OstrelSarvaneOverwriteComponent> (editor, "overwritePresetComponent").message(), "Are you sure you want to overwrite this preset?\n\n\"Clean Reverb.osp\"");
    // And it holds the full path it would overwrite.
    EXPECT_EQ (findChild<OstrelSarvaneOverwriteComponent> (editor, "overwritePresetComponent").targetPath, file.getFullPathName());
}

// The arrow buttons load the next or previous preset file in the folder, wrapping at either end.
TEST_F (TemporaryHome, PreviousAndNextPresetLoadTheNeighbouringFilesRoundTheFolder)
{
    // A processor with no window yet.
    TubenwerkSarvaneAudioProcessor processor;
    // The folder the arrows step through.
    ASSERT_TRUE (presetFolder().createDirectory());
    // A.osp saved at gain 0.125.
    processor.setParameter (param::ampGain, 0.125f);
    ASSERT_TRUE (processor.savePresetFile (presetFolder().getChildFile ("A.osp")));
    // B.osp saved at gain 0.875.
    processor.setParameter (param::ampGain, 0.875f);
    ASSERT_TRUE (processor.savePresetFile (presetFolder().getChildFile ("B.osp")));
    // A live gain matching neither file, so each load is visible.
    processor.setParameter (param::ampGain, 0.5f);
    // A.osp is current.
    processor.programs().setCurrentPresetName ("A.osp");
    // Opened after the files exist, so they are listed.
    Editor editor (processor);

    // One arrow press and what it must load.
    struct Step
    {
        // True for the next-preset arrow.
        bool next;
        // The expected preset name after the press.
        const char* name;
        // The gain that preset holds.
        float gain;
    };
    // Next from A gives B, next from B wraps to A, previous from A wraps to B.
    for (const auto& step : { Step{ true, "B.osp", 0.875f }, Step{ true, "A.osp", 0.125f }, Step{ false, "B.osp", 0.875f } })
    {
        // Labels by the expected name.
        SCOPED_TRACE (step.name);
        (void)processor.uiRefreshFlags.take();
        // Picks the arrow for the step.
        click (editor, step.next ? findChild<Ostrel2StateKickButton> (editor, "presetIncButton") : findChild<Ostrel2StateKickButton> (editor, "presetDecButton"));
        // The expected file became current.
        EXPECT_EQ (processor.programs().currentPresetName(), step.name);
        // Its gain was loaded.
        EXPECT_FLOAT_EQ (processor.getParameter (param::ampGain), step.gain);
        // The preset name flag was raised for the next tick.
        EXPECT_TRUE (processor.uiRefreshFlags.isRaised (sarvane::UiRefreshFlags::refreshPresetName));
    }
}

// The preset popup answers from the listing taken when it opened, even after a program change has
// re-read the folder into a different order.
TEST_F (TemporaryHome, ThePresetPopupLoadsTheEntryItShowedAfterAProgramChangeReadsTheFolderAgain)
{
    // A processor with no window yet.
    TubenwerkSarvaneAudioProcessor processor;
    // The folder the popup lists.
    ASSERT_TRUE (presetFolder().createDirectory());
    // Two presets saved with different gains.
    for (const auto& [name, gain] : { std::pair{ "A.osp", 0.125f }, std::pair{ "B.osp", 0.875f } })
    {
        // The gain this file will hold.
        processor.setParameter (param::ampGain, gain);
        // Saved with the processor's own saver.
        ASSERT_TRUE (processor.savePresetFile (presetFolder().getChildFile (name)));
    }
    // A live gain matching neither file.
    processor.setParameter (param::ampGain, 0.5f);
    // Opened after both files exist.
    Editor editor (processor);
    // The listing taken when the popup opens.
    const auto shown = findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").readForPopup();
    // The snapshot must exist before the answer below.
    ASSERT_NE (shown, nullptr);
    // The second entry is B, shown without its extension.
    ASSERT_EQ (shown->displayNames[1], "B");

    // While the popup is open a new preset takes the first place and a program change re-reads
    // the folder.
    ASSERT_TRUE (processor.savePresetFile (presetFolder().getChildFile ("0 First.osp")));
    // A program change while the popup is open.
    processor.setCurrentProgram (3);
    // The tick re-reads the folder.
    editor.timerCallback();
    // "0 First" now sorts first, so A has moved to the second place.
    ASSERT_EQ (findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").itemDisplayName (1), "A");

    // Answer 2 resolves against the snapshot, whose second entry is B.
    findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").popupAnswered (2, shown);
    // B became current.
    EXPECT_EQ (processor.programs().currentPresetName(), "B.osp");
    // B's gain was loaded.
    EXPECT_FLOAT_EQ (processor.getParameter (param::ampGain), 0.875f);
}

// A preset marked with a higher version number still loads. An alert tells the user a newer
// release is needed, and every refresh flag is raised.
TEST_F (TemporaryHome, APresetFromANewerVersionLoadsAndSaysWhereToGetTheNewVersion)
{
    // A processor with no window yet.
    TubenwerkSarvaneAudioProcessor processor;
    // The folder the preset is saved into.
    ASSERT_TRUE (presetFolder().createDirectory());
    // The file the test rewrites below.
    const auto file = presetFolder().getChildFile ("Newer.osp");
    // The gain the preset will carry.
    processor.setParameter (param::ampGain, 0.875f);
    // Saved with the processor's own saver.
    ASSERT_TRUE (processor.savePresetFile (file));
    // The saved text, to be edited below.
    const auto text = file.loadFileAsString();
    // The saver writes version "2.0"; the replacement below relies on finding it.
    ASSERT_TRUE (text.contains ("presetVersion=\"2.0\""));
    // The version is raised above the saver's own.
    ASSERT_TRUE (file.replaceWithText (text.replace ("presetVersion=\"2.0\"", "presetVersion=\"3.1\"")));
    // A different live gain, so the load is visible.
    processor.setParameter (param::ampGain, 0.5f);
    // Opened after the file is rewritten.
    Editor editor (processor);
    // Past the three opening ticks, which would otherwise overwrite the name set below.
    for (int tick = 0; tick < 5; ++tick)
        editor.timerCallback();

    // Sets the name, then calls the same handler a menu choice calls.
    findChild<OstrelSarvanePresetMenu> (editor, "presetMenu").setCurrentName ("Newer.osp");
    // The handler that loads the named preset.
    editor.labelTextChanged (&findChild<OstrelSarvanePresetMenu> (editor, "presetMenu"));
    // The preset became current despite its version.
    EXPECT_EQ (processor.programs().currentPresetName(), "Newer.osp");
    // Its gain was loaded.
    EXPECT_FLOAT_EQ (processor.getParameter (param::ampGain), 0.875f);
    // The alert names the file and says a newer release is needed.
    EXPECT_EQ (findChild<OstrelAlertComponent> (editor, "alert").message(), "\"Newer.osp\"\nwas made using a newer version of Tubenwerk Sarvane.\n"
                                                                            "To use this preset correctly, please install the newest version from: https://ostrel.com/downloads");
    // And the alert is shown.
    EXPECT_TRUE (findChild<OstrelAlertComponent> (editor, "alert").isVisible());
    using Flags = sarvane::UiRefreshFlags;
    // The load raised every area flag as well as the whole-window one.
    for (const auto flag : { Flags::refreshCab1, Flags::refreshMic2, Flags::refreshMonoStereo, Flags::refreshPresetName, Flags::refreshAll })
        EXPECT_TRUE (processor.uiRefreshFlags.isRaised (flag)) << flag;
}

// An accepted response becomes current and its name shows at once. The window's own flag then
// leaves the menu alone for one tick, and the arrows step through the folder with wrap-around.
TEST_F (TemporaryHome, AnAcceptedImpulseResponseBecomesCurrentAndTheArrowsStepThroughItsFolder)
{
    // Inside the temporary home, removed with it.
    const auto folder = home.getChildFile ("irs");
    // The folder the arrows step through.
    ASSERT_TRUE (folder.createDirectory());
    // The first of two files.
    const auto first = folder.getChildFile ("a.wav");
    const auto second = folder.getChildFile ("b.wav");
    // Both files are valid WAVs.
    writeWav (first);
    writeWav (second);
    // A processor with no window yet.
    TubenwerkSarvaneAudioProcessor processor;
    // A window on it.
    Editor editor (processor);
    // One tick to settle the opening.
    editor.timerCallback();

    // a.wav passes the length and WAV checks.
    ASSERT_TRUE (editor.impulseResponses().accept (first.getFullPathName()));
    // And becomes current.
    EXPECT_EQ (processor.programs().currentIrPath(), first.getFullPathName());
    // The window put the name up itself: the refresh it asked for leaves the menu alone once.
    findChild<OstrelIrMenu> (editor, "irMenu").setText ("untouched", juce::dontSendNotification);
    // The tick after acceptance leaves the menu's text alone.
    editor.timerCallback();
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "untouched");
    // A program change does rewrite the menu.
    processor.uiRefreshFlags.raiseForProgramChange();
    editor.timerCallback();
    // Now the menu shows the file's name without extension.
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "a");

    // Next from a gives b.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "irIncButton"));
    EXPECT_EQ (processor.programs().currentIrPath(), second.getFullPathName());
    // Next from b wraps to a.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "irIncButton"));
    EXPECT_EQ (processor.programs().currentIrPath(), first.getFullPathName());
    // Previous from a wraps to b.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "irDecButton"));
    EXPECT_EQ (processor.programs().currentIrPath(), second.getFullPathName());

    // Unload clears the path.
    click (editor, findChild<Ostrel2StateKickButton> (editor, "irUnloadButton"));
    EXPECT_TRUE (processor.programs().currentIrPath().isEmpty());
    // Unload shows the placeholder again.
    EXPECT_EQ (findChild<OstrelIrMenu> (editor, "irMenu").getText(), "(Load Impulse Response...)");
}
#endif

namespace
{
/** Every control of the window with the parameters it changes, written here independently of
    the window's binding table. */
struct ControlCase
{
    // The child's component name, as findChild looks it up.
    const char* name;
    // Every parameter the control changes; the microphone controls change two.
    std::vector<int> parameters;
};

// One entry per control. Step buttons share their menu's parameter but show nothing themselves,
// and only the microphone controls list two parameters.
const std::vector<ControlCase> everyControl = {
    { "inChannelMenu", { param::inChannel } },
    { "inputKnob", { param::inputVol } },
    { "gateOnSwitch", { param::gateOn } },
    { "gateThrKnob", { param::gateThr } },
    { "gateAttKnob", { param::gateAtt } },
    { "gateDecKnob", { param::gateDec } },
    { "hiqButton", { param::hiq } },
    { "bypassButton", { param::bypass } },
    { "ampOnSwitch", { param::ampOn } },
    { "ampGainKnob", { param::ampGain } },
    { "ampLowKnob", { param::ampLow } },
    { "ampMidKnob", { param::ampMid } },
    { "ampHighKnob", { param::ampHigh } },
    { "ampPresKnob", { param::ampPresence } },
    { "ampMasterKnob", { param::ampMaster } },
    { "ampTypeSwitch", { param::ampType } },
    { "ampChannelSwitch", { param::ampChannel } },
    { "fxOnSwitch", { param::fxOn } },
    { "fxSyncButton", { param::fxSync } },
    { "fxSpeedKnob", { param::fxSpeed } },
    { "fxDepthKnob", { param::fxDepth } },
    { "fxReverbKnob", { param::fxReverb } },
    { "monoStereoButton", { param::cabIrType } },
    { "cabOnButton1", { param::cabOn1 } },
    { "cabMenu1", { param::cabType1 } },
    { "cabMenuDec1", { param::cabType1 } },
    { "cabMenuInc1", { param::cabType1 } },
    { "cabOnButton2", { param::cabOn2 } },
    { "cabMenu2", { param::cabType2 } },
    { "cabMenuDec2", { param::cabType2 } },
    { "cabMenuInc2", { param::cabType2 } },
    { "micPhaseButton1", { param::micPhase1 } },
    { "micMenu1", { param::micType1 } },
    { "micMenuDec1", { param::micType1 } },
    { "micMenuInc1", { param::micType1 } },
    { "micPhaseButton2", { param::micPhase2 } },
    { "micMenu2", { param::micType2 } },
    { "micMenuDec2", { param::micType2 } },
    { "micMenuInc2", { param::micType2 } },
    { "micAngleButton1", { param::micAngle1 } },
    { "micAngleButton2", { param::micAngle2 } },
    { "monoPanning", { param::micRatio } },
    { "micVol1", { param::micVol1 } },
    { "micPan1", { param::micPan1 } },
    { "micVol2", { param::micVol2 } },
    { "micPan2", { param::micPan2 } },
    { "micSlider1", { param::mixAxis1, param::micDistance1 } },
    { "micSlider2", { param::mixAxis2, param::micDistance2 } },
    { "autoResamplerButton", { param::autoResample } },
    { "limiterButton", { param::limiterOn } },
    { "outputKnob", { param::outputVol } },
};

/** What a control shows of its parameter: a knob's or lever's frame, a slider's handle, a
    button's state, a menu's text, a microphone's place. Empty for a control that shows nothing. */
juce::String shown (juce::Component& c)
{
    // Checked first: the microphone control is passed where a slider is expected, so it must not
    // fall into a slider branch. It shows its two normalised coordinates.
    if (auto* mic = dynamic_cast<OstrelMicSlider*> (&c))
        return juce::String (mic->getX()) + ", " + juce::String (mic->getY());
    // The knob's frame number.
    if (auto* knob = dynamic_cast<OstrelKnob*> (&c))
        return juce::String (knob->currentFrame());
    // The lever's frame number.
    if (auto* lever = dynamic_cast<OstrelVerticalSwitch*> (&c))
        return juce::String (lever->currentFrame());
    // The handle's pixel offset.
    if (auto* slider = dynamic_cast<OstrelHorizontalSlider*> (&c))
        return juce::String (slider->handleX());
    // "on" or "off".
    if (auto* toggle = dynamic_cast<Ostrel2StateButton*> (&c))
        return toggle->getToggleState() ? "on" : "off";
    // The menu's text.
    if (auto* box = dynamic_cast<ComboBoxCustom*> (&c))
        return box->getText();
    // An empty result makes the caller skip the display check, as for step buttons.
    return {};
}

/** Moves a control as the user does: a knob, lever or slider to another value, a button pressed
    and released, a menu to its last item, a microphone to another place. */
void operate (Editor& editor, juce::Component& c)
{
    // Checked before the generic slider branch: its value lives in setX and setY, which setValue
    // would not move.
    if (auto* mic = dynamic_cast<OstrelMicSlider*> (&c))
    {
        // Away from the 0 every parameter starts at.
        mic->setX (0.75f);
        mic->setY (0.25f);
        // The editor's handler sends the new position.
        editor.sliderValueChanged (mic);
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        slider->setValue (0.75, juce::sendNotificationSync);
    else if (auto* button = dynamic_cast<juce::Button*> (&c))
        sarvane::testing::pressAndRelease (*button);
    else if (auto* box = dynamic_cast<ComboBoxCustom*> (&c))
        box->setSelectedItemIndex (box->getNumItems() - 1, juce::sendNotificationSync);
}

// A snapshot of every parameter's live value, by index.
std::vector<float> liveValues (TubenwerkSarvaneAudioProcessor& processor)
{
    // Filled in index order, so entries line up with the parameter indices.
    std::vector<float> values;
    for (int i = 0; i < param::count; ++i)
        values.push_back (processor.getParameter (i));
    // Returned by value, so later changes cannot alter it.
    return values;
}
} // namespace

// For each control in the list, a user gesture changes exactly its own parameters. A host change
// to those parameters alters only that control's display.
TEST (EditorControls, EachControlChangesItsOwnParameterAndShowsOnlyItsOwn)
{
    // The list must hold two more entries than the window's controlRows table, so a control added
    // to the window without a line here fails.
    ASSERT_EQ (everyControl.size(), sarvane::window::controlRows.size() + 2);
    // Each control gets a fresh processor and window.
    for (const auto& c : everyControl)
    {
        // Labels every failure with the control's name.
        SCOPED_TRACE (c.name);
        // Every parameter at 0: knobs and sliders at the start, switches off, menus and levers at
        // their first item.
        TubenwerkSarvaneAudioProcessor processor;
        // All zero, so every change shows.
        for (int i = 0; i < param::count; ++i)
            processor.setParameter (i, 0.0f);
        // Opened after the values are set.
        Editor editor (processor);
        // Settles the opening.
        editor.timerCallback();
        // The control under test.
        auto& control = findChild (editor, c.name);

        // The user's gesture changes exactly the control's parameters.
        const auto before = liveValues (processor);
        // The gesture under test.
        operate (editor, control);
        // Compared index by index with the snapshot before.
        const auto after = liveValues (processor);
        for (int i = 0; i < param::count; ++i)
        {
            // Whether this parameter belongs to the control under test.
            const bool own = std::find (c.parameters.begin(), c.parameters.end(), i) != c.parameters.end();
            // A change in a parameter that is not the control's own fails, and so does an own
            // parameter left unchanged.
            EXPECT_EQ (after[static_cast<size_t> (i)] != before[static_cast<size_t> (i)], own) << "parameter " << param::table[static_cast<size_t> (i)].identifier;
        }

        // A value the host sets shows on exactly this control, after the refresh tick (a step
        // button shows nothing: its menu does).
        if (shown (control).isEmpty())
            continue;
        // Resets everything to 0 after the gesture.
        for (int i = 0; i < param::count; ++i)
            processor.setParameter (i, 0.0f);
        // The tick shows the reset values.
        editor.timerCallback();
        // Every control's display before the host's change.
        std::map<juce::String, juce::String> shownBefore;
        for (const auto& other : everyControl)
            shownBefore[other.name] = shown (findChild (editor, other.name));
        // 1.0 on the control's own parameters only.
        for (const int index : c.parameters)
            processor.setParameter (index, 1.0f);
        // The change shows only at a tick.
        editor.timerCallback();
        for (const auto& other : everyControl)
        {
            // Compared as text with the earlier record.
            const bool changed = shown (findChild (editor, other.name)) != shownBefore[other.name];
            // Only the control under test may differ.
            const bool same = std::string (other.name) == c.name;
            // The failure names the control and what it now shows.
            EXPECT_EQ (changed, same) << other.name << " shows " << shown (findChild (editor, other.name));
        }
    }
}
