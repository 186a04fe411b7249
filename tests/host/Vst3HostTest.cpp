#include <juce_audio_processors/juce_audio_processors.h>
#include <tests/support/ScopedGermanLocale.h>

#include <HostileXml.h>

#include <gtest/gtest.h>

#if JUCE_LINUX
#include "X11WindowImage.h"
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#if JUCE_LINUX
namespace juce
{
// The framework's delivery of one pending message (its message loop's step), declared by the
// framework for its own loop only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

namespace
{
/** Loads our VST3 bundle once per test, as a host would. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 44100.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SARVANE_VST3_BUNDLE);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

const char* const identifiers[] = { "bypass", "inChannel", "inputVol", "gateOn", "gateThr", "gateAtt", "gateDec", "hiq", "ampOn",
                                    "ampType", "ampChannel", "ampGain", "ampLow", "ampMid", "ampHigh", "ampPresence", "ampMaster",
                                    "fxOn", "fxSync", "fxSpeed", "fxDepth", "fxReverb", "cabIrType", "cabOn1", "cabType1", "micType1",
                                    "micAngle1", "mixAxis1", "micDistance1", "micPhase1", "micVol1", "micPan1", "cabOn2", "cabType2",
                                    "micType2", "micAngle2", "mixAxis2", "micDistance2", "micPhase2", "micVol2", "micPan2", "micRatio",
                                    "outputVol", "limiterOn", "autoResample" };

/** A value for parameter i that the host state carries exactly: switches on or off, choices on
    their grid (index / largest index), numbers in eighths. */
float representableValue (int i)
{
    static const std::map<int, int> choiceScales{ { 1, 3 }, { 9, 2 }, { 24, 4 }, { 25, 3 }, { 33, 4 }, { 34, 3 } };
    static const std::set<int> switches{ 0, 3, 7, 8, 10, 17, 18, 22, 23, 26, 29, 32, 35, 38, 43, 44 };
    const int n = (i * 5) % 9;
    if (const auto scale = choiceScales.find (i); scale != choiceScales.end())
        return static_cast<float> (n % (scale->second + 1)) / static_cast<float> (scale->second);
    if (switches.count (i) != 0)
        return static_cast<float> (n % 2);
    return static_cast<float> (n) / 8.0f;
}

#if JUCE_LINUX
/** Delivers the host's pending messages (the plug-in's X events, timers and repaints arrive
    through the host's run loop) for about `ms` milliseconds. */
void runHostMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
}
#endif
} // namespace

TEST (Vst3Host, IdentityAsAHostSeesIt)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SARVANE_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tubenwerk Sarvane");
    EXPECT_EQ (d.manufacturerName, "Ostrel");
    EXPECT_EQ (d.version, "1.1.3");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_TRUE (plugin->hasEditor());

    EXPECT_EQ (plugin->getNumPrograms(), 24);
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), "Clean Reverb") << i;
}

TEST (Vst3Host, ChannelLayouts)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto layout = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (mono, mono)));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (stereo, mono)));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));
}

TEST (Vst3Host, ParametersNamesDefaultsAndTexts)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 45);

    const float defaults[] = { 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.185f, 0.675f, 0.405f, 0.35f,
                               0.185f, 0.495f, 1.0f, 0.0f, 0.0f, 0.0f, 0.355f, 0.0f, 1.0f, 0.25f, 0.0f, 0.0f, 0.21875f, 0.0f, 0.0f,
                               0.5f, 0.0f, 1.0f, 0.75f, 1.0f, 1.0f, 0.79167f, 0.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 45; ++i)
    {
        auto* p = params[i];
        EXPECT_EQ (p->getName (100), identifiers[i]) << i;
        // VST3 carries values as doubles: the float default survives exactly.
        EXPECT_EQ (p->getDefaultValue(), defaults[i]) << identifiers[i];
        EXPECT_EQ (p->getValue(), defaults[i]) << identifiers[i];
        EXPECT_TRUE (p->isAutomatable());
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        {
            EXPECT_EQ (withId->getParameterID(), juce::String (i)) << "hosts store automation by these ids";
        }
    }
    // Switches and choices step through their positions, numbers are continuous; the gate's
    // numbers carry their units.
    struct Steps
    {
        int index;
        int steps; // 0: continuous
        const char* label;
    };
    const Steps steps[] = { { 0, 2, "" }, { 3, 2, "" }, { 1, 4, "" }, { 9, 3, "" }, { 10, 2, "" }, { 24, 5, "" }, { 34, 4, "" }, { 11, 0, "" }, { 4, 0, "dB" }, { 5, 0, "ms" }, { 6, 0, "ms" }, { 27, 0, "" }, { 41, 0, "" }, { 17, 2, "" }, { 22, 2, "" } };
    for (const auto& c : steps)
    {
        auto* p = params[c.index];
        EXPECT_EQ (p->isDiscrete(), c.steps > 0) << identifiers[c.index];
        EXPECT_EQ (p->getNumSteps(), c.steps > 0 ? c.steps : juce::AudioProcessor::getDefaultNumParameterSteps()) << identifiers[c.index];
        EXPECT_EQ (p->getLabel(), c.label) << identifiers[c.index];
    }

    // Anything after the 45 is the wrapper's own (host bypass, program change).
    for (int i = 45; i < params.size(); ++i)
        EXPECT_TRUE (juce::StringArray ({ "Bypass", "Program" }).contains (params[i]->getName (100))) << params[i]->getName (100);

    struct Case
    {
        int index;
        float v;
        const char* text;
    };
    const Case cases[] = { { 9, 1.0f, "C" },
                           { 1, 0.34f, "Sum L + R" },
                           { 4, 0.0f, "-inf" },
                           { 5, 1.0f, "100.00" },
                           { 24, 0.25f, "Red Tolex(1 x 12)" },
                           { 27, 0.5f, "Cap: 100%, Edge: 0%" },
                           { 31, 0.0f, "L: 100%, R: 0%" },
                           { 41, 0.5f, "A: 50.00%, B: 50.00%" },
                           { 19, 0.5f, "5.00" } };
    for (const auto& c : cases)
        EXPECT_EQ (params[c.index]->getText (c.v, 100), c.text) << identifiers[c.index];
}

TEST (Vst3Host, TypedTextGivesTheValueThatShowsIt)
{
    // A text the plug-in showed, typed back into the host, sets the value that shows it: rounded,
    // truncated and paired numbers, decibels with their "-inf", names.
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    const std::pair<int, float> cases[] = { { 11, 0.185f }, { 11, 0.5f }, { 4, 0.0f }, { 4, 0.9646f }, { 4, 0.5f }, { 6, 0.3333f }, { 27, 0.21875f }, { 31, 0.0001f }, { 40, 0.3f }, { 41, 0.00015f }, { 41, 0.03125f }, { 19, 0.77f }, { 9, 0.5f }, { 24, 0.75f }, { 1, 2.0f / 3.0f } };
    for (const auto& [index, v] : cases)
    {
        const auto text = params[index]->getText (v, 100);
        const float back = params[index]->getValueForText (text);
        EXPECT_EQ (params[index]->getText (back, 100), text) << identifiers[index] << " at " << v;
    }
    EXPECT_EQ (params[4]->getValueForText ("inf"), 0.0f);
    EXPECT_EQ (params[4]->getValueForText ("-inf dB"), 0.0f);
    EXPECT_EQ (params[11]->getValueForText ("1.85"), 0.185f);
}

TEST (Vst3Host, TextsAndTypedTextDoNotFollowTheLocale)
{
    // Hosts with a window set their user's locale; a German one writes numbers with a comma.
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    const float values[] = { 0.0f, 0.185f, 1.0f / 3.0f, 0.5f, 1.0f };
    const auto outcome = [&]
    {
        juce::StringArray results;
        for (int i = 0; i < 45; ++i)
        {
            for (const float v : values)
                results.add (params[i]->getText (v, 100));
            results.add (juce::String (params[i]->getValueForText ("1.85"), 9));
        }
        return results;
    };

    const auto inC = outcome();
    const sarvane::testing::ScopedGermanLocale german;
    ASSERT_TRUE (german.isActive());
    const auto inGerman = outcome();
    ASSERT_EQ (inGerman.size(), inC.size());
    for (int k = 0; k < inC.size(); ++k)
        EXPECT_EQ (inGerman[k], inC[k]) << identifiers[k / 6];
    EXPECT_EQ (params[11]->getText (0.185f, 100), "1.85");
    EXPECT_EQ (params[5]->getText (1.0f, 100), "100.00");
    EXPECT_EQ (params[41]->getText (0.0f, 100), "A: 100.00%, B: 0.00%");
    EXPECT_FLOAT_EQ (params[11]->getValueForText ("1.85"), 0.185f);
}

TEST (Vst3Host, ProcessesAtHostRatesAndBlockSizes)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 1, 17, 512, 4096 })
        {
            auto plugin = loadPlugin (rate, block);
            ASSERT_NE (plugin, nullptr);
            plugin->setPlayConfigDetails (2, 2, rate, block);
            plugin->prepareToPlay (rate, block);

            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            const int total = static_cast<int> (rate / 10.0); // 100 ms
            double energy = 0.0;
            bool finite = true;
            for (int start = 0; start < total; start += block)
            {
                for (int i = 0; i < block; ++i)
                {
                    const float s = 0.2f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * static_cast<float> (start + i) / static_cast<float> (rate));
                    buffer.setSample (0, i, s);
                    buffer.setSample (1, i, s);
                }
                plugin->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                    {
                        const float y = buffer.getSample (ch, i);
                        finite = finite && std::isfinite (y);
                        energy += static_cast<double> (y) * y;
                    }
            }
            plugin->releaseResources();
            EXPECT_TRUE (finite) << rate << " / " << block;
            EXPECT_GT (energy, 0.0) << rate << " / " << block;
        }
}

TEST (Vst3Host, StateRoundTripKeepsTheCurrentProgramsValues)
{
    auto a = loadPlugin();
    ASSERT_NE (a, nullptr);
    for (int i = 0; i < 45; ++i)
        a->getParameters()[i]->setValueNotifyingHost (representableValue (i));

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto b = loadPlugin();
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (int i = 0; i < 45; ++i)
        EXPECT_FLOAT_EQ (b->getParameters()[i]->getValue(), a->getParameters()[i]->getValue()) << identifiers[i];

    // A hostile blob neither crashes nor changes anything.
    auto c = loadPlugin();
    ASSERT_NE (c, nullptr);
    juce::MemoryBlock junk (777);
    for (size_t i = 0; i < junk.getSize(); ++i)
        junk[i] = static_cast<char> (i * 31);
    c->setStateInformation (junk.getData(), static_cast<int> (junk.getSize()));
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ (c->getParameters()[i]->getValue(), c->getParameters()[i]->getDefaultValue()) << identifiers[i];
}

TEST (Vst3Host, HostileStatesChangeNothing)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->getParameters()[11]->setValueNotifyingHost (0.42f);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (hostState, nullptr);
    ASSERT_NE (hostState->getChildByName ("IComponent"), nullptr);

    // The component's part of the host's state is what the plug-in itself reads: the framework's
    // envelope around the document.
    for (const auto& shape : sarvane::testing::hostileXmlShapes())
    {
        const auto text = shape.text.toStdString();
        juce::MemoryOutputStream component;
        component.writeInt (0x21324356);
        component.writeInt (static_cast<int> (text.size() + 1));
        component.write (text.c_str(), text.size() + 1);
        auto* element = hostState->getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (component.getMemoryBlock().toBase64Encoding());
        juce::MemoryBlock hostile;
        juce::AudioProcessor::copyXmlToBinary (*hostState, hostile);

        // On this thread: the framework's hosting hands the state over on the message thread.
        plugin->setStateInformation (hostile.getData(), static_cast<int> (hostile.getSize()));
        for (int i = 0; i < 45; ++i)
            EXPECT_EQ (plugin->getParameters()[i]->getValue(), i == 11 ? 0.42f : plugin->getParameters()[i]->getDefaultValue()) << shape.what << " " << identifiers[i];
    }
}

TEST (Vst3Host, EditorOpensAndDrawsItsPanel)
{
#if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the hosted view is an X window and no DISPLAY is set (scripts/test.sh runs this under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 500);

    sarvane::test::ignoreX11Errors();
    // The view attaches when the window becomes visible on the desktop.
    editor->setVisible (false);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_NE (editor->getPeer(), nullptr);

    // Pixels of the in-process editor's first frame (default values), away from the meters.
    struct Probe
    {
        int x, y;
        juce::uint32 rgb;
    };
    const Probe probes[] = {
        { 89, 121, 0xf59891 },  // the amplifier's power lamp, lit
        { 133, 110, 0xd6d4cc }, // the gain knob's cap
        { 568, 110, 0xc9c6bf }, // the reverb knob's cap
        { 60, 45, 0xe3dac4 },   // the maker's name
        { 200, 47, 0xcc933f },  // the product's name
        { 620, 300, 0x362c24 }, // the cabinet's cloth
        { 300, 471, 0x404144 }, // the bottom bar
        { 630, 15, 0x5b2826 },  // the bypass button
    };

    // The host paints its own backdrop black under the embedded view: the panel is only in what
    // the X server shows of the window.
    const auto read = [&editor]
    { return sarvane::test::readX11Window (reinterpret_cast<unsigned long> (editor->getPeer()->getNativeHandle()), 650, 500); };
    const auto matches = [&probes] (const juce::Image& image)
    {
        return std::all_of (std::begin (probes), std::end (probes),
                            [&image] (const Probe& p)
                            { return (image.getPixelAt (p.x, p.y).getARGB() & 0xffffffu) == p.rgb; });
    };
    juce::Image shown;
    for (int attempt = 0; attempt < 100 && !(shown.isValid() && matches (shown)); ++attempt)
    {
        runHostMessages (100);
        shown = read();
    }
    ASSERT_TRUE (shown.isValid());
    ASSERT_EQ (shown.getWidth(), 650);
    ASSERT_EQ (shown.getHeight(), 500);

    auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("vst3-editor-snapshot.png");
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shown, out));
    }

    for (const auto& p : probes)
        EXPECT_EQ (shown.getPixelAt (p.x, p.y).getARGB() & 0xffffffu, p.rgb) << p.x << ", " << p.y;
    // A drawn panel, not a uniform fill: the colours on a 10-pixel grid.
    std::set<juce::uint32> colours;
    for (int y = 0; y < 500; y += 10)
        for (int x = 0; x < 650; x += 10)
            colours.insert (shown.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 100u);

    editor.reset();
#else
    GTEST_SKIP() << "the hosted view draws into a native window of its own, read back here from an X server only";
#endif
}
