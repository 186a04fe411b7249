#include "BKVGAmp.h"

#include "ChannelLanes.h"

namespace sarvane
{

namespace
{

using namespace chain;

/** input → gain network → tone stack | integrator → 20 Hz high-pass | e = (h − 0.2·b)·6 →
    presence shelf → × 0.175 → clipper → 20 Hz high-pass → × (−1.6) → master. */
template <typename V>
struct CleanChain
{
    explicit CleanChain (BKVGAmpClean& m) noexcept
        : gainStage (m.gainStage)
        , toneStack (m.toneStack)
        , integrator (m.integrator)
        , coupling (m.coupling)
        , presence (m.presenceStage)
        , clipper (m.clipper)
        , output (m.output)
        , master (m.master)
    {
    }

    /** One pipelined step: the back on `fromMiddle`, the middle on `fromFront` (its output is the
        new `fromMiddle`), the front on `x` (the new `fromFront`).
        Interleaved in program order so that the independent work sits between the two halves of
        the clipper's loop. */
    V iterate (V x, V& fromFront, V& fromMiddle) noexcept
    {
        const V clipX = clipper.begin (drive (fromMiddle));                           // back, first half
        const V shaped = integrator.shapeInput (fromFront);                           // middle up to its loop
        const V linear = toneStack.process (gainStage.process (x));                   // front
        const V out = master.apply (output.highPass (clipper.finish (clipX)) * -1.6); // back, second half
        fromMiddle = coupling.highPass (integrator.integrate (shaped));               // middle
        fromFront = linear;
        return out;
    }

    /** The clipper input: the presence shelf sits inside the clipper's drive. */
    V drive (V h) noexcept { return presence.process ((h - 0.2 * clipper.biasState()) * 6.0) * 0.175; }

    V front (V x) noexcept { return toneStack.process (gainStage.process (x)); }
    V middle (V x) noexcept { return coupling.highPass (integrator.process (x)); }
    V back (V x) noexcept { return master.apply (output.highPass (clipper.process (drive (x))) * -1.6); }

    StageLanes<V, BKVGGain> gainStage;
    StageLanes<V, BKVGTS> toneStack;
    IntegratorLanes<V> integrator;
    OnePoleLanes<V> coupling;
    StageLanes<V, BKVGPresence> presence;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
    VolumeLanes<V> master;
};

/** input → gain network → tone stack | integrator → 20 Hz high-pass | clipper (v = h − 0.2·b) →
    20 Hz high-pass → presence shelf → × (−0.1) → master. */
template <typename V>
struct LeadChain
{
    explicit LeadChain (BKVGAmpLead& m) noexcept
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

    /** One pipelined step, as CleanChain::iterate. */
    V iterate (V x, V& fromFront, V& fromMiddle) noexcept
    {
        const V clipX = clipper.begin (fromMiddle - 0.2 * clipper.biasState()); // back, first half
        const V shaped = integrator.shapeInput (fromFront);                     // middle up to its loop
        const V linear = toneStack.process (gainStage.process (x));             // front
        const V out = finish (clipper.finish (clipX));                          // back, second half
        fromMiddle = coupling.highPass (integrator.integrate (shaped));         // middle
        fromFront = linear;
        return out;
    }

    V finish (V y) noexcept { return master.apply (presence.process (output.highPass (y)) * -0.1); }

    V front (V x) noexcept { return toneStack.process (gainStage.process (x)); }
    V middle (V x) noexcept { return coupling.highPass (integrator.process (x)); }
    V back (V x) noexcept { return finish (clipper.process (x - 0.2 * clipper.biasState())); }

    StageLanes<V, BKVGGain> gainStage;
    StageLanes<V, BKVGTS> toneStack;
    IntegratorLanes<V> integrator;
    OnePoleLanes<V> coupling;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
    StageLanes<V, BKVGPresence> presence;
    VolumeLanes<V> master;
};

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
    switch (control)
    {
        case AmpControl::gain:
            return { &gainStage.gain, &gainStage };
        case AmpControl::low:
            return { &toneStack.low, &toneStack };
        case AmpControl::mid:
            return { &toneStack.mid, &toneStack };
        case AmpControl::high:
            return { &toneStack.high, &toneStack };
        case AmpControl::presence:
            return { &presenceStage.presence, &presenceStage };
        case AmpControl::master:
            return { .volume = &master };
    }
    return {};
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
    chain::processBlock<LeadChain> (*this, left, right, numSamples);
}

} // namespace sarvane
