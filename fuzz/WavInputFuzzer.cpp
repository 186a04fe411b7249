// The renderer plays WAV files that anyone can hand it: whatever the bytes, reading them must end
// in audio or a refusal, never a crash. Reads exactly as the renderer does.
#include <WavInput.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::String problem;
    auto reader = sarvane::openWavReader (std::make_unique<juce::MemoryInputStream> (data, size, false), problem);
    if (reader == nullptr)
    {
        if (problem.isEmpty())
            __builtin_trap(); // every refusal says why
        return 0;
    }

    // The renderer refuses files longer than this; keep the fuzzer's memory bounded the same way.
    const auto length = static_cast<int> (std::min<juce::int64> (reader->lengthInSamples, 1 << 16));
    if (length <= 0)
        return 0;
    const int channels = static_cast<int> (std::min<unsigned> (reader->numChannels, 2u));
    juce::AudioBuffer<float> buffer (channels, length);
    (void)reader->read (&buffer, 0, length, 0, true, channels > 1);
    return 0;
}
