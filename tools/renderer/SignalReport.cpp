/*
 * Measures the level figures of rendered audio and how far a periodic signal strays from its
 * harmonics. measureSignal scans every channel once for peak, sum of squares and clipped count,
 * and passes each channel through a SoxrStream at four times the rate to find its true peak.
 * reportText formats those figures as one line. nonHarmonicEnergyDb windows a power-of-two slice,
 * transforms it with FFTReal and sums the power lying away from every harmonic.
 */
#include "SignalReport.h"

#include "SoxrStream.h"

#include <cabinet/FFTReal.h>

#include <cmath>
#include <vector>

namespace sarvane
{
namespace
{
constexpr int truePeakFactor = 4;
constexpr int harmonicHalfWidth = 5;

// A zero ratio gives minus infinity, which decibelText prints as "-inf".
double decibels (double ratio) { return ratio > 0.0 ? 20.0 * std::log10 (ratio) : -std::numeric_limits<double>::infinity(); }

juce::String decibelText (double ratio)
{
    const double db = decibels (ratio);
    return std::isfinite (db) ? juce::String (db, 2) : juce::String ("-inf");
}

double largestMagnitude (const std::vector<float>& lane)
{
    double largest = 0.0;
    for (const float x : lane)
        largest = std::max (largest, static_cast<double> (std::abs (x)));
    return largest;
}
} // namespace

SignalReport measureSignal (const juce::AudioBuffer<float>& audio, double rate)
{
    SignalReport report;
    double sumOfSquares = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const float* x = audio.getReadPointer (ch);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double magnitude = std::abs (static_cast<double> (x[i]));
            report.peak = std::max (report.peak, magnitude);
            sumOfSquares += magnitude * magnitude;
            // Exactly 1.0 counts as clipped too.
            if (magnitude >= 1.0)
                ++report.clipped;
        }

        // Each channel gets a new converter, so no filter state carries over between channels.
        SoxrStream up (rate, rate * truePeakFactor, 1);
        ChannelStore converted;
        up.process ({ x, nullptr }, static_cast<std::size_t> (audio.getNumSamples()), converted);
        // Flushing drains the filter's tail, so peaks near the last samples are measured too.
        up.flush (converted);
        report.truePeak = std::max (report.truePeak, largestMagnitude (converted[0]));
    }
    // The converted signal passes through the samples themselves only to within the filter's
    // ripple: the true peak is never taken below the sample peak.
    report.truePeak = std::max (report.truePeak, report.peak);
    const auto count = static_cast<double> (audio.getNumChannels()) * audio.getNumSamples();
    // An empty buffer gives an RMS of 0 instead of dividing by zero.
    report.rms = count > 0.0 ? std::sqrt (sumOfSquares / count) : 0.0;
    return report;
}

juce::String reportText (const SignalReport& report)
{
    return "peak " + decibelText (report.peak) + " dBFS, true peak " + decibelText (report.truePeak) + " dBFS, RMS " + decibelText (report.rms) + " dBFS, " + juce::String (report.clipped) + " clipped samples";
}

double nonHarmonicEnergyDb (const float* samples, int count, double rate, double fundamental, double low, double high)
{
    // The size is the largest power of two that fits, never below 4096: a count of 10000 gives
    // 8192. Since samples[0..n) is read, count must be at least 4096.
    int n = 4096;
    while (n * 2 <= count)
        n *= 2;

    std::vector<double> windowed (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * i / n;
        const double w = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase) - 0.01168 * std::cos (3.0 * phase);
        windowed[static_cast<std::size_t> (i)] = w * samples[i];
    }
    std::vector<double> spectrum (static_cast<std::size_t> (n));
    FFTReal fft (n);
    fft.forward (windowed.data(), spectrum.data());

    // Bin m's real part sits at index m and its imaginary part at n/2 + m. Bins 0 and n/2 have
    // only a real part.
    const auto power = [&] (int m)
    {
        const auto k = static_cast<std::size_t> (m);
        if (m == 0 || m == n / 2)
            return spectrum[k] * spectrum[k];
        const double im = spectrum[static_cast<std::size_t> (n / 2 + m)];
        return spectrum[k] * spectrum[k] + im * im;
    };

    const double binWidth = rate / n;
    double total = 0.0;
    double stray = 0.0;
    for (int m = 0; m <= n / 2; ++m)
    {
        const double p = power (m);
        total += p;
        const double frequency = m * binWidth;
        if (frequency < low || frequency > high)
            continue;
        // With a 100 Hz fundamental, 249 Hz rounds to the 200 Hz harmonic. At 48 kHz with n =
        // 8192, a bin is about 5.86 Hz wide, so the harmonic band spans about ±29 Hz. The 49 Hz
        // gap is therefore stray.
        const double harmonic = std::max (1.0, std::round (frequency / fundamental)) * fundamental;
        if (std::abs (frequency - harmonic) > harmonicHalfWidth * binWidth)
            stray += p;
    }
    // The floors keep the logarithm finite for silence. The total also includes bins outside
    // low..high.
    return 10.0 * std::log10 (std::max (stray, 1e-300) / std::max (total, 1e-300));
}

} // namespace sarvane
