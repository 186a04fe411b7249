#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace sarvane
{

/** Parses XML that comes from outside (host state, preset files) without the framework parser's
    hazards: malformed UTF-8, DOCTYPE and ENTITY declarations, comments, CDATA, processing
    instructions other than a leading XML declaration, entity references other than the five
    predefined ones and numeric characters, and absurdly deep nesting are refused before parsing, nothing external is ever fetched, and text that ends inside
    a tag is rejected.
    Returns null on any refusal or parse error. Message thread (allocates). */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size);

/** The same for text already held in a string. Build such strings only from checked bytes: the
    framework turns malformed UTF-8 into strings that are not safe to walk. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Unwraps the framework's binary state envelope (magic, length, UTF-8 text) and parses the text
    with parseUntrustedXml. Null for anything else. */
std::unique_ptr<juce::XmlElement> parseStateEnvelope (const void* data, int sizeInBytes);

/** Largest element nesting accepted from outside; our documents use three levels. */
inline constexpr int maxUntrustedXmlDepth = 32;

} // namespace sarvane
