#pragma once

#include "AudioChunk.h"
#include "GainRamp.h"

#include <atomic>

namespace sarvane
{

/** The channels a host feeds in. */
enum class InputBus
{
    mono,
    stereo,
};

/** "inChannel", decoded by ceil(3·v): which input channels feed the chain. */
enum class InputMode
{
    left,   ///< "Input L" (and any value outside the table)
    right,  ///< "Input R"
    sum,    ///< "Sum L + R"
    stereo, ///< "Stereo"
};

InputMode decodeInputMode (float inChannel) noexcept;

/** The head of the chain: input channel mode, the glided input gain (2·"inputVol") and the input
    meter the editor shows.

    Audio thread, except prepare and reset (message thread, audio stopped) and the meter reading
    (any thread). */
class InputSection
{
public:
    /** Largest input magnitude the chain takes: about 80 dB above full scale, beyond any real
        signal, and small enough that no gain of the chain can carry a sample to infinity. */
    static constexpr float maxMagnitude = 1.0e4f;

    void prepare (double sampleRate);

    /** Sets the gain at once to 2·`inputVol`. */
    void reset (float inputVol) noexcept;

    /** A block with the power off: the meter only decays. */
    void idle (int numSamples) noexcept;

    /** Routes and scales one chunk in place. Samples that are not finite enter as silence and
        larger ones are bounded to ±maxMagnitude, so nothing can poison a recursive filter later.
        Sets the width the chain runs the chunk at; in mono a stereo output's right channel is
        silenced. */
    void process (AudioChunk& chunk, InputBus bus, float inChannel, float inputVol) noexcept;

    /** Hands the meter level to the editor (once per block). */
    void publishMeter() noexcept { meterLevel.store (level, std::memory_order_relaxed); }
    float getMeterLevel() const noexcept { return meterLevel.load (std::memory_order_relaxed); }

private:
    /** One sample of the meter's fall by `factor`; 0 once below 2e-8. */
    static float decayed (float meter, float factor) noexcept
    {
        meter *= factor;
        return meter < 2.0e-8f ? 0.0f : meter;
    }

    GainRamp ramp;
    float appliedVolume = 0.5f;
    float meterDecay = 1.0f;
    float level = 0.0f;
    std::atomic<float> meterLevel{ 0.0f };
};

} // namespace sarvane
