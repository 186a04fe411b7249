#include "JCAmp.h"

#include "ChannelLanes.h"

namespace sarvane
{

namespace
{

using namespace chain;

// The clipper's input is v = (h − biasFeedback·b)·5, from the bias b of the previous sample:
// biasFeedback is 0.7 in the clean channel and 0.5 in the lead. The lead computes it as
// 5·h − 2.5·b: 5·h does not wait for the clipper's loop, which leaves one multiply and one
// subtraction between b and v instead of two multiplies and a subtraction (the result differs
// from the other form by rounding only).

template <typename V>
struct CleanChain
{
    explicit CleanChain (JCAmpClean& m) noexcept
        : input (m.input)
        , gain (m.gainStage)
        , tone (m.toneStage)
        , integrator (m.integrator)
        , coupling (m.coupling)
        , clipper (m.clipper)
        , output (m.output)
    {
    }

    V frontBegin (V x) noexcept { return tone.process (gain.process (input.process (x))); }
    V middleBegin (V h) noexcept { return integrator.shapeInput (h); }
    V middleFinish (V u) noexcept { return coupling.highPass (integrator.integrate (u)); }
    V backBegin (V h) noexcept { return clipper.begin ((h - 0.7 * clipper.biasState()) * 5.0); }
    V backFinish (V negX) noexcept { return output.highPass (clipper.finish (negX)) * 0.75; }

    StageLanes<V, JCInput> input;
    StageLanes<V, JCGain> gain;
    StageLanes<V, JCTSPresenceMaster> tone;
    IntegratorLanes<V> integrator;
    OnePoleLanes<V> coupling;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
};

// The lead's hardest curve is the preamp's input tanh (its argument reaches 25 times the
// signal): at eight times the rate it makes nearly all of the aliasing, and the driver's gentler
// tanh and the clipper add nothing measurable. `antiAliased` runs that tanh in its
// antiderivative-anti-aliased form (AmpModel::antiAliasedShaping).
template <typename V, bool antiAliased>
struct LeadChain
{
    explicit LeadChain (JCAmpLead& m) noexcept
        : highPass1 (m.inputHighPass1)
        , highPass2 (m.inputHighPass2)
        , input (m.input)
        , gain (m.gainStage)
        , tone (m.toneStage)
        , preamp (m.preamp)
        , driver (m.driver)
        , coupling (m.coupling)
        , clipper (m.clipper)
        , output (m.output)
    {
    }

    V frontBegin (V x) noexcept { return preamp.shapeInput (gain.process (input.process (highPass2.highPass (highPass1.highPass (x))))); }
    V frontFinish (V u) noexcept { return preamp.integrate (u); }
    V middleBegin (V h) noexcept { return driver.shapeInput (tone.process (h)); }
    V middleFinish (V u) noexcept { return coupling.highPass (driver.integrate (u)); }
    V backBegin (V h) noexcept { return clipper.begin (5.0 * h - 2.5 * clipper.biasState()); }
    V backFinish (V negX) noexcept { return output.highPass (clipper.finish (negX)) * 1.2; }

    OnePoleLanes<V> highPass1, highPass2;
    StageLanes<V, JCInput> input;
    StageLanes<V, JCGain> gain;
    StageLanes<V, JCTSPresenceMaster> tone;
    IntegratorLanes<V, antiAliased> preamp;
    IntegratorLanes<V> driver;
    OnePoleLanes<V> coupling;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
};

template <typename V>
using PlainLeadChain = LeadChain<V, false>;
template <typename V>
using AntiAliasedLeadChain = LeadChain<V, true>;

} // namespace

//==============================================================================
ControlRoute JCAmpBase::route (AmpControl control) noexcept
{
    return routeControl (control, gainStage, toneStage, { &toneStage.presence, &toneStage }, { &toneStage.master, &toneStage });
}

void JCAmpBase::prepareStages (float rate) noexcept
{
    prepare (input, rate);
    prepare (gainStage, rate);
    prepare (toneStage, rate);
}

void JCAmpBase::resetStages() noexcept
{
    input.reset();
    gainStage.reset();
    toneStage.reset();
}

//==============================================================================
void JCAmpClean::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    prepareStages (rate);
    configure (coupling, 20.0, rate);
    integrator.setSampleRate (rate);
    clipper.setSampleRate (rate);
    configure (output, 20.0, rate);
}

void JCAmpClean::reset() noexcept
{
    resetStages();
    coupling.reset();
    integrator.reset();
    clipper.reset();
    output.reset();
}

void JCAmpClean::processBlock (float* left, float* right, int numSamples) noexcept
{
    chain::processBlock<CleanChain> (*this, left, right, numSamples);
}

//==============================================================================
void JCAmpLead::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    configure (inputHighPass1, 130.0, rate);
    configure (inputHighPass2, 130.0, rate);
    prepareStages (rate);
    configure (coupling, 20.0, rate);
    preamp.setSampleRate (rate);
    driver.setSampleRate (rate);
    clipper.setSampleRate (rate);
    configure (output, 20.0, rate);
}

void JCAmpLead::reset() noexcept
{
    inputHighPass1.reset();
    inputHighPass2.reset();
    resetStages();
    coupling.reset();
    preamp.reset();
    driver.reset();
    clipper.reset();
    output.reset();
}

void JCAmpLead::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (antiAliasedShaping)
        chain::processBlock<AntiAliasedLeadChain> (*this, left, right, numSamples);
    else
        chain::processBlock<PlainLeadChain> (*this, left, right, numSamples);
}

} // namespace sarvane
