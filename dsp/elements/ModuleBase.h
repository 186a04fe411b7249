#pragma once

namespace sarvane
{

/** A block module (an amplifier channel, the tremolo, the spring reverb) that the processor drives
    with whole buffers of single-precision samples, in place, in mono or in stereo.

    Modules keep their state and coefficients in double precision. All operations run on the audio
    thread, except setSampleRate and reset, which the owner also calls while preparing playback
    (when the audio thread is not running). */
class ModuleBase
{
public:
    virtual ~ModuleBase() = default;

    /** Stores the rate; derived modules recompute every rate-dependent coefficient of their members. */
    virtual void setSampleRate (float rate) noexcept { sampleRate = rate; }

    /** Clears all filter states of the module. */
    virtual void reset() noexcept {}

    virtual void processStereo (float* left, float* right, int numSamples) noexcept = 0;
    virtual void processMono (float* samples, int numSamples) noexcept = 0;

    float sampleRate = 44100.0f;

protected:
    ModuleBase() = default;
    ModuleBase (const ModuleBase&) = default;
    ModuleBase& operator= (const ModuleBase&) = default;
};

} // namespace sarvane
