#include "effects/SarvaneLimiter.h"

#include <algorithm>
#include <cmath>

namespace sarvane
{
namespace
{
constexpr int ringMask = SarvaneLimiter::ringSize - 1;
static_assert ((SarvaneLimiter::ringSize & ringMask) == 0, "ring indexes wrap with a mask");

/** The delay line stores input + 1e-20 so that silence never drives the detector to exactly 0;
    float input adds it in float. */
inline double withOffset (float x) noexcept { return static_cast<double> (x + 1.0e-20f); }
inline double withOffset (double x) noexcept { return x + 1.0e-20; }
} // namespace

SarvaneLimiter::SarvaneLimiter() noexcept
    : FxBase ("Sarvane Compressor 3", controls)
{
    clearState();
    initialise();
}

int SarvaneLimiter::windowForSampleRate (float rateHz) noexcept
{
    if (rateHz < 23025.0f)
        return 11;
    if (rateHz < 34050.0f)
        return 12;
    if (rateHz < 46000.0f)
        return 22;
    if (rateHz < 68000.0f)
        return 24;
    if (rateHz < 92000.0f)
        return 44;
    if (rateHz < 136200.0f)
        return 48;
    if (rateHz < 184200.0f)
        return 88;
    return 96;
}

void SarvaneLimiter::setSampleRate (float rateHz) noexcept
{
    sampleRate = rateHz;
    window = windowForSampleRate (rateHz);
    fade.setSampleRate (rateHz);
    initialise();
    envelopeSum = directSum();
}

void SarvaneLimiter::reset() noexcept
{
    clearState();
    initialise();
    fade.restart();
}

void SarvaneLimiter::clearState() noexcept
{
    delayLeft.fill (0.0);
    delayRight.fill (0.0);
    windowMaximum.clear();
    envelopeRing.fill (0.0);
    average = 0.0;
    envelopeSum = 0.0;
    writePos = 0;
}

void SarvaneLimiter::initialise() noexcept
{
    outputScale = static_cast<double> (std::exp (-0.01151292584836483f)); // −0.1 dB

    // The attack pole lets the envelope close all but 1/101 of a step within w + 1 samples.
    const double c = std::exp (std::log (0.00990099009900991) / static_cast<double> (window + 1));
    attackCoef = 1.0 - c;

    double powers = 0.0;
    for (int k = 2; k <= window + 1; ++k)
        powers += std::pow (c, static_cast<double> (k));
    overshootCoef = powers / static_cast<double> (window);

    const float releaseSamples = 0.1f * sampleRate; // 100 ms
    releaseCoef = std::exp (-1.0 / static_cast<double> (releaseSamples));
}

void SarvaneLimiter::update() noexcept
{
    if (fade.wantsOn())
    {
        initialise();
        // Switching on does not always start from a clean limiter. Only when nothing of it is
        // audible (mix 0: after a reset or a finished fade-out) is the old history cleared. When
        // it is switched back on during a fade-out, its delay line, detector window and envelope
        // are still producing the wet part of the output: clearing them would drop w − 1 samples
        // of delayed audio to zeros and reset the envelope, so the wet signal would jump (a click)
        // and a peak already in the delay line could pass unlimited. The fade just turns round.
        if (fade.mixAmount() == 0.0)
            clearState();
    }
    fade.start();
}

void SarvaneLimiter::setParameter (int index, float value) noexcept
{
    if (index != 0)
        return;
    controls[0] = value;
    fade.setOnControl (value);
}

double SarvaneLimiter::directSum() const noexcept
{
    double sum = 0.0;
    for (int j = 0; j < window; ++j)
        sum += envelopeRing[static_cast<std::size_t> ((writePos - 1 - j) & ringMask)];
    return sum;
}

double SarvaneLimiter::directAverage() const noexcept { return directSum() / static_cast<double> (window); }

template <typename Sample, bool stereo>
void SarvaneLimiter::run (Sample* left, Sample* right, int numSamples) noexcept
{
    if (!fade.isActive())
        return;

    // Scalar state in locals: the ring stores would otherwise force reloads of the members.
    const int w = window;
    // Multiplications by reciprocals keep the two divisions off the sample-to-sample dependency
    // chain (detector → envelope → average → detector); they differ from dividing by at most an ulp.
    const double inverseWindow = 1.0 / static_cast<double> (w);
    const double overshoot = overshootCoef;
    const double inverseUnderOne = 1.0 / (1.0 - overshootCoef);
    const double attack = attackCoef;
    const double release = releaseCoef;
    const double scale = outputScale;
    int i = writePos;
    double avg = average;
    double sum = envelopeSum;
    double previousEnvelope = envelopeRing[static_cast<std::size_t> ((i - 1) & ringMask)];

    const auto at = [] (auto& ring, int index) noexcept -> double&
    { return ring[static_cast<std::size_t> (index & ringMask)]; };

    for (int n = 0; n < numSamples; ++n)
    {
        const Sample inLeft = left[n];
        Sample inRight{};
        at (delayLeft, i) = withOffset (inLeft);
        double p = std::abs (at (delayLeft, i));
        if constexpr (stereo)
        {
            inRight = right[n];
            at (delayRight, i) = withOffset (inRight);
            p = std::max (p, std::abs (at (delayRight, i)));
        }

        // Detector: the peak, raised by what the window average of the envelope is still missing.
        const double g = (p - overshoot * avg) * inverseUnderOne;
        const double peak = std::max (p, g);

        // Largest detector value of the last w samples.
        const double m = windowMaximum.push (peak, w);

        const double k = m > avg ? attack : release;
        const double envelope = k * previousEnvelope + (1.0 - k) * m;
        previousEnvelope = envelope;
        if ((i & ringMask) == 0)
        {
            at (envelopeRing, i) = envelope;
            sum = 0.0;
            for (int j = 0; j < w; ++j)
                sum += at (envelopeRing, i - j);
        }
        else
        {
            sum += envelope - at (envelopeRing, i - w);
            at (envelopeRing, i) = envelope;
        }
        avg = sum * inverseWindow;

        const double gain = std::min (1.0, 1.0 / avg);
        double outLeft = gain * at (delayLeft, i - w + 1) * scale;
        double outRight = 0.0;
        if constexpr (stereo)
            outRight = gain * at (delayRight, i - w + 1) * scale;

        if (fade.isFading())
        {
            const double mix = fade.nextMix();
            outLeft = OnOffFade::blend (static_cast<double> (inLeft), outLeft, mix);
            if constexpr (stereo)
                outRight = OnOffFade::blend (static_cast<double> (inRight), outRight, mix);
        }
        left[n] = static_cast<Sample> (outLeft);
        if constexpr (stereo)
            right[n] = static_cast<Sample> (outRight);

        i = (i + 1) & ringMask;
    }

    writePos = i;
    average = avg;
    envelopeSum = sum;
    fade.endBlock();
}

void SarvaneLimiter::processStereo (float* left, float* right, int numSamples) noexcept { run<float, true> (left, right, numSamples); }
void SarvaneLimiter::processMono (float* samples, int numSamples) noexcept { run<float, false> (samples, nullptr, numSamples); }
void SarvaneLimiter::processStereoDouble (double* left, double* right, int numSamples) noexcept { run<double, true> (left, right, numSamples); }
void SarvaneLimiter::processMonoDouble (double* samples, int numSamples) noexcept { run<double, false> (samples, nullptr, numSamples); }

} // namespace sarvane
