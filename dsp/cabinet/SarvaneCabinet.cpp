/*
 * Builds the cabinet's left and right impulse responses from the stored controls and publishes
 * them to a StereoConvolver. Each path is interpolated from six table responses, the paths are
 * mixed to stereo or mono, and each channel is converted to the host rate through its own pair of
 * AntiAliasFilters. setSampleRate fixes the conversion band and the filters' rate and mode, and
 * the stored rate picks the table family, so it must precede rebuild for the responses to suit the
 * rate. Controls are plain floats accessed through atomic_ref, so setParameter may run on any
 * thread while rebuild reads them.
 */
#include "cabinet/SarvaneCabinet.h"

#include "CabinetTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace sarvane
{
namespace
{
// Samples per stored response, and the size of every working vector that buildPath and convert
// fill.
constexpr int length = cabinettable::responseLength;

// atomic_ref on these floats must be lock-free, or setParameter and control could take a lock.
static_assert (std::atomic_ref<float>::is_always_lock_free);

/** A control that must lie in 0 … 1: held at the nearer end, not-a-number as 0. */
float unitControl (float v) noexcept { return v > 0.0f ? std::min (v, 1.0f) : 0.0f; }

// The four rate bands of conversionForSampleRate, each with its own tap count and filter set-up.
enum class Conversion
{
    decimateBy4,
    decimateBy2,
    none,
    interpolateBy2
};

// Example: 22050 Hz is decimateBy4, 44100 Hz decimateBy2, 96000 Hz none, 192000 Hz interpolateBy2.
Conversion conversionForSampleRate (float rateHz) noexcept
{
    if (rateHz < 34050.0f)
        return Conversion::decimateBy4;
    if (rateHz < 68000.0f)
        return Conversion::decimateBy2;
    if (rateHz < 136000.0f)
        return Conversion::none;
    return Conversion::interpolateBy2;
}
} // namespace

SarvaneCabinet::SarvaneCabinet()
    : FxBase ("Sarvane Cabinet", controls)
    , micIR1 (length, 0.0)
    , micIR2 (length, 0.0)
    , sourceLeft (length, 0.0)
    , sourceRight (length, 0.0)
    , convertedLeft (length, 0.0)
    , convertedRight (length, 0.0)
{
    setSampleRate (44100.0f);
    reset();
}

void SarvaneCabinet::setSampleRate (float rateHz) noexcept
{
    sampleRate = rateHz;
    convolver.setSampleRate (rateHz);

    // The filters run at the rate the conversion feeds them: the stored rate when decimating
    // (10 kHz below 34050 Hz, 20 kHz above), the host rate's half when interpolating.
    float filterRate = rateHz;
    int filterMode = 3;
    switch (conversionForSampleRate (rateHz))
    {
        case Conversion::decimateBy4:
            // At 22050 Hz the filters run at 88200 Hz, in mode 1 rather than 3.
            filterRate = 4.0f * rateHz;
            filterMode = 1;
            break;
        case Conversion::decimateBy2:
            filterRate = 2.0f * rateHz;
            break;
        case Conversion::none:
            break;
        case Conversion::interpolateBy2:
            filterRate = 0.5f * rateHz;
            break;
    }
    // All four filters share one set-up; they are reset here and again at the start of every
    // convert.
    for (auto* filter : { &leftFirst, &leftSecond, &rightFirst, &rightSecond })
    {
        filter->sampleRate = filterRate;
        filter->mode = filterMode;
        filter->update();
        filter->reset();
    }
}

void SarvaneCabinet::reset() noexcept
{
    clearState();
    initialise();
}

void SarvaneCabinet::clearState() noexcept { convolver.reset(); }

void SarvaneCabinet::initialise() noexcept
{
    for (auto* v : { &micIR1, &micIR2, &sourceLeft, &sourceRight, &convertedLeft, &convertedRight })
        std::fill (v->begin(), v->end(), 0.0);
    // Nothing is published here, so a build refused earlier is dropped rather than retried.
    pendingHandOff = false;
}

void SarvaneCabinet::setParameter (int index, float value) noexcept
{
    // Indices outside 0 … 20 are ignored.
    if (index < 0 || index >= numControls)
        return;
    std::atomic_ref<float> (controls[static_cast<std::size_t> (index)]).store (value, std::memory_order_relaxed);
}

float SarvaneCabinet::control (int index) noexcept
{
    // No range check: callers pass only Control values, at most micDistance2 (17).
    return std::atomic_ref<float> (controls[static_cast<std::size_t> (index)]).load (std::memory_order_relaxed);
}

SarvaneCabinet::Selection SarvaneCabinet::select (float cabType, float micType, float micAngle) noexcept
{
    // Example: cabType 0.3 gives ⌈2.2⌉ = 3; cabType 0 gives cabinet 1, but any small positive
    // value already gives 2.
    const float cabinet = std::ceil (4.0f * cabType + 1.0f);
    const float mic = std::ceil (3.0f * micType + 1.0f);
    const float angle = std::ceil (micAngle + 1.0f);
    // Written so that a control that is not a number fails the test too.
    const bool valid = cabinet >= 1.0f && cabinet <= 5.0f && mic >= 1.0f && mic <= 4.0f && angle >= 1.0f && angle <= 2.0f;
    // One value out of range resets all three, not only the bad one.
    if (!valid)
        return { 1, 1, 1 };
    return { static_cast<int> (cabinet), static_cast<int> (mic), static_cast<int> (angle) };
}

int SarvaneCabinet::familyForSampleRate (float rateHz) noexcept
{
    // A rate takes family 0 when it is nearer a multiple of 44.1 kHz than of 48 kHz; each bound is
    // the midpoint between two neighbours, e.g. 46050 between 44100 and 48000. Example: 44100 → 0,
    // 48000 → 1, 88200 → 0.
    const bool family44 = rateHz < 23025.0f || (rateHz >= 34050.0f && rateHz < 46050.0f) || (rateHz >= 68100.0f && rateHz < 92100.0f) || (rateHz >= 136200.0f && rateHz < 184200.0f);
    return family44 ? 0 : 1;
}

int SarvaneCabinet::tapsForSampleRate (float rateHz) noexcept
{
    switch (conversionForSampleRate (rateHz))
    {
        case Conversion::decimateBy4:
            // These are the numbers of output values that convert writes in the decimating bands.
            return length / 4;
        case Conversion::decimateBy2:
            return length / 2;
        case Conversion::none:
        case Conversion::interpolateBy2:
            break;
    }
    return length;
}

void SarvaneCabinet::buildPath (int path, std::vector<double>& out) noexcept
{
    // Offsets from base: +0 cabinet, +1 microphone, +2 phase, +3 angle, +4 position, +5 distance.
    const int base = path == 1 ? cabType1 : cabType2; // the path's controls follow in the same order
    const Selection s = select (control (base), control (base + 1), control (base + 3));
    const bool inverted = control (base + 2) > 0.0f;
    const float axis = unitControl (control (base + 4));
    const float b = unitControl (control (base + 5));

    // The group holds six consecutive responses: r(0) … r(2) the near row from cap to edge, r(3) …
    // r(5) the far row.
    const auto group = cabinettable::samples().subspan (static_cast<std::size_t> (cabinettable::groupStart (s.cabinet, s.mic, s.angle, familyForSampleRate (sampleRate))) * length,
                                                        static_cast<std::size_t> (cabinettable::responsesPerGroup) * length);
    const auto r = [&] (int i)
    { return group.data() + static_cast<std::size_t> (i) * length; };

    // a: 0 at the cap, 1 at either edge. The two halves interpolate cap–halfway and halfway–edge
    // in each row, then the rows by distance; weights in single precision, products in double.
    const float a = std::abs (2.0f * axis - 1.0f);
    // Example: axis 0.9 gives a = 0.8, the outer half, with t = 0.6: 0.4·r(1) + 0.6·r(2) on the
    // near row.
    const bool inner = a < 0.5f;
    const float t = inner ? 2.0f * a : 2.0f * a - 1.0f;
    const double* nearFrom = inner ? r (0) : r (1);
    const double* nearTo = inner ? r (1) : r (2);
    const double* farFrom = inner ? r (3) : r (4);
    const double* farTo = inner ? r (4) : r (5);
    const double wt = t, w1t = 1.0f - t, wb = b, w1b = 1.0f - b;
    const double sign = inverted ? -1.0 : 1.0;
    // b = 0 uses only the near row and b = 1 only the far one; the sign applies to the mixed
    // result.
    for (int n = 0; n < length; ++n)
        out[static_cast<std::size_t> (n)] = sign * (wb * (wt * farTo[n] + w1t * farFrom[n]) + w1b * (w1t * nearFrom[n] + wt * nearTo[n]));
}

void SarvaneCabinet::convert (const std::vector<double>& x, std::vector<double>& out, AntiAliasFilter& first, AntiAliasFilter& second) const noexcept
{
    // Resetting per call starts each channel and each rebuild from a silent filter state.
    first.reset();
    second.reset();
    const auto chain = [&] (double v)
    { return second.processSample (first.processSample (v)); };
    // Zeroing first leaves every slot past the decimated length at 0, with no values from an
    // earlier rate.
    std::fill (out.begin(), out.end(), 0.0);
    switch (conversionForSampleRate (sampleRate))
    {
        case Conversion::decimateBy4:
            // Every input passes the filters; the last of each four is kept. The gain of 4 keeps
            // the response's level: a response's samples scale with the sampling interval.
            for (int n = 0; n < length; ++n)
                out[static_cast<std::size_t> (n / 4)] = chain (4.0 * x[static_cast<std::size_t> (n)]);
            break;
        case Conversion::decimateBy2:
            // Example: inputs n = 6 and 7 both write out[3]; the value from n = 7 stays.
            for (int n = 0; n < length; ++n)
                out[static_cast<std::size_t> (n / 2)] = chain (2.0 * x[static_cast<std::size_t> (n)]);
            break;
        case Conversion::none:
            // In this band the stored response is used unfiltered and unscaled.
            std::copy (x.begin(), x.end(), out.begin());
            break;
        // Only x[0 … length/2 − 1] is read, each at an even n, so the output still has length
        // samples.
        case Conversion::interpolateBy2:
            // The first half of the response, zero-stuffed to twice its rate: the same duration.
            for (int n = 0; n < length; ++n)
                out[static_cast<std::size_t> (n)] = chain (n % 2 == 0 ? x[static_cast<std::size_t> (n / 2)] : 0.0);
            break;
    }
}

bool SarvaneCabinet::rebuild() noexcept
{
    buildPath (1, micIR1);
    buildPath (2, micIR2);

    // Example: with only cabOn2 on, use1 is false and use2 true; with both off, both are true.
    const bool on1 = control (cabOn1) > 0.0f;
    const bool on2 = control (cabOn2) > 0.0f;
    const bool use1 = on1 || !on2; // neither on counts as both
    const bool use2 = on2 || !on1;
    if (control (cabIrType) > 0.0f)
    {
        const float pan1 = unitControl (control (micPan1)), vol1 = unitControl (control (micVol1));
        const float pan2 = unitControl (control (micPan2)), vol2 = unitControl (control (micVol2));
        // Example: pan 0.25 and vol 0.8 put 0.6 of the path on the left and 0.2 on the right.
        const double left1 = use1 ? (1.0f - pan1) * vol1 : 0.0f, right1 = use1 ? pan1 * vol1 : 0.0f;
        const double left2 = use2 ? (1.0f - pan2) * vol2 : 0.0f, right2 = use2 ? pan2 * vol2 : 0.0f;
        for (std::size_t n = 0; n < static_cast<std::size_t> (length); ++n)
        {
            sourceLeft[n] = left1 * micIR1[n] + left2 * micIR2[n];
            sourceRight[n] = right1 * micIR1[n] + right2 * micIR2[n];
        }
        convert (sourceLeft, convertedLeft, leftFirst, leftSecond);
        convert (sourceRight, convertedRight, rightFirst, rightSecond);
    }
    else
    {
        const float ratio = unitControl (control (micRatio));
        // With a single path in use its weight is 1 and micRatio has no effect.
        const double weight1 = use1 && use2 ? 1.0f - ratio : (use1 ? 1.0f : 0.0f);
        const double weight2 = use1 && use2 ? ratio : (use2 ? 1.0f : 0.0f);
        for (std::size_t n = 0; n < static_cast<std::size_t> (length); ++n)
            sourceLeft[n] = weight1 * micIR1[n] + weight2 * micIR2[n];
        convert (sourceLeft, convertedLeft, leftFirst, leftSecond);
        for (std::size_t n = 0; n < static_cast<std::size_t> (length); ++n)
        {
            // Only the left filters run in mono; the halved left result is copied to the right.
            convertedLeft[n] *= 0.5;
            convertedRight[n] = convertedLeft[n];
        }
    }

    // Set before the attempt, so a refused build stays pending and retryHandOff can publish the
    // same vectors later.
    pendingHandOff = true;
    return retryHandOff();
}

bool SarvaneCabinet::retryHandOff() noexcept
{
    // With nothing pending, build is not called and the result is true.
    if (pendingHandOff && convolver.build (convertedLeft, convertedRight))
        pendingHandOff = false;
    return !pendingHandOff;
}

void SarvaneCabinet::processStereo (float* left, float* right, int numSamples) noexcept
{
    // The convolver takes any published build at the start of this call, then processes.
    convolver.processStereo (left, right, numSamples);
}

void SarvaneCabinet::processMono (float* samples, int numSamples) noexcept
{
    convolver.processMono (samples, numSamples);
}

} // namespace sarvane
