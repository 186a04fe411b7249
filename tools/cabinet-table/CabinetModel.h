#pragma once

#include "AnalogSection.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sarvane::cabtable
{

inline constexpr double speedOfSound = 343.0; ///< m/s

struct PeakSpec
{
    double hz, db, q;
};

/** A speaker in its box. Lengths in metres; the speaker's radius a, the depth of its cone (the
    cap sits that far behind the baffle's front), the baffle's thickness, the speaker's height above
    the floor and the outer box. An open back radiates the cone's rear wave through the opening
    (a fraction of the back) and around the box (a wrap path, low-passed). */
struct CabinetSpec
{
    double radius, coneDepth, baffle, speakerHeight, width, height, depth;
    bool openBack;
    double openFraction, wrapPath, wrapLowPassHz;
    int drivers;
    double driverSpacing;
    std::vector<Section> voice;    ///< what every position hears: box, suspension, cone roll-off
    std::vector<PeakSpec> breakUp; ///< cone break-up peaks, strongest at the cap
    PeakSpec surround;             ///< surround anti-resonance
    PeakSpec dustCap;              ///< dust-cap peak
    int forestPeaks;               ///< number of seeded small break-up modes
};

/** A microphone: pattern A + B·cos φ, its on-axis response, what turning it 45° off the source
    adds, the shape of its diffuse-field response, the largest near-field bass rise and its
    directivity index. */
struct MicSpec
{
    double a, b;
    std::vector<Section> response, angledExtra, diffuse;
    double maxProximityGain;
    double directivityDb;
};

/** The five cabinets: 2×12 closed, 1×12 open, 1×10 open, 1×10 closed, 1×8 open. Driver data
    follow the usual guitar-speaker figures (12": Fs 75–85 Hz, usable to about 5 kHz; 10": Fs
    about 97 Hz, to about 5.5 kHz; 8": Fs about 120 Hz, to about 7 kHz); closed boxes raise and
    sharpen the bass resonance; break-up frequencies scale with 1/diameter. */
inline std::array<CabinetSpec, 5> cabinetSpecs()
{
    std::array<CabinetSpec, 5> c;

    c[0] = { 0.115, 0.055, 0.018, 0.42, 0.66, 0.48, 0.26, false, 0.0, 0.0, 0.0, 2, 0.31, {}, { { 2100, 4, 2.2 }, { 3500, 5, 2.6 }, { 4900, 2.5, 4 } }, { 1250, -3.5, 2.5 }, { 6500, 3, 2.5 }, 30 };
    c[0].voice = { highPass2 (95, 1.25), peak (255, 1.5, 7), peak (380, -1.2, 7), peak (690, 1.0, 6), peak (520, 1.5, 0.8) };
    appendLowPass4 (c[0].voice, 5200);
    c[0].voice.push_back (lowPass2 (9000, 0.7));

    c[1] = { 0.115, 0.055, 0.018, 0.38, 0.56, 0.46, 0.24, true, 0.55, 0.55, 700, 1, 0.0, {}, { { 2600, 3.5, 2 }, { 4200, 4, 2.8 }, { 5300, 2, 4 } }, { 1400, -2.5, 2.5 }, { 7000, 3.5, 2.5 }, 30 };
    c[1].voice = { highPass2 (82, 0.95), peak (165, 1.5, 5), peak (450, -2, 0.8) };
    appendLowPass4 (c[1].voice, 5600);
    c[1].voice.push_back (lowPass2 (9500, 0.7));

    c[2] = { 0.095, 0.042, 0.012, 0.30, 0.46, 0.40, 0.21, true, 0.75, 0.45, 800, 1, 0.0, {}, { { 2700, 4, 2.2 }, { 4500, 3, 3 } }, { 1600, -2.5, 2.5 }, { 7500, 2.5, 2.5 }, 28 };
    c[2].voice = { highPass2 (110, 1.0), peak (210, 2, 5), peak (900, 2.5, 1.2) };
    appendLowPass4 (c[2].voice, 5600);
    c[2].voice.push_back (lowPass2 (9000, 0.7));

    c[3] = { 0.095, 0.042, 0.018, 0.32, 0.45, 0.38, 0.22, false, 0.0, 0.0, 0.0, 1, 0.0, {}, { { 2900, 4.5, 2 }, { 5000, 4, 3 } }, { 1700, -3, 2.5 }, { 8000, 3, 2.5 }, 28 };
    c[3].voice = { highPass2 (125, 1.3), peak (250, 1, 1), peak (380, 1.5, 7), peak (450, -1, 7), peak (780, 1, 6) };
    appendLowPass4 (c[3].voice, 6200);
    c[3].voice.push_back (lowPass2 (10000, 0.7));
    c[3].voice.push_back (peak (6800, 1.5, 4)); // grille
    c[3].voice.push_back (highShelf (8000, -2));

    c[4] = { 0.075, 0.032, 0.012, 0.20, 0.36, 0.32, 0.18, true, 0.80, 0.35, 1000, 1, 0.0, {}, { { 3300, 4, 2 }, { 5600, 3, 3 } }, { 2000, -2, 2.5 }, { 9000, 2.5, 2.5 }, 26 };
    c[4].voice = { highPass2 (125, 1.2), highPass1 (70), peak (290, 2, 5), peak (1100, 3, 1.3) };
    appendLowPass4 (c[4].voice, 7000);
    c[4].voice.push_back (lowPass2 (11000, 0.7));
    return c;
}

/** The four microphones, by number: 1 dynamic cardioid with a presence rise, 2 dynamic
    supercardioid, 3 condenser cardioid, 4 ribbon figure-of-eight. */
inline std::array<MicSpec, 4> micSpecs()
{
    std::array<MicSpec, 4> m;
    m[0] = { 0.5, 0.5, { highPass2 (100, 0.75), peak (2200, 1.5, 1), peak (5600, 6, 2), peak (7600, -3, 4), peak (9500, 2, 3), lowPass2 (13500, 0.8), lowPass2 (18000, 0.6) }, { highShelf (5000, -3), peak (5600, -2, 2) }, { highShelf (6000, -1.5) }, 3.5, 4.8 };
    m[1] = { 0.37, 0.63, { highPass2 (55, 0.7), peak (700, -1, 1), peak (3500, 3, 1), peak (10000, 3, 1.5), lowPass2 (19000, 0.7) }, { highShelf (4000, -4) }, { highShelf (6000, -2) }, 4.0, 5.7 };
    m[2] = { 0.5, 0.5, { highPass1 (20), lowShelf (120, 1), peak (3000, -1.5, 1), highShelf (9000, 3), peak (12000, 2, 1.3), lowPass2 (22000, 0.7) }, { highShelf (3500, -5), peak (11000, -2, 1.3) }, { highShelf (5000, -3) }, 3.5, 4.8 };
    m[3] = { 0.0, 1.0, { highPass2 (25, 0.6), peak (2000, 0.8, 0.8), lowPass1 (9500), lowPass2 (15000, 0.6) }, { highShelf (6000, -2) }, { highShelf (6000, -1) }, 5.0, 4.8 };
    return m;
}

/** splitmix64: a small, fully specified generator, so the seeded parts of the model are the same
    on every platform. Draws go into named variables, never into one argument list, because the
    order in which a compiler evaluates arguments is unspecified. */
class SplitMix
{
public:
    /** A stream for one kind of seeded detail (tag) of one cabinet or microphone (index). */
    SplitMix (std::uint64_t tag, std::uint64_t index)
        : state (0x5EEDC0DEull ^ (tag << 48) ^ (index << 32))
    {
    }

    std::uint64_t next() noexcept
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /** Uniform in [0, 1). */
    double uniform() noexcept { return static_cast<double> (next() >> 11) * 0x1.0p-53; }

    /** Standard normal (Box–Muller). */
    double gauss() noexcept
    {
        const double u1 = (static_cast<double> (next() >> 11) + 1.0) * 0x1.0p-53; // (0, 1]
        const double u2 = uniform();
        return std::sqrt (-2.0 * std::log (u1)) * std::cos (2.0 * 3.141592653589793 * u2);
    }

private:
    std::uint64_t state;
};

inline constexpr std::uint64_t tagSpeakerModes = 3, tagMicRipple = 5, tagRoomTail = 7;

/** Bessel function J0 by the polynomial approximations of Abramowitz & Stegun 9.4.1 (|x| ≤ 3) and
    9.4.3 (x > 3), accurate to about 1e-7: enough for mode-shape weights. */
inline double besselJ0 (double x)
{
    x = std::abs (x);
    if (x <= 3.0)
    {
        const double y = (x / 3.0) * (x / 3.0);
        return 1.0 + y * (-2.2499997 + y * (1.2656208 + y * (-0.3163866 + y * (0.0444479 + y * (-0.0039444 + y * 0.0002100)))));
    }
    const double y = 3.0 / x;
    const double f0 = 0.79788456 + y * (-0.00000077 + y * (-0.00552740 + y * (-0.00009512 + y * (0.00137237 + y * (-0.00072805 + y * 0.00014476)))));
    const double theta = x - 0.78539816 + y * (-0.04166397 + y * (-0.00003954 + y * (0.00262573 + y * (-0.00054125 + y * (-0.00029333 + y * 0.00013558)))));
    return f0 * std::cos (theta) / std::sqrt (x);
}

} // namespace sarvane::cabtable
