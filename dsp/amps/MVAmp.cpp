#include "MVAmp.h"

#include <utility>

namespace sarvane
{

namespace
{

template <bool stereo, typename Stage>
inline void run (Stage& stage, double& left, double& right) noexcept
{
    if constexpr (stereo)
        stage.processStereo (left, right);
    else
        stage.process (left);
}

/** x − LP(x): the first-order high-pass formed from a one-pole low-pass. */
template <bool stereo>
inline void highPass (OnePole& lowPass, double& left, double& right) noexcept
{
    double l = left;
    lowPass.process (l);
    left -= l;
    if constexpr (stereo)
    {
        double r = right;
        lowPass.processSecond (r);
        right -= r;
    }
}

template <bool stereo>
inline void scale (double factor, double& left, double& right) noexcept
{
    left *= factor;
    if constexpr (stereo)
        right *= factor;
}

/** v = (inputGain·x − feedback·b)·outputGain into the clipper, b being the clipper's own
    low-passed output. */
template <bool stereo>
inline void clipWithBias (BiasedClipper& clipper, double inputGain, double feedback, double outputGain, double& left, double& right) noexcept
{
    left = (inputGain * left - feedback * clipper.biasState()) * outputGain;
    clipper.process (left);
    if constexpr (stereo)
    {
        right = (inputGain * right - feedback * clipper.biasStateSecond()) * outputGain;
        clipper.processSecond (right);
    }
}

/** Runs a module's chain, split into Module::numSegments consecutive segments, skewed by one
    sample per segment: in iteration i segment k works on sample i − k. The segments of one
    iteration are independent, so the processor overlaps their long dependency chains (a tanh, the
    clipper's exp–divide–exp, a high-order recursion) instead of waiting for one sample to leave
    the chain before the next enters. Every stage still sees its samples in order, once, with the
    same arithmetic: the output equals a sample-by-sample run, and no delay is added (the block is
    drained before returning). */
template <bool stereo, typename Module>
inline void runPipelined (Module& module, float* left, float* right, int numSamples) noexcept
{
    constexpr int segments = Module::numSegments;
    double carryLeft[segments]{}, carryRight[segments]{}; // output of segment k, sample i − 1 − k

    const auto step = [&]<int k> (int i) noexcept
    {
        const int n = i - k;
        if (n < 0 || n >= numSamples)
            return;
        double l, r = 0.0;
        if constexpr (k == 0)
        {
            l = static_cast<double> (left[n]);
            if constexpr (stereo)
                r = static_cast<double> (right[n]);
        }
        else
        {
            l = carryLeft[k - 1];
            r = carryRight[k - 1];
        }
        module.template runSegment<k, stereo> (l, r);
        if constexpr (k == segments - 1)
        {
            left[n] = static_cast<float> (l);
            if constexpr (stereo)
                right[n] = static_cast<float> (r);
        }
        else
        {
            carryLeft[k] = l;
            carryRight[k] = r;
        }
    };

    for (int i = 0; i < numSamples + segments - 1; ++i)
    {
        // Last segment first, so each reads what the one before it left in the previous iteration.
        [&]<int... k> (std::integer_sequence<int, k...>) noexcept
        {
            (step.template operator()<segments - 1 - k> (i), ...);
        }
        (std::make_integer_sequence<int, segments>{});
    }
}

void configure (OnePole& lowPass, double cutoffHz, float rate) noexcept
{
    lowPass.setSampleRate (rate);
    lowPass.setLowPass (cutoffHz, static_cast<double> (rate));
}

void prepare (SZBase& stage, float rate) noexcept
{
    stage.setSampleRate (rate);
    stage.update();
}

} // namespace

//==============================================================================
void MVAmpClean::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    prepare (gainTone, rate);
    prepare (masterPresence, rate);
    configure (inputHighPass, 50.0, rate);
    configure (coupling, 20.0, rate);
    integrator.setSampleRate (rate);
    clipper.setSampleRate (rate); // W = 0.2 / (1 − e^0.2), bias low-pass 380 Hz
    configure (output, 20.0, rate);
}

void MVAmpClean::reset() noexcept
{
    gainTone.reset();
    masterPresence.reset();
    inputHighPass.reset();
    coupling.reset();
    integrator.reset();
    clipper.reset();
    output.reset();
}

void MVAmpClean::setControl (AmpControl control, float value) noexcept
{
    switch (control)
    {
        case AmpControl::gain:
            gainTone.gain = value;
            break;
        case AmpControl::low:
            gainTone.low = value;
            break;
        case AmpControl::mid:
            gainTone.mid = value;
            break;
        case AmpControl::high:
            gainTone.high = value;
            break;
        case AmpControl::presence:
            masterPresence.presence = value;
            masterPresence.update();
            return;
        case AmpControl::master:
            masterPresence.master = value;
            masterPresence.update();
            return;
    }
    gainTone.update();
}

void MVAmpClean::updateAll() noexcept
{
    gainTone.update();
    masterPresence.update();
}

template <int segment, bool stereo>
void MVAmpClean::runSegment (double& left, double& right) noexcept
{
    if constexpr (segment == 0)
    {
        highPass<stereo> (inputHighPass, left, right);
        run<stereo> (gainTone, left, right);
    }
    else if constexpr (segment == 1)
    {
        run<stereo> (integrator, left, right);
        highPass<stereo> (coupling, left, right);
        scale<stereo> (4.0, left, right);
        run<stereo> (masterPresence, left, right);
    }
    else
    {
        clipWithBias<stereo> (clipper, 1.0, 0.3, 5.0, left, right);
        highPass<stereo> (output, left, right);
        scale<stereo> (1.25, left, right);
    }
}

void MVAmpClean::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        runPipelined<true> (*this, left, right, numSamples);
}

void MVAmpClean::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        runPipelined<false> (*this, samples, nullptr, numSamples);
}

//==============================================================================
void MVAmpLead::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    configure (coupling, 250.0, rate);
    prepare (gainStage, rate);
    prepare (toneStack, rate);
    prepare (masterPresence, rate);
    firstClipper.setSampleRate (rate); // W₁ = 2 / (1 − e²), bias low-pass 60 Hz
    integrator.setSampleRate (rate);
    secondClipper.setSampleRate (rate); // W₂ = 0.2 / (1 − e^0.2), bias low-pass 600 Hz
    configure (output, 20.0, rate);
}

void MVAmpLead::reset() noexcept
{
    coupling.reset();
    gainStage.reset();
    toneStack.reset();
    masterPresence.reset();
    firstClipper.reset();
    integrator.reset();
    secondClipper.reset();
    output.reset();
}

void MVAmpLead::setControl (AmpControl control, float value) noexcept
{
    switch (control)
    {
        case AmpControl::gain:
            gainStage.gain = value;
            gainStage.update();
            return;
        case AmpControl::low:
            toneStack.low = value;
            toneStack.update();
            return;
        case AmpControl::mid:
            toneStack.mid = value;
            toneStack.update();
            return;
        case AmpControl::high:
            toneStack.high = value;
            toneStack.update();
            return;
        case AmpControl::presence:
            masterPresence.presence = value;
            masterPresence.update();
            return;
        case AmpControl::master:
            masterPresence.master = value;
            masterPresence.update();
            return;
    }
}

void MVAmpLead::updateAll() noexcept
{
    gainStage.update();
    toneStack.update();
    masterPresence.update();
}

template <int segment, bool stereo>
void MVAmpLead::runSegment (double& left, double& right) noexcept
{
    if constexpr (segment == 0)
    {
        run<stereo> (gainStage, left, right);
        clipWithBias<stereo> (firstClipper, 1.585, 1.0, 20.0, left, right);
        scale<stereo> (5.0, left, right);
        highPass<stereo> (coupling, left, right);
    }
    else if constexpr (segment == 1)
    {
        run<stereo> (integrator, left, right);
        run<stereo> (toneStack, left, right);
        scale<stereo> (4.0, left, right);
        run<stereo> (masterPresence, left, right);
    }
    else
    {
        clipWithBias<stereo> (secondClipper, 1.0, 0.5, 1.0, left, right);
        highPass<stereo> (output, left, right);
        scale<stereo> (2.0, left, right);
    }
}

void MVAmpLead::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        runPipelined<true> (*this, left, right, numSamples);
}

void MVAmpLead::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        runPipelined<false> (*this, samples, nullptr, numSamples);
}

} // namespace sarvane
