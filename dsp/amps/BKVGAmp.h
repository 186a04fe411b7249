#pragma once

#include "AmpControl.h"
#include "AmpModel.h"
#include "BKVGStages.h"
#include "elements/BiasedClipper.h"
#include "elements/OnePole.h"
#include "elements/SaturatingIntegrator.h"
#include "elements/SmoothVolume.h"

namespace sarvane
{

/** What both channels of the BKVG model share: their members (the channels differ only in the
    integrator's constants, the order of the clipper and the presence shelf, and the master on
    reset), the control routing and updateAll.

    The master is not a filter but a gliding gain at the end of the chain ("ampMaster" as a linear
    gain 0 … 1, gliding over rampLengthForSampleRate samples: 2048 at 44.1 kHz, 4096 at 88.2 kHz).

    Threading: audio thread, except setSampleRate and reset, which the owner may also call while
    preparing playback. Nothing allocates. Lifecycle as AmpModel: setSampleRate; when switched in
    reset, storeControl for each control, updateAll. */
class BKVGAmpBase : public AmpModel
{
public:
    /** Configures every filter for `rate` (the model's running rate), recomputes the linear stages,
        clears the nonlinear states and restarts the master glide at the new glide length. */
    void setSampleRate (float rate) noexcept override;

    /** gain → the gain network; low, mid, high → the tone stack; presence → the presence shelf
        (each recomputed by setControl, gliding to its new response); master → the master gain's
        target, its glide started by setControl and updateAll (a glide after a reset of the master
        jumps straight to the target). */
    ControlRoute route (AmpControl control) noexcept override;

    BKVGGain gainStage;
    BKVGTS toneStack;
    OnePole coupling; ///< 20 Hz, subtracted
    SaturatingIntegrator integrator;
    BiasedClipper clipper{ 0.2, 20.0 };
    OnePole output; ///< 20 Hz, subtracted
    BKVGPresence presenceStage;
    SmoothVolume master; ///< target 0 until the first "ampMaster"

protected:
    BKVGAmpBase (double integratorInputScale, double integratorCutoffHz) noexcept
        : integrator (integratorInputScale, integratorCutoffHz)
    {
    }
    BKVGAmpBase (const BKVGAmpBase&) = default;
    BKVGAmpBase& operator= (const BKVGAmpBase&) = default;

    /** Clears every state but the master's; the linear stages output 0 until the next updateAll. */
    void resetStages() noexcept;
};

/** Clean channel of the BKVG model (amplifier index 3):
    gain network → tone stack (inverting, sixth order) → saturating integrator (3e-4, 22.05 kHz)
    → 20 Hz coupling high-pass → e = (h − 0.2·b)·6 → presence shelf → × 0.175 → biased clipper
    (c = 0.2, bias low-pass 20 Hz) → 20 Hz high-pass → × (−1.6) → master gain.

    reset also resets the master gain, so the updateAll that follows sets it at once. */
class BKVGAmpClean final : public BKVGAmpBase
{
public:
    BKVGAmpClean() noexcept
        : BKVGAmpBase (3e-4, 22050.0)
    {
    }

    /** Clears every state and the master gain (gain 0, the next glide jumps). */
    void reset() noexcept override;

private:
    void processBlock (float* left, float* right, int numSamples) noexcept override;
};

/** Lead (drive) channel of the BKVG model (amplifier index 4):
    gain network → tone stack (inverting, sixth order) → saturating integrator (0.05, 10 kHz)
    → 20 Hz coupling high-pass → biased clipper (c = 0.2, v = h − 0.2·b, bias low-pass 20 Hz)
    → 20 Hz high-pass → presence shelf → × (−0.1) → master gain.

    reset keeps the master gain where it was and starts a glide from there: switching back to the
    lead channel glides from the level it had when it was last used to the present master. */
class BKVGAmpLead final : public BKVGAmpBase
{
public:
    BKVGAmpLead() noexcept
        : BKVGAmpBase (0.05, 10000.0)
    {
    }

    /** Clears every state and starts a master glide from the present gain (no jump). */
    void reset() noexcept override;

private:
    void processBlock (float* left, float* right, int numSamples) noexcept override;
};

} // namespace sarvane
