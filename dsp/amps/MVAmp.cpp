/*
 * Runs the MV model's clean and lead channels as two chain structs, one per channel. Each chain is
 * built from a model and holds a lane set for each of that model's stages. It splits the signal
 * path into begin and finish steps around the clippers and the integrator. Each model's
 * processBlock passes its chain template to chain::processBlock. setSampleRate configures every
 * stage, reset clears them, and route maps each control to the stage that reads it.
 */
#include "MVAmp.h"

#include "ChannelLanes.h"

namespace sarvane
{

namespace
{

using namespace chain;

/** input → 50 Hz high-pass → gain and tone network | integrator → 20 Hz high-pass → × 4 →
    presence/master | clipper → 20 Hz high-pass → × 1.25. */
template <typename V>
struct CleanChain
{
    // Builds each lane set from the model stage of the same name, so the chain works on that
    // model's filters, coefficients and states.
    explicit CleanChain (MVAmpClean& m) noexcept
        : inputHighPass (m.inputHighPass)
        , gainTone (m.gainTone)
        , integrator (m.integrator)
        , coupling (m.coupling)
        , masterPresence (m.masterPresence)
        , clipper (m.clipper)
        , output (m.output)
    {
    }

    V frontBegin (V x) noexcept { return gainTone.process (inputHighPass.highPass (x)); }
    V middleBegin (V h) noexcept { return integrator.shapeInput (h); }
    // The integrator's output passes the 20 Hz coupling high-pass, then the × 4 gain, before it
    // reaches the presence/master network.
    V middleFinish (V u) noexcept { return masterPresence.process (coupling.highPass (integrator.integrate (u)) * 4.0); }
    // Feeds back 0.3 of the clipper's bias state before the × 5 drive. For example, h = 0.2 with
    // bias 0.1 gives (0.2 − 0.03)·5 = 0.85.
    V backBegin (V h) noexcept { return clipper.begin ((h - 0.3 * clipper.biasState()) * 5.0); }
    V backFinish (V negX) noexcept { return output.highPass (clipper.finish (negX)) * 1.25; }

    OnePoleLanes<V> inputHighPass;
    StageLanes<V, MVCleanGainTS> gainTone;
    IntegratorLanes<V> integrator;
    OnePoleLanes<V> coupling;
    StageLanes<V, MVMasterPresence> masterPresence;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
};

// The lead's hardest curve is the integrator's input tanh (its argument is 500 times the first
// clipper's output): at eight times the rate it makes nearly all of the aliasing, the two
// clippers add nothing measurable. `antiAliased` runs it in its antiderivative-anti-aliased form
// (AmpModel::antiAliasedShaping).

/** input → gain network → first clipper | × 5 → 250 Hz high-pass → integrator → tone stack →
    × 4 → presence/master | second clipper → 20 Hz high-pass → × 2. */
template <typename V, bool antiAliased>
struct LeadChain
{
    explicit LeadChain (MVAmpLead& m) noexcept
        : gainStage (m.gainStage)
        , firstClipper (m.firstClipper)
        , coupling (m.coupling)
        , integrator (m.integrator)
        , toneStack (m.toneStack)
        , masterPresence (m.masterPresence)
        , secondClipper (m.secondClipper)
        , output (m.output)
    {
    }

    // The gain network's output is scaled by 1.585, then the whole bias state is subtracted, then
    // the result is driven by 20. For example, an output of 0.1 with bias 0.05 gives (0.1585 −
    // 0.05)·20 = 2.17.
    V frontBegin (V x) noexcept { return firstClipper.begin ((1.585 * gainStage.process (x) - firstClipper.biasState()) * 20.0); }
    V frontFinish (V negX) noexcept { return firstClipper.finish (negX); }
    // The first clipper's result is multiplied by 5, and the 250 Hz high-pass runs before the
    // integrator shapes its input.
    V middleBegin (V h) noexcept { return integrator.shapeInput (coupling.highPass (h * 5.0)); }
    V middleFinish (V u) noexcept { return masterPresence.process (toneStack.process (integrator.integrate (u)) * 4.0); }
    // Here only half of the second clipper's bias state is fed back, with no extra drive factor.
    V backBegin (V h) noexcept { return secondClipper.begin (h - 0.5 * secondClipper.biasState()); }
    V backFinish (V negX) noexcept { return output.highPass (secondClipper.finish (negX)) * 2.0; }

    StageLanes<V, MVLeadGain> gainStage;
    ClipperLanes<V> firstClipper;
    OnePoleLanes<V> coupling;
    IntegratorLanes<V, antiAliased> integrator;
    StageLanes<V, MVLeadTS> toneStack;
    StageLanes<V, MVMasterPresence> masterPresence;
    ClipperLanes<V> secondClipper;
    OnePoleLanes<V> output;
};

// chain::processBlock takes a template with a single type parameter. These aliases fix LeadChain's
// bool so that each form fits that slot.
template <typename V>
using PlainLeadChain = LeadChain<V, false>;
template <typename V>
using AntiAliasedLeadChain = LeadChain<V, true>;

} // namespace

//==============================================================================
void MVAmpClean::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    // prepare recomputes each linear stage for the new rate. The one-pole filters get their corner
    // frequencies through configure.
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

ControlRoute MVAmpClean::route (AmpControl control) noexcept
{
    // The gain, low, mid and high controls all go to gainTone. Presence and master each pair their
    // field's address with the stage to recompute.
    return routeControl (control, gainTone, gainTone, { &masterPresence.presence, &masterPresence }, { &masterPresence.master, &masterPresence });
}

void MVAmpClean::processBlock (float* left, float* right, int numSamples) noexcept
{
    chain::processBlock<CleanChain> (*this, left, right, numSamples);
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

ControlRoute MVAmpLead::route (AmpControl control) noexcept
{
    // The gain control goes to gainStage and the tone controls go to toneStack. Presence and
    // master go to masterPresence, the same stage the clean channel uses.
    return routeControl (control, gainStage, toneStack, { &masterPresence.presence, &masterPresence }, { &masterPresence.master, &masterPresence });
}

void MVAmpLead::processBlock (float* left, float* right, int numSamples) noexcept
{
    // The flag is tested once per block. Each branch runs its own chain instantiation, so the
    // per-sample code never checks it.
    if (antiAliasedShaping)
        chain::processBlock<AntiAliasedLeadChain> (*this, left, right, numSamples);
    else
        chain::processBlock<PlainLeadChain> (*this, left, right, numSamples);
}

} // namespace sarvane
