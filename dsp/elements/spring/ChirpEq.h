#pragma once

#include "elements/CommonBase.h"
#include "elements/DoublePair.h"

#include <array>

namespace sarvane
{

/** A resonator in the stretched domain of a spring: the two-pole band-pass
        H(z) = c0·(1 − z^(−2K)) / (1 + a1·z^(−K) + a2·z^(−2K))
    with every unit delay replaced by K = fs/(2·chirpFrequency) samples, so its peak at
    `peakFrequency` repeats every 2·chirpFrequency hertz, like the spring's own chirp comb. The pole
    radius R = 1 − π·B·K/fs sets the resonance width from `bandwidth` B.

    A fractional delay of K samples is an integer delay of d − 1 samples (a read from a 64-slot
    circular buffer) followed by z⁻¹·(β + z⁻¹)/(1 + β·z⁻¹), whose low-frequency delay is
    1 + δ, with d = round(K) − 1, δ = K − d, β = (1 − δ)/(1 + δ).

    Below 34050 Hz the stretch is too short for the structure (lowRateMode) and the element is a
    one-pole low-pass at B instead.

    States are pairs (lane = channel): process runs channel one, processStereo and processBlock
    (DoublePair) both with one shared write counter. The owner sets chirp, peak and bandwidth and
    calls update. Audio thread, or the owner's preparation. */
class ChirpEq final : public CommonBase
{
public:
    ChirpEq() noexcept { update(); }

    /** Stores the rate and picks lowRateMode; the owner then calls update. */
    void setSampleRate (float rate) noexcept override
    {
        sampleRate = rate;
        lowRateMode = rate < 34050.0f;
    }

    /** f_C and stretch K = fs·0.5/f_C (single precision); the owner then calls update. A frequency
        that is not a positive number is ignored. */
    void setChirpFrequency (float frequencyHz) noexcept;

    /** Recomputes every coefficient from the rate, stretch, peak and bandwidth. The stretch is
        bounded to 2.5 … 63.5 samples, so that both delay reads stay inside the 64-slot buffers and
        the recursive read is at least one sample old (d from 2 to 63), and the pole radius R to
        ±0.999, so that the resonator stays stable for any bandwidth. */
    void update() noexcept;

    void reset() noexcept override;

    void process (double& sample) noexcept override;
    void processStereo (double& left, double& right) noexcept;

    /** `count` samples in place: channel one (V = double) or both (DoublePair). */
    template <typename V>
    void processBlock (V* samples, int count) noexcept;

    static constexpr int bufferLength = 64;

    float chirpFrequency = 5500.0f;                        ///< f_C, Hz
    float peakFrequency = 10.0f;                           ///< f0, Hz
    float bandwidth = 2200.0f;                             ///< B, Hz
    std::array<DoublePair, bufferLength> inputs{};         ///< x
    std::array<DoublePair, bufferLength> delayedInputs{};  ///< x delayed by K
    std::array<DoublePair, bufferLength> outputs{};        ///< y
    std::array<DoublePair, bufferLength> delayedOutputs{}; ///< y delayed by K
    std::array<DoublePair, 8> allpassStates{};             ///< w[n−1], w[n−2] of the four all-passes
    int count = 0;
    double c0 = 0.0, a1 = 0.0, a2 = 0.0, beta = 0.0;
    float stretch = 5.0f; ///< K in samples
    int delaySamples = 4; ///< d
    bool lowRateMode = false;
    double lowPassGain = 0.0, lowPassPole = 0.0; ///< g and p of the low-rate one-pole
    DoublePair lowPassState{};
};

} // namespace sarvane
