/*
 * Parses XML from outside sources into a juce::XmlElement tree using expat, enforcing size, depth,
 * node and attribute limits while building. TreeBuilder registers itself as expat's callback
 * target and keeps one OpenElement per element still open. Each element's children and text are
 * gathered there and attached when it closes. parseUntrustedXml drives one parse over the whole
 * buffer, and parseStateEnvelope strips the binary header first. Any refusal stops the parser and
 * makes the result null.
 */
#include "SafeXml.h"

#include <expat.h>

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sarvane
{
namespace
{
// The envelope's first four bytes, read little-endian, must equal this value.
constexpr juce::uint32 stateEnvelopeMagic = 0x21324356;

/** Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above
    U+10FFFF and no NUL. Expat hands over only such text; the check stays because the framework's
    strings mis-step on anything else. */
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
        // Lead bytes 0xC0 and 0xC1 fall through to the refusal below, because they could only
        // start overlong two-byte forms; 0xF5 and above would exceed U+10FFFF.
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

        // The whole sequence must fit: with length 2, i 0 and extra 2, index 2 would be read past
        // the end, so it is refused.
        if (i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = p[i + k];
            if ((next & 0xC0u) != 0x80u)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }

        // The least code point each length may carry. E0 80 80 decodes to 0, below 0x800, so it is
        // overlong; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, too large.
        constexpr unsigned smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isStrictUtf8 (std::string_view text) noexcept { return isStrictUtf8 (text.data(), text.size()); }

bool isBlank (std::string_view text) noexcept
{
    return text.find_first_not_of (" \t\r\n") == std::string_view::npos;
}

/** Builds the tree from expat's callbacks with a stack of the elements still open, so neither
    building nor anything else here recurses with the input. Children are collected per element and
    linked in when it closes: appending to the framework's list one by one would walk it each time. */
class TreeBuilder
{
public:
    // All callbacks get this object through expat's user data, so the builder must outlive the
    // parse and must not be moved.
    explicit TreeBuilder (XML_Parser parserToUse)
        : parser (parserToUse)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &TreeBuilder::startElement, &TreeBuilder::endElement);
        XML_SetCharacterDataHandler (parser, &TreeBuilder::characters);
        XML_SetStartDoctypeDeclHandler (parser, &TreeBuilder::doctype);
        XML_SetEntityDeclHandler (parser, &TreeBuilder::entityDeclaration);
        // Parameter entities are never read, so no external DTD subset is processed.
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    /** The document element, or null when the input was refused. */
    std::unique_ptr<juce::XmlElement> takeDocument() { return refused ? nullptr : std::move (document); }

private:
    // One element still open: the element itself, its finished children in document order, and the
    // text received since its last tag.
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        std::string text;
    };

    XML_Parser parser;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> document;
    // Counts elements and non-blank texts together against maxUntrustedXmlNodes.
    int nodes = 0;
    bool refused = false;

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse()
    {
        refused = true;
        // A non-resumable stop makes XML_Parse return an error, so parseUntrustedXml returns null.
        // takeDocument also checks `refused`.
        XML_StopParser (parser, XML_FALSE);
    }

    bool accepts (std::string_view value)
    {
        if (value.size() <= maxUntrustedXmlValueBytes && isStrictUtf8 (value))
            return true;
        refuse();
        return false;
    }

    bool countsNode()
    {
        if (++nodes <= maxUntrustedXmlNodes)
            return true;
        refuse();
        return false;
    }

    static juce::String toString (std::string_view utf8)
    {
        return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
    }

    /** Text between two tags becomes a child of its own unless it is white space alone. */
    void addPendingText (OpenElement& parent)
    {
        if (!parent.text.empty() && !isBlank (parent.text) && countsNode())
            parent.children.emplace_back (juce::XmlElement::createTextElement (toString (parent.text)));
        parent.text.clear();
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = of (userData);
        if (self.refused)
            return;
        // With 32 elements already open, a new one would sit at depth 33, beyond
        // maxUntrustedXmlDepth.
        if (static_cast<int> (self.open.size()) >= maxUntrustedXmlDepth)
            return self.refuse();
        // Flushing the parent's text before this child keeps text and child elements in their
        // document order.
        if (!self.open.empty())
            self.addPendingText (self.open.back());
        // addPendingText may itself have refused when the node count ran out.
        if (self.refused || !self.countsNode() || !self.accepts (name))
            return;

        auto element = std::make_unique<juce::XmlElement> (toString (name));
        int count = 0;
        // Expat passes attributes as a null-terminated array of alternating name and value
        // strings.
        for (auto** attribute = attributes; attribute[0] != nullptr; attribute += 2)
        {
            if (++count > maxUntrustedXmlAttributes)
                return self.refuse();
            // accepts has already refused on failure; the half-built element is simply dropped.
            if (!self.accepts (attribute[0]) || !self.accepts (attribute[1]))
                return;
            element->setAttribute (juce::Identifier (toString (attribute[0])), toString (attribute[1]));
        }
        self.open.push_back ({ std::move (element), {}, {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& self = of (userData);
        if (self.refused || self.open.empty())
            return;
        auto closed = std::move (self.open.back());
        self.open.pop_back();
        // Text after the last child belongs to the closing element.
        self.addPendingText (closed);
        if (self.refused)
            return;

        // Each prepend puts a child at the front, so going from last to first restores document
        // order without walking the list. Ownership passes to the parent element.
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());
        // The element that closes with nothing open is the document element.
        if (self.open.empty())
            self.document = std::move (closed.element);
        else
            self.open.back().children.push_back (std::move (closed.element));
    }

    static void XMLCALL characters (void* userData, const XML_Char* text, int length)
    {
        auto& self = of (userData);
        if (self.refused || self.open.empty() || length <= 0)
            return;
        // Expat may deliver one run of text in several pieces; they are joined here, and the limit
        // applies to the joined length.
        auto& pending = self.open.back().text;
        if (pending.size() + static_cast<size_t> (length) > maxUntrustedXmlValueBytes)
            return self.refuse();
        pending.append (text, static_cast<size_t> (length));
    }

    // A document type is where entities are declared and external files named; ours have none.
    static void XMLCALL doctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse();
    }

    static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (userData).refuse();
    }
};

struct ParserDeleter
{
    // Lets a unique_ptr free the parser on every return path.
    void operator() (XML_Parser parser) const noexcept { XML_ParserFree (parser); }
};
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size)
{
    // XML_Parse takes its length as an int, so larger buffers are refused rather than truncated.
    if (data == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return nullptr;

    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate (nullptr));
    if (parser == nullptr)
        return nullptr;
    TreeBuilder builder (parser.get());
    // XML_TRUE marks this buffer as the whole document, so an unclosed element is a parse error.
    if (XML_Parse (parser.get(), static_cast<const char*> (data), static_cast<int> (size), XML_TRUE) != XML_STATUS_OK)
        return nullptr;
    return builder.takeDocument();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    // Passes the string's UTF-8 bytes without their terminator.
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseStateEnvelope (const void* data, int sizeInBytes)
{
    // The header is eight bytes: the magic value and a little-endian text length. A buffer of
    // eight or fewer bytes holds no text.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateEnvelopeMagic)
        return nullptr;

    const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto available = static_cast<juce::uint32> (sizeInBytes - 8);
    // The declared length is capped by what the buffer holds. With 20 bytes and a declared 100,
    // only 12 are examined.
    const auto length = juce::jmin (declared, available);
    if (length == 0)
        return nullptr;

    // The envelope's text is NUL-terminated; stop at the first NUL inside the declared length.
    size_t textLength = 0;
    while (textLength < length && bytes[8 + textLength] != 0)
        ++textLength;

    // Text that starts with NUL gives length 0, which parseUntrustedXml refuses.
    return parseUntrustedXml (bytes + 8, textLength);
}

} // namespace sarvane
