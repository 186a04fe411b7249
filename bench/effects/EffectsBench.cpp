// Speed of the effect blocks, as the processor runs them: stereo (the spring also mono), 128-sample blocks. Each benchmark
// iteration processes one second of audio, so the counter cpu_s_per_audio_s is the CPU time per
// second of audio (the real-time load of one instance) and x_realtime its inverse.
#include "effects/NoiseGate2.h"
#include "effects/SarvaneLimiter.h"
#include "effects/Spring.h"
#include "effects/Tremolo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr int blockSize = 128;

/** One second of a guitar-like stereo signal: plucked notes decaying into a faint noise floor,
    plus a bright partial, at a peak level of about `peak`. */
struct TestSignal
{
    std::vector<float> left, right;

    TestSignal (float rateHz, float peak)
    {
        const auto n = static_cast<std::size_t> (rateHz);
        left.resize (n);
        right.resize (n);
        std::uint32_t seed = 12345;
        const double notesPerSecond = 4.0;
        for (std::size_t k = 0; k < n; ++k)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noiseFloor = 0.001 * (static_cast<double> (seed >> 8) / 8388608.0 - 1.0);
            const double t = static_cast<double> (k) / rateHz;
            const double sinceNote = std::fmod (t, 1.0 / notesPerSecond);
            const double envelope = std::exp (-sinceNote * 12.0);
            const double tone = std::sin (2.0 * std::numbers::pi * 196.0 * t) + 0.4 * std::sin (2.0 * std::numbers::pi * 1176.0 * t);
            left[k] = static_cast<float> (peak * envelope * tone / 1.4 + noiseFloor);
            right[k] = static_cast<float> (peak * envelope * std::sin (2.0 * std::numbers::pi * 247.0 * t + 0.3) + noiseFloor);
        }
    }
};

/** Runs `process(left, right, count)` over one second of `signal` in blocks, copying each block in
    first so that every pass sees the same input. */
template <typename Process>
void runSeconds (benchmark::State& state, const TestSignal& signal, Process&& process)
{
    const auto total = signal.left.size();
    float left[blockSize], right[blockSize];
    for ([[maybe_unused]] auto _ : state)
    {
        for (std::size_t start = 0; start + blockSize <= total; start += blockSize)
        {
            std::memcpy (left, signal.left.data() + start, sizeof (left));
            std::memcpy (right, signal.right.data() + start, sizeof (right));
            process (left, right, blockSize);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }
    const double secondsPerPass = static_cast<double> (total - total % blockSize) / static_cast<double> (total);
    const double audioSeconds = secondsPerPass * static_cast<double> (state.iterations());
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void NoiseGate (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    sarvane::NoiseGate2 gate;
    gate.setSampleRate (rate);
    gate.reset();
    gate.setParameter (0, 1.0f);
    gate.setParameter (1, 0.3f); // threshold 0.027: opens on each note, closes in its tail
    gate.setParameter (2, 0.1f);
    gate.setParameter (3, 0.2f);
    gate.update();
    const TestSignal signal (rate, 0.5f);
    runSeconds (state, signal, [&] (float* l, float* r, int n)
                { gate.processStereo (l, r, n); });
}

void TremoloLocked (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    sarvane::Tremolo tremolo;
    tremolo.setSampleRate (rate);
    tremolo.reset();
    tremolo.setOn (1.0f);
    tremolo.setSync (1.0f);
    tremolo.setSpeed (0.4f);
    tremolo.setDepth (0.7f);
    const TestSignal signal (rate, 0.5f);
    runSeconds (state, signal, [&] (float* l, float* r, int n)
                { tremolo.processStereo (l, r, n); });
}

/** Limiting a signal that peaks at about +8 dBFS. */
void Limiter (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    sarvane::SarvaneLimiter limiter;
    limiter.setSampleRate (rate);
    limiter.reset();
    limiter.applyOnControl (1.0f);
    const TestSignal signal (rate, 2.5f);
    runSeconds (state, signal, [&] (float* l, float* r, int n)
                { limiter.processStereo (l, r, n); });
}

/** The window maximum's worst case: a level that only falls, so the held maximum leaves the window
    on every sample and the window is rescanned each time. */
void LimiterFallingLevel (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    sarvane::SarvaneLimiter limiter;
    limiter.setSampleRate (rate);
    limiter.reset();
    limiter.applyOnControl (1.0f);
    TestSignal signal (rate, 1.0f);
    for (std::size_t k = 0; k < signal.left.size(); ++k)
        signal.left[k] = signal.right[k] = 4.0f * std::exp (-static_cast<float> (k) / rate);
    runSeconds (state, signal, [&] (float* l, float* r, int n)
                { limiter.processStereo (l, r, n); });
}
/** The spring reverb switched on at a wet level of 0.5, as the processor prepares it. */
std::unique_ptr<sarvane::Spring> preparedSpring (float rate)
{
    auto spring = std::make_unique<sarvane::Spring>();
    spring->setSampleRate (rate);
    spring->reset();
    spring->setOn (1.0f);
    spring->setAmount (0.5f);
    return spring;
}

void SpringStereo (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    auto spring = preparedSpring (rate);
    const TestSignal signal (rate, 0.5f);
    runSeconds (state, signal, [&] (float* l, float* r, int n)
                { spring->processStereo (l, r, n); });
}

void SpringMono (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    auto spring = preparedSpring (rate);
    const TestSignal signal (rate, 0.5f);
    runSeconds (state, signal, [&] (float* l, float*, int n)
                { spring->processMono (l, n); });
}
} // namespace

BENCHMARK (NoiseGate)->Arg (48000)->Unit (benchmark::kMillisecond);
BENCHMARK (TremoloLocked)->Arg (48000)->Unit (benchmark::kMillisecond);
BENCHMARK (Limiter)->Arg (44100)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (SpringStereo)->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
BENCHMARK (SpringMono)->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
BENCHMARK (LimiterFallingLevel)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
