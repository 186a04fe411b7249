// The user impulse-response block: what a file turns into (truncation, window, channels, rate
// conversion), silence for everything it cannot use, and the running convolution of what it loaded.
#include "cabinet/IRLoader2.h"
#include "AllocationCounter.h"
#include "TestSignals.h"
#include "WavBytes.h"
#include "cabinet/IrResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using namespace sarvane::testing;
using sarvane::IRLoader2;
using Result = IRLoader2::LoadResult;

/** A loader at `rate` that has loaded `bytes` (written to a temporary file). */
struct LoadedIR
{
    // Set the rate and reset before setPath and update, so the file is loaded at the rate under
    // test; setPath must succeed, and it is update that turns the file into the prepared response.
    LoadedIR (const std::string& bytes, float rate, bool autoResample = false)
        : file (bytes)
    {
        loader.setSampleRate (rate);
        loader.reset();
        loader.setAutoResample (autoResample);
        EXPECT_TRUE (loader.setPath (file.path()));
        loader.update();
    }

    // Copies the prepared response of one channel into a vector, so tests can compare it whole or
    // index past the end of a short span.
    std::vector<double> kept (int channel) const
    {
        const auto ir = loader.preparedIR (channel);
        return { ir.begin(), ir.end() };
    }

    // Declared before loader, so the temporary file is initialised first and is already in place
    // when the constructor body passes its path to setPath.
    TempFile file;
    IRLoader2 loader;
};

/** Index of the last non-zero value, or −1. */
int lastNonZero (const std::vector<double>& v)
{
    // Scans from the end, so an empty or all-zero vector gives −1 and a response that reaches its
    // last slot gives size − 1.
    for (int j = static_cast<int> (v.size()) - 1; j >= 0; --j)
        if (v[static_cast<std::size_t> (j)] != 0.0)
            return j;
    return -1;
}

/** The Hamming window of length 2(count − peak) − 1 centred on the peak, written out. */
double hammingAfterPeak (int j, int count, int peak)
{
    // Worked example with count 600 and peak 3: length is 1193. At j = 3 the cosine argument is π,
    // giving 0.54 + 0.46 = 1. At j = 599 it is 2π, giving 0.08, which is the value the window
    // reaches at the last kept sample.
    const double length = 2.0 * (count - peak) - 1.0;
    return 0.54 - 0.46 * std::cos (2.0 * std::numbers::pi * (j - peak + (length - 1.0) / 2.0) / (length - 1.0));
}

TEST (IRLoader2, AUnitImpulseFilePassesTheSignalAtTheEngineGain)
{
    // A full-scale 16-bit sample becomes exactly 1.0, so the one kept tap is 1.0 and every later
    // tap is zero.
    std::vector<int> values (100, 0);
    values[0] = 32767;
    LoadedIR ir (wavBytes (WavHeader(), pcm16 (values)), 48000.0f);
    EXPECT_EQ (ir.loader.lastLoad(), Result::loaded);
    // A mono file still fills both prepared channels, as the loop below checks.
    EXPECT_EQ (ir.loader.getIrChannels(), 1);
    for (int ch : { 0, 1 })
    {
        const auto kept = ir.kept (ch);
        EXPECT_EQ (kept[0], 1.0);
        EXPECT_EQ (lastNonZero (kept), 0);
    }

    auto left = noise (1000, 0.5f);
    auto right = noise (1000, 0.5f, 7);
    const auto dryLeft = left, dryRight = right;
    // With a unit impulse as the response, the convolution leaves only the engine gain of 0.2 on
    // each channel's own input.
    ir.loader.processStereo (left.data(), right.data(), 1000);
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        ASSERT_FLOAT_EQ (left[n], 0.2f * dryLeft[n]) << n;
        ASSERT_FLOAT_EQ (right[n], 0.2f * dryRight[n]) << n;
    }
}

TEST (IRLoader2, ClearSignalForgetsWhatItHeardAndKeepsTheResponse)
{
    // A long decaying response, so the history of the noise would ring on for thousands of samples.
    std::vector<float> values (4000);
    for (std::size_t j = 0; j < values.size(); ++j)
        values[j] = std::exp (-0.001f * static_cast<float> (j));
    LoadedIR ir (wavBytes (WavHeader().tag (3).bits (32), float32 (values)), 44100.0f);
    // Noise through the long response leaves a tail in the convolution state that would still
    // sound in the impulse block without clearSignal.
    auto signal = noise (3000, 0.5f);
    ir.loader.processMono (signal.data(), 3000);

    ir.loader.clearSignal();
    std::vector<float> impulse (2000, 0.0f);
    impulse[0] = 1.0f;
    // After clearSignal only the impulse contributes, so the output is 0.2 × the kept response
    // sample for sample, and the response survives the clear.
    ir.loader.processMono (impulse.data(), 2000);
    for (std::size_t n = 0; n < impulse.size(); ++n)
        ASSERT_NEAR (impulse[n], 0.2 * ir.kept (0)[n], 1e-7) << n;
}

TEST (IRLoader2, TheWindowFallsFromThePeakToTheLastKeptValue)
{
    // The first of two equal largest magnitudes is the peak.
    std::vector<float> values (600, 0.25f);
    // −0.5 at index 3 and 0.5 at index 9 have equal magnitude, so the peak taken is index 3, the
    // earlier one.
    values[3] = -0.5f;
    values[9] = 0.5f;
    LoadedIR ir (wavBytes (WavHeader().tag (3).bits (32), float32 (values)), 44100.0f);
    const auto kept = ir.kept (0);
    const int count = 600, peak = 3;
    EXPECT_DOUBLE_EQ (IRLoader2::window (peak, count, peak), 1.0);
    EXPECT_NEAR (IRLoader2::window (count - 1, count, peak), 0.08, 1e-12);
    // Samples before the peak are compared against the same window, so those values are scaled as
    // well, not only the tail.
    for (int j = 0; j < count; ++j)
        ASSERT_NEAR (kept[static_cast<std::size_t> (j)], values[static_cast<std::size_t> (j)] * hammingAfterPeak (j, count, peak), 1e-15) << j;
    EXPECT_EQ (lastNonZero (kept), count - 1);
    EXPECT_EQ (ir.kept (1), kept);

    // In a stereo file the peak of either channel counts: here the right channel's, at frame 5.
    std::vector<float> frames;
    for (int j = 0; j < 50; ++j)
    {
        frames.push_back (0.1f);
        frames.push_back (j == 5 ? -0.9f : 0.2f);
    }
    LoadedIR stereo (wavBytes (WavHeader().tag (3).bits (32).channels (2), float32 (frames)), 44100.0f);
    // The peak frame is scaled by 1, so −0.9f comes back exactly as its double value.
    EXPECT_EQ (stereo.kept (1)[5], static_cast<double> (-0.9f));
    // The left channel has no peak of its own but uses frame 5 from the right, so its last frame
    // of 49 falls to 0.1 × 0.08.
    EXPECT_NEAR (stereo.kept (0)[49], 0.1f * 0.08, 1e-9);
    EXPECT_NEAR (stereo.kept (0)[0], 0.1f * hammingAfterPeak (0, 50, 5), 1e-9);
}

TEST (IRLoader2, ThePeakAtTheLastKeptValueLeavesTheValuesAsTheyAre)
{
    struct Case
    {
        const char* name;
        std::vector<float> values;
    };
    // Three inputs on which the window has nothing to do: the peak is already the last value,
    // there is only one value, or all values are zero.
    const Case cases[] = {
        { "peak last", { 0.1f, -0.2f, 0.3f, 0.9f } },
        { "one value", { -0.7f } },
        { "all zero", { 0.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoadedIR ir (wavBytes (WavHeader().tag (3).bits (32), float32 (c.values)), 44100.0f);
        const auto kept = ir.kept (0);
        for (std::size_t j = 0; j < c.values.size(); ++j)
            EXPECT_EQ (kept[j], static_cast<double> (c.values[j]));
    }
    // A single-value response with its peak at 0 has a window of exactly 1.
    EXPECT_EQ (IRLoader2::window (0, 1, 0), 1.0);
}

TEST (IRLoader2, MonoFillsBothChannelsAndStereoKeepsThemApart)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        LoadedIR mono (wavBytes (WavHeader(), pcm16 ({ 32767, 16384 })), rate);
        EXPECT_EQ (mono.loader.getIrChannels(), 1);
        EXPECT_EQ (mono.kept (0), mono.kept (1));

        // Frames (0.5, 0) and (0, −1): the peak is the last frame, so the window keeps both.
        LoadedIR stereo (wavBytes (WavHeader().channels (2), pcm16 ({ 16384, 0, 0, -32768 })), rate);
        EXPECT_EQ (stereo.loader.getIrChannels(), 2);
        // 16384 is scaled by 1/32767, while −32768 reads as exactly −1.0 two lines below.
        EXPECT_EQ (stereo.kept (0)[0], 16384.0 / 32767.0);
        EXPECT_EQ (stereo.kept (0)[1], 0.0);
        EXPECT_EQ (stereo.kept (1)[0], 0.0);
        EXPECT_EQ (stereo.kept (1)[1], -1.0);

        // The audio thread learns the channel count with the response it takes.
        EXPECT_EQ (stereo.loader.channelsInUse(), 1);
        stereo.loader.takeBuild();
        EXPECT_EQ (stereo.loader.channelsInUse(), 2);
        std::vector<float> left (8, 0.0f), right (8, 0.0f);
        left[0] = right[0] = 1.0f;
        stereo.loader.processStereo (left.data(), right.data(), 8);
        // After the hand-off, each output channel carries only its own response: left gets 0.2 ×
        // 0.5 at sample 0, right gets −0.2 at sample 1.
        EXPECT_FLOAT_EQ (left[0], 0.2f * 16384.0f / 32767.0f);
        EXPECT_FLOAT_EQ (left[1], 0.0f);
        EXPECT_FLOAT_EQ (right[0], 0.0f);
        EXPECT_FLOAT_EQ (right[1], -0.2f);
    }
}

TEST (IRLoader2, KeepsTheTapsOfTheRate)
{
    // The sample at index 0 is the only full-scale value, so it is the peak and the window runs
    // from it to the cut, over a plateau of 0.5.
    std::vector<int> values (10000, 16384);
    values[0] = 32767;
    const auto bytes = wavBytes (WavHeader(), pcm16 (values));
    // The tap limit switches at 68 kHz: 67999 Hz keeps 4096 taps and 68000 Hz keeps 8192.
    for (const auto& [rate, taps] : { std::pair{ 44100.0f, 4096 }, std::pair{ 67999.0f, 4096 }, std::pair{ 68000.0f, 8192 }, std::pair{ 96000.0f, 8192 } })
    {
        SCOPED_TRACE (rate);
        LoadedIR ir (bytes, rate);
        EXPECT_EQ (ir.loader.getMaxTaps(), taps);
        const auto kept = ir.kept (0);
        EXPECT_EQ (lastNonZero (kept), taps - 1);
        // The last kept tap is the plateau of 16384/32767 times the window's floor of 0.08.
        EXPECT_NEAR (kept[static_cast<std::size_t> (taps - 1)], 0.08 * 16384.0 / 32767.0, 1e-12);
    }
}

TEST (IRLoader2, ResamplesAFileAtAnotherRateOnlyWhenAsked)
{
    // 2000 values at 48 kHz, loaded at 44.1 kHz: ⌊2000 · 44100 / 48000⌋ = 1837 values resampled,
    // 2000 as they stand.
    std::vector<int> values (2000, 8192);
    values[0] = 32767;
    const auto bytes = wavBytes (WavHeader().rate (48000), pcm16 (values));

    // With autoResample on, the 48 kHz file is converted to 44.1 kHz, so the last non-zero index
    // is 1837 − 1 = 1836.
    LoadedIR resampled (bytes, 44100.0f, true);
    const auto kept = resampled.kept (0);
    EXPECT_EQ (lastNonZero (kept), 1836);
    // Inside, the plateau at 0.25 under the window (whose peak the low-pass may have moved).
    const std::vector<double> plain (values.begin(), values.end());
    const auto converted = sarvane::IrResampler (plain, 48000.0, 44100.0, 4096).run();
    // The peak is found in an independent conversion of the same values, because the filtered
    // result need not peak at index 0.
    const auto peak = static_cast<int> (std::max_element (converted.begin(), converted.end(), [] (double a, double b)
                                                          { return std::abs (a) < std::abs (b); }) -
                                        converted.begin());
    for (int j : { 200, 900, 1800 })
        EXPECT_NEAR (kept[static_cast<std::size_t> (j)], 8192.0 / 32767.0 * IRLoader2::window (j, 1837, peak), 1e-3) << j;

    // With autoResample off, the file's 2000 values are kept at their own rate, windowed from the
    // peak at index 0.
    LoadedIR asTheyStand (bytes, 44100.0f, false);
    const auto raw = asTheyStand.kept (0);
    EXPECT_EQ (lastNonZero (raw), 1999);
    for (int j : { 0, 1, 1000, 1999 })
        EXPECT_DOUBLE_EQ (raw[static_cast<std::size_t> (j)], values[static_cast<std::size_t> (j)] / 32767.0 * IRLoader2::window (j, 2000, 0));
}

TEST (IRLoader2, ALongFileGivesTheResponseOfItsBeginningAndOnlyThatIsRead)
{
    // 2^21 values (16 MiB as doubles) against the same file cut a little past what the response
    // needs: the same response bit for bit, as taken, converted down or converted up, mono and
    // stereo; and no allocation near the file's size while loading.
    constexpr std::size_t longValues = std::size_t{ 1 } << 21;
    std::vector<int> values (longValues);
    // A decaying sine that is still non-zero well past any tap limit, so the cut file and the
    // whole file share every value the response can use.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int> (30000.0 * std::exp (-0.00025 * static_cast<double> (i)) * std::sin (0.37 * static_cast<double> (i)));
    struct Case
    {
        int channels;
        int fileRate;
        float rate;
        bool autoResample;
    };
    const Case cases[] = { { 1, 48000, 48000.0f, false }, { 2, 44100, 96000.0f, false }, { 1, 96000, 44100.0f, true }, { 2, 48000, 44100.0f, true }, { 1, 22050, 48000.0f, true }, { 2, 44100, 96000.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.channels) + " channels, " + std::to_string (c.fileRate) + " Hz at " + std::to_string (c.rate) + (c.autoResample ? " converted" : ""));
        const auto header = WavHeader().channels (static_cast<std::uint16_t> (c.channels)).rate (static_cast<std::uint32_t> (c.fileRate));
        const int taps = c.rate < 68000.0f ? 4096 : 8192;
        // When converting, each output tap consumes fileRate / rate input frames; otherwise one.
        const double framesPerTap = c.autoResample ? static_cast<double> (c.fileRate) / c.rate : 1.0;
        // Worked example for 96 kHz converted to 44.1 kHz: 4096 × 96000 / 44100 ≈ 8916.5, which
        // rounds up to 8917, plus 8 gives 8925 frames.
        const auto framesNeeded = static_cast<std::size_t> (std::ceil (taps * framesPerTap)) + 8;
        // Values are interleaved, so the cut holds framesNeeded × channels of them.
        const std::vector<int> cut (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (framesNeeded * static_cast<std::size_t> (c.channels)));

        const TempFile longFile (wavBytes (header, pcm16 (values)));
        IRLoader2 whole;
        whole.setSampleRate (c.rate);
        whole.reset();
        whole.setAutoResample (c.autoResample);
        ASSERT_TRUE (whole.setPath (longFile.path()));
        (void)takeLargestAllocationOnThisThread();
        whole.update();
        const auto largest = takeLargestAllocationOnThisThread();
        // The whole file as doubles is 16 MiB, so a largest block under 1 MiB means the loader
        // never held it all at once.
        EXPECT_LT (largest, std::size_t{ 1 } << 20) << "bytes held at once";

        const LoadedIR beginning (wavBytes (header, pcm16 (cut)), c.rate, c.autoResample);
        ASSERT_EQ (whole.lastLoad(), Result::loaded);
        EXPECT_EQ (whole.getIrChannels(), c.channels);
        for (int channel : { 0, 1 })
        {
            const auto kept = whole.preparedIR (channel);
            EXPECT_EQ (std::vector<double> (kept.begin(), kept.end()), beginning.kept (channel)) << channel;
            // Even the cut file fills every tap, so the comparison above is over full-length
            // responses.
            EXPECT_EQ (lastNonZero (beginning.kept (channel)), taps - 1) << channel;
        }
    }
}

TEST (IRLoader2, GivesSilenceForAFileItCannotUse)
{
    // An 8-bit file and one with format tag 0xFFFE are both rejected as unreadable, as is a file
    // cut to 36 bytes.
    const TempFile eightBit (wavBytes (WavHeader().bits (8), std::string (64, '\x7f')));
    const TempFile extensible (wavBytes (WavHeader().tag (0xFFFE), pcm16 ({ 32767, 1000 })));
    const TempFile noData (wavBytes (WavHeader(), pcm16 ({ 32767 })).substr (0, 36));
    const TempFile good (wavBytes (WavHeader(), pcm16 ({ 32767, 1000 })));
    struct Case
    {
        std::string path;
        Result expected;
    };
    const Case cases[] = {
        { "", Result::noPath },
        { "/nonexistent/ir.wav", Result::unreadable },
        { eightBit.path(), Result::unreadable },
        { extensible.path(), Result::unreadable },
        { noData.path(), Result::unreadable },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        IRLoader2 loader;
        loader.setSampleRate (48000.0f);
        loader.reset();
        // A good response first: the failed load must replace it with silence.
        ASSERT_TRUE (loader.setPath (good.path()));
        loader.update();
        ASSERT_TRUE (loader.setPath (c.path));
        loader.update();
        EXPECT_EQ (loader.lastLoad(), c.expected);
        // After any failure the loader falls back to one channel of zeros, and both outputs become
        // exactly 0.
        EXPECT_EQ (loader.getIrChannels(), 1);
        EXPECT_EQ (lastNonZero ({ loader.preparedIR (0).begin(), loader.preparedIR (0).end() }), -1);
        auto left = noise (512, 0.5f), right = noise (512, 0.5f, 3);
        loader.processStereo (left.data(), right.data(), 512);
        for (std::size_t n = 0; n < left.size(); ++n)
            ASSERT_TRUE (left[n] == 0.0f && right[n] == 0.0f) << n;
    }
}

TEST (IRLoader2, RefusesAPathThatDoesNotFit)
{
    IRLoader2 loader;
    // 259 characters is the longest accepted path; 260 characters, or a path with an embedded NUL,
    // is refused and leaves the stored path unchanged.
    const std::string longest (259, 'a');
    EXPECT_TRUE (loader.setPath (longest));
    EXPECT_EQ (loader.getPath(), longest);
    EXPECT_FALSE (loader.setPath (std::string (260, 'b')));
    EXPECT_FALSE (loader.setPath (std::string ("ir\0.wav", 7)));
    EXPECT_EQ (loader.getPath(), longest);
    EXPECT_STREQ (loader.getName(), "Sarvane IRLoader 2");
}

TEST (IRLoader2, ConvolvesLikeADirectConvolutionInAnyBlockSize)
{
    // A stereo response of 300 frames; noise through processStereo in blocks of 1, 7 and 129
    // samples against 0.2 × the direct convolution with what the loader kept.
    std::vector<float> frames;
    const auto l = noise (300, 0.8f, 11), r = noise (300, 0.8f, 12);
    for (std::size_t j = 0; j < 300; ++j)
    {
        frames.push_back (l[j] * std::exp (-0.01f * static_cast<float> (j)));
        frames.push_back (r[j] * std::exp (-0.02f * static_cast<float> (j)));
    }
    LoadedIR ir (wavBytes (WavHeader().tag (3).bits (32).channels (2), float32 (frames)), 48000.0f);
    const std::vector<double> irs[2] = { ir.kept (0), ir.kept (1) };
    const int length = 3000;
    const std::vector<float> inputs[2] = { noise (length, 0.5f, 21), noise (length, 0.5f, 22) };

    std::vector<float> out[2] = { inputs[0], inputs[1] };
    const int blockSizes[] = { 1, 7, 129 };
    const auto allocationsBefore = allocationsOnThisThread();
    // Block sizes cycle 1, 7, 129, and the last block is cut to whatever remains of the 3000
    // samples.
    for (int k = 0, start = 0; start < length; ++k)
    {
        const int block = std::min (blockSizes[k % 3], length - start);
        ir.loader.processStereo (out[0].data() + start, out[1].data() + start, block);
        start += block;
    }
    // The loop counts allocations on this thread, and processing blocks of any size must make
    // none.
    EXPECT_EQ (allocationsOnThisThread(), allocationsBefore);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < length; ++n)
        {
            double expected = 0.0;
            // The response has 300 frames, so sample n sums at most taps 0 … min(n, 299) of the
            // kept response.
            for (int m = 0; m <= std::min (n, 299); ++m)
                expected += irs[ch][static_cast<std::size_t> (m)] * inputs[ch][static_cast<std::size_t> (n - m)];
            ASSERT_NEAR (out[ch][static_cast<std::size_t> (n)], 0.2 * expected, 1e-6) << "channel " << ch << " sample " << n;
        }
}

} // namespace
