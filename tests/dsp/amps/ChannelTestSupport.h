#pragma once

// Shared by the channel and stage tests of the amplifier models: switching a channel in as the
// amplifier stage does, a guitar-like test signal, golden recordings, and measured stage responses.

#include "MeasureResponse.h"
#include "amps/AmpModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

/** A plucked chord: three decaying partials at 110, 220.5 and 331 Hz. */
inline std::vector<float> pluck (int length, double rate, double level = 0.6)
{
    std::vector<float> v (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double w = 2.0 * std::numbers::pi * t;
        v[static_cast<std::size_t> (n)] = static_cast<float> (level * std::exp (-t / 0.2) * (std::sin (w * 110.0) + 0.5 * std::sin (w * 220.5) + 0.25 * std::sin (w * 331.0)));
    }
    return v;
}

/** Measured gain of a linear stage at `hz`, from a fresh start of its present response. */
template <typename Stage>
double stageGainAt (Stage& stage, double hz, double rate)
{
    stage.reset();
    stage.update();
    return measure::measureGain ([&] (double x)
                                 { stage.process (x); return x; },
                                 hz, rate, 40000, 48000);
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
            EXPECT_NEAR (measure::toDb (g), c.db[i], 0.01) << what << " " << c.a << " " << c.b << " " << c.c << " " << c.d << " at " << responseHz[i] << " Hz";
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

//==============================================================================
/** Golden recordings: runs are written with SARVANE_REGENERATE_GOLDEN=1 (on purpose, after a
    deliberate change of sound) and compared with a tolerance otherwise. Every fourth sample is kept. */
class GoldenFile
{
public:
    static constexpr int stride = 4;

    explicit GoldenFile (std::string pathToUse)
        : path (std::move (pathToUse))
    {
    }

    static bool regenerating()
    {
        const char* regenerate = std::getenv ("SARVANE_REGENERATE_GOLDEN");
        return regenerate != nullptr && std::string (regenerate) == "1";
    }

    void write (const std::map<std::string, std::vector<float>>& runs) const
    {
        std::ofstream out (path);
        out.precision (9);
        for (const auto& [key, values] : runs)
        {
            out << "# " << key << "\n";
            for (std::size_t i = 0; i < values.size(); i += stride)
                out << values[i] << "\n";
        }
    }

    std::map<std::string, std::vector<float>> read() const
    {
        std::map<std::string, std::vector<float>> runs;
        std::ifstream in (path);
        std::string line, key;
        while (std::getline (in, line))
        {
            if (line.empty())
                continue;
            if (line[0] == '#')
                key = line.substr (2);
            else
                runs[key].push_back (std::stof (line));
        }
        return runs;
    }

    /** Regenerates on request; otherwise compares every run with its recording. */
    void check (const std::map<std::string, std::vector<float>>& runs) const
    {
        if (regenerating())
        {
            write (runs);
            GTEST_SKIP() << "golden recordings rewritten: " << path;
        }
        const auto golden = read();
        ASSERT_EQ (golden.size(), runs.size()) << "missing or unreadable " << path;
        for (const auto& [key, values] : runs)
        {
            const auto it = golden.find (key);
            ASSERT_NE (it, golden.end()) << key;
            ASSERT_EQ (it->second.size(), (values.size() + stride - 1) / stride) << key;
            float peak = 0.0f;
            for (std::size_t i = 0; i < it->second.size(); ++i)
            {
                const float v = values[i * stride], g = it->second[i];
                EXPECT_NEAR (v, g, 1e-5f + 1e-5f * std::abs (g)) << key << " sample " << i * stride;
                peak = std::max (peak, std::abs (v));
            }
            EXPECT_GT (peak, 0.01f) << key; // the recording is not silence
        }
    }

private:
    std::string path;
};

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
