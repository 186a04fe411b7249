#include "PluginProcessor.h"

#include "../editor/PluginEditor.h"
#include "../presets/SafeXml.h"
#include "HostParameter.h"

#include <elements/RampLength.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace sarvane;

namespace
{
constexpr float meterFloor = 2.0e-8f;
constexpr int timerIntervalMs = 50;

/** Control index of a cabinet parameter in the cabinet's own numbering, or 0 when the parameter is
    not a cabinet control. */
int cabinetControlIndex (int index) noexcept
{
    switch (index)
    {
        case param::cabIrType:
            return 1;
        case param::cabOn1:
            return 2;
        case param::cabType1:
            return 3;
        case param::micType1:
            return 4;
        case param::micPhase1:
            return 5;
        case param::micAngle1:
            return 6;
        case param::mixAxis1:
            return 7;
        case param::micDistance1:
            return 8;
        case param::micPan1:
            return 9;
        case param::micVol1:
            return 10;
        case param::cabOn2:
            return 11;
        case param::cabType2:
            return 12;
        case param::micType2:
            return 13;
        case param::micPhase2:
            return 14;
        case param::micAngle2:
            return 15;
        case param::mixAxis2:
            return 16;
        case param::micDistance2:
            return 17;
        case param::micPan2:
            return 18;
        case param::micVol2:
            return 19;
        case param::micRatio:
            return 20;
        default:
            return 0;
    }
}

/** Replaces NaN and infinite samples by 0. */
void clearNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

/** Base name of a preset path: the text after the last separator, without its extension. */
juce::String baseNameOf (const juce::String& presetName)
{
    auto name = presetName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}
} // namespace

//==================================================================================================
TubenwerkSarvaneAudioProcessor::TubenwerkSarvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (size_t i = 0; i < param::count; ++i)
    {
        liveValues[i].store (param::table[i].defaultValue, std::memory_order_relaxed);
        appliedValues[i].store (param::table[i].defaultValue, std::memory_order_relaxed);
    }

    for (int i = 0; i < param::count; ++i)
        addParameter (new HostParameter (*this, i));

    startTimer (timerIntervalMs);
}

TubenwerkSarvaneAudioProcessor::~TubenwerkSarvaneAudioProcessor() { stopTimer(); }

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

juce::AudioProcessorEditor* TubenwerkSarvaneAudioProcessor::createEditor()
{
    return new TubenwerkSarvaneAudioProcessorEditor (*this);
}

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
    if (!param::isValidIndex (index))
        return 0.0f;
    return currentPresetSlot().active().values[static_cast<size_t> (index)].load (std::memory_order_relaxed);
}

float TubenwerkSarvaneAudioProcessor::getParameterDefaultValue (int index)
{
    return param::isValidIndex (index) ? param::table[static_cast<size_t> (index)].defaultValue : 0.0f;
}

const juce::String TubenwerkSarvaneAudioProcessor::getParameterText (int index)
{
    if (!param::isValidIndex (index))
        return {};
    return parameterTextForValue (index, live (index));
}

juce::String TubenwerkSarvaneAudioProcessor::parameterTextForValue (int index, float value) const
{
    if (!param::isValidIndex (index))
        return {};
    return juce::String (param::displayText (index, value, live (param::fxSync)));
}

float TubenwerkSarvaneAudioProcessor::liveValue (int index) const noexcept
{
    return param::isValidIndex (index) ? live (index) : 0.0f;
}

float TubenwerkSarvaneAudioProcessor::appliedValue (int index) const noexcept
{
    return param::isValidIndex (index) ? applied (index) : 0.0f;
}

void TubenwerkSarvaneAudioProcessor::setParameter (int index, float value)
{
    if (!param::isValidIndex (index))
        return;

    currentPresetSlot().active().values[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
    liveValues[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
    uiRefreshFlags.refreshAll.store (true, std::memory_order_relaxed);
    parameterIntake (index);
}

void TubenwerkSarvaneAudioProcessor::setParameterNotifyingHost (int index, float value)
{
    if (!param::isValidIndex (index))
        return;
    setParameter (index, value);
    getParameters()[index]->sendValueChangedMessageToListeners (value);
}

bool TubenwerkSarvaneAudioProcessor::takeChange (int index) noexcept
{
    const float v = live (index);
    if (v == applied (index))
        return false;
    setApplied (index, v);
    return true;
}

void TubenwerkSarvaneAudioProcessor::parameterIntake (int index)
{
    switch (index)
    {
        case param::inputVol:
            if (takeChange (index))
                inputGainChanged.store (true, std::memory_order_release);
            return;

        case param::outputVol:
            if (takeChange (index))
                outputGainChanged.store (true, std::memory_order_release);
            return;

        case param::cabIrType:
            uiRefreshFlags.refreshMonoStereo.store (true, std::memory_order_relaxed);
            break;
        case param::cabOn1:
        case param::cabType1:
            uiRefreshFlags.refreshCab1.store (true, std::memory_order_relaxed);
            break;
        case param::micType1:
        case param::micAngle1:
            uiRefreshFlags.refreshMic1.store (true, std::memory_order_relaxed);
            break;
        case param::cabOn2:
        case param::cabType2:
            uiRefreshFlags.refreshCab2.store (true, std::memory_order_relaxed);
            break;
        case param::micType2:
        case param::micAngle2:
            uiRefreshFlags.refreshMic2.store (true, std::memory_order_relaxed);
            break;

        default:
            break;
    }

    // The cabinet takes its controls from here and is rebuilt by the timer; the built-in cabinet
    // is not part of the chain yet, so a change only marks it dirty.
    if (cabinetControlIndex (index) != 0 && takeChange (index))
        cabinetDirty.store (true, std::memory_order_release);

    // Every other parameter, "limiterOn" included, is applied by the audio thread at the start of
    // its next block: switching the limiter from this thread would clear its rings under running
    // processing.
}

//==================================================================================================
// Programs and state

int TubenwerkSarvaneAudioProcessor::currentSlotIndex() const noexcept
{
    return juce::jlimit (0, numPrograms - 1, currentSlot.load (std::memory_order_relaxed));
}

int TubenwerkSarvaneAudioProcessor::getCurrentProgram() { return currentSlotIndex(); }

void TubenwerkSarvaneAudioProcessor::setCurrentProgram (int index)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPrograms))
        return;

    currentSlot.store (index, std::memory_order_relaxed);
    auto& active = currentPresetSlot().active();
    for (int k = 0; k < param::count; ++k)
        setParameterNotifyingHost (k, active.values[static_cast<size_t> (k)].load (std::memory_order_relaxed));

    uiRefreshFlags.refreshIrName.store (true, std::memory_order_relaxed);
    uiRefreshFlags.refreshAll.store (true, std::memory_order_relaxed);
    uiRefreshFlags.refreshChannel.store (true, std::memory_order_relaxed);
    uiRefreshFlags.refreshPresetName.store (true, std::memory_order_relaxed);
}

const juce::String TubenwerkSarvaneAudioProcessor::getProgramName (int index)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPrograms))
        return {};
    auto& s = slots[static_cast<size_t> (index)];
    return baseNameOf (s.presetName[static_cast<size_t> (s.activeIndex())]);
}

void TubenwerkSarvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Interim state: the current program's live values. The full preset document replaces it.
    juce::XmlElement state ("sarvaneState");
    state.setAttribute ("program", currentSlotIndex());
    for (int i = 0; i < param::count; ++i)
        state.setAttribute (getParameterName (i), static_cast<double> (getParameter (i)));
    copyXmlToBinary (state, destData);
}

void TubenwerkSarvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = parseStateEnvelope (data, sizeInBytes);
    if (state == nullptr || !state->hasTagName ("sarvaneState"))
        return;

    const int program = state->getIntAttribute ("program", -1);
    if (program < 0 || program >= numPrograms)
        return;

    auto& values = slots[static_cast<size_t> (program)].active().values;
    for (int i = 0; i < param::count; ++i)
    {
        const auto name = getParameterName (i);
        if (!state->hasAttribute (name))
            continue;
        const auto v = static_cast<float> (state->getDoubleAttribute (name));
        if (std::isfinite (v))
            values[static_cast<size_t> (i)].store (v, std::memory_order_relaxed);
    }
    setCurrentProgram (program);
}

//==================================================================================================
// Editor operations

juce::String TubenwerkSarvaneAudioProcessor::currentPresetName() const
{
    const auto& s = slots[static_cast<size_t> (currentSlotIndex())];
    return s.presetName[static_cast<size_t> (s.activeIndex())];
}

void TubenwerkSarvaneAudioProcessor::setCurrentPresetName (const juce::String& name)
{
    auto& s = currentPresetSlot();
    s.presetName[static_cast<size_t> (s.activeIndex())] = name;
}

juce::String TubenwerkSarvaneAudioProcessor::presetNameOfChannel (int channelIndex) const
{
    const auto& s = slots[static_cast<size_t> (currentSlotIndex())];
    return s.presetName[channelIndex == 1 ? 1u : 0u];
}

juce::String TubenwerkSarvaneAudioProcessor::currentIrPath() const
{
    return slots[static_cast<size_t> (currentSlotIndex())].active().irPath;
}

void TubenwerkSarvaneAudioProcessor::setCurrentIrPath (const juce::String& path) { currentPresetSlot().active().irPath = path; }

juce::String TubenwerkSarvaneAudioProcessor::irPathOfChannel (int channelIndex) const
{
    return slots[static_cast<size_t> (currentSlotIndex())].channel[channelIndex == 1 ? 1u : 0u].irPath;
}

void TubenwerkSarvaneAudioProcessor::copyChannel (int from, int to)
{
    if ((from != 0 && from != 1) || (to != 0 && to != 1) || from == to)
        return;
    auto& s = currentPresetSlot();
    s.channel[static_cast<size_t> (to)].copyFrom (s.channel[static_cast<size_t> (from)]);
}

//==================================================================================================
// Preparation

void TubenwerkSarvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    const auto rate = static_cast<float> (sampleRate);

    // 1. Gain glides.
    const int rampLength = rampLengthForSampleRate (rate);
    inputRamp.setLength (rampLength);
    outputRamp.setLength (rampLength);

    // 2. Amplifier-stage scratch buffers.
    amplifier.prepare (maximumExpectedSamplesPerBlock);

    // 3. The meter falls to half in 0.5 s when undisturbed.
    meterLevel = 0.0f;
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    meterDecay = std::pow (0.5f, 1.0f / (0.5f * rate));

    // 4.–6. Module rates (the spring reverb, the cabinet and the loader join here).
    gate.setSampleRate (rate);
    amplifier.setAmplifierSampleRate (sampleRate);
    tremolo.setSampleRate (rate);
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
            {
                lastTempo = static_cast<float> (*bpm);
                tremolo.setTempo (lastTempo);
            }
    limiter.setSampleRate (rate);

    // 7.
    blockSeconds = static_cast<float> (std::max (maximumExpectedSamplesPerBlock, 1)) / rate;

    // 8.
    applyAllSettings();
}

void TubenwerkSarvaneAudioProcessor::releaseResources() { amplifier.release(); }

void TubenwerkSarvaneAudioProcessor::applyAllSettings()
{
    auto copyRange = [this] (int first, int last)
    {
        for (int i = first; i <= last; ++i)
            setApplied (i, live (i));
    };

    // 1. Input.
    copyRange (param::bypass, param::inputVol);
    inputRamp.jumpTo (2.0f * live (param::inputVol));
    inputGainChanged.store (false, std::memory_order_relaxed);

    // 2. Gate.
    gate.reset();
    gate.setParameter (0, static_cast<float> (param::ceilToInt (live (param::gateOn))));
    gate.setParameter (1, live (param::gateThr));
    gate.setParameter (2, live (param::gateAtt));
    gate.setParameter (3, live (param::gateDec));
    gate.update();
    copyRange (param::gateOn, param::gateDec);

    // 3. Amplifier stage: oversampling, model selection and its controls.
    amplifier.resetAmplifierStage();

    // 4. Tremolo (the spring reverb joins after it).
    tremolo.reset();
    tremolo.setOn (live (param::fxOn));
    tremolo.setSync (live (param::fxSync));
    tremolo.setSpeed (live (param::fxSpeed));
    tremolo.setDepth (live (param::fxDepth));
    copyRange (param::fxOn, param::fxDepth);

    // 6. Cabinet.
    copyRange (param::cabIrType, param::micRatio);
    cabinetDirty.store (false, std::memory_order_relaxed);

    // 7. User impulse response.
    setApplied (param::autoResample, live (param::autoResample));
    {
        const auto path = currentIrPath().toStdString();
        std::fill (lastIrPath.begin(), lastIrPath.end(), '\0');
        if (path.size() < lastIrPath.size())
            std::memcpy (lastIrPath.data(), path.data(), path.size());
        irActive.store (!path.empty(), std::memory_order_relaxed);
    }

    // 8. Output.
    outputRamp.jumpTo (live (param::outputVol));
    setApplied (param::outputVol, live (param::outputVol));
    outputGainChanged.store (false, std::memory_order_relaxed);
    clipHoldSeconds = 1.0f;
    outputClipLevel.store (0.0f, std::memory_order_relaxed);

    // 9. Limiter.
    limiter.reset();
    limiter.applyOnControl (static_cast<float> (param::ceilToInt (live (param::limiterOn))));
    setApplied (param::limiterOn, live (param::limiterOn));
}

void TubenwerkSarvaneAudioProcessor::followHostTempo() noexcept
{
    // Without a play head (or a tempo) the tremolo keeps the last tempo it was given.
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    if (const auto position = head->getPosition())
        if (const auto bpm = position->getBpm())
        {
            const auto tempo = static_cast<float> (*bpm);
            if (tempo != lastTempo)
            {
                lastTempo = tempo;
                tremolo.setTempo (tempo);
            }
        }
}

void TubenwerkSarvaneAudioProcessor::applyGateControls() noexcept
{
    for (int i = param::gateOn; i <= param::gateDec; ++i)
        if (takeChange (i))
        {
            const float v = applied (i);
            gate.applyControlChange (i - param::gateOn, i == param::gateOn ? static_cast<float> (param::ceilToInt (v)) : v);
        }
}

void TubenwerkSarvaneAudioProcessor::applyEffectControls() noexcept
{
    if (takeChange (param::fxOn))
        tremolo.setOn (applied (param::fxOn)); // the spring reverb follows the same switch
    if (takeChange (param::fxSync))
        tremolo.setSync (applied (param::fxSync));
    if (takeChange (param::fxSpeed))
        tremolo.setSpeed (applied (param::fxSpeed));
    if (takeChange (param::fxDepth))
        tremolo.setDepth (applied (param::fxDepth));
}

//==================================================================================================
// Timer (message thread)

void TubenwerkSarvaneAudioProcessor::timerCallback()
{
    // 1. Cabinet rebuild: the built-in cabinet joins the chain later; until then only the flag.
    cabinetDirty.store (false, std::memory_order_relaxed);

    // 2. User impulse-response path or resampling switch changed.
    const auto path = currentIrPath().toStdString();
    const bool pathFits = path.size() < lastIrPath.size();
    const bool pathChanged = !pathFits || std::strncmp (path.c_str(), lastIrPath.data(), lastIrPath.size()) != 0;
    if (pathChanged || live (param::autoResample) != applied (param::autoResample))
    {
        setApplied (param::autoResample, live (param::autoResample));
        std::fill (lastIrPath.begin(), lastIrPath.end(), '\0');
        // A path too long for the loader's buffer is refused: the loader gets an empty path.
        if (pathFits)
            std::memcpy (lastIrPath.data(), path.data(), path.size());
    }

    // 3.
    irActive.store (!path.empty(), std::memory_order_relaxed);
}

//==================================================================================================
// Audio

void TubenwerkSarvaneAudioProcessor::decayMeter (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        meterLevel *= meterDecay;
        if (meterLevel < meterFloor)
            meterLevel = 0.0f;
    }
}

void TubenwerkSarvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();
    const int numChannels = buffer.getNumChannels();
    if (numSamples <= 0 || numChannels <= 0)
        return;

    // 1.–2. Power switch: off passes the audio untouched, but for the mono-to-stereo copy.
    takeChange (param::bypass);
    if (applied (param::bypass) == 0.0f)
    {
        decayMeter (numSamples);
        inputMeterLevel.store (meterLevel, std::memory_order_relaxed);
        if (numIn == 1 && numOut > 1)
            for (int ch = 1; ch < std::min (numOut, numChannels); ++ch)
                buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
        return;
    }

    const bool stereoIn = numIn > 1 && numChannels > 1;
    const bool stereoOut = numOut > 1 && numChannels > 1;

    // A host that sends a block before preparing gets its audio back unprocessed.
    const int capacity = scratchCapacity();
    if (capacity == 0)
        return;

    // The output limiter's switch is applied here, on the audio thread, never from the parameter
    // callback: switching it there would clear its rings under running processing.
    if (takeChange (param::limiterOn))
        limiter.applyOnControl (static_cast<float> (param::ceilToInt (applied (param::limiterOn))));

    float* left = buffer.getWritePointer (0);
    float* right = stereoIn || stereoOut ? buffer.getWritePointer (1) : nullptr;

    for (int offset = 0; offset < numSamples; offset += capacity)
    {
        const int n = std::min (capacity, numSamples - offset);
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, n, stereoIn, stereoOut);
    }

    inputMeterLevel.store (meterLevel, std::memory_order_relaxed);

    // Any further output channel carries silence.
    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);
}

void TubenwerkSarvaneAudioProcessor::processChunk (float* L, float* R, int n, bool stereoIn, bool stereoOut) noexcept
{
    // A non-finite input sample would stay in every recursive filter of the chain for good, so it
    // enters as silence.
    clearNonFinite (L, n);
    if (stereoIn)
        clearNonFinite (R, n);

    // 3. Input channel mode.
    takeChange (param::inChannel);
    bool stereo = false;
    switch (param::decodeChoice (applied (param::inChannel), 3))
    {
        case 1: // "Input R"
            if (stereoIn)
                std::copy (R, R + n, L);
            else
                std::fill (L, L + n, 0.0f);
            break;
        case 2: // "Sum L + R"
            if (stereoIn)
                for (int i = 0; i < n; ++i)
                    L[i] = (L[i] + R[i]) * 0.5f;
            break;
        case 3: // "Stereo"
            stereo = stereoIn;
            break;
        default:
            break;
    }

    // 4. Input gain with its glide, and the input meter.
    if (inputGainChanged.exchange (false, std::memory_order_acquire))
        inputRamp.glideTo (2.0f * applied (param::inputVol));

    for (int i = 0; i < n; ++i)
    {
        const float g = inputRamp.next();
        L[i] *= g;
        float peak;
        if (stereo)
        {
            if (stereoOut)
                R[i] *= g;
            peak = std::min (1.0f, std::max (std::abs (L[i]), std::abs (R[i])));
        }
        else
        {
            if (stereoOut)
                R[i] = 0.0f;
            peak = std::min (1.0f, std::abs (L[i]));
        }

        if (peak > meterLevel)
            meterLevel = peak;
        else
        {
            meterLevel *= meterDecay;
            if (meterLevel < meterFloor)
                meterLevel = 0.0f;
        }
    }

    // 5. Noise gate, then the fixed ×2 into the amplifier.
    applyGateControls();
    if (stereo)
    {
        gate.processStereo (L, R, n);
        for (int i = 0; i < n; ++i)
        {
            L[i] *= 2.0f;
            R[i] *= 2.0f;
        }
    }
    else
    {
        gate.processMono (L, n);
        for (int i = 0; i < n; ++i)
            L[i] *= 2.0f;
    }

    // 6. Amplifier stage.
    amplifier.runAmplifierStage (L, R, n, stereo, stereoOut);

    // 7. Tremolo, then the spring reverb (which joins here).
    applyEffectControls();
    followHostTempo();
    if (stereo)
        tremolo.processStereo (L, R, n);
    else
        tremolo.processMono (L, n);

    // 8. Cabinet and user impulse response (join here).
    bool st = stereo;
    if (!st && applied (param::cabIrType) > 0.0f && stereoOut)
    {
        std::copy (L, L + n, R);
        st = true;
    }

    // 9. Output gain and clip detection.
    if (outputGainChanged.exchange (false, std::memory_order_acquire))
        outputRamp.glideTo (applied (param::outputVol));

    for (int i = 0; i < n; ++i)
    {
        const float g = outputRamp.next();
        L[i] *= g;
        bool clipped = std::abs (L[i]) > 1.0f;
        if (st)
        {
            R[i] *= g;
            clipped = clipped || std::abs (R[i]) > 1.0f;
        }
        if (clipped)
            clipHoldSeconds = 0.0f;
    }

    // 10. Clip indicator: lit for about a second after the last sample above full scale.
    if (applied (param::limiterOn) > 0.0f)
        outputClipLevel.store (0.0f, std::memory_order_relaxed);
    else if (clipHoldSeconds < 1.0f)
    {
        clipHoldSeconds += blockSeconds;
        outputClipLevel.store (1.0f, std::memory_order_relaxed);
    }
    else
        outputClipLevel.store (0.0f, std::memory_order_relaxed);

    // 11. Limiter; a mono chain ends on both outputs.
    if (st)
        limiter.processStereo (L, R, n);
    else
    {
        limiter.processMono (L, n);
        if (stereoOut)
            std::copy (L, L + n, R);
    }
}
