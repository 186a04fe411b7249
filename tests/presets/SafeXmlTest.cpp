/*
 * Exercises parseUntrustedXml and parseStateEnvelope. Well-formed variants must parse to the
 * expected element text and attribute. Document types, malformed markup, invalid UTF-8 and inputs
 * one past each limit must give null, while inputs exactly at a limit must parse. Hostile shapes
 * run under finishOrAbort, and a state block made by copyXmlToBinary must round-trip while its
 * damaged forms are refused.
 */
#include <HostileXml.h>
#include <presets/SafeXml.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

using namespace sarvane;

// Each case has one document element holding a child `b` with attribute `x` and some text.
TEST (SafeXml, ReadsWhatAnXmlParserAccepts)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* text; ///< the document element's text and its child's attribute "x", joined by '|'
    };
    const Case cases[] = {
        { "plain", "<a><b x=\"1\"/>t</a>", "t|1" },
        { "declaration, CRLF and indentation", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\n  <b x=\"1\"/>\r\n  t</a>\r\n", "\n  t|1" }, // line ends read as LF
        { "byte-order mark", "\xef\xbb\xbf<?xml version=\"1.0\"?><a><b x=\"1\"/>t</a>", "t|1" },
        { "comments and processing instructions", "<!-- made by hand --><a><?tool x?><!-- <b x=\"2\"/> --><b x=\"1\"/>t</a><!-- end -->", "t|1" },
        { "CDATA", "<a><b x=\"1\"/><![CDATA[<t> & </a>]]></a>", "<t> & </a>|1" },
        { "single quotes, entities and character references", "<a><b x='&lt;&amp;&quot;&#65;&#x42;'/>&apos;</a>", "'|<&\"AB" },
        { "another declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b x=\"\xe9\"/>t</a>", "t|\xc3\xa9" },
        { "four-byte characters", "<a><b x=\"\xf0\x9f\x8e\xb8\"/>t</a>", "t|\xf0\x9f\x8e\xb8" },
    };
    for (const auto& c : cases)
    {
        // The parser takes a pointer and a byte count, so inputs need not end in a null byte.
        const auto element = parseUntrustedXml (c.bytes.data(), c.bytes.size());
        ASSERT_NE (element, nullptr) << c.what;
        const auto* child = element->getChildByName ("b");
        ASSERT_NE (child, nullptr) << c.what;
        // The expected text is read through fromUTF8, so the declared-encoding case expects its
        // attribute converted to UTF-8 rather than its byte passed through.
        EXPECT_EQ (element->getAllSubText() + "|" + child->getStringAttribute ("x"), juce::String::fromUTF8 (c.text)) << c.what;
        // Two children are the text node and `b`. In the CRLF case the blank run before `b` is
        // dropped, while the indentation before "t" stays because it shares a node with "t".
        EXPECT_EQ (element->getNumChildElements(), 2) << c.what; // blank texts are left out
    }
}

TEST (SafeXml, RefusesDeclarationsBrokenDocumentsAndWhatExceedsTheLimits)
{
    // Builders for inputs sized against the limits: a piece repeated `times` times, and `count`
    // distinct attributes a0, a1, and so on.
    const auto repeated = [] (const std::string& piece, size_t times)
    {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const auto attributes = [] (int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"1\"";
        return text;
    };
    // Every entry must give null. A document type is refused even with no entities in it. The
    // entry with a NUL byte is built with an explicit length of 10, since a bare literal would end
    // at the NUL.
    const std::string refused[] = {
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>", // recursive entity
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",  // external document type
        "<!DOCTYPE a><a/>",
        "<a>&unknown;</a>",
        "<a>&#0;</a>",
        "<a><b/></a",
        "<a><b/>",
        "<a x=\"1\"",
        "",
        "plain text",
        "<a x=\"<b>\"/>",
        "<a x=\"1\" x=\"2\"/>",
        "<a></b>",
        "<a/><b/>",
        std::string ("<a>x\0y</a>", 10),
        "<a></ \xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xffg>", // once sent the framework's parser astray
        "<a>\xc0\xbc</a>",                                                          // overlong
        "<a>\xed\xa0\x80</a>",                                                      // surrogate
        "<a>\xf4\x90\x80\x80</a>",                                                  // past U+10FFFF
        "<a>\xe2\x82</a>",                                                          // cut off
        "<a" + attributes (maxUntrustedXmlAttributes + 1) + "/>",
        "<a x=\"" + repeated ("x", maxUntrustedXmlValueBytes + 1) + "\"/>",
        "<a>" + repeated ("x", maxUntrustedXmlValueBytes + 1) + "</a>",
        "<" + repeated ("a", maxUntrustedXmlValueBytes + 1) + "/>",
        "<r>" + repeated ("<a/>", maxUntrustedXmlNodes) + "</r>",
    };
    // substr(0, 80) keeps failure messages short for the inputs built at the limits.
    for (const auto& text : refused)
        EXPECT_EQ (parseUntrustedXml (text.data(), text.size()), nullptr) << text.substr (0, 80);

    // Found by fuzzing: invalid UTF-8 inside the text of a document with a cut-off closing tag.
    const auto found = juce::File (SARVANE_TEST_DATA "/state/invalid-utf8-in-text.bin");
    juce::MemoryBlock bytes;
    // ASSERT, so a missing data file fails the test instead of parsing an empty block.
    ASSERT_TRUE (found.loadFileAsData (bytes));
    EXPECT_EQ (parseUntrustedXml (bytes.getData(), bytes.getSize()), nullptr);

    // Just within the limits.
    for (const auto& text : { "<a" + attributes (maxUntrustedXmlAttributes) + "/>", "<a x=\"" + repeated ("x", maxUntrustedXmlValueBytes) + "\"/>",
                              "<r>" + repeated ("<a/>", maxUntrustedXmlNodes - 1) + "</r>" })
        EXPECT_NE (parseUntrustedXml (text.data(), text.size()), nullptr) << text.substr (0, 80);
}

// Each hostile shape states whether it should parse. finishOrAbort runs the check for that shape
// under its name.
TEST (SafeXml, HostileShapesAreRefusedWithoutRecursion)
{
    for (const auto& shape : sarvane::testing::hostileXmlShapes())
        sarvane::testing::finishOrAbort (shape.what, [&]
                                         { EXPECT_EQ (parseUntrustedXml (shape.text) != nullptr, shape.parses) << shape.what; });

    // The tree of a document at the nesting limit is as deep as the document.
    const auto atLimit = parseUntrustedXml (juce::String::repeatedString ("<a>", maxUntrustedXmlDepth) + juce::String::repeatedString ("</a>", maxUntrustedXmlDepth));
    ASSERT_NE (atLimit, nullptr);
    // The root counts as 1, and the loop adds one for each level it descends through first
    // children.
    int depth = 1;
    for (const auto* e = atLimit.get(); e->getFirstChildElement() != nullptr; e = e->getFirstChildElement())
        ++depth;
    EXPECT_EQ (depth, maxUntrustedXmlDepth);
}

TEST (SafeXml, StateEnvelopeRoundTripAndBadEnvelopes)
{
    juce::XmlElement element ("root");
    element.setAttribute ("v", 0.25);
    juce::MemoryBlock block;
    // copyXmlToBinary writes an 8-byte header (a magic number in bytes 0–3, the text length in
    // bytes 4–7) followed by the XML text and its terminator.
    juce::AudioProcessor::copyXmlToBinary (element, block);

    const auto parsed = parseStateEnvelope (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->hasTagName ("root"));
    EXPECT_EQ (parsed->getDoubleAttribute ("v"), 0.25);

    // Eight bytes is the header alone; cutting 6 bytes removes the end of the text and its
    // terminator. Both must be refused.
    EXPECT_EQ (parseStateEnvelope (block.getData(), 8), nullptr);
    EXPECT_EQ (parseStateEnvelope (block.getData(), static_cast<int> (block.getSize()) - 6), nullptr);
    auto* bytes = static_cast<char*> (block.getData());
    // Flipping one bit of the magic number must make the block refused. It is flipped back so the
    // next check starts from a valid header.
    bytes[0] ^= 1;
    EXPECT_EQ (parseStateEnvelope (block.getData(), static_cast<int> (block.getSize())), nullptr);
    bytes[0] ^= 1;
    // A declared length beyond the data is clamped to what is there.
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = static_cast<char> (0xFF);
    // The text after the header is still whole, so clamping the declared length gives the document
    // back.
    EXPECT_NE (parseStateEnvelope (block.getData(), static_cast<int> (block.getSize())), nullptr);
}
