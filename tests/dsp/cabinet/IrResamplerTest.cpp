// Rate conversion of impulse responses: output length, the filter-once copy at equal rates, tones
// that keep frequency and level across conversions, and the low-pass ahead of downsampling.
#include "cabinet/IrResampler.h"
#include "TestSignals.h"
#include "elements/AntiAliasFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{
using sarvane::IrResampler;

std::vector<double> sineAt (int length, double frequency, double rate)
{
    std::vector<double> v (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
        v[static_cast<std::size_t> (n)] = std::sin (2.0 * std::numbers::pi * frequency * n / rate);
    return v;
}

struct SineFit
{
    double amplitude = 0.0;
    double residualRms = 0.0;
};

/** Least-squares fit of a sine of `frequency` to values[start …] over whole periods. */
SineFit fitSine (const std::vector<double>& values, double frequency, double rate, int start)
{
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const int available = static_cast<int> (values.size()) - start;
    const int length = static_cast<int> (std::round (std::floor (available * frequency / rate) * rate / frequency));
    double a = 0.0, b = 0.0;
    for (int n = start; n < start + length; ++n)
    {
        a += values[static_cast<std::size_t> (n)] * std::sin (w * n);
        b += values[static_cast<std::size_t> (n)] * std::cos (w * n);
    }
    a *= 2.0 / length;
    b *= 2.0 / length;
    double residual = 0.0;
    for (int n = start; n < start + length; ++n)
    {
        const double e = values[static_cast<std::size_t> (n)] - (a * std::sin (w * n) + b * std::cos (w * n));
        residual += e * e;
    }
    return { std::hypot (a, b), std::sqrt (residual / length) };
}

/** The oversampling low-pass's gain at `frequency` when it runs at `rate`. */
double lowPassGain (double frequency, double rate)
{
    sarvane::AntiAliasFilter filter;
    filter.sampleRate = static_cast<float> (rate);
    filter.update();
    filter.reset();
    const auto input = sineAt (40000, frequency, rate);
    std::vector<double> out;
    for (double x : input)
        out.push_back (filter.processSample (x));
    return fitSine (out, frequency, rate, 10000).amplitude;
}

TEST (IrResampler, OutputLengthFollowsTheRateRatio)
{
    struct Case
    {
        std::size_t inLen;
        double from, to;
        std::size_t maxOutput, expected;
    };
    const Case cases[] = {
        { 1000, 48000.0, 44100.0, 8192, 918 },  // ⌊1000 · 44100 / 48000⌋
        { 1000, 44100.0, 96000.0, 8192, 2176 }, // ⌊2176.87⌋
        { 1000, 48000.0, 48000.0, 8192, 1000 },
        { 1000, 44100.0, 96000.0, 500, 500 },
        { 5, 1.0, 96000.0, 8192, 8192 }, // an extreme ratio stops at what is asked for
        { 3, 2.0e9, 44100.0, 8192, 0 },
        { 0, 48000.0, 44100.0, 8192, 0 },
    };
    for (const auto& c : cases)
    {
        const std::vector<double> input (c.inLen, 0.5);
        IrResampler resampler (input, c.from, c.to, c.maxOutput);
        EXPECT_EQ (resampler.outputLength(), c.expected) << c.inLen << " values " << c.from << " → " << c.to;
        EXPECT_EQ (resampler.run().size(), c.expected);
    }
}

TEST (IrResampler, EqualRatesFilterOnceAndCopy)
{
    const auto input = sineAt (3000, 7000.0, 44100.0);
    sarvane::AntiAliasFilter filter;
    filter.sampleRate = 44100.0f;
    filter.update();
    filter.reset();
    auto out = IrResampler (input, 44100.0, 44100.0, 8192).run();
    ASSERT_EQ (out.size(), input.size());
    for (std::size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (out[n], filter.processSample (input[n])) << n;
}

TEST (IrResampler, TonesKeepTheirFrequencyAndLevel)
{
    struct Case
    {
        double from, to, frequency;
    };
    const Case cases[] = {
        { 48000.0, 44100.0, 1000.0 },
        { 96000.0, 44100.0, 5000.0 },
        { 44100.0, 96000.0, 1000.0 },
        { 44100.0, 48000.0, 3000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " → " << c.to << " at " << c.frequency << " Hz");
        const auto input = sineAt (20000, c.frequency, c.from);
        const auto out = IrResampler (input, c.from, c.to, 1 << 20).run();
        const auto fit = fitSine (out, c.frequency, c.to, 2000);
        EXPECT_NEAR (fit.amplitude, lowPassGain (c.frequency, std::max (c.from, c.to)), 1e-3);
        EXPECT_LT (fit.residualRms, 1e-3);
    }
}

TEST (IrResampler, DownsamplingRemovesWhatWouldAlias)
{
    // 30 kHz at 96 kHz would fold to 14.1 kHz at 44.1 kHz; the 20 kHz low-pass ahead of the
    // interpolation takes it down by more than 20 dB.
    const auto out = IrResampler (sineAt (20000, 30000.0, 96000.0), 96000.0, 44100.0, 1 << 20).run();
    EXPECT_LT (fitSine (out, 14100.0, 44100.0, 2000).amplitude, 0.1);
}

} // namespace

TEST (IrResampler, TheBeginningOfALongInputConvertsAsTheWholeInput)
{
    // Given its full length and only the values it reads, the conversion gives the whole input's
    // output value for value, down, up and at equal rates.
    const auto input = sineAt (200000, 997.0, 48000.0);
    for (const auto& [from, to] : { std::pair{ 48000.0, 44100.0 }, std::pair{ 192000.0, 44100.0 }, std::pair{ 22050.0, 96000.0 }, std::pair{ 48000.0, 48000.0 } })
    {
        SCOPED_TRACE (std::to_string (from) + " to " + std::to_string (to));
        const auto needed = IrResampler::inputNeeded (input.size(), from, to, 8192);
        EXPECT_LT (needed, 40000u);
        const std::vector<double> beginning (input.begin(), input.begin() + static_cast<std::ptrdiff_t> (needed));
        EXPECT_EQ (IrResampler (beginning, input.size(), from, to, 8192).run(), IrResampler (input, from, to, 8192).run());
    }
    // A short input is read whole.
    EXPECT_EQ (IrResampler::inputNeeded (100, 48000.0, 44100.0, 8192), 100u);
}
