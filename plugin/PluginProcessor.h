#pragma once

#include "AmplifierStage.h"
#include "GainRamp.h"
#include "ParameterTable.h"
#include "PresetSlot.h"

#include <effects/NoiseGate2.h>
#include <effects/SarvaneLimiter.h>
#include <effects/Tremolo.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace sarvane
{
/** Identity shown to hosts. */
namespace identity
{
inline constexpr const char* name = "Tubenwerk Sarvane";
inline constexpr const char* vendor = "Ostrel";
inline constexpr const char* version = "1.1.3";
} // namespace identity

/** One-shot flags that tell the editor what to re-read; raised by the processor and the editor,
    cleared by the editor's timer. */
struct UiRefreshFlags
{
    std::atomic<bool> refreshPresetName{ false };
    std::atomic<bool> refreshAll{ false };
    std::atomic<bool> refreshChannel{ false };
    std::atomic<bool> refreshCab1{ false };
    std::atomic<bool> refreshCab2{ false };
    std::atomic<bool> refreshMonoStereo{ false };
    std::atomic<bool> refreshMic1{ false };
    std::atomic<bool> refreshMic2{ false };
    std::atomic<bool> refreshIrName{ false };
};
} // namespace sarvane

/** The plug-in: owns every processing module and runs the chain once per block.

    Threading: processBlock runs on the host's audio thread; prepareToPlay, releaseResources, the
    timer, the program and state calls and the editor run on the message thread; setParameter may
    come from any thread. Every value that crosses threads is an atomic; the audio thread never
    allocates, locks or waits. */
class TubenwerkSarvaneAudioProcessor final : public juce::AudioProcessor, private juce::Timer
{
public:
    static constexpr int numPrograms = 24;

    TubenwerkSarvaneAudioProcessor();
    ~TubenwerkSarvaneAudioProcessor() override;

    //==============================================================================================
    // Identity
    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================================
    // Audio
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    //==============================================================================================
    // Parameters by index (the published parameter objects are views of these).
    int getNumParameters() override { return sarvane::param::count; }
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float getParameterDefaultValue (int index) override;
    const juce::String getParameterText (int index) override;

    /** setParameter followed by the notification of host and listeners (message thread). */
    void setParameterNotifyingHost (int index, float value);

    /** Display text of parameter `index` at any value; "fxSpeed" follows the live "fxSync". */
    juce::String parameterTextForValue (int index, float value) const;

    //==============================================================================================
    // Programs and state
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================================
    // Operations for the editor and the preset code (message thread).
    juce::String currentPresetName() const;
    void setCurrentPresetName (const juce::String& name);
    juce::String presetNameOfChannel (int channelIndex) const;
    juce::String currentIrPath() const;
    void setCurrentIrPath (const juce::String& path);
    juce::String irPathOfChannel (int channelIndex) const;
    void copyChannel (int from, int to);

    /** The current program's slot; the editor's A/B switch writes its `activeChannel`. */
    sarvane::PresetSlot& currentPresetSlot() noexcept { return slots[static_cast<size_t> (currentSlotIndex())]; }
    sarvane::PresetSlot& slot (int index) noexcept { return slots[static_cast<size_t> (juce::jlimit (0, numPrograms - 1, index))]; }

    float getInputMeterLevel() const noexcept { return inputMeterLevel.load (std::memory_order_relaxed); }
    float getOutputClipLevel() const noexcept { return outputClipLevel.load (std::memory_order_relaxed); }
    float liveValue (int index) const noexcept;
    float appliedValue (int index) const noexcept;

    std::atomic<bool> cabPanelShown{ true };
    sarvane::UiRefreshFlags uiRefreshFlags;

    /** Largest block the chain takes in one piece; longer host blocks are processed in pieces. */
    int scratchCapacity() const noexcept { return amplifier.capacity(); }

    /** The amplifier stage, for tests that follow its model selection. */
    const sarvane::AmplifierStage& amplifierStage() const noexcept { return amplifier; }

    /** Message-thread reload of the user impulse response and the cabinet (run by the timer). */
    void timerCallback() override;

private:
    void applyAllSettings();
    void parameterIntake (int index);
    void processChunk (float* left, float* right, int numSamples, bool stereoIn, bool stereoOut) noexcept;
    int currentSlotIndex() const noexcept;
    void decayMeter (int numSamples) noexcept;
    void followHostTempo() noexcept;
    void applyGateControls() noexcept;
    void applyEffectControls() noexcept;

    float live (int index) const noexcept { return liveValues[static_cast<size_t> (index)].load (std::memory_order_relaxed); }
    float applied (int index) const noexcept { return appliedValues[static_cast<size_t> (index)].load (std::memory_order_relaxed); }
    void setApplied (int index, float v) noexcept { appliedValues[static_cast<size_t> (index)].store (v, std::memory_order_relaxed); }

    /** Copies the live value to the applied one when they differ; true when it did. */
    bool takeChange (int index) noexcept;

    //==============================================================================================
    std::array<sarvane::PresetSlot, numPrograms> slots;
    std::atomic<int> currentSlot{ 0 };
    std::array<std::atomic<float>, sarvane::param::count> liveValues;
    std::array<std::atomic<float>, sarvane::param::count> appliedValues;

    // Input gain and meter (audio thread, but for the flag).
    sarvane::GainRamp inputRamp;
    std::atomic<bool> inputGainChanged{ false };
    float meterDecay = 1.0f;
    float meterLevel = 0.0f;
    std::atomic<float> inputMeterLevel{ 0.0f };

    sarvane::NoiseGate2 gate;
    sarvane::AmplifierStage amplifier{ liveValues, appliedValues };
    sarvane::Tremolo tremolo;
    float lastTempo = 120.0f; ///< the host tempo last handed to the tremolo

    // Cabinet and user impulse response.
    std::atomic<bool> cabinetDirty{ false };
    static constexpr size_t irPathCapacity = 260;
    std::array<char, irPathCapacity> lastIrPath{};
    std::atomic<bool> irActive{ false };

    // Output gain and clip indicator.
    sarvane::GainRamp outputRamp;
    std::atomic<bool> outputGainChanged{ false };
    std::atomic<float> outputClipLevel{ 0.0f };
    float clipHoldSeconds = 1.0f;
    float blockSeconds = 0.0f;

    sarvane::SarvaneLimiter limiter;

    double currentSampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubenwerkSarvaneAudioProcessor)
};
