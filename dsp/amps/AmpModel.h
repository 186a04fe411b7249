#pragma once

#include "AmpControl.h"
#include "elements/ModuleBase.h"

namespace sarvane
{

/** One amplifier channel (a model's clean or lead channel) as the amplifier stage drives it.

    The stage holds six of these and talks to whichever is selected through this interface; calls
    are per block or per control change, never per sample. Lifecycle: setSampleRate with the rate
    the model runs at (twice the host rate when oversampling); when switched in: reset, storeControl
    for each of the six controls, `active`, updateAll (a reset model outputs 0 until then); later,
    setControl per changed control. Audio thread, except setSampleRate and reset, which the owner
    also calls while preparing playback. */
class AmpModel : public ModuleBase
{
public:
    /** Routes a control value (0 … 1) into its stage and recomputes that stage; the change glides in. */
    virtual void setControl (AmpControl control, float value) noexcept = 0;

    /** Stores a control value (0 … 1) in its stage without recomputing anything; used when the
        channel is switched in (reset, store all six, updateAll), so that every stage jumps straight
        to its settings instead of gliding through intermediate ones. */
    virtual void storeControl (AmpControl control, float value) noexcept = 0;

    /** Recomputes every linear stage from its controls. */
    virtual void updateAll() noexcept = 0;

    /** When false both process operations return at once and leave the buffers untouched. */
    bool active = true;

protected:
    AmpModel() = default;
    AmpModel (const AmpModel&) = default;
    AmpModel& operator= (const AmpModel&) = default;
};

} // namespace sarvane
