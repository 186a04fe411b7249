#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace sarvane
{

/** Parses XML that comes from outside (host state, preset files) with expat, a streaming parser,
    into a tree of bounded size:
    - everything an XML parser accepts is read as XML defines it: a byte-order mark, the XML
      declaration, comments, processing instructions (skipped), CDATA sections (text), the five
      predefined entities and character references;
    - a DOCTYPE, and with it any entity declaration, is refused, so nothing external is ever
      fetched and no entity expands;
    - elements nest at most maxUntrustedXmlDepth deep, a document holds at most
      maxUntrustedXmlNodes elements and non-blank texts, an element at most
      maxUntrustedXmlAttributes attributes, and a name, attribute value or text at most
      maxUntrustedXmlValueBytes bytes.
    Nothing here or in the tree it returns recurses deeper than the nesting limit, so no input can
    exhaust the stack. Texts of white space alone are left out. Returns null on any refusal or
    parse error. Message thread (allocates). */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size);

/** The same for text already held in a string. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Unwraps the framework's binary state envelope (magic, length, UTF-8 text) and parses the text
    with parseUntrustedXml. Null for anything else. */
std::unique_ptr<juce::XmlElement> parseStateEnvelope (const void* data, int sizeInBytes);

/** Deepest element nesting accepted from outside (the document element is at depth 1); our
    documents use a few levels. */
inline constexpr int maxUntrustedXmlDepth = 32;

/** Most elements and texts in one document; a full host state has about 2300. */
inline constexpr int maxUntrustedXmlNodes = 1 << 16;

/** Most attributes on one element; ours carry at most five. */
inline constexpr int maxUntrustedXmlAttributes = 64;

/** Longest name, attribute value or text, in bytes of UTF-8; ours are paths and preset names. */
inline constexpr size_t maxUntrustedXmlValueBytes = 1 << 16;

} // namespace sarvane
