#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace sarvane
{
class SignalChain;
class LiveValues;

/** Runs a whole signal through a chain prepared with an amplifier rate factor: the parts before
    the amplifier at the processing rate, the amplifier stage at `factor` times it between two
    libsoxr converters, the rest at the processing rate again. The converters' delay is taken out,
    so each part sees its signal from the first sample on and the output (two channels) is aligned
    sample for sample with `input` (one or two channels, both chain inputs). Offline only: it
    allocates as the signal goes. `progress` hears the fraction done. Empty on success, else why
    not. */
juce::String runOversampled (SignalChain& chain, const LiveValues& live, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, double rate, int factor, int blockSize,
                             const std::function<void (double)>& progress);

} // namespace sarvane
