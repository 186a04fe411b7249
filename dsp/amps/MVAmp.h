#pragma once

#include "AmpControl.h"
#include "AmpModel.h"
#include "MVStages.h"
#include "elements/BiasedClipper.h"
#include "elements/OnePole.h"
#include "elements/SaturatingIntegrator.h"

namespace sarvane
{

/** Clean channel of the MV model (amplifier index 0):
    50 Hz high-pass → gain and tone network (sixth order) → saturating integrator (0.25, 15 kHz) →
    20 Hz coupling high-pass → × 4 → presence/master → biased clipper (c = 0.2,
    v = (x − 0.3·b)·5, bias low-pass 380 Hz) → 20 Hz high-pass → × 1.25.

    Stereo runs both channels through the same chain on their own states, sharing each linear
    stage's coefficients and glide. Threading: audio thread, except setSampleRate and reset, which
    the owner may also call while preparing playback. Nothing allocates. Lifecycle as AmpModel:
    setSampleRate; when switched in reset, storeControl for each control, updateAll. */
class MVAmpClean final : public AmpModel
{
public:
    MVAmpClean() = default;

    /** Configures every filter for `rate` (the model's running rate) and recomputes the linear
        stages; clears the nonlinear states. */
    void setSampleRate (float rate) noexcept override;

    /** Clears every state; the linear stages output 0 until the next updateAll. */
    void reset() noexcept override;

    /** gain, low, mid, high → the gain and tone network; presence, master → the presence/master
        network. */
    ControlRoute route (AmpControl control) noexcept override;

    MVCleanGainTS gainTone;
    MVMasterPresence masterPresence;
    OnePole inputHighPass; ///< 50 Hz, subtracted
    OnePole coupling;      ///< 20 Hz, subtracted
    SaturatingIntegrator integrator{ 0.25, 15000.0 };
    BiasedClipper clipper{ 0.2, 380.0 };
    OnePole output; ///< 20 Hz, subtracted

private:
    void processBlock (float* left, float* right, int numSamples) noexcept override;
};

/** Lead (drive) channel of the MV model (amplifier index 1):
    gain network (third order) → biased clipper (c = 2, v = (1.585·x − b₁)·20, bias low-pass
    60 Hz) → × 5 → 250 Hz high-pass → saturating integrator (1, 10 kHz) → tone stack (third order)
    → × 4 → presence/master → biased clipper (c = 0.2, v = x − 0.5·b₂, bias low-pass 600 Hz) →
    20 Hz high-pass → × 2.

    Threading, stereo and lifecycle as MVAmpClean. */
class MVAmpLead final : public AmpModel
{
public:
    MVAmpLead() = default;

    void setSampleRate (float rate) noexcept override;
    void reset() noexcept override;
    /** gain → the gain network; low, mid, high → the tone stack; presence, master → the
        presence/master network. */
    ControlRoute route (AmpControl control) noexcept override;

    OnePole coupling; ///< 250 Hz, subtracted
    MVLeadGain gainStage;
    MVLeadTS toneStack;
    MVMasterPresence masterPresence;
    BiasedClipper firstClipper{ 2.0, 60.0 };
    SaturatingIntegrator integrator{ 1.0, 10000.0 };
    BiasedClipper secondClipper{ 0.2, 600.0 };
    OnePole output; ///< 20 Hz, subtracted

private:
    void processBlock (float* left, float* right, int numSamples) noexcept override;
};

} // namespace sarvane
