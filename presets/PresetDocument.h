#pragma once

#include <cabinet/IrPathLimit.h>
#include <plugin/ParameterTable.h>

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>
#include <span>

namespace sarvane::preset
{

/** The reverse-domain identifier that marks a document as one of ours ("deviceProductID"). */
inline constexpr const char* productIdentifier = "com.ostrel.tubenwerk-sarvane";

/** The preset format version we write; a preset with a larger number comes from a newer release. */
inline constexpr double presetVersion = 2.0;

inline constexpr int numSlots = 24;
inline constexpr int numChannels = 2;

/** True for a path the loader can hold: fewer than irPathCapacity bytes of UTF-8. Longer paths
    are refused, never cut: a cut path would name another file. The processor, the documents and
    the window decide by this one test. */
bool irPathFits (const juce::String& path) noexcept;

//==================================================================================================
/** One channel as a document is written from: its 45 values, its impulse-response path and the name
    of the preset it was last loaded from or saved to. */
struct ChannelSettings
{
    std::array<float, param::count> values{};
    juce::String irPath;
    juce::String presetName;
};

/** One host program as written: channels A and B and which one is live. */
struct SlotSettings
{
    int activeChannel = 0;
    std::array<ChannelSettings, numChannels> channels;
};

/** What a document or record says about one channel. What it does not say (a missing or unusable
    value, an empty name) is left out, and the channel keeps it. Values are always finite and in
    0 … 1; a refused impulse-response path reads as none. */
struct ChannelReading
{
    std::array<std::optional<float>, param::count> values{};
    std::optional<juce::String> irPath;
    std::optional<juce::String> presetName;
};

/** What a document says about one program. */
struct SlotReading
{
    std::optional<int> activeChannel; ///< only 0 or 1
    std::array<ChannelReading, numChannels> channels;
};

/** A full host state: every program a document mentions, and the program and channel to make
    current (program 0, channel A when the document names none that it holds). */
struct StateReading
{
    std::array<SlotReading, numSlots> slots;
    int currentSlot = 0;
    int currentChannel = 0;
};

/** What reading a preset document gives. */
struct PresetReading
{
    enum Status
    {
        notAPreset = 0,      ///< not an "ostrelPatch" document with a "Properties" element
        loaded = 1,          ///< settings read
        otherProduct = 2,    ///< made for another product: nothing read
        loadedFromNewer = 4, ///< settings read, but written by a newer version of the format
        // What the processor's loaders answer besides the reader's statuses.
        stateDocumentGiven = 5, ///< the processor's readStateDocument had a document to read
        legacyApplied = 6,      ///< an old binary record, read and applied
        notLegacy = 7           ///< readLegacyPresetFile: no old binary record; nothing changes
    };

    int status = notAPreset;
    ChannelReading channel;
};

//==================================================================================================
// The one writer, in three shapes. Every call makes a new document; message thread (allocates).

/** A preset file: one channel's values and impulse-response path. */
std::unique_ptr<juce::XmlElement> writePresetDocument (const ChannelSettings& channel);

/** The host's current-program state: both channels of one program, with names. */
std::unique_ptr<juce::XmlElement> writeProgramDocument (const SlotSettings& slot);

/** The host's full state: all 24 programs and which of them is current. */
std::unique_ptr<juce::XmlElement> writeStateDocument (std::span<const SlotSettings, numSlots> slots, int currentSlot);

//==================================================================================================
// The readers. Documents come from outside: whatever they hold, a reader reads at most 24 programs
// of two channels each (further elements are ignored), values that are not finite are left out,
// others are clamped to 0 … 1, and impulse-response paths of irPathCapacity bytes or more are
// refused (the channel is then left without one). Each reader refuses a document of another
// shape: read by position, one shape's elements would pass for another's (a program document read
// as a state gives programs named "boolean" and "number" and no values).

/** Which writer's shape a document has, told by the first element inside its first "Properties"
    element: a setting ("Value", "Text") for a preset, "Channel" for a program, "Preset" for a
    state. Unknown for any other document (none of ours, or one whose "Properties" element holds
    nothing or other elements); the readers read such a document by position. */
enum class DocumentShape
{
    unknown,
    preset,
    program,
    state
};

DocumentShape documentShape (const juce::XmlElement& document);

/** Reads a preset document: statuses 0, 1, 2, 4 of PresetReading (0 for a program or state
    document). */
PresetReading readPresetDocument (const juce::XmlElement& document);

/** Reads a program document; nothing (no setting may change) when its root is not "ostrelPatch",
    it has no "Properties" element, or it is a preset or state document. */
std::optional<SlotReading> readProgramDocument (const juce::XmlElement& document);

/** Reads a state document; nothing (no setting may change) when its root is not "ostrelPatch", it
    has no "Properties" element, or it is a preset or program document. */
std::optional<StateReading> readStateDocument (const juce::XmlElement& document);

/** True when loading the preset document would change the channel beyond the format's precision:
    a switch or a choice that differs, a number that differs by 0.00001 or more, another
    impulse-response path. The settings are those a load reads (the first "Properties" element);
    a document that is not an "ostrelPatch" document, or is a program or state document, differs
    in nothing. */
bool presetDocumentDiffers (const juce::XmlElement& document, const ChannelSettings& current);

//==================================================================================================
// Conversions shared with the legacy reader and the tests.

/** How a parameter travels in a document: a boolean text, a choice index, or a number. */
struct ValueEncoding
{
    enum Kind
    {
        boolean,
        choice,
        number
    };
    Kind kind;
    int scale; ///< choices only: the largest index
};

ValueEncoding encodingOf (int index) noexcept;

/** The text a document carries for parameter `index` at value v. */
juce::String encodeValue (int index, float v);

/** The value parameter `index` takes from a document's text; nothing for a number that is not
    finite. */
std::optional<float> decodeValue (int index, const juce::String& text);

/** A number read leniently, as documents have always been read: leading blanks skipped, an optional
    sign, the longest number that follows taken ("nan" and "inf" included), 0 when none follows.
    Nothing for a number past the range of a double. Independent of the C locale, and free of the
    framework parser's integer overflow on long exponents. */
std::optional<double> readLenientNumber (const juce::String& text);

/** An integer read the same way (leading blanks, an optional minus, the digits that follow, 0 for
    none), saturating at ±10⁹ instead of wrapping round. */
int readLenientInteger (const juce::String& text) noexcept;

/** v with exactly five decimals, rounding half away from zero on the exact value of v. */
juce::String formatFiveDecimals (float v);

} // namespace sarvane::preset
