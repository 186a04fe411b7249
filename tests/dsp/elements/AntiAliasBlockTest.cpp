/*
 * Checks that AntiAliasFilter's block up- and downsampling calls match a per-sample run exactly,
 * in both output and end state. Each test designs one filter, copies it as a reference and drives
 * the copy with processSample. It then compares every output and, at the end, the stored
 * histories.
 */
#include "elements/AntiAliasFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sarvane;

// The block operations take shortcuts (skipped zero products, histories held in locals); they
// must give exactly what the per-sample filter gives on the same sequence.
namespace
{

AntiAliasFilter designed (float rate, int mode)
{
    AntiAliasFilter f;
    f.sampleRate = rate;
    f.mode = mode;
    f.update();
    return f;
}

// Two sines, the second close to the top of the band. The phase argument gives each block length a
// different sequence.
std::vector<float> signal (int n, double phase)
{
    std::vector<float> v (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t> (i)] = static_cast<float> (0.7 * std::sin (0.37 * i + phase) + 0.2 * std::sin (2.9 * i));
    return v;
}

} // namespace

TEST (AntiAliasBlock, UpsampleEqualsZeroStuffedPerSampleRun)
{
    for (int mode : { 1, 3 })
    {
        auto block = designed (96000.0f, mode), reference = block;
        // A history left by per-sample calls first: the block must not assume zero stuffing.
        for (double x : { 0.3, -0.8, 0.5, 0.1 })
        {
            block.processSample (x, 1);
            reference.processSample (x, 1);
        }
        for (int n : { 1, 2, 5, 128 })
        {
            const auto in = signal (n, n);
            std::vector<float> out (static_cast<std::size_t> (2 * n));
            block.upsample2x (in.data(), out.data(), n, 1);
            for (int i = 0; i < n; ++i)
            {
                // The reference is fed twice each input and then a zero, which is the zero-stuffed
                // sequence that upsample2x must reproduce. Both slots run through the filter.
                ASSERT_EQ (out[static_cast<std::size_t> (2 * i)], static_cast<float> (reference.processSample (2.0 * in[static_cast<std::size_t> (i)], 1))) << mode << " " << n << " " << i;
                ASSERT_EQ (out[static_cast<std::size_t> (2 * i + 1)], static_cast<float> (reference.processSample (0.0, 1))) << mode << " " << n << " " << i;
            }
        }
        for (std::size_t k = 0; k < 6; ++k)
        {
            // Matching x and y histories after all four lengths shows that each block call left
            // its state exactly where the per-sample run did.
            EXPECT_EQ (block.channel[1].x[k], reference.channel[1].x[k]);
            EXPECT_EQ (block.channel[1].y[k], reference.channel[1].y[k]);
        }
    }
}

TEST (AntiAliasBlock, DownsampleEqualsPerSampleRun)
{
    auto block = designed (88200.0f, 2), reference = block;
    for (int n : { 1, 3, 128 })
    {
        const auto in = signal (2 * n, 0.5 * n);
        std::vector<float> out (static_cast<std::size_t> (n));
        block.downsample2x (in.data(), out.data(), n, 0);
        for (int i = 0; i < n; ++i)
        {
            // Both inputs of a pair go through the reference, but only the first output is kept,
            // just as downsample2x keeps one of each two.
            const double kept = reference.processSample (in[static_cast<std::size_t> (2 * i)]);
            reference.processSample (in[static_cast<std::size_t> (2 * i + 1)]);
            ASSERT_EQ (out[static_cast<std::size_t> (i)], static_cast<float> (kept)) << n << " " << i;
        }
    }
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ (block.channel[0].y[k], reference.channel[0].y[k]);
}
