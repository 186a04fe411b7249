#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sarvane
{
namespace
{
struct Note
{
    double startSeconds;
    int midiNote;
    double lengthSeconds;
};

// An E-minor riff: palm-muted low E, a power-chord stab, a short lick and a ringing chord.
constexpr Note riff[] = {
    { 0.00, 40, 0.22 },
    { 0.25, 40, 0.22 },
    { 0.50, 40, 0.22 },
    { 0.75, 43, 0.45 },
    { 0.75, 50, 0.45 },
    { 1.25, 40, 0.22 },
    { 1.50, 40, 0.22 },
    { 1.75, 45, 0.45 },
    { 1.75, 52, 0.45 },
    { 2.25, 52, 0.2 },
    { 2.50, 55, 0.2 },
    { 2.75, 57, 0.2 },
    { 3.00, 59, 0.4 },
    { 3.50, 57, 0.2 },
    { 3.75, 55, 0.6 },
    { 4.50, 40, 2.0 },
    { 4.50, 47, 2.0 },
    { 4.50, 52, 2.0 },
    { 4.51, 55, 2.0 },
    { 4.52, 59, 2.0 },
    { 4.53, 64, 2.0 },
};

/** The random generator of the plug-in's own DSP family: small, fast and reproducible. */
struct Lcg
{
    std::uint32_t state = 5778;
    float next() noexcept
    {
        state = state * 214013u + 2531011u;
        return static_cast<float> ((state >> 16) & 0x7FFF) / 16383.5f - 1.0f;
    }
};

void pluck (std::vector<float>& out, double sampleRate, const Note& note, Lcg& noise)
{
    const double frequency = 440.0 * std::pow (2.0, (note.midiNote - 69) / 12.0);
    const auto period = std::max<size_t> (2, static_cast<size_t> (std::lround (sampleRate / frequency)));
    const auto start = static_cast<size_t> (note.startSeconds * sampleRate);
    const auto length = static_cast<size_t> (note.lengthSeconds * sampleRate);
    const auto releaseSamples = static_cast<size_t> (0.02 * sampleRate);

    // Excitation: noise through a pick-position comb (plucked a fifth of the way along).
    std::vector<double> line (period);
    const size_t pickOffset = std::max<size_t> (1, period / 5);
    for (auto& s : line)
        s = noise.next();
    for (size_t i = line.size(); i-- > pickOffset;)
        line[i] -= line[i - pickOffset];

    // Loop loss so that low notes ring for seconds and high notes for less.
    const double loss = 0.996 - 0.00002 * frequency;
    double previous = 0.0;
    size_t index = 0;
    for (size_t i = 0; i < length + releaseSamples && start + i < out.size(); ++i)
    {
        const double current = line[index];
        const double averaged = loss * 0.5 * (current + previous);
        previous = current;
        line[index] = averaged;
        index = (index + 1) % period;

        double envelope = 1.0;
        if (i >= length)
            envelope = 1.0 - static_cast<double> (i - length) / static_cast<double> (releaseSamples);
        out[start + i] += static_cast<float> (0.3 * current * envelope);
    }
}
} // namespace

std::vector<float> makeDemoRiff (double sampleRate)
{
    const double seconds = 7.0;
    std::vector<float> out (static_cast<size_t> (seconds * sampleRate), 0.0f);
    Lcg noise;
    for (const auto& note : riff)
        pluck (out, sampleRate, note, noise);

    // A gentle body low-pass, then the level of a real pickup.
    const double p = std::exp (-2.0 * 3.14159265358979 * 5000.0 / sampleRate);
    double y = 0.0;
    float peak = 0.0f;
    for (auto& s : out)
    {
        y = (1.0 - p) * s + p * y;
        s = static_cast<float> (y);
        peak = std::max (peak, std::abs (s));
    }
    if (peak > 0.0f)
        for (auto& s : out)
            s *= 0.5f / peak;
    return out;
}

} // namespace sarvane
