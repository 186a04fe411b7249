#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace sarvane
{

/** Level figures of a rendered file, over all its channels, as full-scale ratios (1 = 0 dBFS). */
struct SignalReport
{
    double peak = 0.0;       ///< largest |sample|
    double truePeak = 0.0;   ///< largest |sample| of the signal converted to four times the rate
    double rms = 0.0;        ///< root of the mean square of every sample (a full-scale sine: 0.707)
    juce::int64 clipped = 0; ///< samples with |x| ≥ 1, which an integer file cannot hold
};

/** Measures `audio`. The true peak comes from libsoxr's linear-phase conversion to four times
    the rate, flushed, so that the peaks between the samples at the end count too. */
SignalReport measureSignal (const juce::AudioBuffer<float>& audio, double rate);

/** The figures as one line: peak, true peak and RMS in dB (full scale), and the clipped count. */
juce::String reportText (const SignalReport& report);

/** How far a periodic signal strays from the harmonics of `fundamental`: the energy between
    `low` and `high` Hz that lies away from every harmonic, relative to the signal's whole energy,
    in dB. `samples` (at least 4096) is cut to a power of two and windowed (four-term
    Blackman-Harris, side lobes 92 dB down); each harmonic takes the bins within five of it. What
    is left is what aliasing folds between the harmonics, and noise. */
double nonHarmonicEnergyDb (const float* samples, int count, double rate, double fundamental, double low, double high);

} // namespace sarvane
