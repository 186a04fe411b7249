#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace sarvane
{

/** Most channels a WAV file may declare. The framework's WAV reader copies one frame at a time
    through a fixed 5760-byte buffer and never advances when a frame is larger, so a header with
    thousands of channels makes it loop for ever; no real recording comes near this limit. */
inline constexpr unsigned maxWavChannels = 64;

/** Sample rates a WAV file may declare, the same range the renderer's --rate accepts. The file's
    rate becomes the processing rate, and resampling a file that claims 1 Hz to 48 kHz would
    allocate 48000 samples for every one it holds. */
inline constexpr unsigned minWavSampleRate = 8000;
inline constexpr unsigned maxWavSampleRate = 384000;

/** Reads the format and audio of a RIFF/WAVE stream (up to 2 GiB) into memory, leaving every
    metadata chunk behind, and opens that for reading. Accepts 8/16/24/32-bit integer PCM and 32-bit
    float, plain or extensible, with 1 ... maxWavChannels channels at minWavSampleRate ...
    maxWavSampleRate. A data chunk cut short is read as far as it goes. Returns null and says why in
    `problem` for anything else. Any thread. */
std::unique_ptr<juce::AudioFormatReader> openWavReader (std::unique_ptr<juce::InputStream> stream, juce::String& problem);

} // namespace sarvane
