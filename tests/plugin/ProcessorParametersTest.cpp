/*
 * Tests of the processor's host-facing parameter surface: how many parameters it publishes and how
 * each one's metadata matches its row in param::table, how out-of-range indices are ignored, how
 * values are stored per program slot and channel, and which UI refresh flags a parameter write
 * raises. Each test builds its own processor, so no state carries between tests. Where a test
 * checks flags, it first calls uiRefreshFlags.take(), which clears whatever construction raised.
 */
#include <ProcessorHarness.h>

#include <gtest/gtest.h>

using namespace sarvane;
using namespace sarvane::testing;

TEST (ProcessorParameters, PublishesFortyFiveParametersWithIdentifiersDefaultsAndTexts)
{
    TubenwerkSarvaneAudioProcessor p;
    EXPECT_EQ (p.getNumParameters(), 45);
    ASSERT_EQ (p.getParameters().size(), 45);
    EXPECT_EQ (p.getParameterName (7), "hiq");
    // Index 45 is one past the last parameter, so the name lookup gives an empty string and the
    // default lookup gives 0.
    EXPECT_EQ (p.getParameterName (45), "");
    EXPECT_EQ (p.getParameterDefaultValue (9), 1.0f);
    EXPECT_EQ (p.getParameterDefaultValue (45), 0.0f);
    EXPECT_EQ (p.getParameterText (9), "C");

    // Each host parameter must mirror its table row: both its name and its ID equal the
    // identifier, its value starts at the default, and its text equals the processor's own
    // getParameterText for that index.
    for (int i = 0; i < 45; ++i)
    {
        auto* hostParameter = p.getParameters()[i];
        const auto& info = param::table[static_cast<size_t> (i)];
        EXPECT_EQ (hostParameter->getName (100), juce::String (info.identifier.data(), info.identifier.size()));
        // The LV2 plug-in publishes each parameter under its ID.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameter);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (info.identifier.data(), info.identifier.size()));
        EXPECT_EQ (hostParameter->getDefaultValue(), info.defaultValue);
        EXPECT_EQ (hostParameter->getValue(), info.defaultValue);
        EXPECT_EQ (hostParameter->getCurrentValueAsText(), p.getParameterText (i));
        EXPECT_TRUE (hostParameter->isAutomatable());
        const auto unit = param::unitLabel (i);
        EXPECT_EQ (hostParameter->getLabel(), juce::String (unit.data(), unit.size()));
        // Switches and choices step through their positions; switches are boolean.
        const int steps = param::stepCount (i);
        EXPECT_EQ (hostParameter->isDiscrete(), steps > 0);
        // A step count of 0 marks a continuous parameter, which reports JUCE's default number of
        // steps instead.
        EXPECT_EQ (hostParameter->getNumSteps(), steps > 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_EQ (hostParameter->isBoolean(), param::isSwitch (info.kind));
    }
    // A pan value of 0.25 reads as 75% left and 25% right.
    EXPECT_EQ (p.getParameters()[param::micPan1]->getText (0.25f, 100), "L: 75%, R: 25%");
    // With a maximum length of 3, the name is cut to its first three characters.
    EXPECT_EQ (p.getParameters()[param::ampGain]->getName (3), "amp");
    EXPECT_EQ (p.getParameters()[param::gateDec]->getLabel(), "ms");
    EXPECT_EQ (p.getParameters()[param::ampType]->getNumSteps(), 3);
    EXPECT_TRUE (p.getParameters()[param::gateOn]->isBoolean());
    EXPECT_FALSE (p.getParameters()[param::ampChannel]->isBoolean());
}

TEST (ProcessorParameters, FxSpeedTextFollowsTheLiveSyncSwitch)
{
    TubenwerkSarvaneAudioProcessor p;
    // The same stored value of 0.5 reads as "5.00" while fxSync is off and as a note division once
    // it is on, so this text depends on another parameter's live value.
    p.setParameter (param::fxSpeed, 0.5f);
    EXPECT_EQ (p.getParameterText (param::fxSpeed), "5.00");
    p.setParameter (param::fxSync, 1.0f);
    EXPECT_EQ (p.getParameterText (param::fxSpeed), "1/8D");
}

TEST (ProcessorParameters, OutOfRangeIndicesChangeNothing)
{
    TubenwerkSarvaneAudioProcessor p;
    (void)p.uiRefreshFlags.take();
    // Both indices lie outside 0..44: the writes are dropped, the reads give 0, and no refresh
    // flag is raised.
    p.setParameter (45, 0.3f);
    p.setParameter (-1, 0.3f);
    EXPECT_EQ (p.getParameter (45), 0.0f);
    EXPECT_EQ (p.getParameter (-1), 0.0f);
    EXPECT_FALSE (p.uiRefreshFlags.isRaised (UiRefreshFlags::refreshAll));
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ (p.getParameter (i), param::table[static_cast<size_t> (i)].defaultValue);
}

TEST (ProcessorParameters, ValuesLiveInTheProgramSlotsActiveChannel)
{
    TubenwerkSarvaneAudioProcessor p;
    // All 24 slots start with the same name, and slot 24 is out of range, so its name is empty.
    EXPECT_EQ (p.getNumPrograms(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (p.getProgramName (i), "Clean Reverb");
    EXPECT_EQ (p.getProgramName (24), "");

    // A write lands in the current slot's active channel and raises refreshAll.
    p.setParameter (param::ampGain, 0.9f);
    EXPECT_TRUE (p.uiRefreshFlags.isRaised (UiRefreshFlags::refreshAll));
    EXPECT_EQ (p.liveValue (param::ampGain), 0.9f);
    EXPECT_EQ (p.programs().currentSlot().active().values[param::ampGain], 0.9f);

    // Slot 3 keeps its own values, still the defaults; switching back to slot 0 brings back 0.9.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_EQ (p.getParameter (param::ampGain), param::table[param::ampGain].defaultValue);
    EXPECT_EQ (p.liveValue (param::ampGain), param::table[param::ampGain].defaultValue);
    p.setCurrentProgram (0);
    EXPECT_EQ (p.getParameter (param::ampGain), 0.9f);
    EXPECT_EQ (p.liveValue (param::ampGain), 0.9f);

    // Out-of-range program indices are ignored, so program 0 stays current.
    p.setCurrentProgram (24);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // Channel B is a separate set of values; copyChannel copies values and path, not names.
    p.programs().setCurrentIrPath ("/tmp/room.wav");
    p.programs().setCurrentPresetName ("Lead.osp");
    // Copying channel 0 to channel 1 copies the values and the IR path, but channel 1 keeps its
    // own preset name; the program name then follows channel 0's preset name without its ".osp"
    // extension.
    p.programs().copyChannel (0, 1);
    EXPECT_EQ (p.programs().irPathOfChannel (1), "/tmp/room.wav");
    EXPECT_EQ (p.programs().presetNameOfChannel (1), "Clean Reverb.osp");
    EXPECT_EQ (p.programs().currentSlot().channel[1].values[param::ampGain], 0.9f);
    EXPECT_EQ (p.getProgramName (0), "Lead");
}

TEST (ProcessorParameters, ParameterIntakeRaisesCabinetFlagsEvenWithoutChange)
{
    TubenwerkSarvaneAudioProcessor p;
    struct Case
    {
        int index;
        std::uint32_t flag;
    };
    const Case cases[] = { { param::cabIrType, UiRefreshFlags::refreshMonoStereo }, { param::cabOn1, UiRefreshFlags::refreshCab1 }, { param::cabType1, UiRefreshFlags::refreshCab1 }, { param::micType1, UiRefreshFlags::refreshMic1 }, { param::micAngle1, UiRefreshFlags::refreshMic1 }, { param::cabOn2, UiRefreshFlags::refreshCab2 }, { param::cabType2, UiRefreshFlags::refreshCab2 }, { param::micType2, UiRefreshFlags::refreshMic2 }, { param::micAngle2, UiRefreshFlags::refreshMic2 } };
    for (const auto& c : cases)
    {
        (void)p.uiRefreshFlags.take();
        // Writing a parameter's current value back still raises refreshAll together with the flag
        // of its cabinet or microphone section, so the UI refreshes even when nothing changed.
        p.setParameter (c.index, p.getParameter (c.index));
        EXPECT_EQ (p.uiRefreshFlags.take(), UiRefreshFlags::refreshAll | c.flag) << c.index;
    }
}
