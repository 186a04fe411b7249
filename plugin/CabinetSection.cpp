#include "CabinetSection.h"

#include "ParameterTable.h"

#include <algorithm>

namespace sarvane
{
namespace
{
/** The parameter behind each cabinet control, and whether the cabinet receives it as ceil(v). */
struct ControlSource
{
    SarvaneCabinet::Control control;
    int parameter;
    bool switchLike;
};

constexpr std::array<ControlSource, 20> sources{ {
    { SarvaneCabinet::cabIrType, param::cabIrType, true },
    { SarvaneCabinet::cabOn1, param::cabOn1, true },
    { SarvaneCabinet::cabType1, param::cabType1, false },
    { SarvaneCabinet::micType1, param::micType1, false },
    { SarvaneCabinet::micPhase1, param::micPhase1, true },
    { SarvaneCabinet::micAngle1, param::micAngle1, true },
    { SarvaneCabinet::mixAxis1, param::mixAxis1, false },
    { SarvaneCabinet::micDistance1, param::micDistance1, false },
    { SarvaneCabinet::micPan1, param::micPan1, false },
    { SarvaneCabinet::micVol1, param::micVol1, false },
    { SarvaneCabinet::cabOn2, param::cabOn2, true },
    { SarvaneCabinet::cabType2, param::cabType2, false },
    { SarvaneCabinet::micType2, param::micType2, false },
    { SarvaneCabinet::micPhase2, param::micPhase2, true },
    { SarvaneCabinet::micAngle2, param::micAngle2, true },
    { SarvaneCabinet::mixAxis2, param::mixAxis2, false },
    { SarvaneCabinet::micDistance2, param::micDistance2, false },
    { SarvaneCabinet::micPan2, param::micPan2, false },
    { SarvaneCabinet::micVol2, param::micVol2, false },
    { SarvaneCabinet::micRatio, param::micRatio, false },
} };

bool eitherPathOn (const LiveValues& live) noexcept { return live[param::cabOn1] > 0.0f || live[param::cabOn2] > 0.0f; }
} // namespace

bool CabinetSection::applyChangedControls (const LiveValues& live)
{
    bool changed = false;
    for (const auto& source : sources)
    {
        const float v = live[source.parameter];
        auto& last = applied[static_cast<std::size_t> (source.control)];
        if (everApplied && v == last)
            continue;
        last = v;
        cabinet.setParameter (source.control, source.switchLike ? static_cast<float> (param::ceilToInt (v)) : v);
        changed = true;
    }
    everApplied = true;
    return changed;
}

void CabinetSection::prepare (float sampleRate, const LiveValues& live)
{
    const std::scoped_lock lock (builderLock);
    cabinet.setSampleRate (sampleRate);
    cabinet.reset();
    // The convolution's block phase starts over as well: a render after preparing does not depend
    // on what was played before.
    cabinet.clearSignal();
    everApplied = false;
    applyChangedControls (live);
    // The hand-off is idle after reset, so this rebuild cannot be refused.
    (void)cabinet.rebuild();
}

bool CabinetSection::refresh (const LiveValues& live)
{
    const std::scoped_lock lock (builderLock);
    if (applyChangedControls (live))
    {
        // With both paths off the cabinet is out of the chain; switching one on is itself a change
        // that rebuilds.
        if (eitherPathOn (live))
        {
            (void)cabinet.rebuild();
            return true;
        }
        return false;
    }
    if (cabinet.handOffPending())
    {
        (void)cabinet.retryHandOff();
        return true;
    }
    return false;
}

void CabinetSection::process (AudioChunk& chunk, const LiveValues& live) noexcept
{
    if (!chunk.isStereo() && chunk.hasStereoOutput() && live[param::cabIrType] > 0.0f)
    {
        std::copy (chunk.left, chunk.left + chunk.numSamples, chunk.right);
        chunk.width = ChainWidth::stereo;
    }
    if (!eitherPathOn (live))
        return;
    if (chunk.isStereo())
        cabinet.processStereo (chunk.left, chunk.right, chunk.numSamples);
    else
        cabinet.processMono (chunk.left, chunk.numSamples);
}

} // namespace sarvane
