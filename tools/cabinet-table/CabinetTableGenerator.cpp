// Synthesizes the built-in cabinet's 480 impulse responses from a physical model and writes them
// as little-endian doubles: sarvane_cabinet_table_generator <output file>.
//
// Each response is built in the frequency domain on a 16384-point grid of its own rate (88.2 or
// 96 kHz) and brought to the time domain by one inverse FFT:
//
//   Y(f) = Hd(f) + Hrefl(f)·Hmic(f)·Σ_j g_j·F_j(f)·D_j(f)·e^(−j2πfτ_j) + Tail(f)
//   Hd   = Hvoice(cabinet)·Hpos(cabinet, row, column)·Hmic(mic, angle)·Hprox(mic, angle, position)
//
// Every H is a product of analog sections evaluated exactly at the bin frequencies (minimum phase
// by construction, and the same continuous-time system at both rates, so the two families agree).
// The sum runs over discrete arrivals: room reflections (image sources), the second driver of the
// 2×12 and the rear wave of open backs, each with its delay relative to the direct sound, surface
// and directivity filters. The tail is velvet noise with a two-band exponential decay whose level
// follows the direct-to-reverberant ratio of the microphone's distance. The six positions of one
// cabinet, microphone, angle and family share one onset, so they can be interpolated; physical
// arrival-time differences between positions would turn interpolation into comb filtering.
//
// The output depends only on this program, the C++ compiler's IEEE double arithmetic (no fused
// multiply-add, see CMakeLists.txt) and the C library's exp, log, pow, sin, cos and sqrt.
#include "AnalogSection.h"
#include "CabinetModel.h"
#include "CabinetTable.h"
#include "cabinet/FFTReal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
using namespace sarvane::cabtable;
namespace layout = sarvane::cabinettable;

constexpr double pi = 3.141592653589793;
constexpr int fftLength = 16384;
constexpr int numBins = fftLength / 2 + 1;
constexpr int length = layout::responseLength;
constexpr double peakLevel96 = 0.8912509;
constexpr double nearDistance = 0.025, farDistance = 0.30; ///< microphone capsule to grille, m
constexpr std::array<double, 3> columnRadius = { 0.0, 0.5, 0.9 };
constexpr double roomX = 5.0, roomY = 4.0, roomZ = 2.7, cabinetFrontX = 1.2, cabinetCentreY = 1.7;
constexpr int fadeLength = 1024;

using Spectrum = std::vector<Complex>;

struct Vec3
{
    double x, y, z;
    Vec3 operator- (Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    Vec3 operator+ (Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    double dot (Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    double length() const { return std::sqrt (dot (*this)); }
};

/** Distances of one microphone position from the cone: z the axial distance to the cone surface
    at that radius, r the distance to the rim (which sets the near-field bass rise of a baffled
    piston, u/p = 1/(jkR)) and the equivalent point-source distance of the direct sound. */
struct Geometry
{
    double z, rimDistance, pointSourceDistance;
};

Geometry geometry (const CabinetSpec& cab, double distance, double radiusFraction)
{
    Geometry g{};
    g.z = distance + cab.baffle + cab.coneDepth * (1.0 - radiusFraction);
    g.rimDistance = std::sqrt (g.z * g.z + cab.radius * cab.radius);
    g.pointSourceDistance = cab.radius * cab.radius / (2.0 * (g.rimDistance - g.z));
    return g;
}

double rowDistance (int row) { return row == 0 ? nearDistance : farDistance; }

/** Small break-up modes of one cone: frequency log-uniform 300 Hz … 9 kHz, gain normal (σ 0.8 dB
    below 1.2 kHz, 1.8 dB above), Q 4 … 12, and a radial order (nodal circles) that rises with
    frequency. */
struct ConeMode
{
    double hz, db, q;
    int order;
};

std::vector<ConeMode> coneModes (int cabinetIndex, int count)
{
    SplitMix rng (tagSpeakerModes, static_cast<std::uint64_t> (cabinetIndex));
    std::vector<ConeMode> modes;
    for (int i = 0; i < count; ++i)
    {
        const double u = rng.uniform();
        const double hz = 300.0 * std::pow (30.0, u);
        const double g = rng.gauss();
        const double q = 4.0 + 8.0 * rng.uniform();
        const double pick = rng.uniform();
        const int lowest = hz < 800.0 ? 0 : hz < 2500.0 ? 1
                                                        : 2;
        modes.push_back ({ hz, g * (hz < 1200.0 ? 0.8 : 1.8), q, lowest + (pick < 0.5 ? 0 : 1) });
    }
    return modes;
}

/** Position-dependent part of the speaker: break-up, surround and dust-cap weights, the mode
    shapes of the small modes (J0 of the mode's zero times the radius, so a peak can turn into a
    dip across the cone), the near-field tilt, and for the far row the off-axis directivity of the
    lateral offset (a piston's 2·J1(x)/x falls 3 dB at x = 1.62). */
std::vector<Section> positionChain (const CabinetSpec& cab, const std::vector<ConeMode>& modes, int row, int column)
{
    static constexpr double besselZeros[] = { 0.0, 2.405, 5.520, 8.654 };
    static constexpr double breakUpWeight[] = { 1.0, 0.75, 0.45 };
    static constexpr double surroundWeight[] = { 1.0, 0.3, -0.6 };
    static constexpr double dustCapWeight[] = { 1.0, 0.35, 0.0 };
    static constexpr double tiltHz[] = { 3000.0, 2500.0, 1800.0 };
    static constexpr double tiltDb[] = { 1.5, -1.0, -6.0 };
    static constexpr double bassDb[] = { 0.0, 0.5, 1.5 };
    const double rho = columnRadius[static_cast<std::size_t> (column)];
    const auto col = static_cast<std::size_t> (column);

    std::vector<Section> chain;
    const double wb = row == 0 ? breakUpWeight[col] : 0.85;
    const double ws = row == 0 ? surroundWeight[col] : 0.6;
    const double wd = row == 0 ? dustCapWeight[col] : 0.4;
    for (const auto& p : cab.breakUp)
        chain.push_back (peak (p.hz, p.db * wb, p.q));
    chain.push_back (peak (cab.surround.hz, cab.surround.db * ws, cab.surround.q));
    chain.push_back (peak (cab.dustCap.hz, cab.dustCap.db * wd, cab.dustCap.q));
    for (const auto& m : modes)
    {
        const double w = row == 0 ? besselJ0 (besselZeros[m.order] * rho) : (m.order == 0 ? 0.6 : 0.3);
        chain.push_back (peak (m.hz, m.db * w, m.q));
    }
    if (row == 0)
    {
        chain.push_back (highShelf (tiltHz[col], tiltDb[col]));
        chain.push_back (lowShelf (300.0, bassDb[col]));
        if (column == 2)
            chain.push_back (lowPass2 (4500.0, 0.6));
    }
    else if (column > 0)
    {
        const double z = geometry (cab, farDistance, rho).z;
        const double theta = std::atan (rho * cab.radius / z);
        chain.push_back (lowPass2 (1.62 * speedOfSound / (2.0 * pi * cab.radius * std::sin (theta)), 0.6));
    }
    return chain;
}

/** The microphone's near-field bass rise for a source at distance r, seen at angle θ from its
    axis: a first-order gradient part B·cos θ / (A + B·cos θ) with corner B_eff·c/(2πr). */
std::vector<Section> proximityChain (const MicSpec& mic, double cosTheta, double rimDistance)
{
    const double gradient = mic.b * cosTheta / (mic.a + mic.b * cosTheta);
    if (gradient <= 0.0)
        return {};
    return { proximity (gradient * speedOfSound / (2.0 * pi * rimDistance), mic.maxProximityGain) };
}

/** Six seeded capsule ripples of one microphone, 1 … 15 kHz. */
std::vector<Section> capsuleRipples (int micIndex)
{
    SplitMix rng (tagMicRipple, static_cast<std::uint64_t> (micIndex));
    std::vector<Section> chain;
    for (int i = 0; i < 6; ++i)
    {
        const double u = rng.uniform();
        const double g = rng.gauss();
        const double q = 3.0 + 5.0 * rng.uniform();
        chain.push_back (peak (1000.0 * std::pow (15.0, u), 0.7 * g, q));
    }
    return chain;
}

double directivityAt (double x) { return 0.95 * std::exp (-x * x / 8.0) + 0.05; }

/** One discrete arrival at the microphone besides the direct sound. */
struct Arrival
{
    double gain;
    double delaySeconds;  ///< after the direct sound
    double emissionSine;  ///< sin of the emission angle (ignored when behind)
    bool behind;          ///< leaves the radiating face at more than 90°
    double emitterRadius; ///< for the directivity argument k·a·sin θ
    std::vector<const Spectrum*> filters;
};

/** Spectra of the fixed filters that arrivals use, on one family's grid. */
struct FilterBank
{
    Spectrum wall, floor, ceiling, rearOpening, offAxis;
    std::array<Spectrum, 5> wrap, behind;
};

/** Everything that does not depend on the position, on one family's bin grid. */
class FamilySynthesis
{
public:
    FamilySynthesis (int familyToUse, const std::array<CabinetSpec, 5>& cabinetsToUse, const std::array<MicSpec, 4>& micsToUse)
        : rate (layout::familyRateHz[familyToUse])
        , cabinets (cabinetsToUse)
        , mics (micsToUse)
        , fft (fftLength)
    {
        for (int k = 0; k < numBins; ++k)
            hz.push_back (k * rate / fftLength);
        splitLow = evaluate ({ lowPass2 (1500.0, 0.5) });
        splitHigh = evaluate ({ highPass2 (1500.0, 0.5) });

        for (std::size_t c = 0; c < 5; ++c)
        {
            modes[c] = coneModes (static_cast<int> (c) + 1, cabinets[c].forestPeaks);
            voice[c] = evaluate (cabinets[c].voice);
            filters.wrap[c] = evaluate ({ lowPass2 (cabinets[c].wrapLowPassHz > 0.0 ? cabinets[c].wrapLowPassHz : 1000.0, 0.6) });
            filters.behind[c] = evaluate ({ lowPass2 (115.0 / cabinets[c].width, 0.6) });
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                {
                    positionChains[c][static_cast<std::size_t> (row)][static_cast<std::size_t> (col)] = positionChain (cabinets[c], modes[c], row, col);
                    position[c][static_cast<std::size_t> (row)][static_cast<std::size_t> (col)] = evaluate (positionChains[c][static_cast<std::size_t> (row)][static_cast<std::size_t> (col)]);
                }
            reflectionColour[c] = product (voice[c], position[c][1][0]);

            std::vector<Section> power;
            for (const auto& p : cabinets[c].breakUp)
                power.push_back (peak (p.hz, 0.6 * p.db, p.q));
            power.push_back (lowPass2 (2500.0, 0.6));
            speakerPower[c] = product (voice[c], evaluate (power));
            renderTail (c);
        }
        for (std::size_t m = 0; m < 4; ++m)
        {
            const auto ripples = capsuleRipples (static_cast<int> (m) + 1);
            std::vector<Section> straight = mics[m].response;
            straight.insert (straight.end(), ripples.begin(), ripples.end());
            std::vector<Section> angled = straight;
            angled.insert (angled.end(), mics[m].angledExtra.begin(), mics[m].angledExtra.end());
            mic[m][0] = evaluate (straight);
            mic[m][1] = evaluate (angled);
            diffuse[m] = product (mic[m][0], evaluate (mics[m].diffuse));
        }
        filters.wall = evaluate ({ lowPass1 (5000.0) });
        filters.floor = evaluate ({ lowPass1 (8000.0) });
        filters.ceiling = evaluate ({ lowPass1 (4000.0) });
        filters.rearOpening = evaluate ({ lowPass2 (2500.0, 0.7071067811865476) });
        filters.offAxis = evaluate ({ lowPass1 (7000.0) });
    }

    /** The six time responses (16384 samples each, onset at 0) of one group. */
    std::array<std::vector<double>, 6> synthesizeGroup (int cabinet, int micNumber, int angle);

private:
    Spectrum evaluate (const std::vector<Section>& chain) const
    {
        Spectrum s (numBins);
        for (int k = 0; k < numBins; ++k)
            s[static_cast<std::size_t> (k)] = response (chain, hz[static_cast<std::size_t> (k)]);
        return s;
    }

    static Spectrum product (const Spectrum& a, const Spectrum& b)
    {
        Spectrum s (a.size());
        for (std::size_t k = 0; k < a.size(); ++k)
            s[k] = a[k] * b[k];
        return s;
    }

    Spectrum transform (const std::vector<double>& x)
    {
        std::vector<double> f (fftLength);
        fft.forward (x.data(), f.data());
        Spectrum s (numBins);
        s[0] = { f[0], 0.0 };
        s[numBins - 1] = { f[fftLength / 2], 0.0 };
        for (int m = 1; m < fftLength / 2; ++m)
            s[static_cast<std::size_t> (m)] = { f[static_cast<std::size_t> (m)], -f[static_cast<std::size_t> (fftLength / 2 + m)] };
        return s;
    }

    std::vector<double> inverseTransform (const Spectrum& s)
    {
        std::vector<double> f (fftLength), x (fftLength);
        f[0] = s[0].re;
        f[fftLength / 2] = s[numBins - 1].re;
        for (int m = 1; m < fftLength / 2; ++m)
        {
            f[static_cast<std::size_t> (m)] = s[static_cast<std::size_t> (m)].re;
            f[static_cast<std::size_t> (fftLength / 2 + m)] = -s[static_cast<std::size_t> (m)].im;
        }
        fft.inverse (f.data(), x.data());
        fft.rescale (x.data());
        return x;
    }

    void renderTail (std::size_t c);
    std::vector<Arrival> arrivals (int cabinet, int row, int micNumber, int angle) const;
    Spectrum arrivalSum (const std::vector<Arrival>& list) const;

    double rate;
    const std::array<CabinetSpec, 5>& cabinets;
    const std::array<MicSpec, 4>& mics;
    sarvane::FFTReal fft;
    std::vector<double> hz;
    std::array<std::vector<ConeMode>, 5> modes;
    std::array<Spectrum, 5> voice, reflectionColour, speakerPower, tailLow, tailHigh;
    std::array<std::array<std::array<std::vector<Section>, 3>, 2>, 5> positionChains;
    std::array<std::array<std::array<Spectrum, 3>, 2>, 5> position;
    std::array<std::array<Spectrum, 2>, 4> mic;
    std::array<Spectrum, 4> diffuse;
    Spectrum splitLow, splitHigh;
    FilterBank filters;
};

/** Velvet noise, 3000 pulses a second at seeded times and signs, from 1.8 ms after the direct
    sound for 0.1 s, under the envelope (1 − e^(−t/4 ms))·e^(−t/τ) with τ = RT60/6.91 (0.35 s below
    1.5 kHz, 0.22 s above). Each pulse is placed at its exact time with a Blackman-windowed sinc
    (±16 samples, 18 kHz), so the tail is the same continuous-time signal at either rate. */
void FamilySynthesis::renderTail (std::size_t c)
{
    constexpr double pulsesPerSecond = 3000.0, start = 0.0018, duration = 0.1, cutoffHz = 18000.0;
    constexpr double tauLow = 0.35 / 6.91, tauHigh = 0.22 / 6.91;
    SplitMix rng (tagRoomTail, c + 1);
    std::vector<double> low (fftLength, 0.0), high (fftLength, 0.0);
    const double bandwidth = 2.0 * cutoffHz / rate;
    const int cells = static_cast<int> (duration * pulsesPerSecond);
    for (int i = 0; i < cells; ++i)
    {
        const double u = rng.uniform();
        const double sign = rng.uniform() < 0.5 ? -1.0 : 1.0;
        const double t = (i + u) / pulsesPerSecond;
        const double rise = 1.0 - std::exp (-t / 0.004);
        const double envLow = sign * rise * std::exp (-t / tauLow), envHigh = sign * rise * std::exp (-t / tauHigh);
        const double centre = (start + t) * rate;
        for (int n = static_cast<int> (std::ceil (centre - 16.0)); n <= static_cast<int> (std::floor (centre + 16.0)); ++n)
        {
            const double d = n - centre;
            const double arg = pi * bandwidth * d;
            const double sinc = std::abs (arg) < 1e-12 ? 1.0 : std::sin (arg) / arg;
            const double window = 0.42 + 0.5 * std::cos (pi * d / 16.0) + 0.08 * std::cos (2.0 * pi * d / 16.0);
            const double v = bandwidth * sinc * window;
            low[static_cast<std::size_t> (n)] += envLow * v;
            high[static_cast<std::size_t> (n)] += envHigh * v;
        }
    }
    tailLow[c] = product (transform (low), splitLow);
    tailHigh[c] = product (transform (high), splitHigh);
}

/** Image sources of the room (the six first-order ones and the floor combined with each wall)
    for every radiator of the cabinet, plus the direct sound of a second driver and the rear wave
    wrapping round an open back. Gains are relative to the direct sound: sign · source gain ·
    surface gains · r_eq/r · microphone pattern toward the arrival / pattern toward the cone. */
std::vector<Arrival> FamilySynthesis::arrivals (int cabinet, int row, int micNumber, int angle) const
{
    const auto& cab = cabinets[static_cast<std::size_t> (cabinet - 1)];
    const auto& m = mics[static_cast<std::size_t> (micNumber - 1)];
    const double d = rowDistance (row);
    const Geometry cap = geometry (cab, d, 0.0);
    const double driverY = cab.drivers == 2 ? cabinetCentreY - 0.5 * cab.driverSpacing : cabinetCentreY;
    const Vec3 cone{ cabinetFrontX - cab.baffle - cab.coneDepth, driverY, cab.speakerHeight };
    const Vec3 micPos{ cabinetFrontX + d, driverY, cab.speakerHeight };
    const double directDistance = (micPos - cone).length();
    const double s45 = std::sqrt (0.5);
    const Vec3 axis = angle == 1 ? Vec3{ -1.0, 0.0, 0.0 } : Vec3{ -s45, s45, 0.0 };
    const double patternDirect = m.a + m.b * axis.dot ({ -1.0, 0.0, 0.0 });

    struct Radiator
    {
        Vec3 position, facing;
        double gain;
        bool direct;
        bool rear;
    };
    std::vector<Radiator> radiators{ { cone, { 1, 0, 0 }, 1.0, false, false } };
    if (cab.drivers == 2)
        radiators.push_back ({ cone + Vec3{ 0.0, cab.driverSpacing, 0.0 }, { 1, 0, 0 }, 1.0, true, false });
    if (cab.openBack)
        radiators.push_back ({ { cabinetFrontX - cab.depth, cabinetCentreY, cab.speakerHeight }, { -1, 0, 0 }, -cab.openFraction, false, true });

    struct Surface
    {
        int axis;
        double twicePlane, gain;
        const Spectrum* filter;
    };
    const Surface walls[] = { { 0, 0.0, 0.7, &filters.wall }, { 0, 2.0 * roomX, 0.7, &filters.wall }, { 1, 0.0, 0.7, &filters.wall }, { 1, 2.0 * roomY, 0.7, &filters.wall } };
    const Surface floorSurface{ 2, 0.0, 0.85, &filters.floor };
    const Surface ceiling{ 2, 2.0 * roomZ, 0.6, &filters.ceiling };

    const auto mirror = [] (Vec3 v, const Surface& s, bool isDirection)
    {
        double* c = s.axis == 0 ? &v.x : s.axis == 1 ? &v.y
                                                     : &v.z;
        *c = isDirection ? -*c : s.twicePlane - *c;
        return v;
    };

    std::vector<Arrival> list;
    const auto add = [&] (const Radiator& r, const std::vector<const Surface*>& path)
    {
        Vec3 p = r.position, facing = r.facing;
        double gain = r.gain;
        Arrival a{};
        for (const auto* s : path)
        {
            p = mirror (p, *s, false);
            facing = mirror (facing, *s, true);
            gain *= s->gain;
            a.filters.push_back (s->filter);
        }
        const Vec3 toMic = micPos - p;
        const double distance = toMic.length();
        const double cosEmit = facing.dot (toMic) / distance;
        const Vec3 fromMic = p - micPos;
        const double cosArrival = axis.dot (fromMic) / distance;
        a.gain = gain * cap.pointSourceDistance / distance * (m.a + m.b * cosArrival) / patternDirect;
        a.delaySeconds = (distance - directDistance) / speedOfSound;
        a.behind = cosEmit < 0.0;
        a.emissionSine = std::sqrt (std::max (0.0, 1.0 - cosEmit * cosEmit));
        a.emitterRadius = cab.radius;
        if (a.behind)
            a.filters.push_back (&filters.behind[static_cast<std::size_t> (cabinet - 1)]);
        if (r.rear)
            a.filters.push_back (&filters.rearOpening);
        if (cosArrival < 0.5)
            a.filters.push_back (&filters.offAxis);
        list.push_back (a);
    };

    for (const auto& r : radiators)
    {
        if (r.direct)
            add (r, {});
        for (const auto& w : walls)
            add (r, { &w });
        add (r, { &floorSurface });
        add (r, { &ceiling });
        for (const auto& w : walls)
            add (r, { &floorSurface, &w });
    }
    if (cab.openBack)
    {
        Arrival wrap{};
        wrap.gain = -cab.openFraction * cap.pointSourceDistance / (d + cab.wrapPath);
        wrap.delaySeconds = cab.wrapPath / speedOfSound;
        wrap.emissionSine = 0.0;
        wrap.emitterRadius = cab.radius;
        wrap.filters.push_back (&filters.wrap[static_cast<std::size_t> (cabinet - 1)]);
        list.push_back (wrap);
    }
    return list;
}

/** Σ_j g_j·F_j(f)·D_j(f)·e^(−j2πfτ_j). A piston's directivity is real about its centre path, so
    D is the zero-phase factor 0.95·e^(−x²/8) + 0.05 with x = k·a·sin θ (2·J1(x)/x to second order,
    with a compact kernel); behind the radiating face it is D(90°)·0.6 times a causal low-pass set
    by the box width. */
Spectrum FamilySynthesis::arrivalSum (const std::vector<Arrival>& list) const
{
    Spectrum sum (numBins);
    const double binHz = rate / fftLength;
    for (const auto& a : list)
    {
        const double step = -2.0 * pi * binHz * a.delaySeconds;
        const Complex rotation{ std::cos (step), std::sin (step) };
        Complex phase{ 1.0, 0.0 };
        const double sine = a.behind ? 1.0 : a.emissionSine;
        const double xPerHz = 2.0 * pi / speedOfSound * a.emitterRadius * sine;
        for (int k = 0; k < numBins; ++k)
        {
            const auto kk = static_cast<std::size_t> (k);
            double directivity = directivityAt (xPerHz * hz[kk]);
            if (a.behind)
                directivity *= 0.6;
            Complex v = phase * (a.gain * directivity);
            for (const auto* f : a.filters)
                v *= (*f)[kk];
            sum[kk] += v;
            phase *= rotation;
        }
    }
    return sum;
}

/** Mean group delay of a chain over 1.5 … 3.5 kHz, on a grid that does not depend on the rate. */
double meanGroupDelay (const std::vector<Section>& chain)
{
    constexpr double delta = 0.5;
    double sum = 0.0;
    int count = 0;
    for (double f = 1500.0; f <= 3500.0; f += 50.0, ++count)
    {
        const Complex a = response (chain, f), b = response (chain, f + delta);
        const Complex ratio = b * Complex{ a.re, -a.im };
        sum += -std::atan2 (ratio.im, ratio.re) / (2.0 * pi * delta);
    }
    return sum / count;
}

std::array<std::vector<double>, 6> FamilySynthesis::synthesizeGroup (int cabinet, int micNumber, int angle)
{
    const auto c = static_cast<std::size_t> (cabinet - 1);
    const auto mi = static_cast<std::size_t> (micNumber - 1);
    const auto& cab = cabinets[c];
    const auto& m = mics[mi];
    const double cosTheta = angle == 1 ? 1.0 : std::sqrt (0.5);
    const double patternDirect = m.a + m.b * cosTheta;
    const auto& micResponse = mic[mi][static_cast<std::size_t> (angle - 1)];

    // Direct-to-reverberant ratios: critical distance r_c = 0.057·√(Q·V/RT60) for a 54 m³ room
    // with RT60 0.35 s and a source of Q 2; above 1.5 kHz the speaker's own beaming raises it.
    const double criticalDistance = 0.057 * std::sqrt (2.0 * roomX * roomY * roomZ / 0.35);
    const double ka2k = 2.0 * pi * 2000.0 / speedOfSound * cab.radius;
    const double micGain = std::pow (10.0, m.directivityDb / 10.0) * patternDirect * patternDirect;

    const Spectrum tailColour = product (speakerPower[c], diffuse[mi]);
    const Spectrum colouredLow = product (tailColour, tailLow[c]), colouredHigh = product (tailColour, tailHigh[c]);
    double tailLowEnergy = 0.0, tailHighEnergy = 0.0;
    for (int k = 0; k < numBins; ++k)
    {
        tailLowEnergy += colouredLow[static_cast<std::size_t> (k)].norm();
        tailHighEnergy += colouredHigh[static_cast<std::size_t> (k)].norm();
    }

    std::array<std::vector<double>, 6> out;
    for (int row = 0; row < 2; ++row)
    {
        const auto r = static_cast<std::size_t> (row);
        const Spectrum reflections = product (product (arrivalSum (arrivals (cabinet, row, micNumber, angle)), reflectionColour[c]), micResponse);
        double capDelay = 0.0;
        for (int col = 0; col < 3; ++col)
        {
            const auto cl = static_cast<std::size_t> (col);
            const Geometry g = geometry (cab, rowDistance (row), columnRadius[cl]);
            const auto prox = proximityChain (m, cosTheta, g.rimDistance);

            // Columns are pulled together by half their excess group delay over the cap's in the
            // break-up region, which keeps interpolated positions free of deep notches.
            std::vector<Section> positionAndProximity = positionChains[c][r][cl];
            positionAndProximity.insert (positionAndProximity.end(), prox.begin(), prox.end());
            const double delay = meanGroupDelay (positionAndProximity);
            if (col == 0)
                capDelay = delay;
            const double advance = 0.5 * (delay - capDelay);

            Spectrum direct (numBins);
            const Spectrum proxResponse = evaluate (prox);
            double directLow = 0.0, directHigh = 0.0;
            for (int k = 0; k < numBins; ++k)
            {
                const auto kk = static_cast<std::size_t> (k);
                direct[kk] = voice[c][kk] * position[c][r][cl][kk] * micResponse[kk] * proxResponse[kk];
                directLow += (direct[kk] * splitLow[kk]).norm();
                directHigh += (direct[kk] * splitHigh[kk]).norm();
            }
            const double ratioLow = (criticalDistance / g.pointSourceDistance) * (criticalDistance / g.pointSourceDistance) * micGain;
            const double ratioHigh = ratioLow * (1.0 + 0.5 * ka2k * ka2k) / 2.0;
            const double gainLow = std::sqrt (directLow / (ratioLow * tailLowEnergy));
            const double gainHigh = std::sqrt (directHigh / (ratioHigh * tailHighEnergy));

            Spectrum y (numBins);
            const double step = 2.0 * pi * (rate / fftLength) * advance;
            const Complex rotation{ std::cos (step), std::sin (step) };
            Complex phase{ 1.0, 0.0 };
            for (int k = 0; k < numBins; ++k)
            {
                const auto kk = static_cast<std::size_t> (k);
                y[kk] = (direct[kk] + reflections[kk] + colouredLow[kk] * gainLow + colouredHigh[kk] * gainHigh) * phase;
                phase *= rotation;
            }
            out[3 * r + cl] = inverseTransform (y);
        }
    }
    return out;
}

int peakIndex (const double* x, int count)
{
    int best = 0;
    for (int n = 1; n < count; ++n)
        if (std::abs (x[n]) > std::abs (x[best]))
            best = n;
    return best;
}

struct Summary
{
    int minPeak = length, maxPeak = 0, widestSpan = 0;
    double minLevel[2] = { 1e9, 1e9 }, maxLevel[2] = { 0.0, 0.0 };
    bool lastSampleZero = false;
};

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }

    const auto cabinets = cabinetSpecs();
    const auto mics = micSpecs();
    std::vector<double> table (static_cast<std::size_t> (layout::numResponses) * length);
    // The 88.2 kHz responses take the scale of their 96 kHz twins, so the 96 kHz family goes first.
    std::vector<double> scales (static_cast<std::size_t> (layout::numResponses), 0.0);
    Summary summary;

    std::array<double, fadeLength> fade{};
    for (int i = 0; i < fadeLength; ++i)
        fade[static_cast<std::size_t> (i)] = 0.05 + 0.95 * 0.5 * (1.0 + std::cos (pi * i / (fadeLength - 1)));

    for (int family = 1; family >= 0; --family)
    {
        FamilySynthesis synthesis (family, cabinets, mics);
        for (int cabinet = 1; cabinet <= 5; ++cabinet)
            for (int micNumber = 1; micNumber <= 4; ++micNumber)
                for (int angle = 1; angle <= 2; ++angle)
                {
                    const auto group = synthesis.synthesizeGroup (cabinet, micNumber, angle);

                    // One onset for the group: centre the span of its peaks in samples 28 … 43. The
                    // peaks lie near the start; the search also covers a few samples that wrapped to
                    // the end of the circular buffer.
                    constexpr int lead = 64;
                    int first = length, last = -length;
                    std::array<int, 6> peaks{};
                    for (std::size_t j = 0; j < 6; ++j)
                    {
                        std::vector<double> unwrapped (length);
                        for (int n = 0; n < length; ++n)
                            unwrapped[static_cast<std::size_t> (n)] = group[j][static_cast<std::size_t> ((n - lead + fftLength) % fftLength)];
                        peaks[j] = peakIndex (unwrapped.data(), length) - lead;
                        first = std::min (first, peaks[j]);
                        last = std::max (last, peaks[j]);
                    }
                    summary.widestSpan = std::max (summary.widestSpan, last - first);
                    const int shift = static_cast<int> (std::lround (35.5 - 0.5 * (first + last)));

                    for (int row = 0; row < 2; ++row)
                        for (int col = 0; col < 3; ++col)
                        {
                            const int index = layout::responseIndex (cabinet, micNumber, angle, family, row, col);
                            double* out = table.data() + static_cast<std::size_t> (index) * length;
                            const auto& buffer = group[static_cast<std::size_t> (3 * row + col)];
                            for (int n = 0; n < length; ++n)
                                out[n] = buffer[static_cast<std::size_t> (((n - shift) % fftLength + fftLength) % fftLength)];
                            for (int i = 0; i < fadeLength; ++i)
                                out[length - fadeLength + i] *= fade[static_cast<std::size_t> (i)];

                            const int p = peakIndex (out, length);
                            double scale;
                            if (family == 1)
                                scale = scales[static_cast<std::size_t> (index)] = peakLevel96 / std::abs (out[p]);
                            else
                                scale = scales[static_cast<std::size_t> (layout::responseIndex (cabinet, micNumber, angle, 1, row, col))] * (88200.0 / 96000.0);
                            for (int n = 0; n < length; ++n)
                                out[n] *= scale;

                            summary.minPeak = std::min (summary.minPeak, p);
                            summary.maxPeak = std::max (summary.maxPeak, p);
                            summary.minLevel[family] = std::min (summary.minLevel[family], std::abs (out[p]));
                            summary.maxLevel[family] = std::max (summary.maxLevel[family], std::abs (out[p]));
                            summary.lastSampleZero = summary.lastSampleZero || out[length - 1] == 0.0;
                        }
                }
    }

    std::printf ("cabinet table: peaks at samples %d … %d (widest group span %d), 96 kHz peaks %.7f … %.7f, 88.2 kHz peaks %.4f … %.4f\n",
                 summary.minPeak, summary.maxPeak, summary.widestSpan, summary.minLevel[1], summary.maxLevel[1], summary.minLevel[0], summary.maxLevel[0]);
    if (summary.minPeak < 28 || summary.maxPeak > 43 || summary.minLevel[0] < 0.873 || summary.maxLevel[0] > 0.903 || summary.lastSampleZero)
    {
        std::fprintf (stderr, "cabinet table: the responses break the table's constraints\n");
        return 1;
    }

    // Little-endian doubles whatever the host's byte order.
    std::vector<unsigned char> bytes (table.size() * 8);
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &table[i], 8);
        for (int b = 0; b < 8; ++b)
            bytes[8 * i + static_cast<std::size_t> (b)] = static_cast<unsigned char> (bits >> (8 * b));
    }
    std::ofstream file (argv[1], std::ios::binary);
    file.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    if (!file)
    {
        std::fprintf (stderr, "cabinet table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
