#include "ArtworkResampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sarvane
{
namespace
{
constexpr double lobes = 3.0;

double lanczos (double x) noexcept
{
    x = std::abs (x);
    if (x < 1.0e-9)
        return 1.0;
    if (x >= lobes)
        return 0.0;
    const double pix = juce::MathConstants<double>::pi * x;
    return lobes * std::sin (pix) * std::sin (pix / lobes) / (pix * pix);
}

/** The taps of one output position: the first source index and the normalised weights. */
struct Taps
{
    int first = 0;
    std::vector<float> weights;
};

/** The taps that map `sourceLength` samples onto `targetLength`, each one's centre at the same
    place in the picture; indices are clamped to the edge, whose sample is repeated. */
std::vector<Taps> tapsFor (int sourceLength, int targetLength)
{
    const double ratio = static_cast<double> (sourceLength) / targetLength;
    const double widen = std::max (1.0, ratio);
    const double support = lobes * widen;
    std::vector<Taps> all (static_cast<std::size_t> (targetLength));
    for (int o = 0; o < targetLength; ++o)
    {
        const double centre = (o + 0.5) * ratio - 0.5;
        const int first = static_cast<int> (std::floor (centre - support)) + 1;
        const int last = static_cast<int> (std::floor (centre + support));
        std::vector<double> raw (static_cast<std::size_t> (sourceLength), 0.0);
        double sum = 0.0;
        for (int i = first; i <= last; ++i)
        {
            const double w = lanczos ((i - centre) / widen);
            raw[static_cast<std::size_t> (std::clamp (i, 0, sourceLength - 1))] += w;
            sum += w;
        }
        int lo = 0, hi = sourceLength - 1;
        while (lo < hi && raw[static_cast<std::size_t> (lo)] == 0.0)
            ++lo;
        while (hi > lo && raw[static_cast<std::size_t> (hi)] == 0.0)
            --hi;
        auto& taps = all[static_cast<std::size_t> (o)];
        taps.first = lo;
        for (int i = lo; i <= hi; ++i)
            taps.weights.push_back (static_cast<float> (raw[static_cast<std::size_t> (i)] / sum));
    }
    return all;
}
} // namespace

juce::Image resampleFrames (const juce::Image& source, int frames, int frameWidth, int frameHeight)
{
    if (!source.isValid() || frames <= 0 || frameWidth <= 0 || frameHeight <= 0 || source.getHeight() % frames != 0)
        return {};
    const auto format = source.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB)
        return {};

    const int sourceWidth = source.getWidth();
    const int sourceFrameHeight = source.getHeight() / frames;
    juce::Image target (format, frameWidth, frameHeight * frames, false, juce::SoftwareImageType());

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    const int channels = from.pixelStride;
    const bool premultiplied = format == juce::Image::ARGB;

    const auto across = tapsFor (sourceWidth, frameWidth);
    const auto down = tapsFor (sourceFrameHeight, frameHeight);

    // One frame at a time: across every source row of the frame, then down each target column.
    std::vector<float> rows (static_cast<std::size_t> (frameWidth) * static_cast<std::size_t> (sourceFrameHeight) * static_cast<std::size_t> (channels));
    std::vector<float> pixel (static_cast<std::size_t> (channels));
    for (int frame = 0; frame < frames; ++frame)
    {
        for (int y = 0; y < sourceFrameHeight; ++y)
        {
            const auto* line = from.getLinePointer (frame * sourceFrameHeight + y);
            float* out = rows.data() + static_cast<std::size_t> (y) * static_cast<std::size_t> (frameWidth) * static_cast<std::size_t> (channels);
            for (int x = 0; x < frameWidth; ++x)
            {
                const auto& taps = across[static_cast<std::size_t> (x)];
                for (int c = 0; c < channels; ++c)
                    out[c] = 0.0f;
                const auto* in = line + taps.first * channels;
                for (const float w : taps.weights)
                {
                    for (int c = 0; c < channels; ++c)
                        out[c] += w * static_cast<float> (in[c]);
                    in += channels;
                }
                out += channels;
            }
        }
        for (int y = 0; y < frameHeight; ++y)
        {
            const auto& taps = down[static_cast<std::size_t> (y)];
            auto* line = to.getLinePointer (frame * frameHeight + y);
            for (int x = 0; x < frameWidth; ++x)
            {
                std::fill (pixel.begin(), pixel.end(), 0.0f);
                for (std::size_t k = 0; k < taps.weights.size(); ++k)
                {
                    const float* in = rows.data() + ((static_cast<std::size_t> (taps.first) + k) * static_cast<std::size_t> (frameWidth) + static_cast<std::size_t> (x)) * static_cast<std::size_t> (channels);
                    for (int c = 0; c < channels; ++c)
                        pixel[static_cast<std::size_t> (c)] += taps.weights[k] * in[c];
                }
                auto* out = line + x * channels;
                for (int c = 0; c < channels; ++c)
                    out[c] = static_cast<std::uint8_t> (std::clamp (std::lround (pixel[static_cast<std::size_t> (c)]), 0L, 255L));
                if (premultiplied)
                {
                    // The filter's negative lobes may lift a colour above its pixel's coverage.
                    const auto alpha = out[juce::PixelARGB::indexA];
                    for (const int c : { juce::PixelARGB::indexR, juce::PixelARGB::indexG, juce::PixelARGB::indexB })
                        out[c] = std::min (out[c], alpha);
                }
            }
        }
    }
    return target;
}

} // namespace sarvane
