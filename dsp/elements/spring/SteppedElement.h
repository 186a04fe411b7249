#pragma once

#include "elements/CommonBase.h"
#include "elements/DoublePair.h"

namespace sarvane
{

/** The per-sample calls of an element whose arithmetic is its `Element::Lanes<V>`: the
    coefficients and one channel's (V = double) or both channels' (DoublePair) states in locals,
    with `V step (V)`. process runs channel one, processStereo both, one sample each. */
template <typename Element>
class SteppedElement : public CommonBase
{
public:
    void process (double& sample) noexcept override
    {
        typename Element::template Lanes<double> run (self());
        sample = run.step (sample);
    }

    void processStereo (double& left, double& right) noexcept
    {
        typename Element::template Lanes<DoublePair> run (self());
        const DoublePair out = run.step (DoublePair{ left, right });
        left = out[0];
        right = out[1];
    }

protected:
    SteppedElement() = default;
    SteppedElement (const SteppedElement&) = default;
    SteppedElement& operator= (const SteppedElement&) = default;

private:
    Element& self() noexcept { return static_cast<Element&> (*this); }
};

} // namespace sarvane
