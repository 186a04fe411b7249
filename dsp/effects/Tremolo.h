#pragma once

#include "effects/NoteValues.h"
#include "elements/ModuleBase.h"

namespace sarvane
{

/** Amplitude modulation by a low-frequency oscillator, free-running in hertz or locked to the host
    tempo as a note value.

    The gain is depth·sin²(2π·rate·t) + (1 − depth): it swings between 1 − depth and 1 and reaches
    its minimum twice per oscillator period, so the audible pulse rate is twice the oscillator rate
    (and each tempo-locked period is twice the note's length). Depth and rate changes glide linearly
    over rampLengthForSampleRate samples (about 46 ms); the phase counter runs on through a glide,
    so a tempo change re-times the pulse without a jump.

    Threads: every call on the audio thread (setters at block start, then processing) or while
    playback is prepared; no locks, no allocation. */
class Tremolo final : public ModuleBase
{
public:
    Tremolo() noexcept = default;

    /** Rate and glide length. The period is recomputed by the next setSpeed (or setTempo). */
    void setSampleRate (float rateHz) noexcept override;

    /** Ends all glides at their targets and restarts the oscillator at phase 0. */
    void reset() noexcept override;

    void processStereo (float* left, float* right, int numSamples) noexcept override;
    void processMono (float* samples, int numSamples) noexcept override;

    /** Effect section switch: on only for exactly 1. */
    void setOn (float value) noexcept;

    /** Depth 0 … 1; depth 0 stops processing altogether. */
    void setDepth (float value) noexcept;

    /** Tempo lock: on only for exactly 1. */
    void setSync (float value) noexcept;

    /** Host tempo in beats per minute (120 until the host tells otherwise). A tempo that is not a
        positive finite number (a host without a transport may report 0) is ignored, keeping the last. */
    void setTempo (float bpm) noexcept;

    /** Speed control 0 … 1: 0.0625 … 10 Hz free, or one of the 17 note values when locked
        (noteStepForSpeed, NoteValues.h). */
    void setSpeed (float value) noexcept;

    bool on = false;
    bool depthNonZero = false;
    bool running = false; ///< on and depthNonZero: processing does nothing otherwise
    float tempo = 120.0f;
    bool sync = false;
    float rateHz = 0.0f;        ///< target oscillator frequency
    float speed = 0.0f;         ///< last speed control
    float periodSamples = 0.0f; ///< target oscillator period
    float depth = 0.0f;         ///< target depth
    int phase = 0;              ///< sample counter within the period
    float rateStep = 0.0f;
    float currentRate = 0.0f;
    float lastRateTarget = 0.0f;
    int rateGlideCount = 2048;
    float periodStep = 0.0f;
    float currentPeriod = 0.0f;
    float depthStep = 0.0f;
    float currentDepth = 0.0f;
    float lastDepthTarget = 0.1f;
    int depthGlideCount = 2048;
    int glideLength = 2048;
    float glideInv = 1.0f / 2048.0f;

private:
    float periodTarget = 0.0f; ///< periodSamples when the running rate glide started

    void updateRunning() noexcept;

    /** Starts the glides towards new targets; called at the start of each processed block. */
    void startGlides() noexcept;

    /** Advances the glides and the oscillator by one sample and returns that sample's gain. */
    float nextGain() noexcept;
};

} // namespace sarvane
