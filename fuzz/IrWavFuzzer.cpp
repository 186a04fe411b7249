// Users load impulse responses from anywhere: whatever the bytes, the reader must accept them or
// refuse them without reading past them, its quick check must agree with the full read, and what
// it accepts must convert to the running rate without a fault, whatever rate the header claims.
#include <cabinet/IrResampler.h>
#include <cabinet/WavFile.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    std::istringstream forCheck (bytes), forRead (bytes);

    sarvane::WavFile wav;
    const bool accepted = wav.check (forCheck);
    const bool loaded = wav.read (forRead);
    if (accepted != loaded || loaded != wav.isLoaded())
        __builtin_trap();
    if (!loaded)
        return 0;

    // Never more values than the bytes could hold (two bytes at least per value).
    if (static_cast<std::size_t> (wav.getNumSamples()) * 2 > size || wav.getSamples().size() != static_cast<std::size_t> (wav.getNumSamples()))
        __builtin_trap();

    for (const double to : { 44100.0, 96000.0 })
    {
        sarvane::IrResampler resampler (wav.getSamples(), wav.getSampleRate(), to, 8192);
        if (resampler.run().size() > 8192)
            __builtin_trap();
    }
    return 0;
}
