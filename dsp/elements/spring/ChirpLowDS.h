#pragma once

#include "ChirpLowDSKernels.h"
#include "ChirpLowDSState.h"
#include "LcgRandom.h"
#include "elements/CommonBase.h"
#include "elements/DoublePair.h"

#include <algorithm>

namespace sarvane
{

/** The dispersive loop of one spring.

    Per sample: the input plus the fed-back loop output, times the decimation factor D, passes a
    40 Hz high-pass and the anti-alias filter; one sample in D enters a cascade of `numSections`
    sections of two first-order all-passes (a + z⁻¹)/(1 + a·z⁻¹) at the decimated rate (about
    11 kHz, which puts their frequency-dependent delay, the spring's chirp, into the audible low
    band), the others are replaced by zeros, and the anti-image filter restores the full rate (the
    factor D makes up the level of the stuffed zeros). That is the element's output; it also
    enters a circular delay line of 16384 samples, in which two echoes are added along the line
    (gains echoGain1, echoGain2 at the tap spacings tap1, tap2, tap3), and which is read back
    `delayLength` … `delayLength` + 2·`modulationDepth` samples behind the write position, with
    linear interpolation, at a position wandering with smoothed random numbers. The value read
    is fed back, times −`loopFeedback`, to the next input.

    The delay length is the loop time minus the cascade's low-frequency group delay, so that the
    round trip of a low tone is `delayTime`. setDelayTime clears the delay line: changes of the
    loop's geometry restart it.

    States are pairs (lane = channel). process runs channel one and processStereo both channels
    with shared counters, drawing the modulation's random numbers from the generator given at
    construction (channel one before channel two). processBlock runs a block with random numbers
    drawn beforehand by the owner, so that several loops sharing one generator keep their per-sample
    order of draws; it gives bit for bit what the per-sample calls give.

    Settings and state are a ChirpLowDSState that only this class writes. The per-sample path
    (processSample) is the reference; processBlock hands runs of samples to the block kernels
    (ChirpLowDSKernels.h), which take the state by reference, and keeps the reference where the
    taps are too short for runs.

    Threads: audio thread, or the owner's preparation. Not thread-safe; copies share the generator. */
class ChirpLowDS final : public CommonBase
{
public:
    static constexpr int maxSections = ChirpLowDSState::maxSections;
    static constexpr int delayBufferLength = ChirpLowDSState::delayBufferLength;
    /** The delay length is limited so that the modulated read, up to this depth, stays inside the
        delay line (which happens only above about 240 kHz with the reverb's settings). */
    static constexpr int maxModulationDepth = ChirpLowDSState::maxModulationDepth;
    static constexpr int maxDelayLength = delayBufferLength - 2 - 2 * maxModulationDepth;
    /** The longest run processBlock handles in one pass. */
    static constexpr int maxBlockLength = springloop::maxRunLength;

    /** The loop draws its modulation from `generator`, which must outlive it. */
    explicit ChirpLowDS (LcgRandom& generator) noexcept;

    /** Stores the rate and sets the decimation (2 below 34050 Hz, 4 below 68000, 8 below 136000,
        else 16), the filters' rate and the 40 Hz high-pass. The delay length follows with the
        owner's next setDelayTime. */
    void setSampleRate (float rate) noexcept override;

    /** Loop time in seconds; recomputes the delay length and taps and clears the delay line. */
    void setDelayTime (float seconds) noexcept;

    /** Sets halfPeriod = fs/(2f) and recomputes the taps (setDelayTime). A frequency that is not a
        positive number is ignored. */
    void setChirpFrequency (float frequencyHz) noexcept;

    /** The integer part of `sections`, limited to 0 … 55, then setDelayTime. */
    void setNumSections (float sections) noexcept;

    /** The all-pass coefficient a (limited to ±0.999, where the cascade stays stable), then
        setDelayTime. */
    void setAllpassCoefficient (double a) noexcept;

    /** Scales tap2 (the second echo spacing) relative to the chirp period, then setDelayTime. */
    void setTapSpacing (float spacing) noexcept;

    /** The loop output enters the next input times −`feedback`. */
    void setLoopFeedback (double feedback) noexcept { loop.loopFeedback = feedback; }

    /** The gains of the two echoes along the delay line. */
    void setEchoGains (double first, double second) noexcept
    {
        loop.delay.echoGain1 = first;
        loop.delay.echoGain2 = second;
    }

    /** The modulation depth in samples, limited to 0 … maxModulationDepth. */
    void setModulationDepth (int samples) noexcept { loop.delay.depth = std::clamp (samples, 0, maxModulationDepth); }

    /** Clears counters, all-pass states, loop outputs, the delay line, the modulation and filters. */
    void reset() noexcept override;

    void process (double& sample) noexcept override;
    void processStereo (double& left, double& right) noexcept;

    /** `count` samples in place, channel one (V = double) or both (DoublePair), with the random
        values draws[n·drawStride] (channel one) and draws[n·drawStride + 1] (channel two). */
    template <typename V>
    void processBlock (V* samples, const int* draws, int drawStride, int count) noexcept;

    /** processBlock on two loops at once, with their recursions interleaved (faster than one
        after the other; the same results). */
    template <typename V>
    static void processBlockPair (ChirpLowDS& first, V* firstSamples, const int* firstDraws, ChirpLowDS& second, V* secondSamples, const int* secondDraws, int drawStride, int count) noexcept;

    /** What the loop runs on, to read. */
    const ChirpLowDSState& state() const noexcept { return loop; }

private:
    float halfPeriod = 5.0f; ///< sampleRate / (2·chirp frequency)
    float delayTime = 0.056f;
    float tapSpacing = 0.5f;
    ChirpLowDSState loop;
    LcgRandom* random;

    /** The reference: one sample through the loop, in the order of the description above. */
    template <typename V>
    void processSample (V& sample, const int* draws) noexcept;

    /** The cascade on one sample, section after section. */
    template <typename V>
    V cascade (V v) noexcept;
};

} // namespace sarvane
