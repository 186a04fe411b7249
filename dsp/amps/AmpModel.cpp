/*
 * Carries out the control handling every amplifier channel shares, reading each control's
 * destination from the channel's route(). storeControl only writes the value or a gain target.
 * setControl then also recomputes the stage or starts the glide. updateAll recomputes each
 * distinct stage once after a switch-in.
 */
#include "AmpModel.h"

#include "elements/SZBase.h"
#include "elements/SmoothVolume.h"

#include <array>

namespace sarvane
{

namespace
{
constexpr std::array<AmpControl, 6> allControls = { AmpControl::gain, AmpControl::low, AmpControl::mid, AmpControl::high, AmpControl::presence, AmpControl::master };
} // namespace

void AmpModel::storeControl (AmpControl control, float value) noexcept
{
    const ControlRoute r = route (control);
    if (r.value != nullptr)
        *r.value = value;
    if (r.volume != nullptr)
        r.volume->setTargetGain (value);
}

void AmpModel::setControl (AmpControl control, float value) noexcept
{
    storeControl (control, value);
    // route() is looked up again rather than passed from storeControl; it only returns pointers,
    // so a second call costs little.
    const ControlRoute r = route (control);
    if (r.stage != nullptr)
        r.stage->update();
    if (r.volume != nullptr)
        r.volume->startRamp();
}

void AmpModel::updateAll() noexcept
{
    if (auto* stage = fixedStage())
        stage->update();

    // Several controls can share one stage (low, mid and high all reach the tone stack), so stages
    // already recomputed are remembered. With six controls and at most one stage each, six slots
    // always suffice.
    std::array<SZBase*, allControls.size()> done{};
    std::size_t numDone = 0;
    for (const auto control : allControls)
    {
        const ControlRoute r = route (control);
        if (r.stage != nullptr)
        {
            bool seen = false;
            for (std::size_t k = 0; k < numDone; ++k)
                seen = seen || done[k] == r.stage;
            if (!seen)
            {
                r.stage->update();
                done[numDone++] = r.stage;
            }
        }
        if (r.volume != nullptr)
            r.volume->startRamp();
    }
}

void AmpModel::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        processBlock (left, right, numSamples);
}

void AmpModel::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        processBlock (samples, nullptr, numSamples);
}

} // namespace sarvane
