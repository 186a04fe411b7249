// Preset files come from anywhere: whatever the bytes, loading them (as a legacy record or as a
// document) must neither crash nor leave a value or a path that the processor cannot hold, the
// status must be one of the five, and the comparers must answer without a fault.
#include "ProcessorInvariants.h"

#include <presets/PresetDocument.h>
#include <presets/SafeXml.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    auto& processor = sarvane::fuzzing::sharedProcessor();

    const auto document = sarvane::parseUntrustedXml (data, size);
    (void)processor.presetDocumentDiffers (document.get());

    const int status = processor.loadPresetData (data, size);
    if (status != 0 && status != 1 && status != 2 && status != 4 && status != 6)
        __builtin_trap();
    sarvane::fuzzing::checkInvariants (processor);

    // A document that loaded compares equal to the settings it left.
    if ((status == 1 || status == 4) && processor.presetDocumentDiffers (document.get()))
        __builtin_trap();
    return 0;
}
