/*
 * Runs the stretched-domain resonator. setChirpFrequency turns f_C into the stretch K, and update
 * derives d, β, the pole terms and the low-rate one-pole from K, the rate, the peak and the
 * bandwidth. processBlock does the filtering, and process and processStereo hand it one sample.
 * New parameters take effect only after update.
 */
#include "ChirpEq.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sarvane
{

void ChirpEq::setChirpFrequency (float frequencyHz) noexcept
{
    // The negated test also rejects NaN, whose comparisons are all false; the previous frequency
    // and stretch stay.
    if (!(frequencyHz > 0.0f) || !std::isfinite (frequencyHz))
        return;
    chirpFrequency = frequencyHz;
    // Uses the rate stored at this call, so a later setSampleRate changes K only after this runs
    // again. Example: 44100 Hz and 5500 Hz give K ≈ 4.01.
    stretch = sampleRate * 0.5f / frequencyHz;
}

void ChirpEq::update() noexcept
{
    const float k = std::clamp (stretch, 2.5f, 63.5f);
    // Halves round up.
    delaySamples = static_cast<int> (std::floor (k + 0.5f)) - 1;
    const double delta = static_cast<double> (k) - delaySamples;
    beta = (1.0 - delta) / (1.0 + delta);

    const float pi = std::numbers::pi_v<float>;
    // Pole radius in the stretched domain, kept inside the unit circle (it leaves it only for
    // bandwidths above about 1.27·f_C).
    const float r = std::clamp (1.0f - pi * bandwidth * k / sampleRate, -0.999f, 0.999f);
    const float r2 = r * r;
    a2 = r2;
    c0 = static_cast<double> (1.0f - r2) * 0.5;
    a1 = -static_cast<double> (std::cos (2.0f * pi * peakFrequency * k / sampleRate) * (1.0f + r2));

    // Gain plus pole is 1, so DC passes at unity; e.g. B = 2200 Hz at 32000 Hz gives p ≈ 0.649.
    lowPassPole = std::exp (-2.0f * pi * bandwidth / sampleRate);
    lowPassGain = 1.0 - lowPassPole;
}

void ChirpEq::reset() noexcept
{
    // Coefficients and parameters are kept; only signal state is cleared.
    count = 0;
    inputs = {};
    delayedInputs = {};
    outputs = {};
    delayedOutputs = {};
    allpassStates = {};
    lowPassState = DoublePair{};
}

namespace
{
/** One step of the delay's all-pass part z⁻¹·(β + z⁻¹)/(1 + β·z⁻¹):
    w[n] = in − β·w[n−1], out = β·w[n−1] + w[n−2]. */
template <typename V>
inline V allpassStep (V in, double beta, V& w1, V& w2) noexcept
{
    const V w = in - beta * w1;
    const V out = beta * w1 + w2;
    w2 = w1;
    w1 = w;
    return out;
}
} // namespace

template <typename V>
void ChirpEq::processBlock (V* samples, int numSamples) noexcept
{
    if (lowRateMode)
    {
        V state = loadLanes<V> (lowPassState);
        for (int n = 0; n < numSamples; ++n)
        {
            state = lowPassGain * samples[n] + lowPassPole * state;
            samples[n] = state;
        }
        storeLanes (state, lowPassState);
        return;
    }

    std::array<V, 8> w;
    for (std::size_t k = 0; k < w.size(); ++k)
        w[k] = loadLanes<V> (allpassStates[k]);
    constexpr int mask = bufferLength - 1;
    const int behind = delaySamples - 1;
    for (int n = 0; n < numSamples; ++n)
    {
        // behind is at least 1 because d ≥ 2, so slot r is never the slot about to be written. It
        // holds the value from d − 1 samples ago, and the all-pass's 1 + δ brings the total to K.
        const int j = count & mask;
        const auto r = static_cast<std::size_t> ((j - behind) & mask);
        const auto slot = static_cast<std::size_t> (j);
        const V x = samples[n];

        // delayedInputs is written here but read below at the older slot r, so that read is x
        // delayed by 2K.
        const V xK = allpassStep (loadLanes<V> (inputs[r]), beta, w[0], w[1]);
        storeLanes (xK, delayedInputs[slot]);
        const V x2K = allpassStep (loadLanes<V> (delayedInputs[r]), beta, w[2], w[3]);
        const V yK = allpassStep (loadLanes<V> (outputs[r]), beta, w[4], w[5]);
        storeLanes (yK, delayedOutputs[slot]);
        const V y2K = allpassStep (loadLanes<V> (delayedOutputs[r]), beta, w[6], w[7]);

        const V y = (x - x2K) * c0 - a1 * yK - a2 * y2K;
        storeLanes (x, inputs[slot]);
        storeLanes (y, outputs[slot]);
        // Keeps count within 1 … 64, so it never overflows.
        count = j + 1;
        samples[n] = y;
    }
    for (std::size_t k = 0; k < w.size(); ++k)
        storeLanes (w[k], allpassStates[k]);
}

template void ChirpEq::processBlock<double> (double*, int) noexcept;
template void ChirpEq::processBlock<DoublePair> (DoublePair*, int) noexcept;

void ChirpEq::process (double& sample) noexcept
{
    processBlock (&sample, 1);
}

void ChirpEq::processStereo (double& left, double& right) noexcept
{
    DoublePair both{ left, right };
    processBlock (&both, 1);
    left = both[0];
    right = both[1];
}

} // namespace sarvane
