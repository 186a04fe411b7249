/*
 * Converts an impulse response between rates by cubic Lagrange interpolation, low-passing at the
 * higher of the two rates: the stored input before interpolation when downsampling, the output
 * after it when upsampling. The constructor copies only the part of the input that the capped
 * output reads. run works on that copy and filters it in place.
 */
#include "cabinet/IrResampler.h"

#include "elements/AntiAliasFilter.h"

#include <algorithm>
#include <cmath>

namespace sarvane
{
namespace
{
// A fresh local filter is set up for `rate` and reset, so no history from another conversion
// enters.
void lowPassInPlace (std::vector<double>& values, double rate)
{
    AntiAliasFilter filter;
    filter.sampleRate = static_cast<float> (rate);
    filter.mode = 3;
    filter.update();
    filter.reset();
    for (auto& v : values)
        filter.process (v);
}
} // namespace

namespace
{
/** Output values of a conversion of `inputLength` values: the full length, at most `maxOutput`. */
std::size_t outputLengthFor (std::size_t inputLength, double fromRate, double toRate, std::size_t maxOutput) noexcept
{
    // Example: 1000 values from 96000 to 44100 Hz give ⌊459.375⌋ = 459 outputs, then capped at
    // maxOutput.
    const double fullLength = std::floor (static_cast<double> (inputLength) * toRate / fromRate);
    return static_cast<std::size_t> (std::min (fullLength, static_cast<double> (maxOutput)));
}
} // namespace

std::size_t IrResampler::inputNeeded (std::size_t inputLength, double fromRate, double toRate, std::size_t maxOutput) noexcept
{
    // The last output reads input values up to ⌊(outLen − 1)·step⌋ + 3; later ones cannot matter.
    const auto outputs = outputLengthFor (inputLength, fromRate, toRate, maxOutput);
    // The +4 covers reads i … i+3 of the last output and turns an index into a count. Example: 459
    // outputs at step 96000/44100 ≈ 2.177 read up to ⌊458·2.177⌋ + 3 = 1000, so 1001 are needed,
    // clamped to the 1000 available.
    const double lastRead = outputs > 0 ? std::floor (static_cast<double> (outputs - 1) * (fromRate / toRate)) + 4.0 : 0.0;
    return static_cast<std::size_t> (std::min (lastRead, static_cast<double> (inputLength)));
}

IrResampler::IrResampler (std::span<const double> in, double fromRate, double toRate, std::size_t maxOutput)
    : IrResampler (in, in.size(), fromRate, toRate, maxOutput)
{
}

IrResampler::IrResampler (std::span<const double> inputStart, std::size_t inputLength, double fromRate, double toRate, std::size_t maxOutput)
    : outLen (outputLengthFor (inputLength, fromRate, toRate, maxOutput))
    , step (fromRate / toRate)
    , filterRate (std::max (fromRate, toRate))
    , downsampling (fromRate >= toRate)
{
    // Also clamped to what inputStart holds; values beyond the copy read as 0 in run.
    const auto needed = std::min (inputNeeded (inputLength, fromRate, toRate, maxOutput), inputStart.size());
    input.assign (inputStart.begin(), inputStart.begin() + static_cast<std::ptrdiff_t> (needed));
}

std::vector<double> IrResampler::run()
{
    // Equal rates take this branch too: the filter runs once, and with step 1 and x = 0 each
    // output is y0.
    if (downsampling)
        lowPassInPlace (input, filterRate);

    std::vector<double> out (outLen, 0.0);
    const auto inLen = static_cast<double> (input.size());
    auto at = [this, inLen] (double index)
    { return index < inLen ? input[static_cast<std::size_t> (index)] : 0.0; };
    for (std::size_t j = 0; j < outLen; ++j)
    {
        // p is the output's position in input samples, i its left neighbour, x the fraction in [0,
        // 1).
        const double p = static_cast<double> (j) * step;
        const double i = std::floor (p);
        const double x = p - i;
        const double y0 = at (i), y1 = at (i + 1.0), y2 = at (i + 2.0), y3 = at (i + 3.0);
        // The Lagrange basis on nodes 0 … 3 evaluated at x; at x = 0 the first term's weight is 1
        // and the others 0.
        out[j] = -(x - 1.0) * (x - 2.0) * (x - 3.0) / 6.0 * y0 + x * (x - 2.0) * (x - 3.0) / 2.0 * y1 - x * (x - 1.0) * (x - 3.0) / 2.0 * y2 + x * (x - 1.0) * (x - 2.0) / 6.0 * y3;
    }

    // Upsampling filters the output at toRate, the higher rate, after the interpolation.
    if (!downsampling)
        lowPassInPlace (out, filterRate);
    return out;
}

} // namespace sarvane
