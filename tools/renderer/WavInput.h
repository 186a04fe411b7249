#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace sarvane
{

/** Most channels a WAV file may declare. The framework's WAV reader copies one frame at a time
    through a fixed 5760-byte buffer and never advances when a frame is larger, so a header with
    thousands of channels makes it loop for ever; no real recording comes near this limit. */
inline constexpr unsigned maxWavChannels = 64;

/** Reads the format and audio of a RIFF/WAVE stream (up to 2 GiB) into memory, leaving every
    metadata chunk behind, and opens that for reading. Returns null when the data is not a readable
    PCM or float WAV or declares more channels than maxWavChannels. A data chunk cut short is read
    as far as it goes. Any thread. */
std::unique_ptr<juce::AudioFormatReader> openWavReader (std::unique_ptr<juce::InputStream> stream);

} // namespace sarvane
