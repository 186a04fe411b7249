// The zero-latency convolver against direct convolution: whole IRs in both modes, the delay of
// single taps at the joins of head and stages, the fixed output gain, silence after a reset, and
// a commit in the middle of a stage's block.
#include "cabinet/ChannelConvolver.h"
#include "cabinet/StereoConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using sarvane::ChannelConvolver;
using sarvane::StereoConvolver;

// Each IR built below has maxTaps taps.
constexpr int maxTaps = ChannelConvolver::maxTaps;

/** A decaying, sign-changing IR of 8192 taps (a different one for each `variant`). */
std::vector<double> testIR (int variant)
{
    std::vector<double> ir (maxTaps);
    // The IR decays as exp(−k/2500), down to about 0.038 at the last tap, under a chirped sine. A
    // variant above 0 shifts the phase and scales every seventh tap by 1 − 0.3 · variant (0.4 for
    // variant 2), so different variants give clearly different IRs.
    for (int k = 0; k < maxTaps; ++k)
        ir[static_cast<std::size_t> (k)] = std::exp (-k / 2500.0) * std::sin (0.37 * k + 0.0011 * k * k + variant) * (1.0 - 0.3 * variant * ((k % 7) == 0));
    return ir;
}

std::vector<double> testSignal (int length)
{
    std::vector<double> x (static_cast<std::size_t> (length));
    // A chirp plus a deterministic stepped term. (k · 7919) % 13 lies in 0 … 12, so the added
    // value lies in [−0.2, 0.169].
    for (int k = 0; k < length; ++k)
        x[static_cast<std::size_t> (k)] = std::sin (0.05 * k) * std::cos (0.0031 * k * k) + 0.2 * (((k * 7919) % 13) / 6.5 - 1.0);
    return x;
}

std::vector<double> unitTap (int position)
{
    std::vector<double> ir (maxTaps, 0.0);
    ir[static_cast<std::size_t> (position)] = 1.0;
    return ir;
}

// prepare must come before commit; the reference is returned so the call can be chained.
ChannelConvolver& committedChannel (ChannelConvolver& channel, const std::vector<double>& ir, bool shortMode)
{
    channel.prepare (ir, shortMode);
    channel.commit (shortMode);
    return channel;
}

class ChannelConvolverMode : public ::testing::TestWithParam<bool>
{
};

TEST_P (ChannelConvolverMode, MatchesDirectConvolutionOfTheModesTaps)
{
    const bool shortMode = GetParam();
    // The number of taps this mode applies. The direct sum below truncates the IR to that count.
    const int taps = ChannelConvolver::tapsForMode (shortMode);
    const auto ir = testIR (0); // 8192 taps: short mode must ignore the second half
    const auto x = testSignal (taps + 3000);
    ChannelConvolver channel;
    committedChannel (channel, ir, shortMode);
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        double expected = 0.0;
        // The condition m ≤ t treats the input before sample 0 as zero, as a freshly committed
        // convolver does.
        for (std::size_t m = 0; m < static_cast<std::size_t> (taps) && m <= t; ++m)
            expected += ir[m] * x[t - m];
        // Every output carries the fixed gain of 0.2. The 1e-12 tolerance allows for rounding
        // differences from direct summation.
        ASSERT_NEAR (channel.processSample (x[t], shortMode), 0.2 * expected, 1e-12) << "sample " << t;
    }
}

// With a single unit tap at delay 0, the output must be exactly 0.2 · x from the first sample,
// with no latency and no rounding.
TEST_P (ChannelConvolverMode, UnitTapAtZeroIsAGainOfOneFifthFromTheFirstSample)
{
    const bool shortMode = GetParam();
    const auto x = testSignal (5000);
    ChannelConvolver channel;
    committedChannel (channel, unitTap (0), shortMode);
    for (std::size_t t = 0; t < x.size(); ++t)
        ASSERT_EQ (channel.processSample (x[t], shortMode), 0.2 * x[t]) << "sample " << t;
}

// Two convolvers committed with the same IR must give float-equal output whatever the block
// splits.
TEST_P (ChannelConvolverMode, BlockProcessingIsSampleBySampleProcessingBitForBit)
{
    const bool shortMode = GetParam();
    const auto ir = testIR (1);
    const auto signal = testSignal (20000);
    std::vector<float> x (signal.begin(), signal.end());
    ChannelConvolver bySample, byBlock;
    committedChannel (bySample, ir, shortMode);
    committedChannel (byBlock, ir, shortMode);
    std::vector<float> blocks (x);
    std::size_t start = 0;
    // Each size is used up to three times, 18045 samples in all. The remaining 1955 are done in
    // one call below, so blocks cross the head and stage joins at many phases.
    for (int size : { 1, 17, 16, 300, 5, 256, 257, 1000, 4096, 64, 3 })
        for (int repeat = 0; repeat < 3 && start < x.size(); ++repeat)
        {
            const auto count = std::min (static_cast<std::size_t> (size), x.size() - start);
            byBlock.process (blocks.data() + start, static_cast<int> (count), shortMode);
            start += count;
        }
    byBlock.process (blocks.data() + start, static_cast<int> (x.size() - start), shortMode);
    for (std::size_t t = 0; t < x.size(); ++t)
        ASSERT_EQ (blocks[t], static_cast<float> (bySample.processSample (x[t], shortMode))) << "sample " << t;
}

INSTANTIATE_TEST_SUITE_P (Modes, ChannelConvolverMode, ::testing::Values (true, false), [] (const ::testing::TestParamInfo<bool>& mode)
                          { return mode.param ? "Short" : "Long"; });

struct TapCase
{
    bool shortMode;
    int tap;
    // Short mode is expected to drop taps 4096 and above, as the cases below show.
    bool heard; ///< whether the mode applies this tap
};

class SingleTap : public ::testing::TestWithParam<TapCase>
{
};

TEST_P (SingleTap, ArrivesExactlyItsPositionLateOrNotAtAll)
{
    const auto [shortMode, tap, heard] = GetParam();
    // An impulse at 37 does not fall on any stage's block boundary.
    constexpr int impulseAt = 37; // off the stages' block grid
    ChannelConvolver channel;
    committedChannel (channel, unitTap (tap), shortMode);
    // The run goes 1100 samples beyond the longest tap, so stray output after the tap would be
    // caught.
    for (int t = 0; t < impulseAt + maxTaps + 1100; ++t)
    {
        const double y = channel.processSample (t == impulseAt ? 1.0 : 0.0, shortMode);
        if (heard && t == impulseAt + tap)
            ASSERT_NEAR (y, 0.2, 1e-12);
        else
            ASSERT_NEAR (y, 0.0, 1e-12) << "sample " << t;
    }
}

// The tap pairs straddle 64 and 512 in short mode and 128 and 1024 in long mode. Taps from 4096 up
// must be silent in short mode.
INSTANTIATE_TEST_SUITE_P (HeadAndStageJoins, SingleTap,
                          ::testing::Values (TapCase{ true, 0, true }, TapCase{ true, 63, true }, TapCase{ true, 64, true }, TapCase{ true, 511, true },
                                             TapCase{ true, 512, true }, TapCase{ true, 4095, true }, TapCase{ true, 4096, false }, TapCase{ true, 8191, false },
                                             TapCase{ false, 0, true }, TapCase{ false, 127, true }, TapCase{ false, 128, true }, TapCase{ false, 1023, true },
                                             TapCase{ false, 1024, true }, TapCase{ false, 8191, true }));

struct HostCase
{
    double rate;
    int blockSize;
    bool mono;
};

class HostBlocks : public ::testing::TestWithParam<HostCase>
{
};

TEST_P (HostBlocks, ImpulseGivesOneFifthOfTheIR)
{
    const auto [rate, blockSize, mono] = GetParam();
    StereoConvolver convolver;
    convolver.setSampleRate (rate);
    convolver.reset();
    const auto leftIR = testIR (0), rightIR = testIR (1);
    // build must succeed for the comparison below to mean anything.
    ASSERT_TRUE (convolver.build (leftIR, rightIR));

    const int taps = convolver.tapsInUse();
    // 700 samples past the taps in use check that nothing follows the IR.
    const int total = taps + 700;
    std::vector<float> left (static_cast<std::size_t> (total), 0.0f), right (left);
    left[0] = right[0] = 1.0f;
    // The last block may be partial when blockSize does not divide total.
    for (int start = 0; start < total; start += blockSize)
    {
        const int count = std::min (blockSize, total - start);
        if (mono)
            convolver.processMono (left.data() + start, count);
        else
            convolver.processStereo (left.data() + start, right.data() + start, count);
    }
    for (int t = 0; t < total; ++t)
    {
        const auto k = static_cast<std::size_t> (t);
        // The buffers are float, so the tolerance is 1e-7 rather than 1e-12.
        ASSERT_NEAR (left[k], t < taps ? 0.2 * leftIR[k] : 0.0, 1e-7) << "left sample " << t;
        if (!mono)
        {
            ASSERT_NEAR (right[k], t < taps ? 0.2 * rightIR[k] : 0.0, 1e-7) << "right sample " << t;
        }
    }
}

// Stereo is tested at 48 and 96 kHz with block sizes from 1 to 4096; mono at 44.1 and 192 kHz.
INSTANTIATE_TEST_SUITE_P (Sizes, HostBlocks,
                          ::testing::Values (HostCase{ 48000, 1, false }, HostCase{ 48000, 17, false }, HostCase{ 48000, 64, false }, HostCase{ 48000, 500, false },
                                             HostCase{ 48000, 4096, false }, HostCase{ 96000, 1, false }, HostCase{ 96000, 17, false }, HostCase{ 96000, 64, false },
                                             HostCase{ 96000, 500, false }, HostCase{ 96000, 4096, false }, HostCase{ 44100, 17, true }, HostCase{ 192000, 500, true }));

TEST (StereoConvolver, ResetGivesSilenceUntilTheNextBuild)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        StereoConvolver convolver;
        convolver.setSampleRate (rate);
        convolver.reset();
        ASSERT_TRUE (convolver.build (testIR (0), testIR (1)));
        const auto signal = testSignal (3000);
        std::vector<float> left (signal.begin(), signal.end()), right (left);
        convolver.processStereo (left.data(), right.data(), 3000);
        // Confirms the convolver was producing output before the reset.
        ASSERT_NE (left[2999], 0.0f);

        // After a reset with no new build, five full passes must give exactly zero on both
        // channels.
        convolver.reset();
        for (int pass = 0; pass < 5; ++pass)
        {
            left.assign (signal.begin(), signal.end());
            right = left;
            convolver.processStereo (left.data(), right.data(), 3000);
            for (std::size_t k = 0; k < left.size(); ++k)
                ASSERT_TRUE (left[k] == 0.0f && right[k] == 0.0f) << "rate " << rate << " pass " << pass << " sample " << k;
        }

        // A new build restores output from the very first sample.
        ASSERT_TRUE (convolver.build (testIR (0), testIR (1)));
        left.assign (signal.begin(), signal.end());
        right = left;
        convolver.processStereo (left.data(), right.data(), 3000);
        EXPECT_NE (left[0], 0.0f);
        EXPECT_NE (right[0], 0.0f);
    }
}

class StageBlock : public ::testing::TestWithParam<int>
{
};

TEST_P (StageBlock, CommitHalfwayThroughABlockChangesNothingAlreadyInTheOutputRing)
{
    const int block = GetParam();
    const auto first = testIR (0), second = testIR (2);
    sarvane::ConvolutionStage kept (block), switched (block);
    for (auto* stage : { &kept, &switched })
    {
        stage->loadPartitions (first);
        stage->commit();
    }
    const auto x = testSignal (12 * block);
    std::size_t t = 0;
    // Both stages run identically for nine and a half blocks, so the commit falls in the middle of
    // block 9.
    for (; t < static_cast<std::size_t> (9 * block + block / 2); ++t)
        ASSERT_EQ (kept.processSample (x[t]), switched.processSample (x[t]));

    switched.loadPartitions (second);
    switched.commit();
    // A snapshot of the output ring at the moment of the commit; both rings must still be
    // identical.
    const auto ringBefore = std::vector<double> (kept.outputRingContents().begin(), kept.outputRingContents().end());
    ASSERT_TRUE (std::equal (ringBefore.begin(), ringBefore.end(), switched.outputRingContents().begin()));

    // The rest of this block is read from the ring as it was; the next transform uses the new spectra.
    for (; t < static_cast<std::size_t> (10 * block); ++t)
        ASSERT_EQ (kept.processSample (x[t]), switched.processSample (x[t])) << "sample " << t;
    // The first sample of block 10 comes from a transform made after the commit, so the two stages
    // must now differ.
    EXPECT_NE (kept.processSample (x[t]), switched.processSample (x[t]));
}

TEST_P (StageBlock, EachInputBlockIsConvolvedWithTheIRActiveWhenItCompletes)
{
    // Products already in the delay line keep the spectra they were made with, so the input
    // blocks completed before a commit go on through the old IR and the rest through the
    // new: output(t) = Σ_k x[k]·IR_k[t − k], taps B … 8B − 1, IR_k old for k before the block
    // the commit fell in.
    const int block = GetParam();
    const auto before = testIR (0), after = testIR (2);
    const auto x = testSignal (20 * block);
    // The commit falls halfway through block 10. Inputs from the start of block 10 onward complete
    // after the commit, so they use the new IR.
    const int commitAt = 10 * block + block / 2;
    const int firstNewInput = 10 * block;
    sarvane::ConvolutionStage stage (block);
    stage.loadPartitions (before);
    stage.commit();
    for (int t = 0; t < static_cast<int> (x.size()); ++t)
    {
        if (t == commitAt)
        {
            stage.loadPartitions (after);
            stage.commit();
        }
        double expected = 0.0;
        // The stage covers delays block … 8 · block − 1. With block = 64 that is taps 64 … 511,
        // which matches the short-mode joins used above.
        for (int d = block; d < 8 * block && d <= t; ++d)
            expected += (t - d < firstNewInput ? before : after)[static_cast<std::size_t> (d)] * x[static_cast<std::size_t> (t - d)];
        ASSERT_NEAR (stage.processSample (x[static_cast<std::size_t> (t)]), expected, 1e-12) << "sample " << t;
    }
}

// Block sizes from 64 to 1024, each giving a stage span of seven blocks.
INSTANTIATE_TEST_SUITE_P (Sizes, StageBlock, ::testing::Values (64, 128, 512, 1024));
} // namespace
