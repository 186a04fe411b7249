#pragma once

#include "effects/SpringLowpassFilter.h"
#include "elements/ModuleBase.h"
#include "elements/spring/ChirpEq.h"
#include "elements/spring/ChirpLowDS.h"
#include "elements/spring/LcgRandom.h"

#include <array>

namespace sarvane
{

/** Spring reverb with two springs of slightly different lengths.

    The input is written into a pre-delay line and read 35.8 ms and 42.3 ms later (the second
    tap at 0.927 of the level); each tap drives one dispersive spring loop (ChirpLowDS: 50 and 55
    all-pass sections, loop times 60 and 67.7 ms). The two loop outputs are averaged, shaped by a
    resonator in the stretched domain (ChirpEq) and by a tenth-order 5 kHz low-pass
    (SpringLowpassFilter), and added to the dry signal at the wet level: the dry signal always
    passes at unity. Every setting except on/off and the wet level is fixed and set with the
    sample rate.

    The module runs only while it is switched on with a non-zero wet level; otherwise it leaves the
    buffers untouched. A change of level glides linearly over rampLengthForSampleRate samples;
    switching off or setting the level to 0 stops at once and cuts the tail.

    The modulation of both loops draws from `random`, a generator owned by this instance, seeded
    with LcgRandom::defaultSeed at construction and again by reset: after a reset the reverb plays
    the same input exactly as a new instance does, whatever it played before.

    Threads: setSampleRate and reset while playback is prepared (or at the start of an audio
    block); setOn, setAmount and processing on the audio thread. Nothing here allocates or locks.
    The object holds its delay lines (about 800 KiB): keep it as a member of a heap object. */
class Spring final : public ModuleBase
{
public:
    Spring() noexcept;
    Spring (const Spring&) = delete;
    Spring& operator= (const Spring&) = delete;

    /** Configures both loops, the resonator, the low-pass, the pre-delay taps and the glide length
        for the rate. Clears the loops' delay lines. */
    void setSampleRate (float rate) noexcept override;

    /** Clears the pre-delay lines and every filter and loop, restarts the modulation's random
        sequence from its seed; the wet level jumps to its target. */
    void reset() noexcept override;

    void processStereo (float* left, float* right, int numSamples) noexcept override;

    /** One channel, through the left pre-delay line and the elements' channel-one states. */
    void processMono (float* samples, int numSamples) noexcept override;

    /** Effect section switch: on only for exactly 1. */
    void setOn (float value) noexcept;

    /** Wet level 0 … 1; 0 stops processing altogether. */
    void setAmount (float value) noexcept;

    static constexpr int preDelayLength = 16384;
    /** Blocks are processed in runs of at most this many samples (the loops' block length). */
    static constexpr int chunkLength = ChirpLowDS::maxBlockLength;

    bool on = false;
    bool amountNonZero = false;
    bool running = false; ///< on and amountNonZero: processing does nothing otherwise
    float amount = 0.0f;
    float wetStep = 0.0f;
    float currentWet = 0.0f;
    float lastWetTarget = 0.1f;
    int wetGlideCount = 2048;
    int glideLength = 2048;
    float glideInv = 1.0f / 2048.0f;
    LcgRandom random; ///< declared before the loops, which draw from it
    ChirpLowDS chain1, chain2;
    std::array<std::array<double, preDelayLength>, 2> preDelay{}; ///< left and right pre-delay lines
    ChirpEq eq;
    SpringLowpassFilter lowpass;
    int tap1Delay = 1580, tap2Delay = 1867;
    float tap1Gain = 1.0f, tap2Gain = 0.927083f;
    int writeIndex = 0;

private:
    void updateRunning() noexcept;

    /** Starts a glide when the level changed since the last block. */
    void startGlide() noexcept;

    /** The random values of one run, drawn in the per-sample order of the loops and channels. */
    std::array<int, 4 * chunkLength> draws{};

    template <typename V>
    void processChunk (float* left, float* right, int numSamples) noexcept;
};

} // namespace sarvane
