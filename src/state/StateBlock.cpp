/*
 * Converts saved state between an XML tree, a binary block and Base64 text. Writing relies on the
 * framework, while reading treats its input as possibly damaged: decodeXml checks the header,
 * limits the length, and tests the encoding and structure of the text before the recursive parser
 * sees it. The parsed tree is then normalised, so callers get elements with unique attribute names
 * and no text nodes. Input that fails a check gives a null pointer or an empty block.
 */
#include "StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <theory/theory.h>

#include <cstring>
#include <set>
#include <vector>
#include <limits>

namespace savedstate
{
    namespace
    {
        constexpr juce::uint32 magic = 0x21324356;     // "VC2!"
        constexpr size_t headerSize = 8;

        /** The state nests four levels at most; far deeper text would only exhaust the recursive parser's
            stack. */
        constexpr int maximumNesting = 64;

        // Returns the index just after the terminator, or length when there is none, so an
        // unclosed construct simply ends the scan. In "a-->b" searched from 0 for "-->" the result
        // is 4.
        size_t skipPast (const char* text, size_t length, size_t from, const char* terminator)
        {
            const auto terminatorLength = std::strlen (terminator);

            for (auto i = from; i + terminatorLength <= length; ++i)
                if (std::memcmp (text + i, terminator, terminatorLength) == 0)
                    return i + terminatorLength;

            return length;
        }

        /** True when the framework's parser can be given the text: no processing instruction but a leading
            declaration (one followed by text sends the parser into an endless loop), and no element deeper
            than the limit. Counts opening and closing tags, skipping declarations, comments, CDATA and quoted
            attribute values. */
        bool safeToParse (const char* text, size_t length, int limit)
        {
            int depth = 0;
            size_t i = 0;

            while (i < length && juce::CharacterFunctions::isWhitespace (text[i]))
                ++i;

            // Only a declaration at the very start, after optional white space, is skipped; the
            // search below begins behind it.
            if (i + 1 < length && text[i] == '<' && text[i + 1] == '?')
                i = skipPast (text, length, i, "?>");

            // The writer escapes every '<' in values, so only the declaration above ever starts with "<?".
            for (auto j = i; j + 1 < length; ++j)
                if (text[j] == '<' && text[j + 1] == '?')
                    return false;

            while (i < length)
            {
                if (text[i] != '<')
                {
                    ++i;
                    continue;
                }

                if (i + 1 < length && text[i + 1] == '/')
                {
                    // Held at 0 so that stray closing tags cannot push the depth below zero and
                    // let later nesting go past the limit unnoticed.
                    depth = juce::jmax (0, depth - 1);
                    i = skipPast (text, length, i, ">");
                }
                else if (i + 3 < length && std::memcmp (text + i, "<!--", 4) == 0)
                {
                    // Comments and CDATA are tested before the general "<!" case because their
                    // content may hold a '>' that does not end them.
                    i = skipPast (text, length, i + 4, "-->");
                }
                else if (i + 8 < length && std::memcmp (text + i, "<![CDATA[", 9) == 0)
                {
                    i = skipPast (text, length, i + 9, "]]>");
                }
                else if (i + 1 < length && (text[i + 1] == '?' || text[i + 1] == '!'))
                {
                    // After the search above no "<?" is left, so in practice only "<!" constructs
                    // reach this branch.
                    i = skipPast (text, length, i, ">");
                }
                else
                {
                    char quote = 0;
                    char previous = 0;
                    ++i;

                    // A '>' inside quotes does not end the tag, and only the same kind of quote
                    // closes a value: in <a t="x>y"> the tag ends at the second '>'.
                    while (i < length && (quote != 0 || text[i] != '>'))
                    {
                        if (quote != 0)
                            quote = (text[i] == quote) ? 0 : quote;
                        else if (text[i] == '"' || text[i] == '\'')
                            quote = text[i];

                        previous = text[i++];
                    }

                    ++i;

                    // previous holds the last character before '>', so a self-closing tag adds no
                    // depth. <a><b/></a> goes to 1, stays there at b and returns to 0. With a
                    // limit of 64, the 65th nested opening tag is refused.
                    if (previous != '/' && ++depth > limit)
                        return false;
                }
            }

            return true;
        }
    }

    // Works in place and calls itself for each child element, so its stack use grows with the
    // depth of the tree. decodeXml bounds that depth through safeToParse before it calls this.
    void normaliseElements (juce::XmlElement& element)
    {
        std::set<juce::String> seen;
        bool repeated = false;

        for (int i = 0; i < element.getNumAttributes() && ! repeated; ++i)
            repeated = ! seen.insert (element.getAttributeName (i)).second;

        if (repeated)
        {
            // The first value of a repeated name wins: a="1" a="2" leaves a="1". Names and values
            // are copied out before the attributes are removed. seen is cleared because the check
            // above has already filled it.
            std::vector<std::pair<juce::String, juce::String>> firsts;
            seen.clear();

            for (int i = 0; i < element.getNumAttributes(); ++i)
                if (seen.insert (element.getAttributeName (i)).second)
                    firsts.emplace_back (element.getAttributeName (i), element.getAttributeValue (i));

            element.removeAllAttributes();

            for (const auto& [name, value] : firsts)
                element.setAttribute (name, value);
        }

        for (auto* child = element.getFirstChildElement(); child != nullptr;)
        {
            // Fetched before the child may be deleted, since a deleted child can no longer lead to
            // its neighbour.
            auto* next = child->getNextElement();

            if (child->isTextElement())
                element.removeChildElement (child, true);
            else
                normaliseElements (*child);

            child = next;
        }
    }

    juce::MemoryBlock encodeXml (const juce::XmlElement& root)
    {
        juce::MemoryBlock block;
        // The framework writes an eight-byte header, a marker and a text length, and then the XML
        // text. decodeXml reads that same layout by hand so that its checks run before parsing.
        juce::AudioProcessor::copyXmlToBinary (root, block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> decodeXml (const void* data, size_t size)
    {
        // A size of 8 or less holds no text; ruling it out here also keeps size - headerSize below
        // from wrapping around.
        if (data == nullptr || size <= headerSize)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != magic)
            return {};

        const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (declaredLength == 0)
            return {};

        const auto* text = bytes + headerSize;
        // The declared length comes from the data, so it is capped by what is really there: 200
        // declared in a block of 100 bytes gives 92. The loop then cuts the text at the first zero
        // byte.
        auto length = juce::jmin (declaredLength, size - headerSize);

        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] == 0)
            {
                length = i;
                break;
            }
        }

        // The checks run from left to right. The upper limit protects the cast to int further
        // down, and safeToParse comes last, on text already known to be well-formed UTF-8.
        if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
            || ! textbytes::isWellFormedUtf8 (text, length)
            || ! safeToParse (text, length, maximumNesting))
            return {};

        auto root = juce::parseXML (juce::String::fromUTF8 (text, (int) length));

        // Text the parser rejects gives a null root, which is passed on to the caller as it is.
        if (root != nullptr)
            normaliseElements (*root);

        return root;
    }

    juce::String toBase64 (const juce::MemoryBlock& block)
    {
        // The framework writes the byte count, a dot and then the data at six bits a character,
        // which is the form fromBase64 checks.
        return block.toBase64Encoding();
    }

    juce::MemoryBlock fromBase64 (const juce::String& text)
    {
        const auto dot = text.indexOfChar ('.');

        if (dot < 0)
            return {};

        const auto count = text.substring (0, dot).trim();

        // Digits only, so a sign or an empty count is refused before any number is read.
        if (count.isEmpty() || ! count.containsOnly ("0123456789"))
            return {};

        // Every character after the dot carries six bits; a larger count is not a block the writer made.
        const auto capacity = ((juce::int64) (text.length() - dot - 1) * 6) / 8;

        // Four characters after the dot carry 24 bits, so a count of 3 passes and 4 is refused.
        // This matters because the decoder sizes its block from the count. The limit of 18 digits
        // is tested first and keeps the number within 64 bits.
        if (count.length() > 18 || count.getLargeIntValue() > capacity)
            return {};

        juce::MemoryBlock block;
        block.fromBase64Encoding (text);
        return block;
    }
}
