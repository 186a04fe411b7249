// Time to load a user impulse response on the message thread: an 8192-frame stereo 24-bit file at
// 44.1 kHz read, converted to 96 kHz (long mode, 8192 taps kept), windowed and prepared for both
// convolvers, in milliseconds; and the same file loaded at its own rate without conversion. The file
// sits in the page cache after the first iteration, so this is the cost of the work, not of the
// disk.
#include "cabinet/IRLoader2.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
void put (std::string& out, std::uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out += static_cast<char> ((v >> (8 * k)) & 0xff);
}

/** A decaying two-channel response of `frames` frames, 24-bit, at `rate`. */
std::filesystem::path writeStereoIR (int frames, std::uint32_t rate)
{
    std::string data;
    for (int j = 0; j < frames; ++j)
        for (int ch = 0; ch < 2; ++ch)
        {
            const double v = std::exp (-j / 900.0) * std::sin (0.7 * j + ch);
            put (data, static_cast<std::uint32_t> (static_cast<std::int32_t> (v * 8388607.0)), 3);
        }
    std::string file = "RIFF";
    put (file, static_cast<std::uint32_t> (36 + data.size()), 4);
    file += "WAVEfmt ";
    put (file, 16, 4);
    put (file, 1, 2);
    put (file, 2, 2);
    put (file, rate, 4);
    put (file, rate * 6, 4);
    put (file, 6, 2);
    put (file, 24, 2);
    file += "data";
    put (file, static_cast<std::uint32_t> (data.size()), 4);
    file += data;
    auto path = std::filesystem::temp_directory_path() / ("sarvane-bench-ir-" + std::to_string (::getpid()) + ".wav");
    std::ofstream (path, std::ios::binary).write (file.data(), static_cast<std::streamsize> (file.size()));
    return path;
}

void LoadStereoIR (benchmark::State& state, float rate, bool autoResample)
{
    const auto path = writeStereoIR (8192, 44100);
    sarvane::IRLoader2 loader;
    loader.setSampleRate (rate);
    loader.reset();
    loader.setAutoResample (autoResample);
    if (!loader.setPath (path.string()))
        state.SkipWithError ("temporary path too long");
    for ([[maybe_unused]] auto _ : state)
    {
        loader.update();
        // Let the next update publish at once, as the audio thread would have taken this one.
        loader.takeBuild();
        benchmark::DoNotOptimize (loader.preparedIR (1).data());
    }
    if (loader.lastLoad() != sarvane::IRLoader2::LoadResult::loaded)
        state.SkipWithError ("the file did not load");
    std::filesystem::remove (path);
}

BENCHMARK_CAPTURE (LoadStereoIR, 8192_frames_44k1_to_96k_resampled, 96000.0f, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadStereoIR, 8192_frames_44k1_at_96k_as_they_stand, 96000.0f, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadStereoIR, 8192_frames_44k1_to_48k_resampled, 48000.0f, true)->Unit (benchmark::kMillisecond);
} // namespace
