// Draws the spring reverb's impulse response into one PNG, for a person to look at: the waveform
// of the wet signal over its first second and a spectrogram of the same second (0 … 6 kHz), where
// each round trip through the springs shows as a chirp.
// sarvane_plot_spring [output.png] (default spring_impulse.png).
#include "PngPlot.h"
#include "effects/Spring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace sarvane;
using namespace sarvane::plot;

namespace
{
// The one rate used for everything here: the spring runs at it, one second is 44100 samples, and
// spectrogram bins are converted to hertz with it.
constexpr float rate = 44100.0f;

// Feeds a unit impulse into both channels of a freshly made spring, fully on and at full amount,
// and returns only the left output. Processing goes in blocks of 128; the last block takes the
// remainder, so 46148 samples are 360 full blocks and one of 68.
std::vector<float> impulseResponse (int length)
{
    auto spring = std::make_unique<Spring>();
    spring->setSampleRate (rate);
    // Reset comes after the rate is set, so the spring's state is cleared for the rate it will run
    // at before the impulse arrives.
    spring->reset();
    spring->setOn (1.0f);
    spring->setAmount (1.0f);
    // Both channels start as zeros; right is a copy of left, and each gets its own impulse on the
    // next line.
    std::vector<float> left (static_cast<std::size_t> (length), 0.0f), right = left;
    left[0] = right[0] = 1.0f;
    for (int start = 0; start < length; start += 128)
        spring->processStereo (left.data() + start, right.data() + start, std::min (128, length - start));
    // Clearing sample 0 also removes any wet output that falls on that very sample.
    left[0] = 0.0f; // the dry impulse
    return left;
}

/** Black (−90 dB below the peak) through red and yellow to white (the peak). */
Rgb heat (double dbBelowPeak)
{
    // Maps the level to t from 0 to 1, and the three channels rise one after another. At 0 dB, t =
    // 1 and the colour is white. At −45 dB, t = 0.5, giving red 255, green 128 and blue 0
    // (orange). At −60 dB, t = 1/3, giving pure red. At −90 dB or lower, the colour is black.
    const double t = std::clamp (1.0 + dbBelowPeak / 90.0, 0.0, 1.0);
    const auto channel = [] (double v)
    { return static_cast<std::uint8_t> (std::lround (255.0 * std::clamp (v, 0.0, 1.0))); };
    return { channel (3.0 * t), channel (3.0 * t - 1.0), channel (3.0 * t - 2.0) };
}
} // namespace

int main (int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "spring_impulse.png";
    const int seconds = 1;
    const auto length = static_cast<int> (rate) * seconds;
    // The extra 2048 samples feed the last spectrogram frames. Frame 343 starts at 43904 and reads
    // through 44927, which is past the plotted 44100.
    const auto wet = impulseResponse (length + 2048);

    const int width = 1200, waveHeight = 260, specHeight = 420, margin = 60;
    PngCanvas canvas (width + 2 * margin, waveHeight + specHeight + 140);
    const Rgb axis{ 60, 60, 60 }, trace{ 30, 80, 220 };

    // Waveform: the range of each pixel column's samples.
    const int waveTop = 40;
    // The peak comes from the plotted second only, and it scales the waveform so that it fills the
    // half-height.
    float peak = 0.0f;
    for (int n = 0; n < length; ++n)
        peak = std::max (peak, std::abs (wet[static_cast<std::size_t> (n)]));
    canvas.text (margin, 10, "SPRING IMPULSE RESPONSE, WET, 44.1 KHZ, FIRST SECOND", axis, 2);
    const double middle = waveTop + 0.5 * waveHeight;
    canvas.line (margin, middle, margin + width, middle, { 215, 215, 215 });
    for (int x = 0; x < width; ++x)
    {
        // Each of the 1200 columns covers about 36.75 samples in integer steps. Column 0 is
        // samples 0…35 and column 1 is samples 36…72.
        const int from = x * length / width, to = (x + 1) * length / width;
        // Both extremes start at 0, so every column's line reaches the centre line even when all
        // of its samples share one sign.
        float low = 0.0f, high = 0.0f;
        for (int n = from; n < to; ++n)
        {
            low = std::min (low, wet[static_cast<std::size_t> (n)]);
            high = std::max (high, wet[static_cast<std::size_t> (n)]);
        }
        // The scale maps the peak to half the waveform height, 130 pixels from the middle.
        const double scale = 0.5 * waveHeight / peak;
        // Pixel y grows downwards, so positive samples are drawn above the middle.
        canvas.line (margin + x, middle - high * scale, margin + x, middle - low * scale, trace);
    }

    // Spectrogram: Hann-windowed frames of 1024 samples every 128, 0 … 6 kHz.
    const int specTop = waveTop + waveHeight + 50, frame = 1024, hop = 128;
    const double maxHz = 6000.0;
    // The bin spacing is 44100 / 1024 ≈ 43.07 Hz, so 6000 Hz gives 139.3, truncated to 139 bins (0
    // up to about 5.94 kHz).
    const int bins = static_cast<int> (maxHz * frame / rate);
    // That gives 44100 / 128 = 344 frames, each starting 128 samples after the last.
    const int frames = length / hop;
    // The levels are stored frame by frame: frame f, bin b sits at f × bins + b.
    std::vector<double> db (static_cast<std::size_t> (frames * bins));
    // This start value lies below any level that can occur, since the 1e-30 floor keeps every
    // level at −300 dB or higher.
    double loudest = -1000.0;
    // Each bin is a direct DFT sum rather than an FFT: 344 × 139 × 1024 ≈ 49 million window,
    // cosine and sine evaluations.
    for (int f = 0; f < frames; ++f)
        for (int b = 0; b < bins; ++b)
        {
            double re = 0.0, im = 0.0;
            for (int n = 0; n < frame; ++n)
            {
                const double window = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * n / frame);
                const double v = window * wet[static_cast<std::size_t> (f * hop + n)];
                // This is the phase of bin b at sample n; bin b sits at b × 44100 / 1024 Hz.
                const double phase = 2.0 * std::numbers::pi * b * n / frame;
                re += v * std::cos (phase);
                im -= v * std::sin (phase);
            }
            // The level is power in dB (10 log10 of re² + im²). The tiny floor keeps log10 away
            // from zero for silent frames.
            const double level = 10.0 * std::log10 (re * re + im * im + 1e-30);
            db[static_cast<std::size_t> (f * bins + b)] = level;
            loudest = std::max (loudest, level);
        }
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < specHeight; ++y)
        {
            // Columns map to frames by x × 344 / 1200, and the min keeps the index inside the
            // table.
            const int f = std::min (frames - 1, x * frames / width);
            // Rows are flipped so that low frequencies sit at the bottom. Row 0 maps to bin 138
            // and row 419 maps to bin 0.
            const int b = std::min (bins - 1, (specHeight - 1 - y) * bins / specHeight);
            // Colours are set relative to the loudest cell, which therefore shows white.
            canvas.set (margin + x, specTop + y, heat (db[static_cast<std::size_t> (f * bins + b)] - loudest));
        }
    for (int khz = 0; khz <= 6; ++khz)
    {
        // The 6 kHz label sits at the top edge of the spectrogram and 0 kHz at its bottom edge.
        const int y = specTop + specHeight - static_cast<int> (khz * 1000.0 / maxHz * specHeight);
        canvas.text (margin - 45, y - 4, std::to_string (khz) + "K", axis, 1);
    }
    for (int tenth = 0; tenth <= 10; ++tenth)
    {
        // The ticks fall every 120 pixels; since the width spans one second, each tick marks 0.1
        // s.
        const int x = margin + tenth * width / 10;
        canvas.line (x, specTop + specHeight, x, specTop + specHeight + 6, axis);
        canvas.text (x - 8, specTop + specHeight + 10, tenth == 10 ? std::string ("1.0") : "0." + std::to_string (tenth), axis, 1);
    }
    canvas.text (margin, specTop + specHeight + 26, "SPECTROGRAM 0-6 KHZ, 0-90 DB BELOW PEAK, TIME IN S", axis, 2);
    // A failed write gives exit status 1 and a message on stderr.
    if (!canvas.writePng (path))
    {
        std::fprintf (stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf ("wrote %s\n", path.c_str());
    return 0;
}
