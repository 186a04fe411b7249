#pragma once

// Shared by the channel and stage tests of the amplifier models: switching a channel in as the
// amplifier stage does, control settings, measured stage responses and golden runs.

#include "GoldenFile.h"
#include "MeasureResponse.h"
#include "TestSignals.h"
#include "amps/AmpModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace sarvane::testing
{

inline constexpr AmpControl allControls[] = { AmpControl::gain, AmpControl::low, AmpControl::mid, AmpControl::high, AmpControl::presence, AmpControl::master };

/** Prepares a channel as the amplifier stage does when switching it in: reset, every control
    stored, active, updateAll (so each stage jumps straight to its settings). */
inline void switchIn (AmpModel& amp, float rate, float controlValue = 0.5f)
{
    amp.setSampleRate (rate);
    amp.reset();
    for (auto c : allControls)
        amp.storeControl (c, controlValue);
    amp.active = true;
    amp.updateAll();
}

/** Sets every control to its own value (0.11, 0.22, … 0.66 in allControls order) and returns the
    values, so that a test can check where each one arrived. */
inline std::array<float, 6> setEveryControlDistinctly (AmpModel& amp)
{
    const std::array<float, 6> values = { 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f };
    for (std::size_t i = 0; i < std::size (allControls); ++i)
        amp.setControl (allControls[i], values[i]);
    return values;
}

/** Runs `samples` samples of silence (glides advance as with audio). */
inline void runSilence (AmpModel& amp, int samples)
{
    std::vector<float> x (static_cast<std::size_t> (samples), 0.0f);
    amp.processMono (x.data(), samples);
}

/** Measured gain of a linear stage at `hz`, from a fresh start of its present response. */
template <typename Stage>
double stageGainAt (Stage& stage, double hz, double rate)
{
    stage.reset();
    stage.update();
    return measureGain ([&] (double x)
                        { stage.process (x); return x; },
                        hz, rate, 40000, 48000);
}

/** |H(jω)| of a stage's analog network at the analog frequency that the bilinear transform (no
    prewarping) maps `hz` to at `rate`: what the running digital filter must show at `hz`. */
template <typename Stage>
double analogGainAt (const Stage& stage, double hz, double rate)
{
    typename Stage::Coefficients p, q;
    stage.analogCoefficients (p, q);
    const std::complex<double> s (0.0, 2.0 * rate * std::tan (std::numbers::pi * hz / rate));
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    for (std::size_t k = 0; k < p.size(); ++k)
    {
        num += q[k] * power;
        den += p[k] * power;
        power *= s;
    }
    return std::abs (num / den);
}

/** Output after `samples` samples of a unit step, from a fresh start. */
template <typename Stage>
double settledStepResponse (Stage& stage, int samples)
{
    stage.reset();
    stage.update();
    double y = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        y = 1.0;
        stage.process (y);
    }
    return y;
}

/** Gains in dB at responseHz, responseRate, of a stage's network evaluated independently from its
    component values (analog H(jω) at the frequency the bilinear transform maps each test frequency
    to), for up to four control values a … d; silentDb where the network's numerator vanishes. */
struct ResponseCase
{
    float a, b, c, d;
    double db[6];
};

inline constexpr double responseRate = 48000.0;
inline constexpr double responseHz[] = { 30.0, 100.0, 300.0, 1000.0, 3000.0, 10000.0 };
inline constexpr double silentDb = -1000.0;

/** Measures the stage (its controls already set from `c`) at responseHz against `c` (0.01 dB). */
template <typename Stage>
void expectResponse (Stage& stage, const ResponseCase& c, const char* what)
{
    stage.setSampleRate (static_cast<float> (responseRate));
    for (std::size_t i = 0; i < std::size (responseHz); ++i)
    {
        const double g = stageGainAt (stage, responseHz[i], responseRate);
        if (c.db[i] == silentDb)
            EXPECT_EQ (g, 0.0) << what << " at " << responseHz[i] << " Hz";
        else
            EXPECT_NEAR (toDb (g), c.db[i], 0.01) << what << " " << c.a << " " << c.b << " " << c.c << " " << c.d << " at " << responseHz[i] << " Hz";
    }
}

/** Peak output of a stage fed uniform noise in [−0.5, 0.5) at `rate`, over 40 blocks of 4096
    samples with `setControls (stage, v, block)` (v = 0, ¼, ½, ¾, 1 in turn) and an update before
    each block: glides start while the filter runs. */
template <typename Stage, typename SetControls>
double peakUnderControlSweep (float rate, std::uint32_t seed, SetControls setControls)
{
    Stage stage;
    stage.setSampleRate (rate);
    stage.update();
    double peak = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        setControls (stage, static_cast<float> (block % 5) / 4.0f, block);
        stage.update();
        for (int n = 0; n < 4096; ++n)
        {
            seed = seed * 1664525u + 1013904223u;
            double x = static_cast<double> (seed >> 8) / 16777216.0 - 0.5;
            stage.process (x);
            peak = std::max (peak, std::abs (x));
        }
    }
    return peak;
}

/** A golden run: a plucked chord at `rate` through the switched-in channel (after `settle` samples
    of silence, to finish a first master glide), with `changes` made half-way through. */
template <typename Amp>
std::vector<float> goldenRun (float rate, std::initializer_list<std::pair<AmpControl, float>> changes, int settle = 0)
{
    constexpr int length = 2048;
    Amp amp;
    switchIn (amp, rate);
    if (settle > 0)
        runSilence (amp, settle);
    auto x = pluck (length, rate, 0.8);
    amp.processMono (x.data(), length / 2);
    for (const auto& [control, value] : changes)
        amp.setControl (control, value);
    amp.processMono (x.data() + length / 2, length / 2);
    return x;
}

} // namespace sarvane::testing
