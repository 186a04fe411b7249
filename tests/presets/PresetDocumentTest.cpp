/*
 * Tests how channel, program and whole-state settings are written to preset XML documents and read
 * back from them. The writers take channel or slot settings and build a root element with a
 * device-name child and a Properties child; the readers take a parsed document and return what
 * they could recover. Text built here goes through parseUntrustedXml before any reader sees it.
 * The tests check element order, number formatting, locale independence, lenient parsing and
 * clamping, length limits on paths, and whether each reader takes only its own document shape.
 */
#include <plugin/NumberText.h>
#include <presets/PresetDocument.h>
#include <presets/SafeXml.h>
#include <tests/support/ScopedGermanLocale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sarvane;
using namespace sarvane::preset;

namespace
{
/** The five-decimal rounding plus the narrowing of the text's number to single precision. */
constexpr double continuousTolerance = 0.000005 + 6.0e-8;

// Builds channel settings with every parameter at its table default; the preset name and
// impulse-response path stay default-constructed.
ChannelSettings defaults()
{
    ChannelSettings c;
    for (size_t i = 0; i < c.values.size(); ++i)
        c.values[i] = param::table[i].defaultValue;
    return c;
}

// Copies the identifier by pointer and length, so the text need not end in a null character.
juce::String identifier (int index)
{
    const auto id = param::table[static_cast<size_t> (index)].identifier;
    return juce::String (id.data(), id.size());
}

/** A preset document's text with the given Properties attributes and settings elements. */
juce::String presetText (const juce::String& settings, const juce::String& properties = "deviceProductID=\"com.ostrel.tubenwerk-sarvane\" deviceVersion=\"1.1.3\" presetVersion=\"2.0\"", const juce::String& root = "ostrelPatch")
{
    // For example, presetText ("") gives a well-formed document whose Properties element holds the
    // three default attributes and no settings.
    return "<" + root + " version=\"1.0\"><DeviceName>Tubenwerk Sarvane</DeviceName><Properties " + properties + ">" + settings + "</Properties></" + root + ">";
}

juce::String valueElement (const char* property, const juce::String& text)
{
    return juce::String ("<Value property=\"") + property + "\" type=\"number\">" + text + "</Value>";
}

// Returns an empty reading when parsing fails, so the later checks fail with the text in the
// message instead of dereferencing null.
PresetReading readText (const juce::String& text)
{
    const auto document = parseUntrustedXml (text);
    EXPECT_NE (document, nullptr) << text;
    return document == nullptr ? PresetReading{} : readPresetDocument (*document);
}
} // namespace

// Checks the exact layout of a single-channel document built from the defaults.
TEST (PresetDocument, WritesThePresetShapeInTheFormatsOrder)
{
    const auto document = writePresetDocument (defaults());
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "ostrelPatch");
    EXPECT_EQ (document->getStringAttribute ("version"), "1.0");
    ASSERT_EQ (document->getNumChildElements(), 2);
    EXPECT_EQ (document->getChildElement (0)->getTagName(), "DeviceName");
    EXPECT_EQ (document->getChildElement (0)->getAllSubText(), "Tubenwerk Sarvane");

    const auto* properties = document->getChildElement (1);
    ASSERT_EQ (properties->getNumAttributes(), 3);
    const char* attributes[] = { "deviceProductID", "deviceVersion", "presetVersion" };
    const char* values[] = { productIdentifier, "1.1.3", "2.0" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (properties->getAttributeName (i), attributes[i]);
        EXPECT_EQ (properties->getAttributeValue (i), values[i]);
    }

    // Element k carries parameter order[k]; in a few places the written order differs from the
    // table index, so 29 comes before 26 to 28.
    const int order[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 29,
                          26, 27, 28, 31, 30, 32, 33, 34, 38, 35, 36, 37, 40, 39, 41, 43, 42, 44 };
    // Forty-five Value elements followed by one Text element for the impulse-response path make 46
    // children.
    ASSERT_EQ (properties->getNumChildElements(), 46);
    for (int k = 0; k < 45; ++k)
    {
        const auto* value = properties->getChildElement (k);
        EXPECT_EQ (value->getTagName(), "Value");
        EXPECT_EQ (value->getAttributeName (0), "property");
        EXPECT_EQ (value->getAttributeValue (0), identifier (order[k])) << k;
        // The type attribute depends only on the parameter's encoding: switches are written as
        // boolean and everything else, choices included, as number.
        EXPECT_EQ (value->getAttributeValue (1), encodingOf (order[k]).kind == ValueEncoding::boolean ? "boolean" : "number");
    }
    const auto* text = properties->getChildElement (45);
    EXPECT_EQ (text->getTagName(), "Text");
    EXPECT_EQ (text->getAttributeValue (0), "irPath");
    EXPECT_EQ (text->getAttributeValue (1), "text");
    EXPECT_EQ (text->getAllSubText(), "");

    const auto textOf = [&] (const char* property)
    { return properties->getChildByAttribute ("property", property)->getAllSubText(); };
    // Switches are written as true or false, choices as an integer index, and numbers with exactly
    // five decimals.
    EXPECT_EQ (textOf ("bypass"), "true");
    EXPECT_EQ (textOf ("gateOn"), "false");
    EXPECT_EQ (textOf ("ampType"), "2");
    EXPECT_EQ (textOf ("cabType1"), "1");
    EXPECT_EQ (textOf ("micType2"), "3");
    EXPECT_EQ (textOf ("inputVol"), "0.50000");
    EXPECT_EQ (textOf ("ampGain"), "0.18500");
    EXPECT_EQ (textOf ("mixAxis2"), "0.79167");
}

// A program holds both channels of one slot; a state holds every slot.
TEST (PresetDocument, WritesProgramAndStateShapesWithChannelsAndPrograms)
{
    SlotSettings slot;
    slot.activeChannel = 1;
    slot.channels[0] = defaults();
    slot.channels[1] = defaults();
    slot.channels[0].presetName = "Drive/Lead.osp";
    slot.channels[1].irPath = "/ir/room.wav";

    const auto program = writeProgramDocument (slot);
    const auto* properties = program->getChildElement (1);
    // The program document adds activeChannel as a fourth attribute after the three that single
    // presets also carry.
    ASSERT_EQ (properties->getNumAttributes(), 4);
    EXPECT_EQ (properties->getAttributeName (3), "activeChannel");
    EXPECT_EQ (properties->getAttributeValue (3), "1");
    ASSERT_EQ (properties->getNumChildElements(), 2);
    for (int c = 0; c < 2; ++c)
    {
        const auto* channel = properties->getChildElement (c);
        EXPECT_EQ (channel->getTagName(), "Channel");
        EXPECT_EQ (channel->getAttributeName (0), "channel");
        EXPECT_EQ (channel->getAttributeValue (0), juce::String (c));
        EXPECT_EQ (channel->getAttributeName (1), "presetPath");
        // Each Channel holds the same 46 setting elements as a single preset's Properties.
        EXPECT_EQ (channel->getNumChildElements(), 46);
    }
    EXPECT_EQ (properties->getChildElement (0)->getAttributeValue (1), "Drive/Lead.osp");
    EXPECT_EQ (properties->getChildElement (1)->getChildElement (45)->getAllSubText(), "/ir/room.wav");

    std::array<SlotSettings, numSlots> slots;
    for (auto& s : slots)
        s = slot;
    // The second argument is written as the activePreset attribute.
    const auto state = writeStateDocument (slots, 17);
    const auto* stateProperties = state->getChildElement (1);
    EXPECT_EQ (stateProperties->getAttributeName (3), "activePreset");
    EXPECT_EQ (stateProperties->getAttributeValue (3), "17");
    // One Preset element per slot; the last one is numbered 23 and records that slot's active
    // channel, 1.
    ASSERT_EQ (stateProperties->getNumChildElements(), 24);
    const auto* preset = stateProperties->getChildElement (23);
    EXPECT_EQ (preset->getTagName(), "Preset");
    EXPECT_EQ (preset->getAttributeValue (0), "23");
    EXPECT_EQ (preset->getAttributeValue (1), "1");
    EXPECT_EQ (preset->getNumChildElements(), 2);
}

// Sweeps every parameter over 241 values in steps of 1/240 and checks that encoding to text and
// decoding gives the value back.
TEST (PresetDocument, EveryValueTravelsThroughItsText)
{
    // Choices exactly, as index / scale in single precision (2/3 included); switches as on or off;
    // numbers to five decimals.
    for (int index = 0; index < param::count; ++index)
    {
        const auto encoding = encodingOf (index);
        for (int step = 0; step <= 240; ++step)
        {
            float v = static_cast<float> (step) / 240.0f;
            if (encoding.kind == ValueEncoding::choice)
                v = static_cast<float> (step % (encoding.scale + 1)) / static_cast<float> (encoding.scale);
            const auto back = decodeValue (index, encodeValue (index, v));
            ASSERT_TRUE (back.has_value());
            switch (encoding.kind)
            {
                case ValueEncoding::boolean:
                    // Any positive value comes back as 1, and zero as 0.
                    EXPECT_EQ (*back, v > 0.0f ? 1.0f : 0.0f) << index << " " << v;
                    break;
                case ValueEncoding::choice:
                    EXPECT_EQ (*back, v) << index << " " << v;
                    EXPECT_EQ (param::decodeChoice (*back, encoding.scale), param::decodeChoice (v, encoding.scale));
                    break;
                case ValueEncoding::number:
                    // The numbers may move by half a unit in the fifth decimal plus the float
                    // rounding of the parsed text.
                    EXPECT_NEAR (*back, v, continuousTolerance) << index << " " << v;
                    break;
            }
        }
    }
}

// Writes and reads all three document shapes once in the default locale and once in a German
// locale, and expects identical text and values.
TEST (PresetDocument, WrittenAndReadTheSameInEveryLocale)
{
    SlotSettings slot;
    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = slot.channels[static_cast<size_t> (c)];
        for (int i = 0; i < param::count; ++i)
            channel.values[static_cast<size_t> (i)] = std::fmod (0.185f + 0.3183f * static_cast<float> (i + 7 * c), 1.0f);
        channel.presetName = "Drive/Lead.osp";
        channel.irPath = "/ir/room.wav";
    }
    slot.channels[0].values[param::ampGain] = 0.185f;
    // 2^52 is exactly representable as a float, so its fixed-point text is exact and can be
    // compared as a string.
    slot.channels[1].values[param::outputVol] = 4503599627370496.0f; // too large for the shortcut of five decimals: formatFixed writes it

    struct Outcome
    {
        juce::String preset, program, state;
        std::array<std::optional<float>, param::count> presetValues;
        std::array<std::array<std::optional<float>, param::count>, numChannels> programValues;
    };
    // Builds the whole outcome in one go, so the same code runs under each locale.
    const auto outcome = [&slot]
    {
        Outcome o;
        std::array<SlotSettings, numSlots> slots;
        slots.fill (slot);
        o.preset = writePresetDocument (slot.channels[1])->toString();
        o.program = writeProgramDocument (slot)->toString();
        o.state = writeStateDocument (slots, 3)->toString();
        o.presetValues = readText (o.preset).channel.values;
        // Dereferences without a check: a failed parse or read stops the test here.
        const auto program = readProgramDocument (*parseUntrustedXml (o.program));
        for (int c = 0; c < numChannels; ++c)
            o.programValues[static_cast<size_t> (c)] = program->channels[static_cast<size_t> (c)].values;
        return o;
    };

    const auto inC = outcome();
    // The C-locale run must use a point as the decimal separator; the German run is then compared
    // against it, so a comma anywhere would show as a difference.
    EXPECT_TRUE (inC.program.contains (">0.18500<"));
    EXPECT_TRUE (inC.preset.contains (">4503599627370496.00000<"));
    const sarvane::testing::ScopedGermanLocale german;
    ASSERT_TRUE (german.isActive());
    const auto inGerman = outcome();
    EXPECT_EQ (inGerman.preset, inC.preset);
    EXPECT_EQ (inGerman.program, inC.program);
    EXPECT_EQ (inGerman.state, inC.state);
    EXPECT_EQ (inGerman.presetValues, inC.presetValues);
    EXPECT_EQ (inGerman.programValues, inC.programValues);
}

// Checks that rounding to five decimals works on the float's exact binary value and breaks ties
// away from zero.
TEST (PresetDocument, FiveDecimalsRoundHalfAwayFromZeroOnTheExactValue)
{
    // 0.015625 is 2^-6, exactly representable, so the sixth decimal is a true tie and rounds up to
    // 0.01563.
    EXPECT_EQ (formatFiveDecimals (0.015625f), "0.01563");
    EXPECT_EQ (formatFiveDecimals (-0.015625f), "-0.01563");
    EXPECT_EQ (formatFiveDecimals (0.5f), "0.50000");
    EXPECT_EQ (formatFiveDecimals (1.0f), "1.00000");
    EXPECT_EQ (formatFiveDecimals (0.0f), "0.00000");
    EXPECT_EQ (formatFiveDecimals (0.79167f), "0.79167");
    // The float nearest 12345.678 is 12345.677734375, so the expected text is 12345.67773, not
    // 12345.67800.
    EXPECT_EQ (formatFiveDecimals (12345.678f), "12345.67773");

    // The same digits as the general formatter over a sweep of bit patterns, huge and tiny
    // values included.
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 0x000f4243u)
    {
        float v = 0.0f;
        std::memcpy (&v, &bits, sizeof (v));
        // The fast formatter must agree digit for digit with formatFixed for both signs.
        EXPECT_EQ (formatFiveDecimals (v), juce::String (formatFixed (v, 5))) << v;
        EXPECT_EQ (formatFiveDecimals (-v), juce::String (formatFixed (-v, 5))) << -v;
    }
}

// Table-driven checks of how the single-preset reader treats unusual roots, attributes, versions
// and value texts.
TEST (PresetDocument, PresetReaderEdgeCases)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int status;
        int index;                  ///< parameter to check, or -1
        std::optional<float> value; ///< what the reading holds for it (nothing: left out)
    };
    // The same three attributes as the default, with the product identifier moved to the end.
    const auto productLast = "deviceVersion=\"1.1.3\" presetVersion=\"2.0\" deviceProductID=\"com.ostrel.tubenwerk-sarvane\"";
    const auto withVersion = [] (const char* version)
    { return juce::String ("deviceProductID=\"com.ostrel.tubenwerk-sarvane\" deviceVersion=\"1.1.3\" presetVersion=\"") + version + "\""; };
    const auto gain = [] (const juce::String& text)
    { return valueElement ("ampGain", text); };

    // An empty optional value means the reader left that parameter unset; the status column gives
    // the reading's status as an integer.
    const Case cases[] = {
        { "root tag in lower case", presetText (gain ("0.25"), withVersion ("2.0"), "ostrelpatch"), 1, param::ampGain, 0.25f },
        { "another root", presetText (gain ("0.25"), withVersion ("2.0"), "otherPatch"), 0, param::ampGain, std::nullopt },
        { "no Properties", "<ostrelPatch><DeviceName>x</DeviceName></ostrelPatch>", 0, -1, std::nullopt },
        { "another product", presetText (gain ("0.25"), "deviceProductID=\"com.example.other\" deviceVersion=\"1\" presetVersion=\"2.0\""), 2, param::ampGain, std::nullopt },
        { "attributes reordered: read by name", presetText (gain ("0.25"), productLast), 1, param::ampGain, 0.25f },
        { "attributes named otherwise: read by position", presetText (gain ("0.25"), "id=\"com.ostrel.tubenwerk-sarvane\" v=\"1\" pv=\"2.5\""), 4, param::ampGain, 0.25f },
        { "another product by position", presetText (gain ("0.25"), "id=\"com.example.other\" v=\"1\" pv=\"2.0\""), 2, param::ampGain, std::nullopt },
        { "property named last", presetText ("<Value type=\"number\" property=\"ampGain\">0.25</Value>"), 1, param::ampGain, 0.25f },
        { "property by position", presetText ("<Value name=\"ampGain\" type=\"number\">0.25</Value>"), 1, param::ampGain, 0.25f },
        { "newer version", presetText (gain ("0.25"), withVersion ("2.5")), 4, param::ampGain, 0.25f },
        { "same version", presetText (gain ("0.25"), withVersion ("2.0")), 1, param::ampGain, 0.25f },
        { "older version", presetText (gain ("0.25"), withVersion ("1.0")), 1, param::ampGain, 0.25f },
        { "TRUE is not true", presetText ("<Value property=\"gateOn\" type=\"boolean\">TRUE</Value>"), 1, param::gateOn, 0.0f },
        { "true", presetText ("<Value property=\"gateOn\" type=\"boolean\">true</Value>"), 1, param::gateOn, 1.0f },
        { "type not consulted", presetText ("<Value property=\"gateOn\" type=\"number\">true</Value>"), 1, param::gateOn, 1.0f },
        { "lenient number", presetText (gain ("  0.75xyz")), 1, param::ampGain, 0.75f },
        { "no number reads 0", presetText (gain ("abc")), 1, param::ampGain, 0.0f },
        { "NaN changes nothing", presetText (gain ("nan")), 1, param::ampGain, std::nullopt },
        { "infinity changes nothing", presetText (gain ("inf")), 1, param::ampGain, std::nullopt },
        { "minus infinity changes nothing", presetText (gain ("-inf")), 1, param::ampGain, std::nullopt },
        { "a number past double range changes nothing", presetText (gain ("1e999")), 1, param::ampGain, std::nullopt },
        { "an exponent past any integer changes nothing", presetText (gain ("0.4e" + juce::String::repeatedString ("4", 60))), 1, param::ampGain, std::nullopt },
        { "a plus sign", presetText (gain ("+0.25")), 1, param::ampGain, 0.25f },
        { "two signs are no number", presetText (gain ("--0.25")), 1, param::ampGain, 0.0f },
        { "a number past float range is clamped", presetText (gain ("1e39")), 1, param::ampGain, 1.0f },
        { "below 0 is clamped", presetText (gain ("-0.5")), 1, param::ampGain, 0.0f },
        { "above 1 is clamped", presetText (gain ("1.5")), 1, param::ampGain, 1.0f },
        { "choice index 2 of 3", presetText (valueElement ("inChannel", "2")), 1, param::inChannel, 2.0f / 3.0f },
        { "choice index past the last", presetText (valueElement ("ampType", "7")), 1, param::ampType, 1.0f },
        { "negative choice index", presetText (valueElement ("cabType1", "-1")), 1, param::cabType1, 0.0f },
        { "unknown property skipped", presetText (valueElement ("loudness", "0.3")), 1, param::ampGain, std::nullopt },
        { "later element wins", presetText (gain ("0.1") + gain ("0.2")), 1, param::ampGain, 0.2f },
    };
    // Only cases with an index check a parameter; the others check the status alone.
    for (const auto& c : cases)
    {
        const auto reading = readText (c.text);
        EXPECT_EQ (reading.status, c.status) << c.what;
        if (c.index >= 0)
        {
            EXPECT_EQ (reading.channel.values[static_cast<size_t> (c.index)], c.value) << c.what;
        }
    }

    // Reordering the settings changes nothing.
    const auto forward = readText (presetText (gain ("0.3") + valueElement ("fxDepth", "0.6")));
    // Because each element names its parameter, the order of the elements must not matter.
    const auto backward = readText (presetText (valueElement ("fxDepth", "0.6") + gain ("0.3")));
    EXPECT_EQ (forward.channel.values, backward.channel.values);
}

// Reads a stored document whose second ampMid element has an exponent of a hundred digits.
TEST (PresetDocument, AnExponentOfAHundredDigitsChangesNothing)
{
    // Found by fuzzing: the framework's number parser multiplies the exponent's digits into an int
    // until it overflows.
    juce::MemoryBlock bytes;
    // The path is built from a compile-time test data directory.
    ASSERT_TRUE (juce::File (SARVANE_TEST_DATA "/presets/exponent-overflow.osp").loadFileAsData (bytes));
    const auto document = parseUntrustedXml (bytes.getData(), bytes.getSize());
    ASSERT_NE (document, nullptr);
    const auto reading = readPresetDocument (*document);
    EXPECT_EQ (reading.status, PresetReading::loaded);
    // The overflowing element must leave the earlier value in place instead of overwriting it with
    // zero or a clamped value.
    EXPECT_EQ (reading.channel.values[param::ampMid], 0.405f); // the earlier element's: the later one changes nothing
    EXPECT_EQ (reading.channel.values[param::bypass], 1.0f);
}

// Impulse-response paths longer than 259 bytes of UTF-8 are read as empty rather than cut short.
TEST (PresetDocument, ImpulseResponsePathsOfTwoHundredSixtyBytesAreRefusedNotCut)
{
    const auto pathElement = [] (const juce::String& path)
    { return presetText ("<Text property=\"irPath\" type=\"text\">" + path + "</Text>"); };

    // One slash, 254 letters and four characters of extension give 259 bytes, the longest
    // accepted.
    const auto longest = "/" + juce::String::repeatedString ("a", 254) + ".wav"; // 259 bytes
    ASSERT_EQ (longest.getNumBytesAsUTF8(), 259u);
    EXPECT_EQ (readText (pathElement (longest)).channel.irPath, longest);

    // One more letter gives 260 bytes and is refused.
    const auto tooLong = "/" + juce::String::repeatedString ("a", 255) + ".wav";
    EXPECT_EQ (readText (pathElement (tooLong)).channel.irPath, juce::String());

    // 130 characters, but 260 bytes of UTF-8.
    const auto wide = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 130);
    // A two-byte UTF-8 character repeated 130 times proves the limit counts bytes, not characters.
    EXPECT_EQ (readText (pathElement (wide)).channel.irPath, juce::String());

    // With no Text element the path stays unset, while an empty Text element sets it to an empty
    // string.
    EXPECT_FALSE (readText (presetText ("")).channel.irPath.has_value());
    EXPECT_EQ (readText (pathElement ("")).channel.irPath, juce::String());
}

// The program reader takes the first two Channel elements and accepts activeChannel only when it
// is 0 or 1.
TEST (PresetDocument, ProgramReaderTakesTwoChannelsAndAValidActiveChannel)
{
    const auto channel = [] (const char* name, const char* gain)
    { return juce::String ("<Channel channel=\"0\" presetPath=\"") + name + "\">" + valueElement ("ampGain", gain) + "</Channel>"; };
    const auto program = [&] (const char* activeChannel, const juce::String& channels)
    {
        return parseUntrustedXml (presetText (channels, juce::String ("deviceProductID=\"x\" deviceVersion=\"1.1.3\" presetVersion=\"2.0\" activeChannel=\"") + activeChannel + "\""));
    };

    // All three channels carry channel="0", yet B.osp lands in the second channel, so channels are
    // placed by their order, not by that attribute.
    const auto three = readProgramDocument (*program ("1", channel ("A.osp", "0.1") + channel ("B.osp", "0.2") + channel ("C.osp", "0.3")));
    ASSERT_TRUE (three.has_value());
    EXPECT_EQ (three->activeChannel, 1);
    EXPECT_EQ (three->channels[0].presetName, juce::String ("A.osp"));
    EXPECT_EQ (three->channels[1].presetName, juce::String ("B.osp"));
    EXPECT_EQ (three->channels[0].values[param::ampGain], 0.1f);
    EXPECT_EQ (three->channels[1].values[param::ampGain], 0.2f);

    // 4294967297 is 2^32 + 1, which would become 1 if cut to 32 bits; every one of these texts
    // must leave the active channel unset.
    for (const char* bad : { "2", "-1", "7", "-2147483648", "4294967297" })
        EXPECT_FALSE (readProgramDocument (*program (bad, channel ("A.osp", "0.1")))->activeChannel.has_value()) << bad;

    // An empty name is no name: the channel keeps its own.
    EXPECT_FALSE (readProgramDocument (*program ("0", channel ("", "0.1")))->channels[0].presetName.has_value());
    // A root with no Properties child gives no program at all.
    EXPECT_FALSE (readProgramDocument (*parseUntrustedXml ("<other/>")).has_value());
}

// The state reader takes at most 24 programs, falls back to program 0, channel A for an unusable
// selection, and refuses documents without settings.
TEST (PresetDocument, StateReaderTakesTwentyFourProgramsAndFindsTheCurrentOne)
{
    const auto presetElement = [] (int p, int activeChannel, int channels)
    {
        juce::String text = "<Preset preset=\"" + juce::String (p) + "\" activeChannel=\"" + juce::String (activeChannel) + "\">";
        for (int c = 0; c < channels; ++c)
            text << "<Channel channel=\"" << c << "\" presetPath=\"P" << p << "C" << c << ".osp\">"
                 << valueElement ("ampGain", juce::String (0.001 * (10 * p + c + 1))) << "</Channel>";
        return text + "</Preset>";
    };
    const auto state = [&] (int activePreset, int count, int activeChannel = 1)
    {
        juce::String presets;
        for (int p = 0; p < count; ++p)
            presets += presetElement (p, activeChannel, 3);
        return parseUntrustedXml (presetText (presets, "deviceProductID=\"x\" deviceVersion=\"1.1.3\" presetVersion=\"2.0\" activePreset=\"" + juce::String (activePreset) + "\""));
    };

    // 30 programs of three channels each: the first 24 programs and two channels are read.
    const auto many = readStateDocument (*state (5, 30));
    ASSERT_TRUE (many.has_value());
    EXPECT_EQ (many->currentSlot, 5);
    EXPECT_EQ (many->currentChannel, 1);
    EXPECT_EQ (many->slots[23].channels[1].presetName, juce::String ("P23C1.osp"));
    EXPECT_NEAR (*many->slots[23].channels[1].values[param::ampGain], 0.232, 1e-6);
    // Each slot keeps the active channel recorded in its own Preset element.
    EXPECT_EQ (many->slots[4].activeChannel, 1);

    // A recorded program the document does not hold, or a channel outside the pair, makes program
    // 0, channel A current.
    for (const auto& [activePreset, activeChannel] : { std::pair (25, 1), std::pair (3, 5), std::pair (-1, 0) })
    {
        // Programs 25 and -1 are not in a document holding 24, and channel 5 is outside the pair;
        // each makes program 0, channel 0 current.
        const auto reading = readStateDocument (*state (activePreset, 24, activeChannel));
        EXPECT_EQ (reading->currentSlot, 0) << activePreset << " " << activeChannel;
        EXPECT_EQ (reading->currentChannel, 0) << activePreset << " " << activeChannel;
    }
    // The out-of-range channel is also dropped from the slot's own record.
    EXPECT_FALSE (readStateDocument (*state (3, 24, 5))->slots[3].activeChannel.has_value());

    // Documents with no Properties element, whatever their root, give no state or program.
    EXPECT_FALSE (readStateDocument (*parseUntrustedXml ("<ostrelPatch version=\"1.0\"/>")).has_value());
    EXPECT_FALSE (readStateDocument (*parseUntrustedXml ("<ostrelPatch><DeviceName>x</DeviceName></ostrelPatch>")).has_value());
    EXPECT_FALSE (readProgramDocument (*parseUntrustedXml ("<ostrelPatch><DeviceName>x</DeviceName></ostrelPatch>")).has_value());
    EXPECT_FALSE (readStateDocument (*parseUntrustedXml ("<sarvaneState program=\"3\"/>")).has_value());
}

// Writes one document of each shape and checks that shape detection and all three readers agree on
// which one it is.
TEST (PresetDocument, EachReaderReadsItsOwnShapeAndRefusesTheOthers)
{
    SlotSettings slot;
    slot.activeChannel = 1;
    for (int c = 0; c < numChannels; ++c)
    {
        slot.channels[static_cast<size_t> (c)] = defaults();
        slot.channels[static_cast<size_t> (c)].values[param::ampGain] = 0.25f * static_cast<float> (c + 1);
        slot.channels[static_cast<size_t> (c)].presetName = c == 0 ? "A.osp" : "B.osp";
    }
    std::array<SlotSettings, numSlots> slots;
    slots.fill (slot);

    struct Shape
    {
        DocumentShape shape;
        std::unique_ptr<juce::XmlElement> document;
    };
    Shape shapes[] = {
        { DocumentShape::preset, writePresetDocument (slot.channels[1]) },
        { DocumentShape::program, writeProgramDocument (slot) },
        { DocumentShape::state, writeStateDocument (slots, 2) },
    };
    for (const auto& [shape, document] : shapes)
    {
        // Labels each failure by the first child of Properties, which is Value, Channel or Preset
        // depending on the shape.
        const auto what = document->getChildElement (1)->getChildElement (0)->getTagName();
        EXPECT_EQ (documentShape (*document), shape) << what;

        const auto preset = readPresetDocument (*document);
        EXPECT_EQ (preset.status, shape == DocumentShape::preset ? PresetReading::loaded : PresetReading::notAPreset) << what;
        // The second channel's gain of 0.5 differs from the defaults, yet only the single-preset
        // document reports a difference; the others have nothing a preset load would apply.
        EXPECT_EQ (presetDocumentDiffers (*document, defaults()), shape == DocumentShape::preset) << what;

        const auto program = readProgramDocument (*document);
        ASSERT_EQ (program.has_value(), shape == DocumentShape::program) << what;
        if (program)
        {
            EXPECT_EQ (program->activeChannel, 1);
            EXPECT_EQ (program->channels[1].presetName, juce::String ("B.osp"));
            // The channels carry gains of 0.25 and 0.5 and names A.osp and B.osp, so the program
            // reader must match the second channel by all three.
            EXPECT_EQ (program->channels[1].values[param::ampGain], 0.5f);
        }

        const auto state = readStateDocument (*document);
        ASSERT_EQ (state.has_value(), shape == DocumentShape::state) << what;
        if (state)
        {
            EXPECT_EQ (state->currentSlot, 2);
            EXPECT_EQ (state->slots[2].channels[0].presetName, juce::String ("A.osp"));
            EXPECT_EQ (state->slots[2].channels[0].values[param::ampGain], 0.25f);
        }
    }

    // A document whose shape cannot be told is read by position, as before.
    const auto empty = parseUntrustedXml (presetText (""));
    EXPECT_EQ (documentShape (*empty), DocumentShape::unknown);
    EXPECT_EQ (readPresetDocument (*empty).status, PresetReading::loaded);
    EXPECT_TRUE (readProgramDocument (*empty).has_value());
    EXPECT_TRUE (readStateDocument (*empty).has_value());
    // A Properties element whose only child is a Value with no property attribute gives no shape
    // either.
    EXPECT_EQ (documentShape (*parseUntrustedXml ("<other><Properties><Value/></Properties></other>")), DocumentShape::unknown);
}

// Checks that the comparer reports a change only where loading the document would change the
// current settings.
TEST (PresetDocument, ComparerFindsWhatALoadWouldChange)
{
    auto current = defaults();
    current.irPath = "/ir/a.wav";
    const auto written = writePresetDocument (current);
    // A document compared with the settings it was written from must show no difference.
    EXPECT_FALSE (presetDocumentDiffers (*written, current));

    struct Case
    {
        const char* what;
        int index;
        float value;
        bool differs;
    };
    // Numbers compare at the precision of five decimals, switches compare on or off, and choices
    // compare by index.
    const Case cases[] = {
        { "number within 0.00001", param::ampGain, current.values[param::ampGain] + 0.000004f, false },
        { "number off by 0.00002", param::ampGain, current.values[param::ampGain] + 0.00002f, true },
        { "switch", param::gateOn, 1.0f, true },
        { "switch, other positive value", param::bypass, 0.3f, false },
        { "choice, same index", param::ampType, 0.8f, false },
        { "choice, other index", param::ampType, 0.4f, true },
    };
    for (const auto& c : cases)
    {
        auto changed = current;
        changed.values[static_cast<size_t> (c.index)] = c.value;
        EXPECT_EQ (presetDocumentDiffers (*written, changed), c.differs) << c.what;
    }

    auto otherPath = current;
    otherPath.irPath = "/ir/b.wav";
    // A different impulse-response path counts as a change.
    EXPECT_TRUE (presetDocumentDiffers (*written, otherPath));
    // A document with a foreign root holds nothing to load, so it reports no difference even
    // though the path differs.
    EXPECT_FALSE (presetDocumentDiffers (*parseUntrustedXml ("<other><Properties/></other>"), otherPath));
}
