#include "PluginProcessor.h"

#include "HostParameter.h"
#include "ParameterText.h"

#include <presets/LegacyPreset.h>
#include <presets/PresetFiles.h>
#include <presets/SafeXml.h>
#include <presets/WindowSettings.h>

using namespace sarvane;

TubenwerkSarvaneAudioProcessor::TubenwerkSarvaneAudioProcessor (EditorFactory editorFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , makeEditor (std::move (editorFactory))
{
    for (int i = 0; i < param::count; ++i)
        addParameter (new HostParameter (*this, i));
    startTimer (timerIntervalMs);
}

TubenwerkSarvaneAudioProcessor::~TubenwerkSarvaneAudioProcessor() { stopTimer(); }

void TubenwerkSarvaneAudioProcessor::timerCallback()
{
    // Changed cabinet controls rebuild the cabinet's responses, and a new path (a program change,
    // a state restore, the editor) or a changed "autoResample" reloads the user impulse response:
    // here, off the audio thread.
    chain.refreshImpulseResponses (store.liveTable(), store.currentIrPath());
    announceDeferredValues();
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
    announcements.strike (index);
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
    // The host hears of the values that change, not of those it already has: a value announced
    // again would override a state it restores right after (hosts apply their program parameter
    // when a project opens, Ardour 7 before it restores the state; the wrapper does not announce a
    // restore), and the host would send it back. In the VST3 wrapper, off the framework's message
    // thread (on Linux, every host call while no plug-in window is open), even the changes wait:
    // the wrapper would report them after the next block with the program's value, over a change
    // the host made in that block. The LV2 wrapper reports a change in its next run with the value
    // the parameter has by then.
    const bool reportedAfterTheNextBlock = wrapperType == wrapperType_VST3 && !juce::MessageManager::existsAndIsCurrentThread();
    applyCurrentChannel (reportedAfterTheNextBlock ? Announce::changesLater : Announce::changes);
}

void TubenwerkSarvaneAudioProcessor::applyCurrentChannel (Announce announce)
{
    // The active channel becomes the live setting; its impulse-response path is picked up by the
    // timer. Whatever an earlier program change still owed the host is superseded.
    announcements.clear();
    const auto& active = store.currentSlot().active();
    static_assert (param::count <= 64, "the deferred announcements hold one bit per parameter");
    std::uint64_t changed = 0;
    for (int k = 0; k < param::count; ++k)
    {
        const float value = active.values[static_cast<size_t> (k)].load (std::memory_order_relaxed);
        const bool changes = value != store.live (k);
        setParameter (k, value);
        if (announce == Announce::changesLater)
        {
            if (changes)
                changed |= std::uint64_t{ 1 } << k;
        }
        else if (changes || announce == Announce::all)
            getParameters()[k]->sendValueChangedMessageToListeners (value);
    }
    if (changed != 0)
        announcements.defer (changed);
    uiRefreshFlags.raiseForProgramChange();
}

void TubenwerkSarvaneAudioProcessor::setParameterFromHost (int index, float value)
{
    announcements.strike (index);
    setParameter (index, value);
}

void TubenwerkSarvaneAudioProcessor::announceDeferredValues()
{
    const auto due = announcements.take (processing.load (std::memory_order_relaxed));
    for (int k = 0; k < param::count; ++k)
        if ((due >> k) & 1u)
            getParameters()[k]->sendValueChangedMessageToListeners (store.live (k));
}

const juce::String TubenwerkSarvaneAudioProcessor::getProgramName (int index) { return store.programName (index); }

void TubenwerkSarvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto document = store.writeStateDocument();
    // 100 % is what a state without a scale means: it is left out, so that a state from before
    // windows could be scaled reads back and writes again as the same bytes.
    if (const float scale = windowScale.load(); scale > preset::minimumWindowScale)
        preset::writeStateWindowScale (*document, scale);
    copyXmlToBinary (*document, destData);
}

void TubenwerkSarvaneAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*store.writeProgramDocument(), destData);
}

void TubenwerkSarvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes) { (void)restoreState (data, sizeInBytes); }

void TubenwerkSarvaneAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    (void)restoreCurrentProgramState (data, sizeInBytes);
}

bool TubenwerkSarvaneAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;
    // The legacy block is recognised by its size and version word before any XML is tried.
    if (readLegacyStateBlock (data, static_cast<size_t> (sizeInBytes)))
    {
        windowScale = preset::minimumWindowScale;
        return true;
    }

    const auto document = parseStateEnvelope (data, sizeInBytes);
    if (document == nullptr)
        return false;
    const auto state = preset::readStateDocument (*document);
    if (!state)
        return false;
    windowScale = preset::readStateWindowScale (*document).value_or (preset::minimumWindowScale);
    store.storeState (*state);
    applyCurrentChannel (Announce::all);
    return true;
}

bool TubenwerkSarvaneAudioProcessor::restoreCurrentProgramState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;
    if (readLegacyProgramBlock (data, static_cast<size_t> (sizeInBytes)))
        return true;
    return readProgramDocument (parseStateEnvelope (data, sizeInBytes));
}

//==================================================================================================
// Documents, preset files and channels

int TubenwerkSarvaneAudioProcessor::readStateDocument (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr)
        return preset::PresetReading::notAPreset;
    if (const auto state = preset::readStateDocument (*document))
    {
        store.storeState (*state);
        applyCurrentChannel (Announce::all);
    }
    return preset::PresetReading::stateDocumentGiven;
}

bool TubenwerkSarvaneAudioProcessor::readProgramDocument (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr)
        return false;
    const auto program = preset::readProgramDocument (*document);
    if (!program)
        return false;
    store.storeProgram (store.currentProgram(), *program);
    applyCurrentChannel (Announce::all);
    return true;
}

int TubenwerkSarvaneAudioProcessor::readPresetDocument (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr)
        return preset::PresetReading::notAPreset;
    const auto reading = preset::readPresetDocument (*document);
    if (reading.status == preset::PresetReading::loaded || reading.status == preset::PresetReading::loadedFromNewer)
        applyToActiveChannel (reading.channel);
    return reading.status;
}

void TubenwerkSarvaneAudioProcessor::applyToActiveChannel (const preset::ChannelReading& reading)
{
    for (int k = 0; k < param::count; ++k)
        if (const auto& v = reading.values[static_cast<size_t> (k)])
            setParameterNotifyingHost (k, *v);
    if (reading.irPath)
    {
        store.setCurrentIrPath (*reading.irPath);
        uiRefreshFlags.raise (UiRefreshFlags::refreshAll | UiRefreshFlags::refreshIrName);
    }
}

bool TubenwerkSarvaneAudioProcessor::presetDocumentDiffers (const juce::XmlElement* document) const
{
    if (document == nullptr)
        return false;
    return preset::presetDocumentDiffers (*document, store.channelSettings (store.currentProgram(), store.activeChannel()));
}

int TubenwerkSarvaneAudioProcessor::loadPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!preset::readFileStart (file, preset::maxPresetFileBytes + 1, bytes))
        return preset::PresetReading::notAPreset;
    return loadPresetData (bytes.getData(), bytes.getSize());
}

int TubenwerkSarvaneAudioProcessor::loadPresetData (const void* data, size_t size)
{
    if (const auto record = preset::legacy::readPresetFile (data, size))
    {
        applyLegacyPreset (*record);
        return preset::PresetReading::legacyApplied;
    }

    if (size > preset::maxPresetFileBytes)
        return preset::PresetReading::notAPreset;
    // Parsed from the bytes, never from the file: nothing outside the file is ever read.
    return readPresetDocument (parseUntrustedXml (data, size));
}

int TubenwerkSarvaneAudioProcessor::readLegacyPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!preset::readFileStart (file, preset::legacy::recordSize, bytes))
        return preset::PresetReading::notLegacy;
    const auto record = preset::legacy::readPresetFile (bytes.getData(), bytes.getSize());
    if (!record)
        return preset::PresetReading::notLegacy;
    applyLegacyPreset (*record);
    return preset::PresetReading::legacyApplied;
}

void TubenwerkSarvaneAudioProcessor::applyLegacyPreset (const preset::legacy::Record& record)
{
    // A legacy preset never brings an impulse response, and automatic resampling goes off; the
    // caller names the preset after its file.
    auto reading = record.channel;
    reading.irPath = juce::String();
    reading.presetName.reset();
    applyToActiveChannel (reading);
    cabPanelShown = record.cabPanelShown;
}

bool TubenwerkSarvaneAudioProcessor::legacyPresetDiffers (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!preset::readFileStart (file, preset::legacy::recordSize, bytes))
        return false;
    return preset::legacy::presetDiffers (bytes.getData(), bytes.getSize(), store.channelSettings (store.currentProgram(), store.activeChannel()).values);
}

bool TubenwerkSarvaneAudioProcessor::savePresetFile (const juce::File& file)
{
    return preset::writeDocumentFile (*store.writePresetDocument(), file);
}

bool TubenwerkSarvaneAudioProcessor::readLegacyProgramBlock (const void* data, size_t size)
{
    const auto channel = preset::legacy::readProgramBlock (data, size);
    if (!channel)
        return false;
    const int program = store.currentProgram();
    for (int c = 0; c < preset::numChannels; ++c)
        store.storeChannel (program, c, *channel);
    applyCurrentChannel (Announce::all);
    return true;
}

bool TubenwerkSarvaneAudioProcessor::readLegacyStateBlock (const void* data, size_t size)
{
    const auto programs = preset::legacy::readStateBlock (data, size);
    if (!programs)
        return false;
    for (int p = 0; p < numPrograms; ++p)
        for (int c = 0; c < preset::numChannels; ++c)
            store.storeChannel (p, c, (*programs)[static_cast<size_t> (p)]);
    applyCurrentChannel (Announce::all);
    return true;
}

void TubenwerkSarvaneAudioProcessor::setActiveChannel (int channel)
{
    if (store.selectChannel (channel))
        applyCurrentChannel (Announce::all);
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
    chain.prepare (sampleRate, maximumExpectedSamplesPerBlock, hostTempo(), store.liveTable(), store.currentIrPath(), amplifierRateFactor);
    // Preparing resets every module: a reset asked for before it is done.
    resetPending.store (false, std::memory_order_relaxed);
    processing.store (true, std::memory_order_relaxed);
}

void TubenwerkSarvaneAudioProcessor::releaseResources()
{
    processing.store (false, std::memory_order_relaxed);
    chain.release();
}

void TubenwerkSarvaneAudioProcessor::reset() { resetPending.store (true, std::memory_order_release); }

void TubenwerkSarvaneAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    // The VST3 wrapper passes the host's processing mode with every block; only the switch to
    // offline resets. Ardour 7, for one, prepares nothing before an export: it switches to
    // offline in the export's first block, after the instance has played whatever came before.
    if (isNonRealtime && !juce::AudioProcessor::isNonRealtime())
        reset();
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
}

void TubenwerkSarvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // The host's parameter changes for this block are in.
    announcements.blockStarted();

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels <= 0)
        return;

    if (resetPending.exchange (false, std::memory_order_acquire))
        chain.reset (store.liveTable());

    const bool stereoOut = getTotalNumOutputChannels() > 1 && numChannels > 1;
    const auto bus = getTotalNumInputChannels() > 1 && stereoOut ? InputBus::stereo : InputBus::mono;
    float* const right = stereoOut ? buffer.getWritePointer (1) : nullptr;

    if (!chain.process (buffer.getWritePointer (0), right, numSamples, bus, store.liveTable(), hostTempo()))
        return;

    // Any further output channel carries silence.
    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);
}
