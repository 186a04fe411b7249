#pragma once

#include "AmplifierStage.h"
#include "AudioChunk.h"
#include "CabinetSection.h"
#include "InputSection.h"
#include "OutputSection.h"
#include "ProgramStore.h"
#include "UserImpulseResponse.h"

#include <effects/NoiseGate2.h>
#include <effects/SarvaneLimiter.h>
#include <effects/Spring.h>
#include <effects/Tremolo.h>

#include <optional>

namespace sarvane
{

/** The noise gate's parameters: "gateOn", "gateThr", "gateAtt", "gateDec". */
struct GateSettings
{
    float on = 0.0f;
    float threshold = 0.0f;
    float attack = 0.0f;
    float decay = 0.0f;
};

/** The effect section's parameters: "fxOn" (tremolo and spring reverb), "fxSync", "fxSpeed",
    "fxDepth" (tremolo), "fxReverb" (the spring's wet level). */
struct EffectSettings
{
    float on = 0.0f;
    float sync = 0.0f;
    float speed = 0.0f;
    float depth = 0.0f;
    float reverb = 0.0f;
};

/** The processing modules in chain order, and the values each last applied:

        power switch → input section → noise gate → × 2 → amplifier stage → tremolo
        → spring reverb → cabinet → user impulse response → output section → limiter

    At the start of every block the chain reads the live parameter values and hands each module
    only what changed. A host block longer than capacity() runs in pieces.

    Threading: prepare and release on the message thread with the audio stopped; the refresh of
    the impulse responses on the message thread at any time; process on the audio thread
    (allocation-free, lock-free); the meter readings and statuses from any thread. */
class SignalChain
{
public:
    /** Sizes the buffers, sets every module's rate and brings every module into line with `live`
        and the impulse-response path. `hostTempo` is the play head's tempo, when the host has
        one. An `amplifierRateFactor` above 1 (offline rendering only) runs the amplifier stage at
        that multiple of `sampleRate`, for blocks of up to that multiple of `maxBlock`; the caller
        then runs the three parts below itself, converting the rate around the amplifier; the
        amplifier's hard curves then take their anti-aliased forms. */
    void prepare (double sampleRate, int maxBlock, std::optional<float> hostTempo, const LiveValues& live, const juce::String& irPath, int amplifierRateFactor = 1);
    void release();

    /** Audio thread, before a block: every module forgets the signal it has heard and its running
        state (envelopes, glides, crossfade, the tremolo's phase, the spring's modulation) and
        takes the live values, as prepare leaves it; sizes and impulse responses stay. */
    void reset (const LiveValues& live) noexcept;

    /** Largest chunk the chain takes in one piece; 0 before prepare. */
    int capacity() const noexcept { return amplifier.capacity(); }

    /** Runs one host block in place. `right` is the second output channel (null for a mono
        output). With the power off the audio passes untouched, a mono input copied to a stereo
        output; returns false then. */
    bool process (float* left, float* right, int numSamples, InputBus bus, const LiveValues& live, std::optional<float> hostTempo) noexcept;

    /** The three parts that process runs on each chunk with the power on, in this order: input
        section, gate and ×2 (which decide the chunk's width); the amplifier stage (on a chunk at
        its own rate, of up to amplifierCapacity() samples); the rest of the chain. Offline
        rendering with the amplifier at a higher rate calls them itself; each keeps its modules'
        state from call to call, so the parts need not see the same chunk lengths. */
    void processBeforeAmplifier (AudioChunk& chunk, InputBus bus, const LiveValues& live) noexcept;
    void processAmplifier (const AudioChunk& chunk, const LiveValues& live) noexcept;
    void processAfterAmplifier (AudioChunk& chunk, const LiveValues& live, std::optional<float> hostTempo) noexcept;

    /** Largest chunk processAmplifier takes; 0 before prepare. */
    int amplifierCapacity() const noexcept { return amplifier.capacity(); }

    /** Rebuilds the cabinet's responses when its controls changed, and reloads the user impulse
        response when its path or "autoResample" changed. Message thread. */
    void refreshImpulseResponses (const LiveValues& live, const juce::String& irPath);

    UserImpulseResponse::Status userImpulseResponseStatus() const noexcept { return userIr.status(); }

    float inputMeterLevel() const noexcept { return input.getMeterLevel(); }
    float outputClipLevel() const noexcept { return output.getClipLevel(); }

private:
    void applyAllSettings (const LiveValues& live) noexcept;
    void processChunk (AudioChunk& chunk, InputBus bus, const LiveValues& live, std::optional<float> hostTempo) noexcept;
    void applyGateChanges (const GateSettings& settings) noexcept;
    void applyEffectChanges (const EffectSettings& settings) noexcept;
    void followTempo (std::optional<float> hostTempo) noexcept;
    void applyLimiterSwitch (float limiterOn) noexcept;

    InputSection input;
    NoiseGate2 gate;
    GateSettings gateApplied;
    AmplifierStage amplifier;
    Tremolo tremolo;
    EffectSettings effectsApplied;
    float lastTempo = 120.0f; ///< the host tempo last handed to the tremolo
    Spring spring;
    CabinetSection cabinet;
    UserImpulseResponse userIr;
    OutputSection output;
    SarvaneLimiter limiter;
    float limiterApplied = 0.0f;
};

} // namespace sarvane
