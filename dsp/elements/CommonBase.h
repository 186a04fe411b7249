#pragma once

namespace sarvane
{

/** A per-sample element (a filter section, a gain) that transforms one double sample in place.

    Elements are members of a larger object and are driven sample by sample by their owner, always
    on the audio thread. Concrete elements are declared `final` so that owners holding them by value
    get direct, inlinable calls; the virtual interface is there for owners that drive a set of
    elements generically. */
class CommonBase
{
public:
    virtual ~CommonBase() = default;

    /** Stores the rate at which the element runs; derived elements may pick rate-dependent lengths. */
    virtual void setSampleRate (float rate) noexcept { sampleRate = rate; }

    /** Clears the running state. */
    virtual void reset() noexcept {}

    /** Replaces `sample` by the element's output for that input. */
    virtual void process (double& sample) noexcept = 0;

    float sampleRate = 44100.0f;

protected:
    CommonBase() = default;
    CommonBase (const CommonBase&) = default;
    CommonBase& operator= (const CommonBase&) = default;
};

} // namespace sarvane
