#include <juce_audio_processors/juce_audio_processors.h>
#include <tests/support/ScopedGermanLocale.h>

#include <HostileXml.h>
#include <TemporaryFolder.h>

#include <gtest/gtest.h>

// The framework's VST3 hosting keeps the plug-in's interfaces to itself; the tests that must put
// parameter changes into one process call themselves talk to the plug-in's audio processor.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#if JUCE_LINUX
#include "X11WindowImage.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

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

namespace vst = Steinberg::Vst;

constexpr int ampGainIndex = 11;
constexpr float editedGain = 0.42f;
constexpr int editedProgram = 5;

// The SDK's interfaces have no virtual destructors; these objects live on the test's stack.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** One parameter's points within a block, as a host builds them. */
class ValueQueue final : public vst::IParamValueQueue
{
public:
    explicit ValueQueue (vst::ParamID parameter)
        : id (parameter)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32> (points.size()); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = points[static_cast<size_t> (index)].first;
        value = points[static_cast<size_t> (index)].second;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, vst::ParamValue value, Steinberg::int32& index) override
    {
        index = getPointCount();
        points.emplace_back (offset, value);
        return Steinberg::kResultTrue;
    }

    const vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, vst::ParamValue>> points;
};

/** The parameter changes of one process call, in the order the queues were added: what the host
    sends in, or what the plug-in reports back. */
class BlockChanges final : public vst::IParameterChanges
{
public:
    BlockChanges() = default;
    BlockChanges (std::initializer_list<std::pair<vst::ParamID, double>> changes)
    {
        for (const auto& [id, value] : changes)
            add (id, value);
    }

    void add (vst::ParamID id, double value)
    {
        Steinberg::int32 index = 0;
        addParameterData (id, index)->addPoint (0, value, index);
    }

    /** The last point the block holds for `id`. */
    std::optional<double> last (vst::ParamID id) const
    {
        for (const auto& queue : queues)
            if (queue->id == id && !queue->points.empty())
                return queue->points.back().second;
        return std::nullopt;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32> (queues.size()); }

    vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t> (index)].get() : nullptr;
    }

    vst::IParamValueQueue* PLUGIN_API addParameterData (const vst::ParamID& id, Steinberg::int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->id == id)
            {
                index = static_cast<Steinberg::int32> (i);
                return queues[i].get();
            }
        index = getParameterCount();
        queues.push_back (std::make_unique<ValueQueue> (id));
        return queues.back().get();
    }

private:
    std::vector<std::unique_ptr<ValueQueue>> queues;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

/** The hosted plug-in's own audio processor, called directly: the test decides what one process
    call carries. The plug-in must have been prepared through the hosting. */
class DirectProcessor
{
public:
    explicit DirectProcessor (juce::AudioPluginInstance& plugin)
    {
        struct Visitor final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            vst::IComponent* component = nullptr;
        } visitor;
        plugin.getExtensions (visitor);
        if (visitor.component != nullptr)
            visitor.component->queryInterface (vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
    }

    ~DirectProcessor()
    {
        if (processor != nullptr)
            processor->release();
    }

    DirectProcessor (const DirectProcessor&) = delete;
    DirectProcessor& operator= (const DirectProcessor&) = delete;

    bool isValid() const noexcept { return processor != nullptr; }

    /** Processes `input` on both channels with `changes`; returns the left output and collects
        what the plug-in reports in `reported`. */
    std::vector<float> process (const std::vector<float>& input, BlockChanges& changes, BlockChanges& reported)
    {
        std::vector<float> left (input), right (input);
        float* outs[] = { left.data(), right.data() };
        std::vector<float> inL (input), inR (input);
        float* ins[] = { inL.data(), inR.data() };
        vst::AudioBusBuffers inBus, outBus;
        inBus.numChannels = 2;
        inBus.channelBuffers32 = ins;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outs;

        vst::ProcessData data;
        data.processMode = vst::kRealtime;
        data.symbolicSampleSize = vst::kSample32;
        data.numSamples = static_cast<Steinberg::int32> (input.size());
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &reported;
        EXPECT_EQ (processor->process (data), Steinberg::kResultTrue);
        return left;
    }

private:
    vst::IAudioProcessor* processor = nullptr;
};

/** The VST3 identifier of the wrapper's program-change parameter. */
vst::ParamID programParameterId (juce::AudioPluginInstance& plugin)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == "Program")
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                return static_cast<vst::ParamID> (hosted->getParameterID().getIntValue());
    ADD_FAILURE() << "no program parameter";
    return 0;
}

/** The program-change parameter's normalised value for program `p` of the 24. */
double programValue (int p) { return static_cast<double> (p) / 23.0; }

/** The current program and its value of "ampGain", as the plug-in's own part of the host state
    says: what a host saves, and what the plug-in plays. */
struct ProgramReading
{
    int program = -1;
    float ampGain = -1.0f;
};

/** The plug-in's state document inside the host's state. */
std::unique_ptr<juce::XmlElement> stateDocument (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto host = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    const auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
    if (component == nullptr)
        return {};
    juce::MemoryBlock blob;
    blob.fromBase64Encoding (component->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
}

#if JUCE_LINUX
/** The window scale the plug-in's state records; 1 when it records none, -1 without a state. The
    test that reads it opens the view in an X window. */
double readWindowScale (juce::AudioPluginInstance& plugin)
{
    const auto document = stateDocument (plugin);
    return document != nullptr ? document->getDoubleAttribute ("windowScale", 1.0) : -1.0;
}
#endif

ProgramReading readCurrentProgram (juce::AudioPluginInstance& plugin)
{
    const auto document = stateDocument (plugin);
    const auto* properties = document != nullptr ? document->getChildByName ("Properties") : nullptr;
    if (properties == nullptr)
        return {};
    ProgramReading reading;
    reading.program = properties->getIntAttribute ("activePreset", -1);
    for (const auto* preset : properties->getChildWithTagNameIterator ("Preset"))
        if (preset->getIntAttribute ("preset") == reading.program)
            for (const auto* channel : preset->getChildWithTagNameIterator ("Channel"))
                if (channel->getIntAttribute ("channel") == preset->getIntAttribute ("activeChannel"))
                    for (const auto* value : channel->getChildWithTagNameIterator ("Value"))
                        if (value->getStringAttribute ("property") == "ampGain")
                            reading.ampGain = value->getAllSubText().getFloatValue();
    return reading;
}

constexpr int hostBlock = 512;

/** `blocks` blocks of a 0.2 sine at 220 Hz from sample `start` (44.1 kHz). */
std::vector<float> sine (int start, int length)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t> (i)] = 0.2f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * static_cast<float> (start + i) / 44100.0f);
    return x;
}

/** Processes `blocks` host blocks through the hosting (silence, or the sine) and returns the left
    output. */
std::vector<float> processBlocks (juce::AudioPluginInstance& plugin, int blocks, bool signal)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        const auto x = signal ? sine (b * hostBlock, hostBlock) : std::vector<float> (hostBlock, 0.0f);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, x.data(), hostBlock);
        plugin.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlock);
    }
    return out;
}

/** RMS of a − b relative to the RMS of b, in dB. */
double differenceDb (const std::vector<float>& a, const std::vector<float>& b)
{
    double diff = 0.0, ref = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
    {
        diff += (static_cast<double> (a[i]) - b[i]) * (static_cast<double> (a[i]) - b[i]);
        ref += static_cast<double> (b[i]) * b[i];
    }
    return 10.0 * std::log10 ((diff + 1.0e-30) / (ref + 1.0e-30));
}

/** What an instance given `state` before playback plays: `silentBlocks` of silence, then 40
    blocks of the sine (the last 20 returned). */
std::vector<float> referenceSound (const juce::MemoryBlock& state, int silentBlocks)
{
    auto plugin = loadPlugin();
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    plugin->prepareToPlay (44100.0, hostBlock);
    processBlocks (*plugin, silentBlocks, false);
    const auto out = processBlocks (*plugin, 40, true);
    return { out.begin() + 20 * hostBlock, out.end() };
}

/** The state a host saves after the user picked `program` from its program list and set "ampGain"
    to `editedGain` a few blocks later, and the values the host recorded for the 45 parameters. */
struct SavedProject
{
    juce::MemoryBlock state;
    std::vector<float> recorded;
};

SavedProject saveEditedProgram (int program = editedProgram)
{
    auto plugin = loadPlugin();
    plugin->prepareToPlay (44100.0, hostBlock);
    if (program != 0)
        plugin->setCurrentProgram (program);
    processBlocks (*plugin, 2, false);
    plugin->getParameters()[ampGainIndex]->setValueNotifyingHost (editedGain);
    processBlocks (*plugin, 2, false);
    SavedProject saved;
    plugin->getStateInformation (saved.state);
    for (int i = 0; i < 45; ++i)
        saved.recorded.push_back (plugin->getParameters()[i]->getValue());
    return saved;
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

// Reopening a project whose current program is not the first: in every order in which a host may
// restore the component state, apply its program-list parameter (which it records apart from the
// state) and re-send the parameter values it recorded, the program comes back with its edit, and
// the instance sounds like one given the state before playback. Ardour 7 applies the program
// parameter first, then restores the state.
TEST (Vst3Host, ReopeningBringsAnEditedProgramBackInEveryHostOrder)
{
    enum class Step
    {
        programParameter,
        state,
        recordedValues,
        audio
    };
    struct Order
    {
        const char* what;
        std::vector<Step> steps;
    };
    const Order orders[] = {
        { "state, then the program parameter", { Step::state, Step::programParameter, Step::audio } },
        { "program parameter, then state", { Step::programParameter, Step::state, Step::audio } },
        { "program parameter, recorded values, state", { Step::programParameter, Step::recordedValues, Step::state, Step::audio } },
        { "state and audio, then the current program re-sent", { Step::state, Step::audio, Step::programParameter, Step::audio } },
        { "audio, program parameter, state, recorded values", { Step::audio, Step::programParameter, Step::state, Step::recordedValues, Step::audio } },
    };

    const auto saved = saveEditedProgram();
    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.what);
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, hostBlock);
        int silentBlocks = 0;
        for (const auto step : order.steps)
            switch (step)
            {
                case Step::programParameter:
                    plugin->setCurrentProgram (editedProgram);
                    break;
                case Step::state:
                    plugin->setStateInformation (saved.state.getData(), static_cast<int> (saved.state.getSize()));
                    break;
                case Step::recordedValues:
                    for (int i = 0; i < 45; ++i)
                        plugin->getParameters()[i]->setValueNotifyingHost (saved.recorded[static_cast<size_t> (i)]);
                    break;
                case Step::audio:
                    processBlocks (*plugin, 4, false);
                    silentBlocks += 4;
                    break;
            }

        const auto reading = readCurrentProgram (*plugin);
        EXPECT_EQ (reading.program, editedProgram);
        EXPECT_NEAR (reading.ampGain, editedGain, 1.0e-5f);
        const auto heard = processBlocks (*plugin, 40, true);
        EXPECT_LT (differenceDb ({ heard.begin() + 20 * hostBlock, heard.end() }, referenceSound (saved.state, silentBlocks)), -100.0);
    }
}

// A program picked from the host's list and a parameter set right after it arrive together in the
// next process call: the parameter is applied on top of the program, and the plug-in's report of
// the program change to the host does not take it back.
TEST (Vst3Host, AParameterSetRightAfterAProgramChangeIsKept)
{
    const auto saved = saveEditedProgram();
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, hostBlock);
    processBlocks (*plugin, 2, false);
    plugin->setCurrentProgram (editedProgram);
    plugin->getParameters()[ampGainIndex]->setValueNotifyingHost (editedGain);
    processBlocks (*plugin, 4, false);

    const auto reading = readCurrentProgram (*plugin);
    EXPECT_EQ (reading.program, editedProgram);
    EXPECT_NEAR (reading.ampGain, editedGain, 1.0e-5f);
    const auto heard = processBlocks (*plugin, 40, true);
    EXPECT_LT (differenceDb ({ heard.begin() + 20 * hostBlock, heard.end() }, referenceSound (saved.state, 6)), -100.0);
}

/** Records, on any thread, the values the plug-in announces to the host for its parameters. */
class AnnouncedValues final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit AnnouncedValues (juce::AudioPluginInstance& pluginIn)
        : plugin (pluginIn)
    {
        for (auto* p : plugin.getParameters())
            p->addListener (this);
    }

    ~AnnouncedValues() override
    {
        for (auto* p : plugin.getParameters())
            p->removeListener (this);
    }

    AnnouncedValues (const AnnouncedValues&) = delete;
    AnnouncedValues& operator= (const AnnouncedValues&) = delete;

    void parameterValueChanged (int index, float value) override
    {
        const std::scoped_lock lock (mutex);
        values.emplace_back (index, value);
    }
    void parameterGestureChanged (int, bool) override {}

    std::vector<float> of (int index) const
    {
        const std::scoped_lock lock (mutex);
        std::vector<float> result;
        for (const auto& [i, v] : values)
            if (i == index)
                result.push_back (v);
        return result;
    }

    /** Only what is announced from now on counts as `ofSinceMark`. */
    void mark()
    {
        const std::scoped_lock lock (mutex);
        marked = values.size();
    }

    std::vector<float> ofSinceMark (int index) const
    {
        const std::scoped_lock lock (mutex);
        std::vector<float> result;
        for (size_t k = marked; k < values.size(); ++k)
            if (values[k].first == index)
                result.push_back (values[k].second);
        return result;
    }

private:
    juce::AudioPluginInstance& plugin;
    mutable std::mutex mutex;
    std::vector<std::pair<int, float>> values;
    size_t marked = 0;
};

// One process call carrying the program-change parameter and "ampGain", in either order of its
// queues, with the program change also given to the edit controller before the block (as a host
// tells both halves) or not at all (the framework's wrapper switches programs only through the
// edit controller, so the program stays); and with "ampGain" and "ampMaster" set by the host
// beforehand to values the new program does not hold, so that the program change has them to
// report. Either way "ampGain" ends at the host's value in the current program, sounds so, and
// nothing the plug-in reports, in the block or afterwards, contradicts it; the program's other
// values reach the host.
TEST (Vst3Host, ProgramAndParameterChangesInOneProcessCall)
{
    struct Case
    {
        const char* what;
        bool toController;
        bool programQueueFirst;
        bool otherValuesBefore;
    };
    const Case cases[] = {
        { "controller told, program queue first", true, true, false },
        { "controller told, ampGain queue first", true, false, false },
        { "process call only, program queue first", false, true, false },
        { "process call only, ampGain queue first", false, false, false },
        { "other values before, controller told, program queue first", true, true, true },
        { "other values before, controller told, ampGain queue first", true, false, true },
    };
    constexpr int ampMasterIndex = 16;
    constexpr float gainBefore = 0.9f, masterBefore = 0.987f;
    const auto savedEdited = saveEditedProgram(), savedFirst = saveEditedProgram (0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, hostBlock);
        DirectProcessor direct (*plugin);
        ASSERT_TRUE (direct.isValid());
        const auto program = programParameterId (*plugin);
        const std::vector<float> silence (hostBlock, 0.0f);
        for (int b = 0; b < 2; ++b)
        {
            BlockChanges none, reported;
            direct.process (silence, none, reported);
        }
        if (c.otherValuesBefore)
        {
            plugin->getParameters()[ampGainIndex]->setValueNotifyingHost (gainBefore);
            plugin->getParameters()[ampMasterIndex]->setValueNotifyingHost (masterBefore);
            BlockChanges changes{ { ampGainIndex, gainBefore }, { ampMasterIndex, masterBefore } }, reported;
            direct.process (silence, changes, reported);
        }

        // A program change on the plug-in's message thread (on Windows, this thread) announces
        // its values at once, before the host's change; one off it (on Linux), after the block.
        // Either way nothing announced after the host's change may contradict it.
        AnnouncedValues announced (*plugin);
        if (c.toController)
            plugin->setCurrentProgram (editedProgram);
        announced.mark();
        BlockChanges changes = c.programQueueFirst ? BlockChanges{ { program, programValue (editedProgram) }, { ampGainIndex, editedGain } }
                                                   : BlockChanges{ { ampGainIndex, editedGain }, { program, programValue (editedProgram) } };
        BlockChanges reported;
        direct.process (silence, changes, reported);
        const auto report = reported.last (ampGainIndex);
        EXPECT_TRUE (!report || static_cast<float> (*report) == editedGain) << "reported ampGain " << *report;

        const auto reading = readCurrentProgram (*plugin);
        if (c.toController)
        {
            EXPECT_EQ (reading.program, editedProgram);
        }
        EXPECT_NEAR (reading.ampGain, editedGain, 1.0e-5f);

        // The program's "ampMaster" reaches the host, at the latest once the block has run; the
        // wait only bounds a plug-in that never reports it.
        if (c.otherValuesBefore)
        {
            for (int waited = 0; waited < 5000 && announced.of (ampMasterIndex).empty(); waited += 10)
                juce::Thread::sleep (10);
            const auto master = announced.of (ampMasterIndex);
            ASSERT_FALSE (master.empty());
            EXPECT_EQ (master.back(), plugin->getParameters()[ampMasterIndex]->getValue());
            EXPECT_NE (master.back(), masterBefore);
        }
        for (const float v : announced.ofSinceMark (ampGainIndex))
            EXPECT_EQ (v, editedGain) << "announced ampGain";

        // The sound after the gain's glide (2048 samples) is over.
        for (int b = 0; b < 4; ++b)
        {
            BlockChanges none, later;
            direct.process (silence, none, later);
            const auto laterReport = later.last (ampGainIndex);
            EXPECT_TRUE (!laterReport || static_cast<float> (*laterReport) == editedGain) << "reported ampGain " << *laterReport;
        }
        std::vector<float> heard;
        for (int b = 0; b < 40; ++b)
        {
            BlockChanges none, later;
            const auto out = direct.process (sine (b * hostBlock, hostBlock), none, later);
            if (b >= 20)
                heard.insert (heard.end(), out.begin(), out.end());
        }
        const auto& reference = reading.program == editedProgram ? savedEdited.state : savedFirst.state;
        EXPECT_LT (differenceDb (heard, referenceSound (reference, c.otherValuesBefore ? 8 : 7)), -100.0);
    }
}

#if JUCE_LINUX
namespace
{
/** Gives the instance its own state back, written before any window was opened: a state without
    a window scale, which opens the window at 100 % whatever the user's default for new windows. */
void openAtItsOldScale (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

/** The user's home, and with it the settings file beside the preset folder, moved into a
    temporary folder while it lives: a size the host chooses is the user's choice, which becomes
    the default of new windows. */
struct TemporaryHome
{
    TemporaryHome()
    {
        if (const char* previous = std::getenv ("HOME"))
            saved = previous;
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome() { setenv ("HOME", saved.toRawUTF8(), 1); }
    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    sarvane::testing::TemporaryFolder home{ "sarvane-host-home" };
    juce::String saved;
};
} // namespace
#endif

TEST (Vst3Host, EditorOpensAndDrawsItsPanel)
{
#if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the hosted view is an X window and no DISPLAY is set (scripts/test.sh runs this under xvfb-run)";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    openAtItsOldScale (*plugin);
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

TEST (Vst3Host, TheViewTakesAHostChosenSizeConstrainedToItsRangeAndAspect)
{
#if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the hosted view is an X window and no DISPLAY is set (scripts/test.sh runs this under xvfb-run)";

    const TemporaryHome home;
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    openAtItsOldScale (*plugin);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    sarvane::test::ignoreX11Errors();
    editor->setVisible (false);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runHostMessages (200);
    ASSERT_EQ (editor->getWidth(), 650);

    // The host asks the view (checkSizeConstraint) and sets what it answers (onSize); the window's
    // scale follows and the host's state keeps it (100 % is what a state without one means). The
    // framework's constraint rounds the height at the aspect ratio up: 650 / 1.3 is 500.0000001.
    struct Case
    {
        int width, height;
        int constrainedWidth, constrainedHeight;
        double scale;
    };
    const Case cases[] = {
        { 1000, 700, 910, 700, 1.4 },    // too wide: the height decides
        { 2000, 2000, 1300, 1000, 2.0 }, // beyond 200 %
        { 400, 300, 650, 500, 1.0 },     // below 100 %
        { 975, 750, 975, 750, 1.5 },     // 150 % exactly
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        editor->setSize (c.width, c.height);
        runHostMessages (100);
        EXPECT_EQ (editor->getWidth(), c.constrainedWidth);
        EXPECT_NEAR (editor->getHeight(), c.constrainedHeight, 1);
        EXPECT_NEAR (readWindowScale (*plugin), c.scale, 1.0e-4);
    }

    // At 150 % the view draws the panel at 150 %: the gain knob's cap (133, 110 at 100 %).
    juce::Image shown;
    const auto capShown = [&shown]
    {
        if (!shown.isValid())
            return false;
        const auto cap = shown.getPixelAt (200, 165);
        return std::abs (cap.getRed() - 0xd6) <= 8 && std::abs (cap.getGreen() - 0xd4) <= 8 && std::abs (cap.getBlue() - 0xcc) <= 8;
    };
    for (int attempt = 0; attempt < 100 && !capShown(); ++attempt)
    {
        runHostMessages (100);
        shown = sarvane::test::readX11Window (reinterpret_cast<unsigned long> (editor->getPeer()->getNativeHandle()), 975, 750);
    }
    EXPECT_TRUE (capShown());
    editor.reset();
    // The last size chosen is the default of new windows, written in the temporary home.
    EXPECT_TRUE (home.home.folder.getChildFile ("Documents/Ostrel/Presets/TubenwerkSarvane Settings.xml").existsAsFile());
#else
    GTEST_SKIP() << "the hosted view draws into a native window of its own, read back here from an X server only";
#endif
}
