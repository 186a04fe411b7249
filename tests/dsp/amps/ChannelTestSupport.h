#pragma once

// Shared by the channel tests of the MV and BKVG models: switching a channel in as the amplifier
// stage does, a guitar-like test signal, golden recordings, and measured stage responses.

#include "MeasureResponse.h"
#include "amps/AmpModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace sarvane::testing
{

inline constexpr AmpControl allControls[] = { AmpControl::gain, AmpControl::low, AmpControl::mid, AmpControl::high, AmpControl::presence, AmpControl::master };

/** Prepares a channel as the amplifier stage does when switching it in. */
inline void switchIn (AmpModel& amp, float rate, float controlValue = 0.5f)
{
    amp.setSampleRate (rate);
    amp.reset();
    for (auto c : allControls)
        amp.setControl (c, controlValue);
    amp.active = true;
    amp.updateAll();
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

} // namespace sarvane::testing
