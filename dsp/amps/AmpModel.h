#pragma once

#include "AmpControl.h"
#include "elements/ModuleBase.h"

namespace sarvane
{

class SZBase;
class SmoothVolume;

/** Where one amplifier control goes: either a float member that stores it and the linear stage
    recomputed from it, or a gliding gain whose target it is. */
struct ControlRoute
{
    float* value = nullptr;         ///< storeControl writes the control here
    SZBase* stage = nullptr;        ///< recomputed by setControl (and by updateAll)
    SmoothVolume* volume = nullptr; ///< instead of value and stage: storeControl sets its target,
                                    ///< setControl and updateAll start its glide
};

/** One amplifier channel (a model's clean or lead channel) as the amplifier stage drives it.

    The stage holds six of these and talks to whichever is selected through this interface; calls
    are per block or per control change, never per sample. Lifecycle: setSampleRate with the rate
    the model runs at (twice the host rate when oversampling); when switched in: reset, storeControl
    for each of the six controls, `active`, updateAll (a reset model outputs 0 until then); later,
    setControl per changed control. Audio thread, except setSampleRate and reset, which the owner
    also calls while preparing playback.

    A channel declares its routing in route() (one entry per control) and its block processing
    in processBlock(); control handling and the active flag are written here once. */
class AmpModel : public ModuleBase
{
public:
    /** Routes a control value (0 … 1) into its stage and recomputes that stage; the change glides in. */
    void setControl (AmpControl control, float value) noexcept;

    /** Stores a control value (0 … 1) in its stage without recomputing anything; used when the
        channel is switched in (reset, store all six, updateAll), so that every stage jumps straight
        to its settings instead of gliding through intermediate ones. */
    void storeControl (AmpControl control, float value) noexcept;

    /** Recomputes every linear stage from its controls (the fixed stage first, then the routed
        stages in control order, each once) and starts the glide of a routed gain. */
    void updateAll() noexcept;

    /** Run the channel's chain when active; otherwise the buffers stay untouched. */
    void processStereo (float* left, float* right, int numSamples) noexcept final;
    void processMono (float* samples, int numSamples) noexcept final;

    /** The route of `control` in this channel. */
    virtual ControlRoute route (AmpControl control) noexcept = 0;

    /** When false both process operations return at once and leave the buffers untouched. */
    bool active = true;

    /** When true, a drive channel runs its hardest curve (the tanh in front of its first
        saturating integrator) in the antiderivative-anti-aliased form: half a sample late and
        gently low-passed, with far less of its harmonics folding back. Only for a channel that
        runs at a multiple of the processing rate, whose band above 20 kHz is discarded (the
        offline renderer's oversampled amplifier); the plug-in's own paths keep the plain curve.
        Set it with the audio stopped, then reset the channel. Channels without such a curve
        ignore it. */
    bool antiAliasedShaping = false;

protected:
    AmpModel() = default;
    AmpModel (const AmpModel&) = default;
    AmpModel& operator= (const AmpModel&) = default;

    /** The routing every channel follows: gain into `gainStage`, low, mid and high into
        `toneStack` (the two may be one stage), presence and master where given. */
    template <typename GainStage, typename ToneStack>
    static ControlRoute routeControl (AmpControl control, GainStage& gainStage, ToneStack& toneStack, ControlRoute presence, ControlRoute master) noexcept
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
                return presence;
            case AmpControl::master:
                return master;
        }
        return {};
    }

    /** A linear stage that no control reaches but updateAll recomputes; none by default. */
    virtual SZBase* fixedStage() noexcept { return nullptr; }

    /** The channel's chain on a block, in stereo when `right` is not null. */
    virtual void processBlock (float* left, float* right, int numSamples) noexcept = 0;
};

} // namespace sarvane
