/*
 * Builds a JSON object as text in a memory stream, one member per call. Each member call first has
 * startMember write the separator and key, then writes its value and returns the object for
 * chaining. The stream itself is the only state: whether it is empty decides between an opening
 * brace and a comma. The closing brace is added only to the copy that toString returns, so members
 * can still be added afterwards.
 */
#include "JsonLine.h"

namespace theory
{
    namespace
    {
        void writeArray (juce::OutputStream& out, const std::vector<int>& values)
        {
            out << "[";

            for (size_t i = 0; i < values.size(); ++i)
            {
                if (i > 0)
                    out << ", ";

                out << values[i];
            }

            out << "]";
        }

        void writeString (juce::OutputStream& out, const juce::String& text)
        {
            static constexpr const char* hexDigits = "0123456789abcdef";
            out << "\"";

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                switch (c)
                {
                    case '"':   out << "\\\""; break;
                    case '\\':  out << "\\\\"; break;
                    case '\n':  out << "\\n"; break;
                    case '\r':  out << "\\r"; break;
                    case '\t':  out << "\\t"; break;
                    default:
                        if (c < 0x20)
                        {
                            const char escape[] = { '\\', 'u', '0', '0',
                                                    hexDigits[(size_t) (c >> 4) & 0xf], hexDigits[(size_t) c & 0xf], 0 };
                            out << escape;
                        }
                        else
                        {
                            // Other characters are encoded to UTF-8 one code point at a time, and
                            // only the bytes used are written: é takes two.
                            char bytes[8] = {};
                            juce::CharPointer_UTF8 (bytes).write (c);
                            out.write (bytes, juce::CharPointer_UTF8::getBytesRequiredFor (c));
                        }
                        break;
                }
            }

            out << "\"";
        }
    }

    void JsonLine::startMember (const char* key)
    {
        // The key is written without escaping, so it must not hold quotes, backslashes or control
        // characters. Repeated keys are not detected.
        out << (out.getDataSize() == 0 ? "{\"" : ", \"") << key << "\": ";
    }

    JsonLine& JsonLine::member (const char* key, int value)
    {
        startMember (key);
        out << value;
        return *this;
    }

    JsonLine& JsonLine::member (const char* key, const juce::String& text)
    {
        startMember (key);
        writeString (out, text);
        return *this;
    }

    JsonLine& JsonLine::member (const char* key, const std::vector<int>& values)
    {
        startMember (key);
        writeArray (out, values);
        return *this;
    }

    JsonLine& JsonLine::member (const char* key, const std::vector<std::vector<int>>& rows)
    {
        startMember (key);
        out << "[";

        // Each row becomes an array of its own: rows 1, 2 and an empty one give [[1, 2], []].
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (i > 0)
                out << ", ";

            writeArray (out, rows[i]);
        }

        out << "]";
        return *this;
    }

    juce::String JsonLine::toString() const
    {
        // The opening brace comes with the first member, so an object without members needs its
        // own text.
        if (out.getDataSize() == 0)
            return "{}";

        return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize()) + "}";
    }
}
