// Old binary presets and host blocks are fixed-size records: whatever their bytes, the readers must
// keep inside the record (text fields without a zero byte included), turn every value into one the
// parameter can hold, and leave paths the loader can hold. The bytes are read as they are, and
// also fitted to a record and to a full state with version word 1, so that every record field is
// reached.
#include "ProcessorInvariants.h"

#include <presets/LegacyPreset.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace legacy = sarvane::preset::legacy;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 2 * legacy::stateSize)
        return 0;
    auto& processor = sarvane::fuzzing::sharedProcessor();

    std::vector<std::uint8_t> record (legacy::recordSize, 0);
    std::copy_n (data, std::min (size, record.size()), record.begin());
    record[6] = 1;
    record[7] = 0;
    std::vector<std::uint8_t> state (legacy::stateSize, 0);
    for (std::size_t at = 8; at < state.size() && size > 0; at += size)
        std::copy_n (data, std::min (size, state.size() - at), state.begin() + static_cast<std::ptrdiff_t> (at));
    state[6] = 1;
    state[7] = 0;

    for (const auto& bytes : { std::vector<std::uint8_t> (data, data + size), record, state })
    {
        if (const auto file = legacy::readPresetFile (bytes.data(), bytes.size()))
            for (const auto& v : file->channel.values)
                if (v && !(*v >= 0.0f && *v <= 1.0f))
                    __builtin_trap();
        (void)legacy::presetDiffers (bytes.data(), bytes.size(), processor.programs().channelSettings (0, 0).values);

        (void)processor.readLegacyProgramBlock (bytes.data(), bytes.size());
        sarvane::fuzzing::checkInvariants (processor);
        (void)processor.readLegacyStateBlock (bytes.data(), bytes.size());
        sarvane::fuzzing::checkInvariants (processor);
        (void)processor.loadPresetData (bytes.data(), bytes.size());
        sarvane::fuzzing::checkInvariants (processor);
    }
    return 0;
}
