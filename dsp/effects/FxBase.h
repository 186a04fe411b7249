#pragma once

#include <span>

namespace sarvane
{

/** Life-cycle half of an effect block (the noise gate, the limiter, the cabinet, the
    impulse-response loader): a name, a sample rate and the prepare/configure calls.

    Threads: setSampleRate, reset, clearState and initialise are called while playback is prepared
    (the audio thread is not running). update is called by the owner on the thread that owns the
    block's configuration: at the start of an audio block for the gate and the limiter, on the
    message thread for the blocks that rebuild impulse responses. Blocks are held by value by the
    processor and are neither copied nor moved. */
class DspBase
{
public:
    virtual ~DspBase() = default;

    DspBase (const DspBase&) = delete;
    DspBase& operator= (const DspBase&) = delete;

    /** Stores the rate; blocks also size their rate-dependent lengths here. */
    virtual void setSampleRate (float rateHz) { sampleRate = rateHz; }

    /** The block's fixed, static name. Any thread. */
    virtual const char* getName() const noexcept { return name; }

    /** clearState, then initialise. */
    virtual void reset()
    {
        clearState();
        initialise();
    }

    /** Forgets the signal history (delay lines, envelopes, filter states). */
    virtual void clearState() {}

    /** Computes what depends on the rate and the controls but not on the signal. */
    virtual void initialise() {}

    /** Applies the controls set since the last update. */
    virtual void update() {}

    float sampleRate = 44100.0f;

protected:
    explicit DspBase (const char* blockName) noexcept
        : name (blockName)
    {
    }

    const char* name;
};

/** Parameter and processing half of an effect block.

    The control values are normalised floats 0 … 1 that each block decodes itself. They live in an
    array owned by the concrete block (a member, so it needs no explicit allocation); the base only
    views it. All processing works in place and never allocates. Processing runs on the audio
    thread; setParameter on the thread that calls update (see DspBase). */
class FxBase : public DspBase
{
public:
    /** Stores one control; the block applies it at the next update unless its documentation says
        otherwise. Indexes a block does not know are ignored. */
    virtual void setParameter (int index, float value) noexcept = 0;

    /** The stored control value, or 0 for an index the block does not have. Any thread. */
    float getParameter (int index) const noexcept
    {
        if (index < 0 || static_cast<std::size_t> (index) >= params.size())
            return 0.0f;
        return params[static_cast<std::size_t> (index)];
    }

    /** All stored control values (empty for a block without controls). */
    std::span<const float> getParameters() const noexcept { return params; }

    /** Double-precision twins of the float processing; blocks that do not offer them leave the
        buffers untouched. */
    virtual void processStereoDouble (double* /*left*/, double* /*right*/, int /*numSamples*/) noexcept {}
    virtual void processMonoDouble (double* /*samples*/, int /*numSamples*/) noexcept {}

    virtual void processStereo (float* left, float* right, int numSamples) noexcept = 0;
    virtual void processMono (float* samples, int numSamples) noexcept = 0;

protected:
    /** `controls` is the concrete block's own array, zeroed by the block; it must outlive the base,
        which it does as a member of the derived class. */
    FxBase (const char* blockName, std::span<float> controls) noexcept
        : DspBase (blockName)
        , params (controls)
    {
    }

    std::span<float> params;
};

} // namespace sarvane
