#pragma once

#include "AudioChunk.h"

#include <amps/AmpControl.h>
#include <amps/AmpModel.h>
#include <amps/BKVGAmp.h>
#include <amps/JCAmp.h>
#include <amps/MVAmp.h>
#include <elements/AntiAliasFilter.h>

#include <array>
#include <cstdint>
#include <vector>

namespace sarvane
{

/** The parameters the amplifier stage takes: "hiq", "ampOn", "ampType", "ampChannel" and the six
    amplifier controls, as normalised values. */
struct AmpSettings
{
    float hiq = 0.0f;
    float on = 0.0f;
    float type = 0.0f;
    float channel = 0.0f;
    std::array<float, 6> controls{}; ///< indexed by AmpControl

    float control (AmpControl c) const noexcept { return controls[static_cast<size_t> (c)]; }
};

/** A model selection: type 0 … 2 ("A", "B", "C"), channel 0 … 1 ("Clean", "Drive"); `none` is the
    pair (3, 3), no amplifier. */
struct AmpSelection
{
    std::int16_t type = 3;
    std::int16_t channel = 3;

    static constexpr AmpSelection none() noexcept { return {}; }

    /** True for the six pairs that name a channel module. */
    bool namesModel() const noexcept { return type >= 0 && type <= 2 && channel >= 0 && channel <= 1; }

    bool operator== (const AmpSelection&) const = default;
};

/** The amplifier part of the chain: runs the channel module that "ampOn", "ampType" and
    "ampChannel" select, crossfades for 25 ms when the selection changes, forwards the six amplifier
    controls to the module in use, and optionally runs it at twice the host rate ("hiq") between
    sixth-order anti-imaging and anti-aliasing filters.

    The stage keeps the settings it last applied and compares each block's settings with them, so
    a control reaches its module once per change.

    Threading: prepare, release, setAmplifierSampleRate and resetAmplifierStage on the message
    thread while the audio thread is stopped (prepareToPlay); runAmplifierStage on the audio thread,
    allocation-free for chunks of up to capacity() samples. */
class AmplifierStage
{
public:
    AmplifierStage();

    /** Sizes the scratch and oversampling buffers for blocks of up to max(maxBlock, 16384). */
    void prepare (int maxBlock);
    void release();
    int capacity() const noexcept { return static_cast<int> (scratchLeft.size()); }

    void setAmplifierSampleRate (double hostRate) noexcept;

    /** The drive channels' hardest curves in their anti-aliased forms (AmpModel::
        antiAliasedShaping), or the plain ones. Only for an amplifier stage run at a multiple of
        the processing rate by the offline renderer. Message thread, with the audio stopped (the
        next resetAmplifierStage clears the channels' states). */
    void setAntiAliasedShaping (bool on) noexcept;

    /** Oversampling and model rate, then the selection, jumping to `settings` without a fade. */
    void resetAmplifierStage (const AmpSettings& settings) noexcept;

    /** Runs one chunk (at most capacity() samples): the oversampling switch, control forwarding,
        the model in use, then the selection with its crossfade. */
    void runAmplifierStage (const AmpSettings& settings, const AudioChunk& chunk) noexcept;

    /** The model whose output fills the chunk, and whether a crossfade is running. */
    AmpSelection modelInUse() const noexcept { return currentAmp; }
    bool isSwitching() const noexcept { return ampSwitching; }

    /** Samples a selection change takes to fade over: floor(0.025·fs). */
    float fadeLength() const noexcept { return ampFadeLength; }

private:
    struct Oversampler
    {
        AntiAliasFilter up, down;
    };

    AmpModel* modelFor (AmpSelection selection) noexcept;
    std::array<AmpModel*, 6> models() noexcept;
    void selectAmpModel (AmpSelection selection, const AmpSettings& settings) noexcept;
    void setModelRate (bool oversampled) noexcept;
    void forwardControls (const AmpSettings& settings) noexcept;
    void updateRequest (const AmpSettings& settings) noexcept;
    void runModel (AmpModel& model, Oversampler& filters, float* left, float* right, int n, bool stereo) noexcept;
    void crossfade (const AudioChunk& chunk) noexcept;

    Oversampler inUse, incoming;
    MVAmpClean mvClean;
    MVAmpLead mvLead;
    BKVGAmpClean bkvgClean;
    BKVGAmpLead bkvgLead;
    JCAmpClean jcClean;
    JCAmpLead jcLead;

    AmpSettings applied;
    AmpSelection targetAmp, currentAmp, requestedAmp;
    bool ampSwitching = false;
    float ampFadeGain = 0.0f;
    float ampFadeStep = 0.0f;
    float ampFadeLength = 1102.0f;
    double hostRate = 44100.0;

    std::vector<float> scratchLeft, scratchRight, overLeft, overRight;
};

} // namespace sarvane
