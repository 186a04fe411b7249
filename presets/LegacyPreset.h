#pragma once

#include "PresetDocument.h"

#include <array>
#include <cstddef>
#include <optional>

/** The fixed binary preset record that older releases wrote as preset files and host state. It is
    read, never written.

    A record is 476 bytes, little-endian: the magic "PRST1" and a zero byte, a 16-bit version word
    (1; a record from a big-endian machine shows 256), a 28-byte name, 44 single-precision values
    (parameters 0 … 43, some stored inverted or on other grids), a 16-bit cabinet-panel flag, two
    reserved bytes and a 260-byte impulse-response path ("empty" for none). Text fields end at their
    first zero byte or at the end of the field; bytes above 127 are read as Latin-1. A full host
    state is an 8-byte header (version word at offset 6) and 24 records. */
namespace sarvane::preset::legacy
{

inline constexpr std::size_t recordSize = 476;
inline constexpr std::size_t stateSize = 8 + numSlots * recordSize; // 11432

/** One decoded record. */
struct Record
{
    /** The 45 values (non-finite stored values left out, "autoResample" always 0), the path
        (none for "empty", none for a path of irPathCapacity bytes or more) and the name with the
        preset extension (left out when the field is empty). */
    ChannelReading channel;
    bool cabPanelShown = false;
    int versionWord = 0;
};

/** Decodes the first recordSize bytes at `bytes`; the magic and version are not checked. */
Record decodeRecord (const unsigned char* bytes) noexcept;

/** The parameter value for the stored value f of parameter `index` (0 … 43); nothing when f is
    not finite. */
std::optional<float> convertValue (int index, float f) noexcept;

/** A preset file's content: a record when the data holds at least recordSize bytes and starts with
    the magic (the version word is not examined). */
std::optional<Record> readPresetFile (const void* data, std::size_t size);

/** True when the data is a preset file's record with version 1 or 256 whose switches or numbers
    differ from `current` by 0.0001 or more, or whose choices differ. "micRatio" and "outputVol",
    the path and the panel flag are not compared. */
bool presetDiffers (const void* data, std::size_t size, const std::array<float, param::count>& current);

/** The host's current-program block: exactly recordSize bytes with version word 1 (the magic is
    not examined). */
std::optional<ChannelReading> readProgramBlock (const void* data, std::size_t size);

/** The host's full state: exactly stateSize bytes with version word 1 at offset 6; one reading per
    program. */
std::optional<std::array<ChannelReading, numSlots>> readStateBlock (const void* data, std::size_t size);

} // namespace sarvane::preset::legacy
