/*
 * Resamples a vertical filmstrip of ARGB or RGB frames to a new frame size with a separable
 * three-lobe Lanczos filter. Tap tables are built once per axis and shared by every frame. Each
 * frame is filtered across every source row into a float buffer, then down, and the result is
 * written as bytes into the target. Frames are filtered independently, so no frame's pixels bleed
 * into its neighbours.
 */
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
    // Near zero the quotient would be 0/0, and the kernel's limit there is 1.
    if (x < 1.0e-9)
        return 1.0;
    if (x >= lobes)
        return 0.0;
    const double pix = juce::MathConstants<double>::pi * x;
    // This is sinc(x)·sinc(x/3), with both pi factors folded into one denominator.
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
    // When shrinking (ratio above 1), the kernel is stretched by the ratio so that it also
    // low-passes; enlarging keeps the plain kernel. For example, 90 source samples onto 60 gives a
    // ratio of 1.5 and a support of 4.5 samples.
    const double ratio = static_cast<double> (sourceLength) / targetLength;
    const double widen = std::max (1.0, ratio);
    const double support = lobes * widen;
    std::vector<Taps> all (static_cast<std::size_t> (targetLength));
    for (int o = 0; o < targetLength; ++o)
    {
        // Pixel centres line up: output o's centre maps to (o + 0.5)·ratio − 0.5, so o = 0 at
        // ratio 1.5 lands at 0.25.
        const double centre = (o + 0.5) * ratio - 0.5;
        // The taps are the integers above centre − support and up to centre + support: with centre
        // 0.25 and support 4.5, they run from −4 to 4.
        const int first = static_cast<int> (std::floor (centre - support)) + 1;
        const int last = static_cast<int> (std::floor (centre + support));
        std::vector<double> raw (static_cast<std::size_t> (sourceLength), 0.0);
        double sum = 0.0;
        for (int i = first; i <= last; ++i)
        {
            const double w = lanczos ((i - centre) / widen);
            // Taps outside the source fold onto the edge sample, so edge pixels are repeated
            // rather than faded toward zero.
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

/** One frame through both passes, for pixels of `channels` bytes: across each source row into
    `rows` (floats), then down, a whole target row at a time, so that both inner loops run over
    contiguous memory. */
template <int channels>
void resampleFrame (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to, int sourceTop, int sourceHeight, int targetTop, int targetWidth,
                    const std::vector<Taps>& across, const std::vector<Taps>& down, std::vector<float>& rows, std::vector<float>& row)
{
    // rows holds the across-filtered frame as sourceHeight rows of targetWidth pixels, each row
    // stride floats long.
    const std::size_t stride = static_cast<std::size_t> (targetWidth) * channels;
    const std::size_t sourceWidth = static_cast<std::size_t> (from.width) * channels;
    std::vector<float> line (sourceWidth);
    for (int y = 0; y < sourceHeight; ++y)
    {
        const auto* bytes = from.getLinePointer (sourceTop + y);
        // Bytes are filtered in memory order, so each channel, alpha included, is filtered on its
        // own.
        for (std::size_t i = 0; i < sourceWidth; ++i)
            line[i] = static_cast<float> (bytes[i]);
        float* out = rows.data() + static_cast<std::size_t> (y) * stride;
        for (int x = 0; x < targetWidth; ++x)
        {
            const auto& taps = across[static_cast<std::size_t> (x)];
            float sum[channels] = {};
            const float* in = line.data() + static_cast<std::size_t> (taps.first) * channels;
            for (const float w : taps.weights)
            {
                for (int c = 0; c < channels; ++c)
                    sum[c] += w * in[c];
                in += channels;
            }
            for (int c = 0; c < channels; ++c)
                out[c] = sum[c];
            out += channels;
        }
    }

    for (std::size_t y = 0; y < down.size(); ++y)
    {
        const auto& taps = down[y];
        std::fill (row.begin(), row.end(), 0.0f);
        for (std::size_t k = 0; k < taps.weights.size(); ++k)
        {
            const float w = taps.weights[k];
            // Row taps.first + k of this frame's across-pass buffer; rows from other frames are
            // never read.
            const float* in = rows.data() + (static_cast<std::size_t> (taps.first) + k) * stride;
            for (std::size_t i = 0; i < stride; ++i)
                row[i] += w * in[i];
        }
        auto* out = to.getLinePointer (targetTop + static_cast<int> (y));
        for (std::size_t i = 0; i < stride; ++i)
            out[i] = static_cast<std::uint8_t> (std::clamp (row[i] + 0.5f, 0.0f, 255.0f));
        if constexpr (channels == 4)
        {
            // The filter's negative lobes may lift a colour above its pixel's coverage.
            for (int x = 0; x < targetWidth; ++x)
            {
                // The pixels are premultiplied, so a colour above alpha would be invalid and is
                // clamped to alpha.
                auto* pixel = out + x * 4;
                const auto alpha = pixel[juce::PixelARGB::indexA];
                for (const int c : { juce::PixelARGB::indexR, juce::PixelARGB::indexG, juce::PixelARGB::indexB })
                    pixel[c] = std::min (pixel[c], alpha);
            }
        }
    }
}
} // namespace

juce::Image resampleFrames (const juce::Image& source, int frames, int frameWidth, int frameHeight)
{
    // The height must split into whole frames: 10 frames need a height that is a multiple of 10.
    if (!source.isValid() || frames <= 0 || frameWidth <= 0 || frameHeight <= 0 || source.getHeight() % frames != 0)
        return {};
    const auto format = source.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB)
        return {};

    const int sourceFrameHeight = source.getHeight() / frames;
    juce::Image target (format, frameWidth, frameHeight * frames, false, juce::SoftwareImageType());
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    const int channels = format == juce::Image::ARGB ? 4 : 3;
    // The byte loops assume tightly packed pixels, so any other pixel stride gives an invalid
    // image.
    if (from.pixelStride != channels || to.pixelStride != channels)
        return {};

    const auto across = tapsFor (source.getWidth(), frameWidth);
    const auto down = tapsFor (sourceFrameHeight, frameHeight);
    // One float buffer per pass, sized for a single frame, is reused for every frame.
    std::vector<float> rows (static_cast<std::size_t> (frameWidth) * static_cast<std::size_t> (sourceFrameHeight) * static_cast<std::size_t> (channels));
    std::vector<float> row (static_cast<std::size_t> (frameWidth) * static_cast<std::size_t> (channels));
    for (int frame = 0; frame < frames; ++frame)
    {
        // The run-time channel count selects the instantiation, so the per-pixel loops have a
        // fixed count.
        if (channels == 4)
            resampleFrame<4> (from, to, frame * sourceFrameHeight, sourceFrameHeight, frame * frameHeight, frameWidth, across, down, rows, row);
        else
            resampleFrame<3> (from, to, frame * sourceFrameHeight, sourceFrameHeight, frame * frameHeight, frameWidth, across, down, rows, row);
    }
    return target;
}

} // namespace sarvane
