#pragma once

#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <cmath>

namespace sarvane::fuzzing
{

/** Traps unless every program and channel holds what the processor can: values in 0 … 1,
    impulse-response paths the loader can hold, channels A or B, a program 0 … 23, and live values
    equal to the current channel's. */
inline void checkInvariants (TubenwerkSarvaneAudioProcessor& processor)
{
    auto& programs = processor.programs();
    const int current = programs.currentProgram();
    if (current < 0 || current >= 24 || processor.getCurrentProgram() != current)
        __builtin_trap();
    for (int p = 0; p < 24; ++p)
    {
        const auto slot = programs.slotSettings (p);
        if (slot.activeChannel != 0 && slot.activeChannel != 1)
            __builtin_trap();
        for (const auto& channel : slot.channels)
        {
            if (!preset::irPathFits (channel.irPath))
                __builtin_trap();
            for (const float v : channel.values)
                if (!(v >= 0.0f && v <= 1.0f))
                    __builtin_trap();
        }
    }
    for (int i = 0; i < param::count; ++i)
        if (processor.liveValue (i) != processor.getParameter (i))
            __builtin_trap();
    // The window's scale: none chosen yet, or one the window can take.
    const float scale = processor.windowScale.load();
    if (!(scale == 0.0f || (scale >= 1.0f && scale <= 2.0f)))
        __builtin_trap();
}

/** A processor made once and kept: the framework's shutdown would otherwise race the static
    destructors at exit. */
inline TubenwerkSarvaneAudioProcessor& sharedProcessor()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new TubenwerkSarvaneAudioProcessor();
    (void)framework;
    return *processor;
}

} // namespace sarvane::fuzzing
