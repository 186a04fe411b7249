#include "BKVGAmp.h"

#include "ChannelLanes.h"

namespace sarvane
{

namespace
{

using namespace chain;

/** What both channels' chains share: the stages, and the front and the middle:
    input → gain network → tone stack | integrator → 20 Hz high-pass | (the back of each channel). */
template <typename V, bool antiAliased = false>
struct ChainBase
{
    explicit ChainBase (BKVGAmpBase& m) noexcept
        : gainStage (m.gainStage)
        , toneStack (m.toneStack)
        , integrator (m.integrator)
        , coupling (m.coupling)
        , clipper (m.clipper)
        , output (m.output)
        , presence (m.presenceStage)
        , master (m.master)
    {
    }

    V frontBegin (V x) noexcept { return toneStack.process (gainStage.process (x)); }
    V middleBegin (V h) noexcept { return integrator.shapeInput (h); }
    V middleFinish (V u) noexcept { return coupling.highPass (integrator.integrate (u)); }

    StageLanes<V, BKVGGain> gainStage;
    StageLanes<V, BKVGTS> toneStack;
    IntegratorLanes<V, antiAliased> integrator;
    OnePoleLanes<V> coupling;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
    StageLanes<V, BKVGPresence> presence;
    VolumeLanes<V> master;
};

/** The clean back: e = (h − 0.2·b)·6 → presence shelf → × 0.175 → clipper → 20 Hz high-pass →
    × (−1.6) → master; the presence shelf sits inside the clipper's drive. */
template <typename V>
struct CleanChain : ChainBase<V>
{
    using ChainBase<V>::ChainBase;

    V backBegin (V h) noexcept { return this->clipper.begin (this->presence.process ((h - 0.2 * this->clipper.biasState()) * 6.0) * 0.175); }
    V backFinish (V negX) noexcept { return this->master.apply (this->output.highPass (this->clipper.finish (negX)) * -1.6); }
};

// In the lead the hardest curve is the integrator's input tanh (its argument is 5 times the tone
// stack's output): at eight times the rate it makes nearly all of the aliasing, the clipper adds
// nothing measurable. `antiAliased` runs it in its
// antiderivative-anti-aliased form (AmpModel::antiAliasedShaping).

/** The lead back: clipper (v = h − 0.2·b) → 20 Hz high-pass → presence shelf → × (−0.1) →
    master. */
template <typename V, bool antiAliased>
struct LeadChain : ChainBase<V, antiAliased>
{
    using ChainBase<V, antiAliased>::ChainBase;

    V backBegin (V h) noexcept { return this->clipper.begin (h - 0.2 * this->clipper.biasState()); }
    V backFinish (V negX) noexcept { return this->master.apply (this->presence.process (this->output.highPass (this->clipper.finish (negX))) * -0.1); }
};

template <typename V>
using PlainLeadChain = LeadChain<V, false>;
template <typename V>
using AntiAliasedLeadChain = LeadChain<V, true>;

} // namespace

//==============================================================================
void BKVGAmpBase::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    integrator.setSampleRate (rate);
    configure (coupling, 20.0, rate);
    configure (output, 20.0, rate);
    prepare (gainStage, rate);
    prepare (toneStack, rate);
    prepare (presenceStage, rate);
    clipper.setSampleRate (rate); // W = 0.2 / (1 − e^0.2), bias low-pass 20 Hz
    master.setSampleRate (rate);
    master.startRamp();
}

void BKVGAmpBase::resetStages() noexcept
{
    integrator.reset();
    coupling.reset();
    output.reset();
    gainStage.reset();
    toneStack.reset();
    presenceStage.reset();
    clipper.reset();
}

ControlRoute BKVGAmpBase::route (AmpControl control) noexcept
{
    return routeControl (control, gainStage, toneStack, { &presenceStage.presence, &presenceStage }, { .volume = &master });
}

//==============================================================================
void BKVGAmpClean::reset() noexcept
{
    resetStages();
    master.reset();
}

void BKVGAmpClean::processBlock (float* left, float* right, int numSamples) noexcept
{
    chain::processBlock<CleanChain> (*this, left, right, numSamples);
}

//==============================================================================
void BKVGAmpLead::reset() noexcept
{
    resetStages();
    master.startRamp();
}

void BKVGAmpLead::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (antiAliasedShaping)
        chain::processBlock<AntiAliasedLeadChain> (*this, left, right, numSamples);
    else
        chain::processBlock<PlainLeadChain> (*this, left, right, numSamples);
}

} // namespace sarvane
