#pragma once

#include "ProgramStore.h"
#include "SignalChain.h"
#include "UiRefreshFlags.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace sarvane
{
/** Identity shown to hosts. */
namespace identity
{
inline constexpr const char* name = "Tubenwerk Sarvane";
inline constexpr const char* vendor = "Ostrel";
inline constexpr const char* version = "1.1.3";
} // namespace identity
} // namespace sarvane

/** The plug-in as the framework sees it: identity, buses, the 45 parameters, programs and state,
    and the audio callback. The settings live in the ProgramStore, the processing in the
    SignalChain; this class connects them to the host.

    Threading: processBlock runs on the host's audio thread; prepareToPlay, releaseResources, the
    program and state calls, the timer and the editor run on the message thread; setParameter may come from
    any thread. Every value that crosses threads is an atomic; the audio thread never allocates,
    locks or waits. */
class TubenwerkSarvaneAudioProcessor final : public juce::AudioProcessor, public juce::Timer
{
public:
    static constexpr int numPrograms = sarvane::ProgramStore::numPrograms;

    /** Makes the plug-in window; the plug-in formats pass the editor's, a processor without one
        (renderer, tests) has no editor. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(TubenwerkSarvaneAudioProcessor&)>;

    explicit TubenwerkSarvaneAudioProcessor (EditorFactory editorFactory = {});
    ~TubenwerkSarvaneAudioProcessor() override;

    //==============================================================================================
    // Identity
    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool hasEditor() const override { return static_cast<bool> (makeEditor); }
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

    /** The live value of a parameter, as the audio thread will apply it; 0 for a bad index. */
    float liveValue (int index) const noexcept;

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
    // What the editor and the preset code use (message thread).
    sarvane::ProgramStore& programs() noexcept { return store; }
    const sarvane::ProgramStore& programs() const noexcept { return store; }

    /** Whether the current user impulse response is in the chain, or why not (any thread). */
    sarvane::UserImpulseResponse::Status userImpulseResponseStatus() const noexcept { return chain.userImpulseResponseStatus(); }

    /** Every 50 ms on the message thread, from construction on: rebuilds the cabinet when its
        controls changed and reloads the user impulse response when the current program's path or
        "autoResample" changed. */
    void timerCallback() override;

    float getInputMeterLevel() const noexcept { return chain.inputMeterLevel(); }
    float getOutputClipLevel() const noexcept { return chain.outputClipLevel(); }

    std::atomic<bool> cabPanelShown{ true };
    sarvane::UiRefreshFlags uiRefreshFlags;

private:
    /** The play head's tempo, when the host provides one. */
    std::optional<float> hostTempo();

    EditorFactory makeEditor;
    sarvane::ProgramStore store;
    sarvane::SignalChain chain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubenwerkSarvaneAudioProcessor)
};
