#pragma once

#include "ParameterTable.h"

#include <atomic>

namespace sarvane
{

/** One-shot flags that tell the editor what to re-read; raised by the processor and the editor,
    cleared by the editor's timer. Any thread. */
struct UiRefreshFlags
{
    std::atomic<bool> refreshPresetName{ false };
    std::atomic<bool> refreshAll{ false };
    std::atomic<bool> refreshChannel{ false };
    std::atomic<bool> refreshCab1{ false };
    std::atomic<bool> refreshCab2{ false };
    std::atomic<bool> refreshMonoStereo{ false };
    std::atomic<bool> refreshMic1{ false };
    std::atomic<bool> refreshMic2{ false };
    std::atomic<bool> refreshIrName{ false };

    /** What a new value of parameter `index` asks the editor to redraw: everything, and the
        cabinet and microphone pictures when the parameter changes one of them. */
    void raiseForParameter (int index) noexcept
    {
        raise (refreshAll);
        switch (index)
        {
            case param::cabIrType:
                raise (refreshMonoStereo);
                break;
            case param::cabOn1:
            case param::cabType1:
                raise (refreshCab1);
                break;
            case param::micType1:
            case param::micAngle1:
                raise (refreshMic1);
                break;
            case param::cabOn2:
            case param::cabType2:
                raise (refreshCab2);
                break;
            case param::micType2:
            case param::micAngle2:
                raise (refreshMic2);
                break;
            default:
                break;
        }
    }

    /** What a program change asks the editor to re-read. */
    void raiseForProgramChange() noexcept
    {
        raise (refreshIrName);
        raise (refreshAll);
        raise (refreshChannel);
        raise (refreshPresetName);
    }

    static void raise (std::atomic<bool>& flag) noexcept { flag.store (true, std::memory_order_relaxed); }
};

} // namespace sarvane
