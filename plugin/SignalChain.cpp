/*
 * Runs a guitar-amp signal chain in place on host audio blocks, cutting each block into pieces no
 * longer than the amplifier's capacity. For each piece it runs the input section, the gate and the
 * ×2, then the amplifier, then the effects, the impulse responses, the output and the limiter. The
 * `*Applied` fields and `lastTempo` hold the last values handed to each module, so that per-chunk
 * calls pass on only what changed. `prepare` must run before `process`, and `applyAllSettings`
 * resynchronises those fields with the modules after a prepare or a reset.
 */
#include "SignalChain.h"

#include "ParameterTable.h"

#include <algorithm>

namespace sarvane
{
namespace
{
GateSettings gateSettings (const LiveValues& live) noexcept
{
    return { live[param::gateOn], live[param::gateThr], live[param::gateAtt], live[param::gateDec] };
}

EffectSettings effectSettings (const LiveValues& live) noexcept
{
    return { live[param::fxOn], live[param::fxSync], live[param::fxSpeed], live[param::fxDepth], live[param::fxReverb] };
}

AmpSettings ampSettings (const LiveValues& live) noexcept
{
    AmpSettings s;
    s.hiq = live[param::hiq];
    s.on = live[param::ampOn];
    s.type = live[param::ampType];
    s.channel = live[param::ampChannel];
    // The amplifier controls follow `ampGain` in parameter order: `controls[k]` reads the
    // parameter at `ampGain + k`.
    for (size_t k = 0; k < s.controls.size(); ++k)
        s.controls[k] = live[param::ampGain + static_cast<int> (k)];
    return s;
}

/** Switch-like controls reach their modules as ceil(v). */
float switchControl (float v) noexcept { return static_cast<float> (param::ceilToInt (v)); }

/** The ×2 between the gate and the amplifier. */
void doubleSamples (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] *= 2.0f;
}
} // namespace

// `applyAllSettings` runs before the cabinet and user response are prepared, so the `*Applied`
// fields match the modules before the first block.
void SignalChain::prepare (double sampleRate, int maxBlock, std::optional<float> hostTempo, const LiveValues& live, const juce::String& irPath, int amplifierRateFactor)
{
    const auto rate = static_cast<float> (sampleRate);
    input.prepare (sampleRate);
    // The amplifier's buffer holds a piece at its own rate, for example 512 × 2 = 1024 samples
    // when it runs at twice the host rate.
    amplifier.prepare (maxBlock * amplifierRateFactor);
    gate.setSampleRate (rate);
    amplifier.setAmplifierSampleRate (sampleRate * amplifierRateFactor);
    amplifier.setAntiAliasedShaping (amplifierRateFactor > 1);
    tremolo.setSampleRate (rate);
    if (hostTempo)
    {
        lastTempo = *hostTempo;
        tremolo.setTempo (lastTempo);
    }
    spring.setSampleRate (rate);
    limiter.setSampleRate (rate);
    output.prepare (sampleRate, maxBlock);
    applyAllSettings (live);
    cabinet.prepare (rate, live);
    userIr.prepare (rate, irPath, live[param::autoResample]);
}

void SignalChain::refreshImpulseResponses (const LiveValues& live, const juce::String& irPath)
{
    cabinet.refresh (live);
    userIr.refresh (irPath, live[param::autoResample]);
}

void SignalChain::release() { amplifier.release(); }

void SignalChain::reset (const LiveValues& live) noexcept
{
    applyAllSettings (live);
    cabinet.clearSignal();
    userIr.clearSignal();
}

void SignalChain::applyAllSettings (const LiveValues& live) noexcept
{
    input.reset (live[param::inputVol]);

    gateApplied = gateSettings (live);
    gate.reset();
    // Both `on` values are rounded up by `switchControl`, so a stored 0.3 reaches the gate as 1.
    gate.setParameter (NoiseGate2::onControl, switchControl (gateApplied.on));
    gate.setParameter (NoiseGate2::thresholdControl, gateApplied.threshold);
    gate.setParameter (NoiseGate2::attackControl, gateApplied.attack);
    gate.setParameter (NoiseGate2::decayControl, gateApplied.decay);
    // `update` follows the four `setParameter` calls, after every gate control has been set.
    gate.update();

    amplifier.resetAmplifierStage (ampSettings (live));

    effectsApplied = effectSettings (live);
    tremolo.reset();
    tremolo.setOn (effectsApplied.on);
    tremolo.setSync (effectsApplied.sync);
    tremolo.setSpeed (effectsApplied.speed);
    tremolo.setDepth (effectsApplied.depth);

    spring.reset();
    spring.setOn (effectsApplied.on);
    spring.setAmount (effectsApplied.reverb);

    output.reset (live[param::outputVol]);

    limiterApplied = live[param::limiterOn];
    limiter.reset();
    limiter.applyOnControl (switchControl (limiterApplied));
}

void SignalChain::applyGateChanges (const GateSettings& now) noexcept
{
    // Each control is compared with the value last applied, so an unchanged one is not sent again;
    // `gateApplied` is then replaced whole.
    if (now.on != gateApplied.on)
        gate.applyControlChange (NoiseGate2::onControl, switchControl (now.on));
    if (now.threshold != gateApplied.threshold)
        gate.applyControlChange (NoiseGate2::thresholdControl, now.threshold);
    if (now.attack != gateApplied.attack)
        gate.applyControlChange (NoiseGate2::attackControl, now.attack);
    if (now.decay != gateApplied.decay)
        gate.applyControlChange (NoiseGate2::decayControl, now.decay);
    gateApplied = now;
}

void SignalChain::applyEffectChanges (const EffectSettings& now) noexcept
{
    // A single `on` value switches both the tremolo and the spring.
    if (now.on != effectsApplied.on)
    {
        tremolo.setOn (now.on);
        spring.setOn (now.on);
    }
    if (now.sync != effectsApplied.sync)
        tremolo.setSync (now.sync);
    if (now.speed != effectsApplied.speed)
        tremolo.setSpeed (now.speed);
    if (now.depth != effectsApplied.depth)
        tremolo.setDepth (now.depth);
    if (now.reverb != effectsApplied.reverb)
        spring.setAmount (now.reverb);
    effectsApplied = now;
}

void SignalChain::followTempo (std::optional<float> hostTempo) noexcept
{
    // Without a play head (or a tempo) the tremolo keeps the last tempo it was given.
    if (hostTempo && *hostTempo != lastTempo)
    {
        lastTempo = *hostTempo;
        tremolo.setTempo (lastTempo);
    }
}

void SignalChain::applyLimiterSwitch (float limiterOn) noexcept
{
    // Switched here, between blocks on the audio thread: switching it from a parameter callback
    // would clear its rings under running processing.
    if (limiterOn != limiterApplied)
    {
        limiterApplied = limiterOn;
        limiter.applyOnControl (switchControl (limiterOn));
    }
}

bool SignalChain::process (float* left, float* right, int numSamples, InputBus bus, const LiveValues& live, std::optional<float> hostTempo) noexcept
{
    if (numSamples <= 0)
        return true;

    // A bypass value of exactly 0 is the power-off case. The block stays as it came, apart from
    // the mono-to-stereo copy, and the input meter still publishes.
    if (live[param::bypass] == 0.0f)
    {
        input.idle (numSamples);
        input.publishMeter();
        if (bus == InputBus::mono && right != nullptr)
            std::copy (left, left + numSamples, right);
        return false;
    }

    // A host that sends a block before preparing gets its audio back unprocessed.
    const int pieceLength = capacity();
    if (pieceLength == 0)
        return true;

    applyLimiterSwitch (live[param::limiterOn]);

    // For example, 1000 samples with a capacity of 256 run as pieces of 256, 256, 256 and 232. A
    // mono output passes null for every piece's right pointer.
    for (int offset = 0; offset < numSamples; offset += pieceLength)
    {
        AudioChunk chunk{ left + offset, right != nullptr ? right + offset : nullptr, std::min (pieceLength, numSamples - offset) };
        processChunk (chunk, bus, live, hostTempo);
    }

    input.publishMeter();
    return true;
}

void SignalChain::processChunk (AudioChunk& chunk, InputBus bus, const LiveValues& live, std::optional<float> hostTempo) noexcept
{
    processBeforeAmplifier (chunk, bus, live);
    processAmplifier (chunk, live);
    processAfterAmplifier (chunk, live, hostTempo);
}

void SignalChain::processBeforeAmplifier (AudioChunk& chunk, InputBus bus, const LiveValues& live) noexcept
{
    const int n = chunk.numSamples;
    input.process (chunk, bus, live[param::inChannel], live[param::inputVol]);

    // Gate changes are applied before this chunk is gated, so new values take effect from the
    // chunk they arrive with.
    applyGateChanges (gateSettings (live));
    // The width tested here is whatever `input.process` has just left in the chunk.
    if (chunk.isStereo())
    {
        gate.processStereo (chunk.left, chunk.right, n);
        doubleSamples (chunk.left, n);
        doubleSamples (chunk.right, n);
    }
    else
    {
        gate.processMono (chunk.left, n);
        doubleSamples (chunk.left, n);
    }
}

void SignalChain::processAmplifier (const AudioChunk& chunk, const LiveValues& live) noexcept { amplifier.runAmplifierStage (ampSettings (live), chunk); }

void SignalChain::processAfterAmplifier (AudioChunk& chunk, const LiveValues& live, std::optional<float> hostTempo) noexcept
{
    const int n = chunk.numSamples;
    // Effect and tempo changes are handed over before the tremolo runs on this chunk.
    applyEffectChanges (effectSettings (live));
    followTempo (hostTempo);
    if (chunk.isStereo())
        tremolo.processStereo (chunk.left, chunk.right, n);
    else
        tremolo.processMono (chunk.left, n);

    if (chunk.isStereo())
        spring.processStereo (chunk.left, chunk.right, n);
    else
        spring.processMono (chunk.left, n);

    // The cabinet and the user response take the chunk by reference, and the user response can
    // widen a mono chunk to stereo. The limiter below therefore re-reads `isStereo` rather than
    // reusing the earlier test.
    cabinet.process (chunk, live);
    userIr.process (chunk);

    // The output section is told whether the limiter is switched on, based on the value last
    // applied by `applyLimiterSwitch`.
    output.process (chunk, live[param::outputVol], limiterApplied > 0.0f);

    if (chunk.isStereo())
        limiter.processStereo (chunk.left, chunk.right, n);
    else
    {
        limiter.processMono (chunk.left, n);
        // A chunk that is still mono but feeds a stereo output gets the limited left channel
        // copied to the right.
        if (chunk.hasStereoOutput())
            std::copy (chunk.left, chunk.left + n, chunk.right);
    }
}

} // namespace sarvane
