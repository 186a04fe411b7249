#pragma once

#include "DeferredAnnouncements.h"
#include "ProgramStore.h"
#include "SignalChain.h"
#include "UiRefreshFlags.h"

#include <presets/LegacyPreset.h>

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

    /** Any thread: the audio thread clears every module's running state before its next block,
        so that the same input from there on gives the same output each time, whatever was played
        before. The VST3 wrapper calls it when the host stops processing (setProcessing (false)). */
    void reset() override;

    /** Switching to offline processing (a host starting an export or bounce) resets as reset()
        does: two exports of one project sound the same, whatever the instance played between. */
    void setNonRealtime (bool isNonRealtime) noexcept override;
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

    /** A value the host set (any thread): setParameter, and what a program change still owed the
        host for this parameter is dropped, since the host's own value is the latest. */
    void setParameterFromHost (int index, float value);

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
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    /** setStateInformation that says whether the blob was read: a legacy full state of 11432
        bytes, or the framework's envelope around a state document. Anything else changes nothing
        and gives false. */
    bool restoreState (const void* data, int sizeInBytes);

    /** The same for the current program: a legacy block of 476 bytes or a program document. */
    bool restoreCurrentProgramState (const void* data, int sizeInBytes);

    //==============================================================================================
    // Preset files, documents and channels A and B (message thread). Loading applies values through
    // setParameter with host notification; the timer loads a new impulse-response path.

    /** Loads a preset file; a status of PresetReading: legacyApplied (6) a legacy record was
        applied, loaded (1) a preset document was applied, loadedFromNewer (4) one written by a
        newer version was applied, otherProduct (2) a document for another product (nothing
        applied), notAPreset (0) not a preset (unreadable, not XML, not a preset document; nothing
        applied). */
    int loadPresetFile (const juce::File& file);

    /** loadPresetFile for a file's content. */
    int loadPresetData (const void* data, size_t size);

    /** Writes the active channel as a preset file, never losing an existing file on failure; the
        folder is created when missing. False when the file could not be written. */
    bool savePresetFile (const juce::File& file);

    /** legacyApplied (6) when the file is a legacy preset and was applied, notLegacy (7) when it
        is not one (nothing changes). */
    int readLegacyPresetFile (const juce::File& file);

    /** True when the file is a legacy preset whose settings differ from the active channel's. */
    bool legacyPresetDiffers (const juce::File& file);

    /** A legacy current-program block, stored into both channels of the current program and
        applied; false (nothing changes) for other data. */
    bool readLegacyProgramBlock (const void* data, size_t size);

    /** A legacy full state, stored into both channels of all 24 programs; the current program is
        applied. False (nothing changes) for other data. */
    bool readLegacyStateBlock (const void* data, size_t size);

    /** The preset, program and state documents of the current settings. */
    std::unique_ptr<juce::XmlElement> writePresetDocument() const { return store.writePresetDocument(); }
    std::unique_ptr<juce::XmlElement> writeProgramDocument() const { return store.writeProgramDocument(); }
    std::unique_ptr<juce::XmlElement> writeStateDocument() const { return store.writeStateDocument(); }

    /** Applies a preset document to the active channel; the statuses of loadPresetFile (0 for no
        document). */
    int readPresetDocument (std::unique_ptr<juce::XmlElement> document);

    /** Stores both channels of a program document into the current program and applies it; false
        (nothing changes) when it is not a preset document. */
    bool readProgramDocument (std::unique_ptr<juce::XmlElement> document);

    /** Stores every program of a state document and makes the recorded one current:
        stateDocumentGiven (5) when a document was given, notAPreset (0) when none. */
    int readStateDocument (std::unique_ptr<juce::XmlElement> document);

    /** True when applying the preset document would change the active channel; false for no
        document or one that is not a preset document. */
    bool presetDocumentDiffers (const juce::XmlElement* document) const;

    /** The current program's active channel: 0 = A, 1 = B. */
    int getActiveChannel() const noexcept { return store.activeChannel(); }

    /** Switches the current program to channel A (0) or B (1): its values go to the chain and the
        host, its impulse response is loaded by the timer. Other numbers are ignored. */
    void setActiveChannel (int channel);

    /** Copies values and impulse-response path from one channel of the current program to the
        other; names stay, and nothing audible changes until the other channel is switched to. */
    void copyChannel (int from, int to) { store.copyChannel (from, to); }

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

    /** Offline rendering only (message thread, before prepareToPlay): prepares the chain's
        amplifier stage at `factor` times the processing rate, for a caller that runs the chain's
        parts through signalChain() and converts the rate around the amplifier. processBlock is
        not used then. The plug-in formats keep the factor 1. */
    void setAmplifierRateFactor (int factor) noexcept { amplifierRateFactor = factor; }
    sarvane::SignalChain& signalChain() noexcept { return chain; }

    float getInputMeterLevel() const noexcept { return chain.inputMeterLevel(); }
    float getOutputClipLevel() const noexcept { return chain.outputClipLevel(); }

    std::atomic<bool> cabPanelShown{ true };
    sarvane::UiRefreshFlags uiRefreshFlags;

    /** The scale of this instance's window, 1 … 2, which the host's state keeps (never a program
        or a preset file); 0 while none was chosen or restored, when the window opens at the
        default of new instances. A state without one (written before windows could be scaled, or
        the legacy block) restores 1, and a scale of 1 is written as none. Written by the window
        and the host's state calls. */
    std::atomic<float> windowScale{ 0.0f };

private:
    /** How often the timer hands the cabinet its changed controls and looks at the user impulse
        response's path. */
    static constexpr int timerIntervalMs = 50;

    /** The play head's tempo, when the host provides one. */
    std::optional<float> hostTempo();

    /** Which values a re-sent channel announces to the host and the listeners. */
    enum class Announce
    {
        changes,      ///< those that differ from the live values
        changesLater, ///< those, once the host's changes of its next block are in
        all
    };

    /** Re-sends the current program's active channel to the chain, the host and the editor. */
    void applyCurrentChannel (Announce announce);

    /** On the timer: announces what a program change off the message thread still owes the host. */
    void announceDeferredValues();

    /** Applies a channel reading to the active channel through setParameter with notification. */
    void applyToActiveChannel (const sarvane::preset::ChannelReading& reading);

    void applyLegacyPreset (const sarvane::preset::legacy::Record& record);

    EditorFactory makeEditor;
    sarvane::ProgramStore store;
    sarvane::SignalChain chain;
    std::atomic<bool> resetPending{ false }; ///< taken by the audio thread at the start of a block
    std::atomic<bool> processing{ false };   ///< between prepareToPlay and releaseResources
    sarvane::DeferredAnnouncements announcements;
    int amplifierRateFactor = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubenwerkSarvaneAudioProcessor)
};
