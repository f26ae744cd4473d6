#include "foundation/HVXSafeXmlReader.h"

#include "foundation/platform/HVXPlatformRegularFile.h"

#include <cstring>
#include <string_view>

namespace
{
// Walks a document once, without recursion and without building anything, along the grammar that
// JUCE's parser follows, and says why a document must not be handed to that parser.
//
// It accepts a strict subset of what JUCE reads: wherever JUCE would stumble (and carry on reading
// the rest as content, so that the nesting it reaches may differ from any count taken over the raw
// text), this refuses instead. So for an accepted document the elements counted here are exactly
// the elements JUCE opens, and no nesting JUCE reaches is deeper than the limit. Entity references
// other than XML's own five and numeric character references are refused too: JUCE would look them
// up in a DOCTYPE (refused as well) or skip to the next ";" wherever it is.
class MarkupScanner
{
public:
    MarkupScanner (std::string_view textToScan, const HVXSafeXmlReader::Limits& limitsToUse)
        : text (textToScan), limits (limitsToUse)
    {
    }

    juce::String run()
    {
        if (! skipMisc())
            return refusal;

        // The document element; what follows it is never read.
        if (! startTag())
            return refusal;

        while (depth > 0)
        {
            if (! skipMisc())
                return refusal;

            if (atEnd())
                return notWellFormed ("an element is not closed");

            if (startsWith ("</"))
            {
                const auto end = text.find ('>', position);

                if (end == std::string_view::npos)
                    return notWellFormed ("an end tag is not closed");

                position = end + 1;
                --depth;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("]]>", 9, "a CDATA section is not closed"))
                    return refusal;
            }
            else if (startsWith ("<!"))
            {
                return refusal = "it declares a document type or entities";
            }
            else if (text[position] == '<')
            {
                if (! startTag())
                    return refusal;
            }
            else if (! characters())
            {
                return refusal;
            }
        }

        return {};
    }

private:
    bool atEnd() const noexcept { return position >= text.size(); }

    bool startsWith (std::string_view prefix) const noexcept
    {
        return text.compare (position, prefix.size(), prefix) == 0;
    }

    static bool isWhitespace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // The name characters JUCE reads, ASCII only (names beyond ASCII are refused).
    static bool isNameCharacter (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool fail (const juce::String& reason)
    {
        refusal = reason;
        return false;
    }

    juce::String notWellFormed (const juce::String& what)
    {
        return refusal = "it is not well-formed XML (" + what + ")";
    }

    bool failNotWellFormed (const juce::String& what)
    {
        notWellFormed (what);
        return false;
    }

    bool skipPast (std::string_view terminator, std::size_t openingLength, const char* unterminated)
    {
        const auto end = text.find (terminator, position + openingLength);

        if (end == std::string_view::npos)
            return failNotWellFormed (unterminated);

        position = end + terminator.size();
        return true;
    }

    // White space, comments and processing instructions, wherever JUCE skips them. A processing
    // instruction is taken only before the document element (the XML declaration): inside it,
    // JUCE 7.0.5 loops for ever on one followed by text.
    bool skipMisc()
    {
        for (;;)
        {
            while (! atEnd() && isWhitespace (text[position]))
                ++position;

            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", 4, "a comment is not closed"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (depth > 0 || insideTag)
                    return fail ("it holds a processing instruction inside an element");

                if (! skipPast ("?>", 2, "a processing instruction is not closed"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool name()
    {
        const auto start = position;

        while (! atEnd() && isNameCharacter (text[position]))
            ++position;

        return position > start || failNotWellFormed ("a name is missing or not ASCII");
    }

    // A start tag at "<": its name, its attributes, and "/>" or ">" (then one level deeper).
    bool startTag()
    {
        if (atEnd() || text[position] != '<')
            return failNotWellFormed ("no element where one must begin");

        if (depth + 1 > limits.depth)
            return fail ("it nests elements deeper than " + juce::String (limits.depth) + " levels");

        ++position;

        if (startsWith ("!"))
            return fail ("it declares a document type or entities");

        if (! name())
            return false;

        const juce::ScopedValueSetter<bool> inTag (insideTag, true);

        for (int attributes = 0;;)
        {
            if (! skipMisc())
                return false;

            if (startsWith ("/>"))
            {
                position += 2;
                return true;
            }

            if (startsWith (">"))
            {
                ++position;
                ++depth;
                return true;
            }

            if (++attributes > limits.attributesPerElement)
                return fail ("an element has more than " + juce::String (limits.attributesPerElement) + " attributes");

            if (! attribute())
                return false;
        }
    }

    bool attribute()
    {
        if (! name() || ! skipMisc())
            return false;

        if (atEnd() || text[position] != '=')
            return failNotWellFormed ("an attribute has no value");

        ++position;

        if (! skipMisc())
            return false;

        if (atEnd() || (text[position] != '"' && text[position] != '\''))
            return failNotWellFormed ("an attribute value is not quoted");

        const auto quote = text[position++];

        while (! atEnd() && text[position] != quote)
        {
            if (text[position] == '&')
            {
                if (! reference())
                    return false;
            }
            else
            {
                ++position;
            }
        }

        if (atEnd())
            return failNotWellFormed ("an attribute value is not closed");

        ++position;
        return true;
    }

    // Text up to the next "<" (comments inside are skipped, as JUCE does).
    bool characters()
    {
        while (! atEnd())
        {
            const auto c = text[position];

            if (c == '<')
            {
                if (! startsWith ("<!--"))
                    return true;

                if (! skipPast ("-->", 4, "a comment is not closed"))
                    return false;
            }
            else if (c == '&')
            {
                if (! reference())
                    return false;
            }
            else
            {
                ++position;
            }
        }

        return failNotWellFormed ("an element is not closed");
    }

    // At "&": one of XML's own five entities (any case, as JUCE compares them) or a numeric
    // character reference of a character that exists.
    bool reference()
    {
        ++position;

        for (const auto* own : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const std::string_view entity (own);

            if (position + entity.size() <= text.size()
                && juce::String (text.data() + position, entity.size()).equalsIgnoreCase (own))
            {
                position += entity.size();
                return true;
            }
        }

        if (! startsWith ("#"))
            return fail ("it refers to an entity that is not one of XML's own");

        ++position;
        const bool hex = startsWith ("x") || startsWith ("X");
        position += hex ? 1 : 0;

        const int maximumDigits = hex ? 6 : 7;
        const int base = hex ? 16 : 10;
        juce::int64 code = 0;
        int digits = 0;

        for (; ! atEnd() && text[position] != ';'; ++position)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[position]);

            if (digit < 0 || digit >= base || ++digits > maximumDigits)
                return failNotWellFormed ("a character reference is malformed");

            code = code * base + digit;
        }

        if (atEnd() || digits == 0 || code == 0 || code > 0x10ffff)
            return failNotWellFormed ("a character reference is malformed");

        ++position;
        return true;
    }

    std::string_view text;
    const HVXSafeXmlReader::Limits& limits;
    std::size_t position = 0;
    int depth = 0;
    bool insideTag = false;
    juce::String refusal;
};

juce::String tooLarge (const HVXSafeXmlReader::Limits& limits)
{
    return "it is larger than " + juce::String ((juce::int64) limits.bytes) + " bytes";
}

juce::uint32 readLittleEndian32 (const void* data) noexcept
{
    return juce::ByteOrder::littleEndianInt (data);
}
} // namespace

juce::String HVXSafeXmlReader::findRefusal (const char* utf8, std::size_t numBytes, const Limits& limits)
{
    if (numBytes > limits.bytes)
        return tooLarge (limits);

    if (utf8 == nullptr || numBytes == 0)
        return "it is empty";

    return MarkupScanner ({ utf8, numBytes }, limits).run();
}

HVXSafeXmlReader::Result HVXSafeXmlReader::parseText (const juce::String& text, const Limits& limits)
{
    Result result;
    const auto numBytes = text.getNumBytesAsUTF8();

    if (numBytes > limits.bytes)
    {
        result.refusal = tooLarge (limits);
        return result;
    }

    result.refusal = findRefusal (text.toRawUTF8(), numBytes, limits);

    if (result.refusal.isNotEmpty())
        return result;

    juce::XmlDocument document (text);
    result.element = document.getDocumentElement();

    if (result.element == nullptr)
    {
        const auto& error = document.getLastParseError();
        result.refusal = "it is not well-formed XML" + (error.isNotEmpty() ? " (" + error + ")" : juce::String());
    }

    return result;
}

HVXSafeXmlReader::Result HVXSafeXmlReader::parseUtf8 (const void* data, std::size_t numBytes, const Limits& limits)
{
    Result result;

    if (numBytes > limits.bytes)
    {
        result.refusal = tooLarge (limits);
        return result;
    }

    if (data == nullptr || numBytes == 0)
    {
        result.refusal = "it is empty";
        return result;
    }

    // A NUL byte ends the text, as it ends any JUCE string made from these bytes.
    const auto* bytes = static_cast<const char*> (data);
    const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, numBytes));
    const auto length = nul != nullptr ? (std::size_t) (nul - bytes) : numBytes;

    // JUCE's string functions trust UTF-8 to be well-formed (a malformed sequence makes them read
    // and write past their buffers): such text is refused before any string is made of it.
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
    {
        result.refusal = "it is not valid UTF-8";
        return result;
    }

    return parseText (juce::String::fromUTF8 (bytes, (int) length), limits);
}

HVXSafeXmlReader::Result HVXSafeXmlReader::parseFile (const juce::File& file, const Limits& limits)
{
    // Only a regular file is read, never beyond the limit: a FIFO would hold the reader, a device
    // would feed it for ever.
    auto content = hvx::platform::readRegularFile (file, (juce::int64) limits.bytes);
    Result result;

    switch (content.outcome)
    {
        case hvx::platform::RegularFileOutcome::read:
            return parseUtf8 (content.bytes.getData(), content.bytes.getSize(), limits);

        case hvx::platform::RegularFileOutcome::missing: result.refusal = "it cannot be opened: it does not exist"; break;
        case hvx::platform::RegularFileOutcome::notRegular: result.refusal = "it is not a regular file"; break;
        case hvx::platform::RegularFileOutcome::tooLarge: result.refusal = "it is larger than " + juce::String ((juce::int64) limits.bytes) + " bytes"; break;
        case hvx::platform::RegularFileOutcome::unreadable: result.refusal = "it cannot be opened"; break;
    }

    return result;
}

HVXSafeXmlReader::Result HVXSafeXmlReader::parseDataFile (const juce::File& file, HVXDataFileReader::Kind kind,
                                                          const Limits& limits, HVXDataFileReader::Logging logging)
{
    const auto content = HVXDataFileReader::read (file, kind, logging);

    if (! content.bytes.has_value())
    {
        Result result;
        result.wasSkipped = content.skipped;
        result.refusal = content.skipped      ? "it is not a regular file within the size cap of its kind"
                         : content.unreadable ? juce::String ("it cannot be opened")
                                              : juce::String ("it cannot be opened: it does not exist");
        return result;
    }

    return parseDataBytes (*content.bytes, limits);
}

HVXSafeXmlReader::Result HVXSafeXmlReader::parseDataBytes (const juce::MemoryBlock& bytes, const Limits& limits)
{
    if (bytes.getSize() > limits.bytes)
    {
        Result result;
        result.refusal = tooLarge (limits);
        return result;
    }

    const auto text = HVXDataFileReader::textOf (bytes);

    if (! text.has_value())
    {
        Result result;
        result.refusal = "it is not valid UTF-8";
        return result;
    }

    return parseText (*text, limits);
}

HVXSafeXmlReader::Result HVXSafeXmlReader::parseBinaryFrame (const void* data, std::size_t numBytes, const Limits& limits)
{
    Result result;

    if (data == nullptr || numBytes <= binaryFrameHeaderBytes)
    {
        result.refusal = "it is too short for a state";
        return result;
    }

    const auto* bytes = static_cast<const char*> (data);

    if (readLittleEndian32 (bytes) != binaryFrameMagic)
    {
        result.refusal = "it does not begin with the state marker";
        return result;
    }

    const auto claimedLength = (juce::int32) readLittleEndian32 (bytes + 4);

    if (claimedLength <= 0)
    {
        result.refusal = "its text length is zero";
        return result;
    }

    const auto present = numBytes - binaryFrameHeaderBytes;
    return parseUtf8 (bytes + binaryFrameHeaderBytes, juce::jmin ((std::size_t) claimedLength, present), limits);
}

juce::ValueTree HVXSafeXmlReader::toValueTree (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return {};

    // A tree has nothing to hold text in, and JUCE asserts on text elements: they are dropped from
    // a copy first, walking the copy without recursion.
    juce::XmlElement copy (element);
    juce::Array<juce::XmlElement*> pending { &copy };

    while (! pending.isEmpty())
    {
        auto* current = pending.removeAndReturn (pending.size() - 1);
        current->deleteAllTextElements();

        for (auto* child : current->getChildIterator())
            pending.add (child);
    }

    return juce::ValueTree::fromXml (copy);
}
