#include "LegacyPreset.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sarvane::preset::legacy
{
namespace
{
constexpr std::size_t versionOffset = 6;
constexpr std::size_t nameOffset = 8;
constexpr std::size_t nameSize = 28;
constexpr std::size_t valuesOffset = 36;
constexpr int storedValues = 44;
constexpr std::size_t panelOffset = 212;
constexpr std::size_t pathOffset = 216;
// The record's path field: a size of the file format, which happens to equal the loader's
// irPathCapacity; what the field holds is judged by irPathFits like any other path.
constexpr std::size_t pathSize = 260;
constexpr unsigned char magic[6] = { 'P', 'R', 'S', 'T', '1', 0 };
// The version word of a record, as written on a little-endian machine and on a big-endian one.
constexpr int recordVersion = 1;
constexpr int recordVersionByteSwapped = 256;

int word (const unsigned char* bytes) noexcept { return bytes[0] | (bytes[1] << 8); }

float littleEndianFloat (const unsigned char* bytes) noexcept
{
    const auto bits = static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8) | (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
    return std::bit_cast<float> (bits);
}

/** A text field up to its first zero byte or its end, whichever comes first; bytes as Latin-1. */
juce::String textField (const unsigned char* field, std::size_t size)
{
    const auto length = static_cast<std::size_t> (std::find (field, field + size, 0) - field);
    juce::String text;
    text.preallocateBytes (2 * length);
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<juce::juce_wchar> (field[i]);
    return text;
}

bool hasMagic (const unsigned char* bytes) noexcept { return std::memcmp (bytes, magic, sizeof (magic)) == 0; }

bool isChoice (int index) noexcept
{
    switch (index)
    {
        case param::inChannel:
        case param::ampType:
        case param::cabType1:
        case param::cabType2:
        case param::micType1:
        case param::micType2:
            return true;
        default:
            return false;
    }
}
} // namespace

std::optional<float> convertValue (int index, float f) noexcept
{
    if (!std::isfinite (f))
        return std::nullopt;

    const auto flag = [] (bool on)
    { return on ? 1.0f : 0.0f; };
    // The choices stay on the old grids: a stored value outside 0 … 1 counts as its nearer end.
    const float c = std::clamp (f, 0.0f, 1.0f);
    switch (index)
    {
        case param::bypass:
        case param::ampChannel:
        case param::cabIrType:
        case param::micAngle1:
        case param::micAngle2:
            return flag (f > 0.0f);

        // Stored inverted.
        case param::gateOn:
        case param::hiq:
        case param::ampOn:
        case param::fxOn:
        case param::fxSync:
        case param::micPhase1:
        case param::micPhase2:
        case param::limiterOn:
            return flag (f == 0.0f);
        case param::cabOn1:
        case param::cabOn2:
            return flag (!(f > 0.0f));

        // Three input modes once: left, right, the sum.
        case param::inChannel:
            return std::ceil (2.0f * c) / 3.0f;
        case param::ampType:
            return std::ceil (2.0f * c) * 0.5f;
        case param::cabType1:
        case param::cabType2:
            return std::ceil (4.0f * c) * 0.25f;
        case param::micType1:
        case param::micType2:
            return std::ceil (3.0f * c) / 3.0f;

        case param::autoResample:
            return 0.0f;
        default:
            return std::clamp (f, 0.0f, 1.0f);
    }
}

Record decodeRecord (const unsigned char* bytes) noexcept
{
    Record record;
    record.versionWord = word (bytes + versionOffset);

    for (int i = 0; i < storedValues; ++i)
        record.channel.values[static_cast<std::size_t> (i)] = convertValue (i, littleEndianFloat (bytes + valuesOffset + 4 * static_cast<std::size_t> (i)));
    record.channel.values[param::autoResample] = 0.0f; // not stored: always off

    if (const auto name = textField (bytes + nameOffset, nameSize); name.isNotEmpty())
        record.channel.presetName = name + ".osp";

    // A field without a zero byte holds 260 characters, and Latin-1 letters above 127 take two
    // bytes each in UTF-8: a path too long for the loader is refused rather than cut into the name
    // of another file.
    const auto path = textField (bytes + pathOffset, pathSize);
    record.channel.irPath = path == "empty" || !irPathFits (path) ? juce::String() : path;

    record.cabPanelShown = word (bytes + panelOffset) != 0;
    return record;
}

std::optional<Record> readPresetFile (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < recordSize || !hasMagic (bytes))
        return std::nullopt;
    return decodeRecord (bytes);
}

bool presetDiffers (const void* data, std::size_t size, const std::array<float, param::count>& current)
{
    const auto record = readPresetFile (data, size);
    if (!record || (record->versionWord != recordVersion && record->versionWord != recordVersionByteSwapped))
        return false;

    for (int i = 0; i < storedValues; ++i)
    {
        if (i == param::micRatio || i == param::outputVol)
            continue;
        const auto stored = record->channel.values[static_cast<std::size_t> (i)];
        if (!stored)
            continue; // a value a load leaves as it is
        const float now = current[static_cast<std::size_t> (i)];
        const bool differs = isChoice (i) ? param::decodeChoice (now, param::table[static_cast<std::size_t> (i)].scale) != param::decodeChoice (*stored, param::table[static_cast<std::size_t> (i)].scale)
                                          : std::abs (static_cast<double> (now) - static_cast<double> (*stored)) >= 0.0001;
        if (differs)
            return true;
    }
    return false;
}

std::optional<ChannelReading> readProgramBlock (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size != recordSize || word (bytes + versionOffset) != 1)
        return std::nullopt;
    return decodeRecord (bytes).channel;
}

std::optional<std::array<ChannelReading, numSlots>> readStateBlock (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size != stateSize || word (bytes + versionOffset) != 1)
        return std::nullopt;

    std::array<ChannelReading, numSlots> slots;
    for (std::size_t k = 0; k < slots.size(); ++k)
        slots[k] = decodeRecord (bytes + 8 + k * recordSize).channel;
    return slots;
}

} // namespace sarvane::preset::legacy
