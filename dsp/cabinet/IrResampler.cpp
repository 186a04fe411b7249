#include "cabinet/IrResampler.h"

#include "elements/AntiAliasFilter.h"

#include <algorithm>
#include <cmath>

namespace sarvane
{
namespace
{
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

IrResampler::IrResampler (std::span<const double> in, double fromRate, double toRate, std::size_t maxOutput)
    : step (fromRate / toRate)
    , filterRate (std::max (fromRate, toRate))
    , downsampling (fromRate >= toRate)
{
    const double fullLength = std::floor (static_cast<double> (in.size()) * toRate / fromRate);
    outLen = static_cast<std::size_t> (std::min (fullLength, static_cast<double> (maxOutput)));

    // The last output reads input values up to ⌊(outLen − 1)·step⌋ + 3; later ones cannot matter.
    const double lastRead = outLen > 0 ? std::floor (static_cast<double> (outLen - 1) * step) + 4.0 : 0.0;
    const auto needed = static_cast<std::size_t> (std::min (lastRead, static_cast<double> (in.size())));
    input.assign (in.begin(), in.begin() + static_cast<std::ptrdiff_t> (needed));
}

std::vector<double> IrResampler::run()
{
    if (downsampling)
        lowPassInPlace (input, filterRate);

    std::vector<double> out (outLen, 0.0);
    const auto inLen = static_cast<double> (input.size());
    auto at = [this, inLen] (double index)
    { return index < inLen ? input[static_cast<std::size_t> (index)] : 0.0; };
    for (std::size_t j = 0; j < outLen; ++j)
    {
        const double p = static_cast<double> (j) * step;
        const double i = std::floor (p);
        const double x = p - i;
        const double y0 = at (i), y1 = at (i + 1.0), y2 = at (i + 2.0), y3 = at (i + 3.0);
        out[j] = -(x - 1.0) * (x - 2.0) * (x - 3.0) / 6.0 * y0 + x * (x - 2.0) * (x - 3.0) / 2.0 * y1 - x * (x - 1.0) * (x - 3.0) / 2.0 * y2 + x * (x - 1.0) * (x - 2.0) / 6.0 * y3;
    }

    if (!downsampling)
        lowPassInPlace (out, filterRate);
    return out;
}

} // namespace sarvane
