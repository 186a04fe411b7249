#include "PluginProcessor.h"

#include "HostParameter.h"

#include <presets/SafeXml.h>

using namespace sarvane;

TubenwerkSarvaneAudioProcessor::TubenwerkSarvaneAudioProcessor (EditorFactory editorFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , makeEditor (std::move (editorFactory))
{
    for (int i = 0; i < param::count; ++i)
        addParameter (new HostParameter (*this, i));
    startTimer (50);
}

TubenwerkSarvaneAudioProcessor::~TubenwerkSarvaneAudioProcessor() { stopTimer(); }

void TubenwerkSarvaneAudioProcessor::timerCallback()
{
    // Changed cabinet controls rebuild the cabinet's responses, and a new path (a program change,
    // a state restore, the editor) or a changed "autoResample" reloads the user impulse response:
    // here, off the audio thread.
    chain.refreshImpulseResponses (store.liveTable(), store.currentIrPath());
}

const juce::String TubenwerkSarvaneAudioProcessor::getName() const { return identity::name; }

bool TubenwerkSarvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // (2, 2), (1, 2) and (1, 1): never two inputs into one output.
    const int ins = layouts.getMainInputChannels();
    const int outs = layouts.getMainOutputChannels();
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;
    return (ins == 2 && outs == 2) || (ins == 1 && outs == 2) || (ins == 1 && outs == 1);
}

juce::AudioProcessorEditor* TubenwerkSarvaneAudioProcessor::createEditor() { return makeEditor ? makeEditor (*this) : nullptr; }

//==================================================================================================
// Parameters

const juce::String TubenwerkSarvaneAudioProcessor::getParameterName (int index)
{
    if (!param::isValidIndex (index))
        return {};
    const auto id = param::table[static_cast<size_t> (index)].identifier;
    return juce::String (id.data(), id.size());
}

float TubenwerkSarvaneAudioProcessor::getParameter (int index)
{
    return param::isValidIndex (index) ? store.storedValue (index) : 0.0f;
}

float TubenwerkSarvaneAudioProcessor::getParameterDefaultValue (int index)
{
    return param::isValidIndex (index) ? param::table[static_cast<size_t> (index)].defaultValue : 0.0f;
}

const juce::String TubenwerkSarvaneAudioProcessor::getParameterText (int index)
{
    return param::isValidIndex (index) ? parameterTextForValue (index, store.live (index)) : juce::String();
}

juce::String TubenwerkSarvaneAudioProcessor::parameterTextForValue (int index, float value) const
{
    if (!param::isValidIndex (index))
        return {};
    return juce::String (param::displayText (index, value, store.live (param::fxSync)));
}

float TubenwerkSarvaneAudioProcessor::liveValue (int index) const noexcept
{
    return param::isValidIndex (index) ? store.live (index) : 0.0f;
}

void TubenwerkSarvaneAudioProcessor::setParameter (int index, float value)
{
    if (!param::isValidIndex (index))
        return;
    // The audio thread picks the new value up at the start of its next block.
    store.store (index, value);
    uiRefreshFlags.raiseForParameter (index);
}

void TubenwerkSarvaneAudioProcessor::setParameterNotifyingHost (int index, float value)
{
    if (!param::isValidIndex (index))
        return;
    setParameter (index, value);
    getParameters()[index]->sendValueChangedMessageToListeners (value);
}

//==================================================================================================
// Programs and state

int TubenwerkSarvaneAudioProcessor::getCurrentProgram() { return store.currentProgram(); }

void TubenwerkSarvaneAudioProcessor::setCurrentProgram (int index)
{
    if (!store.selectProgram (index))
        return;

    // The new program's active channel becomes the live setting, and host and editor hear of
    // every value.
    const auto& active = store.currentSlot().active();
    for (int k = 0; k < param::count; ++k)
        setParameterNotifyingHost (k, active.values[static_cast<size_t> (k)].load (std::memory_order_relaxed));
    uiRefreshFlags.raiseForProgramChange();
}

const juce::String TubenwerkSarvaneAudioProcessor::getProgramName (int index) { return store.programName (index); }

void TubenwerkSarvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*store.createStateDocument(), destData);
}

void TubenwerkSarvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto document = parseStateEnvelope (data, sizeInBytes);
    if (document == nullptr)
        return;
    if (const auto program = store.readStateDocument (*document))
        setCurrentProgram (*program);
}

//==================================================================================================
// Audio

std::optional<float> TubenwerkSarvaneAudioProcessor::hostTempo()
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                return static_cast<float> (*bpm);
    return std::nullopt;
}

void TubenwerkSarvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    chain.prepare (sampleRate, maximumExpectedSamplesPerBlock, hostTempo(), store.liveTable(), store.currentIrPath());
}

void TubenwerkSarvaneAudioProcessor::releaseResources() { chain.release(); }

void TubenwerkSarvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels <= 0)
        return;

    const bool stereoOut = getTotalNumOutputChannels() > 1 && numChannels > 1;
    const auto bus = getTotalNumInputChannels() > 1 && stereoOut ? InputBus::stereo : InputBus::mono;
    float* const right = stereoOut ? buffer.getWritePointer (1) : nullptr;

    if (!chain.process (buffer.getWritePointer (0), right, numSamples, bus, store.liveTable(), hostTempo()))
        return;

    // Any further output channel carries silence.
    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);
}
