// The hand-off of new IRs from a builder thread to the audio thread, run concurrently: every
// processed block must have used both channels of one complete build. Also meant to run under
// ThreadSanitizer (SARVANE_SANITIZE=thread).
#include "AllocationCounter.h"
#include "cabinet/StereoConvolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using sarvane::StereoConvolver;

constexpr int irLength = 4096; // short mode
constexpr int stride = 997;    // odd, so build k ↦ k·stride mod 4096 is one-to-one
constexpr int maxBuilds = irLength - 1;

/** Build k puts a single unit tap at position(k) on the left and one place further on the right,
    so a block's output shows which build each channel used, and a torn copy shows as two taps or
    none. */
int position (int build) { return (build * stride) % irLength; }

int buildAtPosition (int pos)
{
    for (int k = 1; k <= maxBuilds; ++k)
        if (position (k) == pos)
            return k;
    return -1;
}

/** Where the single 0.2 peak of a block lies, or −1 unless there is exactly one clean peak. */
int singlePeak (const std::vector<float>& block)
{
    int found = -1;
    for (std::size_t k = 0; k < block.size(); ++k)
    {
        const float y = block[k];
        if (std::abs (y) < 1e-4f)
            continue;
        if (found >= 0 || std::abs (y - 0.2f) > 1e-6f)
            return -1;
        found = static_cast<int> (k);
    }
    return found;
}

TEST (StereoConvolverHandOff, EveryBlockUsesBothChannelsOfOneCompleteBuild)
{
    StereoConvolver convolver;
    convolver.setSampleRate (48000.0);
    convolver.reset();

    std::atomic<bool> audioDone{ false };
    std::atomic<int> builds{ 0 };
    std::uint64_t builderAllocations = 0;

    std::thread builder ([&]
                         {
        std::vector<double> left (irLength, 0.0), right (irLength, 0.0);
        const auto before = sarvane::testing::allocationsOnThisThread();
        for (int k = 1; k <= maxBuilds && ! audioDone.load(); ++k)
        {
            std::fill (left.begin(), left.end(), 0.0);
            std::fill (right.begin(), right.end(), 0.0);
            left[static_cast<std::size_t> (position (k))] = 1.0;
            right[static_cast<std::size_t> ((position (k) + 1) % irLength)] = 1.0;
            while (! convolver.build (left, right))
                std::this_thread::yield(); // the audio thread is taking the previous build
            builds.store (k);
            // Every other build waits to be taken; the rest may be replaced before they are.
            while (k % 2 == 1 && convolver.buildPending() && ! audioDone.load())
                std::this_thread::yield();
        }
        builderAllocations = sarvane::testing::allocationsOnThisThread() - before; });

    constexpr int numBlocks = 300;
    std::vector<float> left (irLength), right (irLength);
    std::vector<int> leftPeaks, rightPeaks;
    leftPeaks.reserve (numBlocks);
    rightPeaks.reserve (numBlocks);
    std::uint64_t audioAllocations = 0;
    for (int block = 0; block < numBlocks; ++block)
    {
        // Every other block starts only once a build is waiting, so that many blocks take one.
        while (block % 2 == 0 && !convolver.buildPending() && builds.load() < maxBuilds)
            std::this_thread::yield();
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        left[0] = right[0] = 1.0f;
        const auto before = sarvane::testing::allocationsOnThisThread();
        convolver.processStereo (left.data(), right.data(), irLength);
        audioAllocations += sarvane::testing::allocationsOnThisThread() - before;
        leftPeaks.push_back (singlePeak (left));
        rightPeaks.push_back (singlePeak (right));
    }
    audioDone.store (true);
    builder.join();

    EXPECT_EQ (audioAllocations, 0u);
    EXPECT_EQ (builderAllocations, 0u);
    int lastBuild = 0;
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto b = static_cast<std::size_t> (block);
        ASSERT_GE (leftPeaks[b], 0) << "block " << block << ": left output is not one clean copy";
        ASSERT_EQ (rightPeaks[b], (leftPeaks[b] + 1) % irLength) << "block " << block << ": channels from different builds";
        const int build = buildAtPosition (leftPeaks[b]);
        ASSERT_GE (build, lastBuild) << "block " << block << ": an older build came back";
        ASSERT_LE (build, builds.load());
        lastBuild = build;
    }
    EXPECT_GE (lastBuild, numBlocks / 2); // each even block waited for a fresh build
}
} // namespace
