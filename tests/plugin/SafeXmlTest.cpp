#include <presets/SafeXml.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

using namespace sarvane;

TEST (SafeXml, RefusesHostileOrBrokenDocuments)
{
    EXPECT_NE (parseUntrustedXml ("<a x=\"1\"><b/><c>text</c></a>"), nullptr);
    EXPECT_NE (parseUntrustedXml ("<?xml version=\"1.0\"?>\n<!-- note --><a/>"), nullptr);

    const char* refused[] = {
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>", // recursive entity
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",  // external DTD
        "<a><b/></a",                                      // cut off inside the closing tag
        "<a><b/>",                                         // never closed
        "<a x=\"1\"",                                      // cut off inside a tag
        "",
        "plain text",
    };
    for (const auto* text : refused)
        EXPECT_EQ (parseUntrustedXml (text), nullptr) << text;

    // Malformed UTF-8 (here in a closing tag) once sent the framework's parser past the text.
    const char malformed[] = "<a></ \xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xffg>";
    EXPECT_EQ (parseUntrustedXml (juce::String::fromUTF8 (malformed)), nullptr);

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
