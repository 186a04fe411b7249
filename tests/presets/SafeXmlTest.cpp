#include <presets/SafeXml.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace sarvane;

TEST (SafeXml, RefusesHostileOrBrokenDocuments)
{
    EXPECT_NE (parseUntrustedXml ("<a x=\"1\"><b/><c>text</c></a>"), nullptr);
    EXPECT_NE (parseUntrustedXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b/>\n</a>\n"), nullptr);
    EXPECT_NE (parseUntrustedXml ("<a t=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\"/>"), nullptr);

    const char* refused[] = {
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>", // recursive entity
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",  // external DTD
        "<a><b/></a",                                      // cut off inside the closing tag
        "<a><b/>",                                         // never closed
        "<a x=\"1\"",                                      // cut off inside a tag
        "",
        "plain text",
        "<a>&<b>&<c/>;</b>;</a>", // an unknown entity whose text the parser would read as markup
        "<a>&unknown;</a>",
        "<a>&#;</a>",
        "<a><!-- comment --></a>", // the documents we write carry none
        "<a><![CDATA[x]]></a>",
        "<a><?pi x?></a>",
        "<a x=\"<b>\"/>", // a tag inside a tag
    };
    for (const auto* text : refused)
        EXPECT_EQ (parseUntrustedXml (text), nullptr) << text;

    // Malformed UTF-8 (here in a closing tag) once sent the framework's parser past the text.
    const char malformed[] = "<a></ \xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xffg>";
    EXPECT_EQ (parseUntrustedXml (malformed, sizeof (malformed) - 1), nullptr);

    // Overlong forms, surrogates, code points past U+10FFFF and a NUL inside are all refused.
    for (const char* bad : { "<a>\xc0\xbc</a>", "<a>\xed\xa0\x80</a>", "<a>\xf4\x90\x80\x80</a>", "<a>\xe2\x82</a>" })
        EXPECT_EQ (parseUntrustedXml (bad, std::strlen (bad)), nullptr) << bad;
    const char withNul[] = "<a>x\0y</a>";
    EXPECT_EQ (parseUntrustedXml (withNul, sizeof (withNul) - 1), nullptr);
    const char fine[] = "<a t=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8\"/>";
    ASSERT_NE (parseUntrustedXml (fine, sizeof (fine) - 1), nullptr);

    // Found by fuzzing: invalid UTF-8 inside the text of a document with a cut-off closing tag.
    const auto found = juce::File (SARVANE_TEST_DATA "/state/invalid-utf8-in-text.bin");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (found.loadFileAsData (bytes));
    EXPECT_EQ (parseUntrustedXml (bytes.getData(), bytes.getSize()), nullptr);

    const auto deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    EXPECT_EQ (parseUntrustedXml (deep), nullptr);
}

TEST (SafeXml, StateEnvelopeRoundTripAndBadEnvelopes)
{
    juce::XmlElement element ("root");
    element.setAttribute ("v", 0.25);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);

    const auto parsed = parseStateEnvelope (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->hasTagName ("root"));
    EXPECT_EQ (parsed->getDoubleAttribute ("v"), 0.25);

    EXPECT_EQ (parseStateEnvelope (block.getData(), 8), nullptr);
    EXPECT_EQ (parseStateEnvelope (block.getData(), static_cast<int> (block.getSize()) - 6), nullptr);
    auto* bytes = static_cast<char*> (block.getData());
    bytes[0] ^= 1;
    EXPECT_EQ (parseStateEnvelope (block.getData(), static_cast<int> (block.getSize())), nullptr);
    bytes[0] ^= 1;
    // A declared length beyond the data is clamped to what is there.
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = static_cast<char> (0xFF);
    EXPECT_NE (parseStateEnvelope (block.getData(), static_cast<int> (block.getSize())), nullptr);
}
