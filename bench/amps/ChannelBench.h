#pragma once

// Real-time factors of amplifier channels: CPU seconds per second of audio at a 48 kHz host rate,
// blocks of 128, mono and stereo, with the model at the host rate and at twice it ("hiq", with the
// oversampling filters' cost included). The "rtf" counter is the figure to quote. Shared by the
// channel benchmark sources, which register their channels with registerChannelBenchmarks.
#include "amps/AmpModel.h"
#include "elements/AntiAliasFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace sarvane::bench
{

constexpr double hostRate = 48000.0;
constexpr int blockSize = 128;

/** One second of repeated plucks, so the benchmark sees a realistic level and envelope. */
inline std::vector<float> guitarLikeInput()
{
    std::vector<float> v (static_cast<std::size_t> (hostRate));
    for (std::size_t n = 0; n < v.size(); ++n)
    {
        const double t = std::fmod (static_cast<double> (n) / hostRate, 0.25);
        const double w = 2.0 * std::numbers::pi * static_cast<double> (n) / hostRate;
        v[n] = static_cast<float> (0.5 * std::exp (-t / 0.1) * (std::sin (w * 82.4) + 0.5 * std::sin (w * 164.8) + 0.3 * std::sin (w * 247.2)));
    }
    return v;
}

template <typename Amp>
void prepare (Amp& amp, double modelRate)
{
    amp.setSampleRate (static_cast<float> (modelRate));
    amp.reset();
    for (auto c : { AmpControl::low, AmpControl::mid, AmpControl::high, AmpControl::presence, AmpControl::master })
        amp.setControl (c, 0.5f);
    amp.setControl (AmpControl::gain, 0.8f);
    amp.active = true;
    amp.updateAll();
}

inline void reportRealTimeFactor (benchmark::State& state)
{
    // Counter value × iterations / CPU time, inverted: CPU seconds per audio second.
    state.counters["rtf"] = benchmark::Counter (blockSize / hostRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Amp, bool stereo, bool hiq>
void channelBenchmark (benchmark::State& state)
{
    const auto input = guitarLikeInput();
    Amp amp;
    prepare (amp, hiq ? 2.0 * hostRate : hostRate);

    AntiAliasFilter up, down;
    for (auto* f : { &up, &down })
    {
        f->sampleRate = static_cast<float> (2.0 * hostRate);
        f->mode = 3;
        f->update();
    }

    std::vector<float> left (blockSize), right (blockSize), overLeft (2 * blockSize), overRight (2 * blockSize);
    std::size_t position = 0;
    for ([[maybe_unused]] auto _ : state)
    {
        std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (position), blockSize, left.begin());
        std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (position), blockSize, right.begin());
        position = (position + blockSize) % (input.size() - blockSize);

        if constexpr (hiq)
        {
            up.upsample2x (left.data(), overLeft.data(), blockSize, 0);
            if constexpr (stereo)
            {
                up.upsample2x (right.data(), overRight.data(), blockSize, 1);
                amp.processStereo (overLeft.data(), overRight.data(), 2 * blockSize);
                down.downsample2x (overRight.data(), right.data(), blockSize, 1);
            }
            else
            {
                amp.processMono (overLeft.data(), 2 * blockSize);
            }
            down.downsample2x (overLeft.data(), left.data(), blockSize, 0);
        }
        else if constexpr (stereo)
        {
            amp.processStereo (left.data(), right.data(), blockSize);
        }
        else
        {
            amp.processMono (left.data(), blockSize);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    reportRealTimeFactor (state);
}

/** Registers the four runs of a channel: "<name>/mono/48k", "<name>/stereo/48k",
    "<name>/mono/hiq96k" and "<name>/stereo/hiq96k". Returns true, for a static initialiser. */
template <typename Amp>
bool registerChannelBenchmarks (const std::string& name)
{
    benchmark::RegisterBenchmark ((name + "/mono/48k").c_str(), channelBenchmark<Amp, false, false>);
    benchmark::RegisterBenchmark ((name + "/stereo/48k").c_str(), channelBenchmark<Amp, true, false>);
    benchmark::RegisterBenchmark ((name + "/mono/hiq96k").c_str(), channelBenchmark<Amp, false, true>);
    benchmark::RegisterBenchmark ((name + "/stereo/hiq96k").c_str(), channelBenchmark<Amp, true, true>);
    return true;
}

} // namespace sarvane::bench
