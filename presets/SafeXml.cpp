#include "SafeXml.h"

namespace sarvane
{
namespace
{
constexpr juce::uint32 stateEnvelopeMagic = 0x21324356;

/** Scans the text for declarations and measures element depth without parsing it. */
bool looksSafe (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    int depth = 0;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c != '<')
            continue;

        const auto next = *p;
        if (next == '!' || next == '?')
            continue; // declarations, comments and CDATA do not nest

        // Every tag must close with '>' before the text ends.
        auto q = p;
        juce::juce_wchar previous = 0;
        while (!q.isEmpty() && *q != '>')
            previous = q.getAndAdvance();
        if (q.isEmpty())
            return false;

        if (next == '/')
            --depth;
        else if (previous != '/')
            ++depth; // "<a/>" closes itself
        if (depth > maxUntrustedXmlDepth || depth < 0)
            return false;
    }
    return depth == 0;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    // The framework's UTF-8 walker trusts lead bytes and steps past the end of malformed text,
    // so nothing that is not valid UTF-8 goes further.
    if (text.isEmpty() || !juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8())))
        return nullptr;
    if (!looksSafe (text))
        return nullptr;

    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

std::unique_ptr<juce::XmlElement> parseStateEnvelope (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateEnvelopeMagic)
        return nullptr;

    const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto available = static_cast<juce::uint32> (sizeInBytes - 8);
    const auto length = juce::jmin (declared, available);
    if (length == 0)
        return nullptr;

    // The envelope's text is NUL-terminated; stop at the first NUL inside the declared length.
    size_t textLength = 0;
    while (textLength < length && bytes[8 + textLength] != 0)
        ++textLength;

    return parseUntrustedXml (juce::String::fromUTF8 (bytes + 8, static_cast<int> (textLength)));
}

} // namespace sarvane
