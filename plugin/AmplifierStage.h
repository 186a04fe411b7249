#pragma once

#include "ParameterTable.h"

#include <amps/AmpModel.h>
#include <amps/BKVGAmp.h>
#include <amps/JCAmp.h>
#include <amps/MVAmp.h>
#include <elements/AntiAliasFilter.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace sarvane
{

/** The amplifier part of the chain: runs the channel module that "ampOn", "ampType" and
    "ampChannel" select, crossfades for 25 ms when the selection changes, forwards the six amplifier
    controls to the module in use, and optionally runs it at twice the host rate ("hiq") between
    sixth-order anti-imaging and anti-aliasing filters.

    It reads the processor's live parameter values and keeps the applied values of "hiq" and of
    "ampOn" … "ampMaster" in step with what the modules hold.

    Threading: prepare, setAmplifierSampleRate and resetAmplifierStage on the message thread while
    the audio thread is stopped (prepareToPlay); runAmplifierStage on the audio thread, allocation-
    free for blocks of up to capacity() samples. */
class AmplifierStage
{
public:
    using ValueTable = std::array<std::atomic<float>, param::count>;

    /** A (type, channel) selection; (3, 3) means no amplifier. */
    struct AmpSelection
    {
        std::int16_t type = 3;
        std::int16_t channel = 3;
        bool operator== (const AmpSelection&) const = default;
    };
    static constexpr AmpSelection noAmp{ 3, 3 };

    AmplifierStage (const ValueTable& liveValues, ValueTable& appliedValues);

    /** Sizes the scratch and oversampling buffers for blocks of up to max(maxBlock, 16384). */
    void prepare (int maxBlock);
    void release();
    int capacity() const noexcept { return static_cast<int> (scratchLeft.size()); }

    void setAmplifierSampleRate (double hostRate) noexcept;
    void resetAmplifierStage() noexcept;
    void selectAmpModel (AmpSelection selection) noexcept;
    void runAmplifierStage (float* left, float* right, int numSamples, bool stereo, bool stereoOut) noexcept;

    /** The module a selection names, or null for (3, 3) and any pair that names none. */
    AmpModel* modelFor (AmpSelection selection) noexcept;

    AmpSelection targetAmp = noAmp;
    AmpSelection currentAmp = noAmp;
    AmpSelection requestedAmp = noAmp;
    bool ampSwitching = false;
    float ampFadeGain = 0.0f;
    float ampFadeStep = 0.0f;
    float ampFadeLength = 1102.0f;

    AntiAliasFilter upFilter, downFilter, upFilterIncoming, downFilterIncoming;
    MVAmpClean mvClean;
    MVAmpLead mvLead;
    BKVGAmpClean bkvgClean;
    BKVGAmpLead bkvgLead;
    JCAmpClean jcClean;
    JCAmpLead jcLead;

private:
    float live (int index) const noexcept { return live_[static_cast<size_t> (index)].load (std::memory_order_relaxed); }
    float applied (int index) const noexcept { return applied_[static_cast<size_t> (index)].load (std::memory_order_relaxed); }
    void copyAmpControlsToApplied() noexcept;
    void setModelRate (bool oversampled) noexcept;
    void runModel (AmpModel& model, AntiAliasFilter& up, AntiAliasFilter& down, float* left, float* right, int n, bool stereo) noexcept;
    std::array<AmpModel*, 6> models() noexcept;

    const ValueTable& live_;
    ValueTable& applied_;
    double hostRate = 44100.0;

    std::vector<float> scratchLeft, scratchRight, overLeft, overRight;
};

} // namespace sarvane
