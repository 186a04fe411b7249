#include "SafeXml.h"

#include <limits>
#include <string_view>

namespace sarvane
{
namespace
{
constexpr juce::uint32 stateEnvelopeMagic = 0x21324356;

/** Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above
    U+10FFFF and no NUL. The framework's own check lets through sequences its decoder then
    mis-steps on. */
bool isStrictUtf8 (const char* text, size_t length) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;
    while (i < length)
    {
        const unsigned c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        unsigned codePoint = 0;
        if (c >= 0xC2 && c <= 0xDF)
        {
            extra = 1;
            codePoint = c & 0x1Fu;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            codePoint = c & 0x0Fu;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            codePoint = c & 0x07u;
        }
        else
            return false;

        if (i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = p[i + k];
            if ((next & 0xC0u) != 0x80u)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }

        constexpr unsigned smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

/** True when the '&' at `at` starts one of the five predefined entities or a numeric character
    reference. The framework parses any other entity's text as markup again, which input can make
    recurse without end. */
bool isPlainEntity (std::string_view text, size_t at) noexcept
{
    const auto rest = text.substr (at + 1);
    for (const std::string_view named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (rest.substr (0, named.size()) == named)
            return true;

    if (rest.empty() || rest[0] != '#')
        return false;
    const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
    size_t i = hex ? 2 : 1;
    const size_t firstDigit = i;
    const auto isDigit = [hex] (char c)
    { return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))); };
    while (i < rest.size() && i - firstDigit < 8 && isDigit (rest[i]))
        ++i;
    return i > firstDigit && i < rest.size() && rest[i] == ';';
}

/** Scans the bytes for declarations and measures element depth without parsing them. Only ASCII
    bytes matter here, and in valid UTF-8 no byte of a multi-byte character is ASCII. */
bool looksSafe (std::string_view text) noexcept
{
    // One XML declaration may open the document; no other processing instruction, no comment, no
    // CDATA and no DOCTYPE: the documents we write have none, and the framework's handling of
    // them is where hostile input makes it loop or read astray.
    const auto firstTag = text.find ('<');
    if (firstTag != std::string_view::npos && text.substr (firstTag, 2) == "<?")
    {
        const auto end = text.find ("?>", firstTag + 2);
        if (end == std::string_view::npos)
            return false;
        text = text.substr (end + 2);
    }

    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && !isPlainEntity (text, i))
            return false;
        if (text[i] != '<')
            continue;

        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == '!' || next == '?')
            return false;

        // Every tag must close with '>' before the text ends, and no tag opens inside another.
        const auto close = text.find ('>', i + 1);
        if (close == std::string_view::npos || text.substr (i + 1, close - i - 1).find ('<') != std::string_view::npos)
            return false;

        if (next == '/')
            --depth;
        else if (text[close - 1] != '/')
            ++depth; // "<a/>" closes itself
        if (depth > maxUntrustedXmlDepth || depth < 0)
            return false;
        i = close;
    }
    return depth == 0;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size)
{
    // The framework decodes malformed UTF-8 into strings that its own walkers then step out of, so
    // the bytes are checked before any string is made of them.
    const auto* bytes = static_cast<const char*> (data);
    if (bytes == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return nullptr;
    if (!isStrictUtf8 (bytes, size) || !looksSafe (std::string_view (bytes, size)))
        return nullptr;

    juce::XmlDocument document (juce::String::fromUTF8 (bytes, static_cast<int> (size)));
    document.setEmptyTextElementsIgnored (true);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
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

    return parseUntrustedXml (bytes + 8, textLength);
}

} // namespace sarvane
