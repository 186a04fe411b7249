/*
 * Builds and reads the XML preset documents in three shapes: a preset (one channel's settings
 * block), a program (two "Channel" elements) and a state (24 "Preset" elements of two channels
 * each). The writers start from newDocument and fill the "Properties" element through
 * addChannelElements and addSettingsBlock. The readers check the root tag and the shape with
 * mayBeRead, then walk child elements with forEachChildElement and fill optional readings that
 * leave out whatever a document does not say. Attributes are looked up by name first and by the
 * writer's position second, so each writer's attribute order is also the fallback order the
 * readers use. Value text goes through encodeValue and decodeValue, which share encodingOf and the
 * lenient number readers defined here.
 */
#include "PresetDocument.h"

#include <plugin/NumberText.h>
#include <plugin/Version.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace sarvane::preset
{
namespace
{
// The root tag every reader checks with isPatch. hasTag ignores case, so an "OSTRELPATCH" root is
// accepted as well.
constexpr const char* rootTag = "ostrelPatch";
constexpr const char* propertiesTag = "Properties";
constexpr const char* irPathProperty = "irPath";
constexpr const char* deviceName = "Tubenwerk Sarvane";

/** The parameter identifiers as framework strings, made once. */
const std::array<juce::String, param::count>& identifiers()
{
    // Built once, on the first call. Function-local static initialisation runs only once even if
    // several threads call at the same time.
    static const auto names = []
    {
        std::array<juce::String, param::count> result;
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = juce::String (param::table[i].identifier.data(), param::table[i].identifier.size());
        return result;
    }();
    return names;
}

/** Index of the parameter a settings-block element names, or -1. */
int parameterNamed (const juce::String& name) noexcept
{
    // The name's UTF-8 bytes are handed over as a view, so nothing is copied for the lookup.
    return param::indexOf (std::string_view (name.toRawUTF8(), name.getNumBytesAsUTF8()));
}

/** Tag names are compared without regard to case. */
bool hasTag (const juce::XmlElement& element, const char* tag) { return element.getTagName().equalsIgnoreCase (tag); }

bool isPatch (const juce::XmlElement& document) { return hasTag (document, rootTag); }

/** The child elements of `parent`, text between them left out. */
template <typename Visit>
void forEachChildElement (const juce::XmlElement& parent, Visit&& visit)
{
    // The visitor returns false to stop the walk early. Text nodes between elements are skipped
    // before it ever sees them.
    for (auto* child : parent.getChildIterator())
        if (!child->isTextElement())
            if (!visit (*child))
                return;
}

/** The first "Properties" element of a document: the one a preset is read from. */
const juce::XmlElement* firstProperties (const juce::XmlElement& document)
{
    const juce::XmlElement* properties = nullptr;
    forEachChildElement (document, [&properties] (const juce::XmlElement& element)
                         {
                             if (hasTag (element, propertiesTag))
                                 properties = &element;
                             // Returning false once a match is stored ends the walk, so a later
                             // "Properties" element never replaces the first.
                             return properties == nullptr; });
    return properties;
}

// Space plus the control characters tab through carriage return (9 … 13).
bool isBlank (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

/** A channel number from an attribute's text: 0 or 1, anything else is none. */
std::optional<int> channelNumber (const juce::String& text)
{
    // Lenient reading, so " 1x" gives 1 and "7" gives none.
    const int n = readLenientInteger (text);
    if (n == 0 || n == 1)
        return n;
    return std::nullopt;
}

void addSettingsBlock (juce::XmlElement& parent, const ChannelSettings& channel)
{
    // The "Value" elements in the order of the rows' places.
    for (const int index : param::documentOrder)
    {
        auto* value = parent.createNewChildElement ("Value");
        value->setAttribute ("property", identifiers()[static_cast<size_t> (index)]);
        value->setAttribute ("type", encodingOf (index).kind == ValueEncoding::boolean ? "boolean" : "number");
        value->addTextElement (encodeValue (index, channel.values[static_cast<size_t> (index)]));
    }
    // A "Text" element is always written. With an empty path it has no text, and reading it back
    // gives an empty path, not a missing one.
    auto* text = parent.createNewChildElement ("Text");
    text->setAttribute ("property", irPathProperty);
    text->setAttribute ("type", "text");
    if (channel.irPath.isNotEmpty())
        text->addTextElement (channel.irPath);
}

/** The root, "DeviceName" and "Properties" with the three attributes every shape carries. */
std::unique_ptr<juce::XmlElement> newDocument (juce::XmlElement*& properties)
{
    auto document = std::make_unique<juce::XmlElement> (rootTag);
    document->setAttribute ("version", "1.0");
    document->createNewChildElement ("DeviceName")->addTextElement (deviceName);
    // The pointer points into the returned document, which owns it. It stays valid only as long as
    // that unique_ptr lives.
    properties = document->createNewChildElement (propertiesTag);
    // The order of these attributes matters. The readers fall back to position 0 for
    // "deviceProductID", 2 for "presetVersion" and 3 for "activeChannel" or "activePreset", which
    // sit after these three.
    properties->setAttribute ("deviceProductID", productIdentifier);
    properties->setAttribute ("deviceVersion", productVersion);
    properties->setAttribute ("presetVersion", "2.0");
    return document;
}

void addChannelElements (juce::XmlElement& parent, const SlotSettings& slot)
{
    for (int c = 0; c < numChannels; ++c)
    {
        const auto& channel = slot.channels[static_cast<size_t> (c)];
        auto* element = parent.createNewChildElement ("Channel");
        // "channel" is written first and "presetPath" second, which matches the fallback position
        // 1 that readChannelElement uses.
        element->setAttribute ("channel", c);
        element->setAttribute ("presetPath", channel.presetName);
        addSettingsBlock (*element, channel);
    }
}

/** The attribute the writer puts at `position` under `name`. Found by its name when the element
    has it, so that a document whose attributes were reordered by hand (XML gives their order no
    meaning) reads as written; otherwise the attribute at that position, which is how documents
    with other attribute names have always been read. */
const juce::String& attributeOf (const juce::XmlElement& element, const char* name, int position)
{
    // Example: an element with attributes (x="a", y="b") and no "presetPath" gives "b" for
    // position 1.
    return element.hasAttribute (name) ? element.getStringAttribute (name) : element.getAttributeValue (position);
}

/** A settings block: each child element names its property by its "property" attribute, or else by
    its first attribute. */
void readSettingsBlock (const juce::XmlElement& block, ChannelReading& into)
{
    forEachChildElement (block, [&into] (const juce::XmlElement& element)
                         {
                             // A "Value" element carries "property" at position 0, so the fallback
                             // finds the name even when that attribute was renamed.
                             const auto& name = attributeOf (element, "property", 0);
                             if (name == irPathProperty)
                             {
                                 auto path = element.getAllSubText();
                                 // An over-long path is stored as an empty path, not left out. The
                                 // channel therefore ends up with no path instead of keeping its
                                 // old one.
                                 into.irPath = irPathFits (path) ? std::move (path) : juce::String();
                             }
                             else if (const int index = parameterNamed (name); index >= 0)
                             {
                                 // A value that cannot be decoded leaves the slot empty, so the
                                 // channel keeps its current value. A name that matches no
                                 // parameter is skipped.
                                 if (const auto v = decodeValue (index, element.getAllSubText()))
                                     into.values[static_cast<size_t> (index)] = v;
                             }
                             return true; });
}

/** A "Channel" element: the preset name ("presetPath", else attribute 1), then its settings block. */
void readChannelElement (const juce::XmlElement& element, ChannelReading& into)
{
    // An empty name would leave the program without a name, which hosts refuse.
    if (const auto& name = attributeOf (element, "presetPath", 1); name.isNotEmpty())
        into.presetName = name;
    readSettingsBlock (element, into);
}

/** Reads at most two channel elements of `parent`; the index of each read goes to `visited`. */
template <typename Visited>
void readChannelElements (const juce::XmlElement& parent, std::array<ChannelReading, numChannels>& into, Visited&& visited)
{
    int c = 0;
    forEachChildElement (parent, [&] (const juce::XmlElement& element)
                         {
                             // The element's tag is not checked here. The first two child elements
                             // count as channels A and B, whatever their names.
                             if (c >= numChannels)
                                 return false; // the channels are a pair: further elements are ignored
                             readChannelElement (element, into[static_cast<size_t> (c)]);
                             visited (c);
                             ++c;
                             return true; });
}

/** True when the document may be read as `wanted`: it has that shape, or none that can be told. */
bool mayBeRead (const juce::XmlElement& document, DocumentShape wanted)
{
    const auto shape = documentShape (document);
    // Unknown also covers documents whose root is not "ostrelPatch", which is why each reader
    // checks isPatch separately.
    return shape == wanted || shape == DocumentShape::unknown;
}

bool valuesDiffer (int index, float current, float stored)
{
    const auto encoding = encodingOf (index);
    switch (encoding.kind)
    {
        case ValueEncoding::boolean:
            // Switches compare by their on/off state only, so stored values 0.3 and 1.0 count as
            // equal.
            return (current > 0.0f) != (stored > 0.0f);
        case ValueEncoding::choice:
            return param::decodeChoice (current, encoding.scale) != param::decodeChoice (stored, encoding.scale);
        case ValueEncoding::number:
            break;
    }
    // Taken in double precision, so the threshold does not pick up float rounding of the
    // difference itself.
    return std::abs (static_cast<double> (current) - static_cast<double> (stored)) >= 0.00001;
}
} // namespace

bool irPathFits (const juce::String& path) noexcept { return path.getNumBytesAsUTF8() < irPathCapacity; }

//==================================================================================================

ValueEncoding encodingOf (int index) noexcept
{
    const auto& info = param::table[static_cast<size_t> (index)];
    if (info.kind == param::Kind::continuous)
        return { ValueEncoding::number, 0 };
    // A choice with a largest index of 1 or less falls through to boolean and is written as
    // "true"/"false".
    if (info.kind == param::Kind::choice && info.scale > 1)
        return { ValueEncoding::choice, info.scale };
    return { ValueEncoding::boolean, 0 }; // the switches, and the two-way amplifier channel
}

juce::String encodeValue (int index, float v)
{
    const auto encoding = encodingOf (index);
    switch (encoding.kind)
    {
        case ValueEncoding::boolean:
            return v > 0.0f ? "true" : "false";
        case ValueEncoding::choice:
            return juce::String (param::decodeChoice (v, encoding.scale));
        case ValueEncoding::number:
            break;
    }
    return formatFiveDecimals (v);
}

std::optional<float> decodeValue (int index, const juce::String& text)
{
    const auto encoding = encodingOf (index);
    // Only the exact text "true" turns a switch on. "TRUE", " true" or "1" all read as off, and a
    // switch is never left out.
    if (encoding.kind == ValueEncoding::boolean)
        return text == "true" ? 1.0f : 0.0f;

    const auto number = readLenientNumber (text);
    if (!number || !std::isfinite (*number))
        return std::nullopt;
    const double n = *number;

    if (encoding.kind == ValueEncoding::choice)
    {
        // index / scale in single precision, as the editor writes choices, so that ceil(scale·v)
        // gives the index back exactly.
        const auto k = static_cast<float> (encoding.scale);
        // Example: scale 3 and text "2" give 2/3. Text "7" clamps to 3 and gives 1.0, and "-1"
        // gives 0.
        return static_cast<float> (std::clamp (n, 0.0, static_cast<double> (encoding.scale))) / k;
    }
    return static_cast<float> (std::clamp (n, 0.0, 1.0));
}

std::optional<double> readLenientNumber (const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();
    // Leading blanks are skipped here because std::from_chars accepts no leading whitespace.
    while (p < end && isBlank (*p))
        ++p;
    bool negative = false;
    // std::from_chars rejects a leading '+', so the sign is taken off by hand and applied
    // afterwards.
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p < end && (*p == '-' || *p == '+'))
        return 0.0; // a second sign starts no number

    double value = 0.0;
    // The general format accepts "inf" and "nan" and does not depend on the C locale. Parsing
    // stops at the first character that cannot continue the number, so "0.5abc" gives 0.5.
    const auto [next, error] = std::from_chars (p, end, value, std::chars_format::general);
    // A number too large for a double, such as "1e999", gives nothing rather than infinity.
    if (error == std::errc::result_out_of_range)
        return std::nullopt;
    // Text with no number at all, such as "abc" or an empty string, reads as 0.
    if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

int readLenientInteger (const juce::String& text) noexcept
{
    // The clamp keeps value·10 + 9 far below the int64 range, and ±10⁹ fits in an int.
    constexpr std::int64_t limit = 1000000000;
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();
    while (p < end && isBlank (*p))
        ++p;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::int64_t value = 0;
    // Example: "12345678901" climbs to 1234567890 and is then held at 1000000000. Reading stops at
    // the first non-digit, so "+5" reads as 0.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min (limit, value * 10 + (*p - '0'));
    return static_cast<int> (negative ? -value : value);
}

juce::String formatFiveDecimals (float v)
{
    // A float has 24 significant bits and 100000 = 3125·2⁵ has 12 odd ones, so the product is
    // exact in double precision, and rounding it to an integer rounds the exact value.
    const double scaled = static_cast<double> (v) * 100000.0;
    // 9·10¹⁵ is just under 2⁵³, the largest range in which a double holds every integer exactly.
    // Larger or non-finite values use the general fixed formatter instead.
    if (!std::isfinite (scaled) || std::abs (scaled) >= 9.0e15)
        return juce::String (formatFixed (static_cast<double> (v), 5));

    // Rounding the magnitude and adding the sign afterwards rounds halves away from zero for
    // negative values too.
    const auto units = static_cast<std::int64_t> (std::round (std::abs (scaled))); // ties away from zero
    const auto whole = units / 100000;
    const auto fraction = static_cast<int> (units % 100000);
    char digits[] = "00000";
    // Fills the five fractional digits from the right, keeping leading zeros. Example: fraction
    // 250 gives "00250".
    for (int i = 4, f = fraction; i >= 0; --i, f /= 10)
        digits[i] = static_cast<char> ('0' + f % 10);
    // Example: -0.25f gives scaled -25000, units 25000, whole 0 and digits "25000", so the result
    // is "-0.25000". The sign comes from signbit, so it is also set for negative zero.
    return juce::String (std::signbit (scaled) ? "-" : "") + juce::String (whole) + "." + juce::String (digits);
}

//==================================================================================================

std::unique_ptr<juce::XmlElement> writePresetDocument (const ChannelSettings& channel)
{
    juce::XmlElement* properties = nullptr;
    auto document = newDocument (properties);
    addSettingsBlock (*properties, channel);
    return document;
}

std::unique_ptr<juce::XmlElement> writeProgramDocument (const SlotSettings& slot)
{
    juce::XmlElement* properties = nullptr;
    auto document = newDocument (properties);
    // The fourth attribute, position 3, which is where readProgramDocument looks when the name is
    // missing.
    properties->setAttribute ("activeChannel", slot.activeChannel);
    addChannelElements (*properties, slot);
    return document;
}

std::unique_ptr<juce::XmlElement> writeStateDocument (std::span<const SlotSettings, numSlots> slots, int currentSlot)
{
    juce::XmlElement* properties = nullptr;
    auto document = newDocument (properties);
    // Written unchecked. readStateDocument takes it as current only when that program's element
    // and channel are actually read.
    properties->setAttribute ("activePreset", currentSlot);
    for (int p = 0; p < numSlots; ++p)
    {
        const auto& slot = slots[static_cast<size_t> (p)];
        auto* preset = properties->createNewChildElement ("Preset");
        // "preset" sits at position 0 and "activeChannel" at position 1, the fallback
        // readStateDocument uses.
        preset->setAttribute ("preset", p);
        preset->setAttribute ("activeChannel", slot.activeChannel);
        addChannelElements (*preset, slot);
    }
    return document;
}

//==================================================================================================

DocumentShape documentShape (const juce::XmlElement& document)
{
    // Only the first child of the first "Properties" element decides the shape, because the
    // visitor below always returns false.
    if (!isPatch (document))
        return DocumentShape::unknown;
    const auto* properties = firstProperties (document);
    if (properties == nullptr)
        return DocumentShape::unknown;

    auto shape = DocumentShape::unknown;
    forEachChildElement (*properties, [&shape] (const juce::XmlElement& element)
                         {
                             if (hasTag (element, "Value") || hasTag (element, "Text"))
                                 shape = DocumentShape::preset;
                             else if (hasTag (element, "Channel"))
                                 shape = DocumentShape::program;
                             else if (hasTag (element, "Preset"))
                                 shape = DocumentShape::state;
                             // An element of any other tag leaves the shape unknown, and the
                             // document is then read by position.
                             return false; });
    return shape;
}

PresetReading readPresetDocument (const juce::XmlElement& document)
{
    PresetReading reading;
    // A program or state document gives status notAPreset, so its settings are never read as one
    // channel.
    if (!isPatch (document) || !mayBeRead (document, DocumentShape::preset))
        return reading;

    const auto* properties = firstProperties (document);
    if (properties == nullptr)
        return reading;

    // A document without the attribute is judged by its first attribute. Any mismatch reports
    // otherProduct and reads nothing.
    if (attributeOf (*properties, "deviceProductID", 0) != productIdentifier)
    {
        reading.status = PresetReading::otherProduct;
        return reading;
    }

    readSettingsBlock (*properties, reading.channel);
    // A missing or unreadable version reads as 0 and counts as an ordinary load.
    const double version = readLenientNumber (attributeOf (*properties, "presetVersion", 2)).value_or (0.0);
    reading.status = version > presetVersion ? PresetReading::loadedFromNewer : PresetReading::loaded;
    return reading;
}

std::optional<SlotReading> readProgramDocument (const juce::XmlElement& document)
{
    if (!isPatch (document) || !mayBeRead (document, DocumentShape::program))
        return std::nullopt;

    SlotReading slot;
    bool found = false;
    // Every "Properties" element is read into the same reading, not only the first. A later one
    // overwrites the values and names an earlier one set.
    forEachChildElement (document, [&slot, &found] (const juce::XmlElement& element)
                         {
                             if (hasTag (element, propertiesTag))
                             {
                                 found = true;
                                 if (const auto channel = channelNumber (attributeOf (element, "activeChannel", 3)))
                                     slot.activeChannel = channel;
                                 // The visited callback is not needed here, because a program
                                 // document records no current channel.
                                 readChannelElements (element, slot.channels, [] (int) {});
                             }
                             return true; });
    if (!found)
        return std::nullopt;
    return slot;
}

std::optional<StateReading> readStateDocument (const juce::XmlElement& document)
{
    if (!isPatch (document) || !mayBeRead (document, DocumentShape::state))
        return std::nullopt;

    StateReading state;
    bool found = false;
    std::optional<std::pair<int, int>> recorded;
    forEachChildElement (document, [&] (const juce::XmlElement& properties)
                         {
                             if (!hasTag (properties, propertiesTag))
                                 return true;
                             found = true;

                             // Compared with the program counter p below. A negative or
                             // out-of-range number matches no program, and the defaults 0 and 0
                             // stay.
                             const int activePreset = readLenientInteger (attributeOf (properties, "activePreset", 3));
                             int p = 0;
                             forEachChildElement (properties, [&] (const juce::XmlElement& preset)
                                                  {
                                                      if (p >= numSlots)
                                                          return false; // 24 programs: further elements are ignored
                                                      auto& slot = state.slots[static_cast<size_t> (p)];
                                                      // Read separately from the checked channel number,
                                                      // so an out-of-range value such as 5 matches no
                                                      // channel c and records nothing.
                                                      const int activeChannel = readLenientInteger (attributeOf (preset, "activeChannel", 1));
                                                      if (const auto channel = channelNumber (attributeOf (preset, "activeChannel", 1)))
                                                          slot.activeChannel = channel;
                                                      readChannelElements (preset, slot.channels, [&] (int c)
                                                                           {
                                                                               // Recorded only when that program's element and that
                                                                               // channel element were both read. A state that names
                                                                               // a missing program or channel keeps program 0,
                                                                               // channel A.
                                                                               if (p == activePreset && c == activeChannel)
                                                                                   recorded = std::pair (p, c); });
                                                      ++p;
                                                      return true; });
                             return true; });

    if (!found)
        return std::nullopt;
    // When several "Properties" elements name a current pair, the last one recorded wins.
    if (recorded)
        std::tie (state.currentSlot, state.currentChannel) = *recorded;
    return state;
}

bool presetDocumentDiffers (const juce::XmlElement& document, const ChannelSettings& current)
{
    if (!isPatch (document) || !mayBeRead (document, DocumentShape::preset))
        return false;
    const auto* properties = firstProperties (document);
    if (properties == nullptr)
        return false;

    ChannelReading stored;
    readSettingsBlock (*properties, stored);
    // Only values the document actually holds are compared. A missing or unreadable value cannot
    // make the document differ.
    for (size_t i = 0; i < stored.values.size(); ++i)
        if (const auto& value = stored.values[i]; value && valuesDiffer (static_cast<int> (i), current.values[i], *value))
            return true;
    // A missing path counts as no difference. An empty or refused path differs from a channel that
    // has a path.
    return stored.irPath && *stored.irPath != current.irPath;
}

} // namespace sarvane::preset
