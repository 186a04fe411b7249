// Host state blobs come from project files that anyone can edit: whatever the bytes, restoring them
// as the full state or as the current program's must neither crash nor leave a value, a path or a
// channel that the processor cannot hold. The bytes also go in wrapped in the framework's envelope,
// so that the document readers see them as text.
#include "ProcessorInvariants.h"

#include <presets/SafeXml.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    auto& processor = sarvane::fuzzing::sharedProcessor();
    const int length = static_cast<int> (size);

    processor.setStateInformation (data, length);
    sarvane::fuzzing::checkInvariants (processor);
    processor.setCurrentProgramStateInformation (data, length);
    sarvane::fuzzing::checkInvariants (processor);

    juce::MemoryBlock envelope;
    juce::MemoryOutputStream out (envelope, false);
    out.writeInt (0x21324356);
    out.writeInt (length + 1);
    out.write (data, size);
    out.writeByte (0);
    out.flush();
    processor.setStateInformation (envelope.getData(), static_cast<int> (envelope.getSize()));
    sarvane::fuzzing::checkInvariants (processor);
    processor.setCurrentProgramStateInformation (envelope.getData(), static_cast<int> (envelope.getSize()));
    sarvane::fuzzing::checkInvariants (processor);

    for (int i = 0; i < sarvane::param::count; ++i)
        (void)processor.getParameterText (i);
    for (int p = 0; p < 24; ++p)
        (void)processor.getProgramName (p);
    return 0;
}
