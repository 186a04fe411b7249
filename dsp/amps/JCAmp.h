#pragma once

#include "AmpControl.h"
#include "AmpModel.h"
#include "JCStages.h"
#include "elements/BiasedClipper.h"
#include "elements/ModuleBase.h"
#include "elements/OnePole.h"
#include "elements/SaturatingIntegrator.h"

namespace sarvane
{

/** What both channels of the JC model share: the three linear stages, their control routing and
    the on/off flag.

    Threading: everything runs on the audio thread, except setSampleRate and reset, which the
    owner may also call while preparing playback (when the audio thread is not running). Nothing
    allocates. Lifecycle: setSampleRate (the rate the model runs at: the host rate, or twice it
    when oversampling); when switched in, reset, storeControl for each of the six controls and
    updateAll (a reset module outputs 0 until then); later, setControl per changed control. */
class JCAmpBase : public AmpModel
{
public:
    /** gain → the gain stage; low, mid, high, presence, master → the tone/presence/master stage.
        The input stage has no control: updateAll recomputes it first. */
    ControlRoute route (AmpControl control) noexcept override;

    JCInput input;
    JCGain gainStage;
    JCTSPresenceMaster toneStage;

protected:
    JCAmpBase() = default;
    JCAmpBase (const JCAmpBase&) = default;
    JCAmpBase& operator= (const JCAmpBase&) = default;

    SZBase* fixedStage() noexcept override { return &input; }

    /** setSampleRate followed by update on the three linear stages. */
    void prepareStages (float rate) noexcept;
    void resetStages() noexcept;
};

/** Clean channel of the JC model (amplifier index 6):
    input → gain → tone/presence/master → saturating integrator (0.038, 22 kHz) → 20 Hz coupling
    high-pass → biased clipper (c = 0.2, v = (h − 0.7·b)·5, bias low-pass 500 Hz) → 20 Hz high-pass
    → × 0.75. */
class JCAmpClean final : public JCAmpBase
{
public:
    JCAmpClean() = default;

    void setSampleRate (float rate) noexcept override;
    void reset() noexcept override;

    OnePole coupling; ///< 20 Hz, subtracted: coupling high-pass
    SaturatingIntegrator integrator{ 0.038, 22000.0 };
    BiasedClipper clipper{ 0.2, 500.0 };
    OnePole output; ///< 20 Hz, subtracted: output high-pass

private:
    void processBlock (float* left, float* right, int numSamples) noexcept override;
};

/** Lead (drive) channel of the JC model (amplifier index 7):
    two 130 Hz high-passes → input → gain → saturating integrator (0.25, 10 kHz) →
    tone/presence/master → saturating integrator (0.014, 7560 Hz) → 20 Hz coupling high-pass →
    biased clipper (c = 0.2, v = (h − 0.5·b)·5, bias low-pass 50 Hz) → 20 Hz high-pass → × 1.2. */
class JCAmpLead final : public JCAmpBase
{
public:
    JCAmpLead() = default;

    void setSampleRate (float rate) noexcept override;
    void reset() noexcept override;

    OnePole inputHighPass1; ///< 130 Hz, subtracted
    OnePole inputHighPass2; ///< 130 Hz, subtracted
    SaturatingIntegrator preamp{ 0.25, 10000.0 };
    SaturatingIntegrator driver{ 0.014, 7560.0 };
    OnePole coupling; ///< 20 Hz, subtracted
    BiasedClipper clipper{ 0.2, 50.0 };
    OnePole output; ///< 20 Hz, subtracted

private:
    void processBlock (float* left, float* right, int numSamples) noexcept override;
};

} // namespace sarvane
