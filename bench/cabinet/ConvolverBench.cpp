// Speed of the zero-latency convolver: one ChannelConvolver with a full IR (4096 taps in short mode
// at 48 kHz, 8192 taps in long mode at 96 kHz) in host blocks of 64, 128 and 256 samples.
//
// - Throughput: each iteration convolves one second of audio, so cpu_s_per_audio_s is the CPU time
//   per second of audio of one channel (its real-time load).
// - BlockTimes: the same run with every block timed, as shares of the block's real-time budget
//   (block length / rate): worst_cpu_share and p99_cpu_share from the thread's CPU clock (the
//   blocks that complete a second-stage block carry its transforms and set both), worst_wall_share
//   from the steady clock, which also counts any preemption on a busy machine.
// - BlockWithBuildTaken: a stereo owner's 64-sample block that first takes a new build (copies
//   both channels' IRs and spectra), the same shares.
// - Build: preparing both channels of a stereo owner (partition FFTs and copies), in milliseconds.
// Run with --benchmark_repetitions and read the medians; the figures scale with machine load.
#include "cabinet/ChannelConvolver.h"
#include "cabinet/StereoConvolver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <numbers>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

std::vector<double> cabinetLikeIR (int taps)
{
    std::vector<double> ir (static_cast<std::size_t> (taps));
    for (int k = 0; k < taps; ++k)
        ir[static_cast<std::size_t> (k)] = std::exp (-k / 400.0) * std::sin (0.9 * k + 0.0007 * k * k) + (k == 0 ? 0.5 : 0.0);
    return ir;
}

/** One second of plucked notes over a faint noise floor. */
std::vector<float> guitarLikeSecond (double rate)
{
    const auto n = static_cast<std::size_t> (rate);
    std::vector<float> x (n);
    std::uint32_t seed = 12345;
    for (std::size_t k = 0; k < n; ++k)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noiseFloor = 0.001 * (static_cast<double> (seed >> 8) / 8388608.0 - 1.0);
        const double t = static_cast<double> (k) / rate;
        const double envelope = std::exp (-std::fmod (t, 0.25) * 12.0);
        x[k] = static_cast<float> (0.5 * envelope * std::sin (2.0 * std::numbers::pi * 196.0 * t) + noiseFloor);
    }
    return x;
}

struct Setup
{
    double rate;
    bool shortMode;
    int blockSize;
    sarvane::ChannelConvolver channel;
    std::vector<float> input;

    explicit Setup (const benchmark::State& state)
        : rate (static_cast<double> (state.range (0)))
        , shortMode (rate < 68000.0)
        , blockSize (static_cast<int> (state.range (1)))
        , input (guitarLikeSecond (rate))
    {
        channel.prepare (cabinetLikeIR (sarvane::ChannelConvolver::tapsForMode (shortMode)), shortMode);
        channel.commit (shortMode);
    }

    std::size_t usableSamples() const { return input.size() - input.size() % static_cast<std::size_t> (blockSize); }
};

void setAudioSecondsCounters (benchmark::State& state, const Setup& setup)
{
    const double audioSeconds = static_cast<double> (setup.usableSamples()) / setup.rate * static_cast<double> (state.iterations());
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Throughput (benchmark::State& state)
{
    Setup setup (state);
    std::vector<float> block (static_cast<std::size_t> (setup.blockSize));
    for ([[maybe_unused]] auto _ : state)
        for (std::size_t start = 0; start < setup.usableSamples(); start += block.size())
        {
            std::memcpy (block.data(), setup.input.data() + start, block.size() * sizeof (float));
            setup.channel.process (block.data(), setup.blockSize, setup.shortMode);
            benchmark::DoNotOptimize (block.data());
        }
    setAudioSecondsCounters (state, setup);
}

/** CPU time of the calling thread: unlike the steady clock it stops while the thread is preempted,
    so on a busy machine it shows the work of a block rather than the scheduler's delays. */
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

/** Worst and 99th-percentile block times over the run, as shares of the block's budget. */
struct BlockTimer
{
    double budgetSeconds;
    std::vector<double> wall, cpu;

    BlockTimer (double budget, std::size_t blocks)
        : budgetSeconds (budget)
    {
        wall.reserve (blocks);
        cpu.reserve (blocks);
    }

    template <typename Block>
    void time (Block&& block)
    {
        const double cpuBegin = threadCpuSeconds();
        const auto wallBegin = Clock::now();
        block();
        wall.push_back (std::chrono::duration<double> (Clock::now() - wallBegin).count());
        cpu.push_back (threadCpuSeconds() - cpuBegin);
    }

    void report (benchmark::State& state)
    {
        std::sort (wall.begin(), wall.end());
        std::sort (cpu.begin(), cpu.end());
        state.counters["worst_wall_share"] = wall.back() / budgetSeconds;
        state.counters["worst_cpu_share"] = cpu.back() / budgetSeconds;
        state.counters["p99_cpu_share"] = cpu[cpu.size() * 99 / 100] / budgetSeconds;
    }
};

void BlockTimes (benchmark::State& state)
{
    Setup setup (state);
    std::vector<float> block (static_cast<std::size_t> (setup.blockSize));
    BlockTimer timer (setup.blockSize / setup.rate, static_cast<std::size_t> (state.max_iterations) * (setup.usableSamples() / block.size()));
    for ([[maybe_unused]] auto _ : state)
        for (std::size_t start = 0; start < setup.usableSamples(); start += block.size())
        {
            std::memcpy (block.data(), setup.input.data() + start, block.size() * sizeof (float));
            timer.time ([&]
                        {
                setup.channel.process (block.data(), setup.blockSize, setup.shortMode);
                benchmark::DoNotOptimize (block.data()); });
        }
    timer.report (state);
}

/** A stereo owner's 64-sample blocks, each taking a fresh build first (the builds themselves are
    made outside the timed part). */
void BlockWithBuildTaken (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    constexpr int blockSize = 64;
    sarvane::StereoConvolver owner;
    owner.setSampleRate (rate);
    owner.reset();
    const auto ir = cabinetLikeIR (owner.tapsInUse());
    const auto input = guitarLikeSecond (rate);
    std::vector<float> left (blockSize), right (blockSize);
    BlockTimer timer (blockSize / rate, static_cast<std::size_t> (state.max_iterations));
    std::size_t start = 0;
    for ([[maybe_unused]] auto _ : state)
    {
        state.PauseTiming();
        if (!owner.build (ir, ir))
            state.SkipWithError ("build refused with no audio thread running");
        std::memcpy (left.data(), input.data() + start, sizeof (float) * blockSize);
        std::memcpy (right.data(), input.data() + start, sizeof (float) * blockSize);
        start = (start + blockSize) % (input.size() - blockSize);
        state.ResumeTiming();
        timer.time ([&]
                    {
            owner.processStereo (left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize (left.data()); });
    }
    timer.report (state);
}

void Build (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    sarvane::StereoConvolver owner;
    owner.setSampleRate (rate);
    owner.reset();
    const auto left = cabinetLikeIR (owner.tapsInUse()), right = cabinetLikeIR (owner.tapsInUse());
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize (owner.build (left, right));
}
} // namespace

#define HOST_BLOCKS ArgsProduct ({ { 48000, 96000 }, { 64, 128, 256 } })->ArgNames ({ "rate", "block" })
BENCHMARK (Throughput)->HOST_BLOCKS->Unit (benchmark::kMillisecond);
BENCHMARK (BlockTimes)->HOST_BLOCKS->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (BlockWithBuildTaken)->Arg (48000)->Arg (96000)->ArgName ("rate")->Iterations (2000)->Unit (benchmark::kMicrosecond);
BENCHMARK (Build)->Arg (48000)->Arg (96000)->ArgName ("rate")->Unit (benchmark::kMillisecond);
