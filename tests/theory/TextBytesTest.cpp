/*
 * Checks how raw bytes from a file or another program become text. isWellFormedUtf8 is the strict
 * test; decode handles UTF-8, Windows-1252 and marked UTF-16, and loadFile does the same job from
 * disk. One test then sends awkward decoded text through substring and parseProgression, because
 * the chord parser cuts its input into pieces.
 */
#include <theory/theory.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
    bool wellFormed (const std::string& bytes)
    {
        return textbytes::isWellFormedUtf8 (bytes.data(), bytes.size());
    }
}

TEST (TextBytes, OnlyWellFormedUtf8IsUtf8)
{
    struct Case
    {
        std::string bytes;
        bool wellFormed;
    };

    // An overlong form spends more bytes than its value needs: \xc0\xaf carries the bits of 0x2F,
    // a plain '/', and \xe0\x9d\xb7 those of 0x777, which fits in two bytes.
    const Case cases[] = {
        { "", true },
        { "I V vi IV", true },
        { "\xd0\xb0\xd0\xba\xd0\xba\xd0\xbe\xd1\x80\xd0\xb4", true }, // Cyrillic, two bytes each
        { "\xe2\x99\xad\xe2\x99\xaf", true },                         // ♭♯
        { "\xf0\x9d\x84\x9e", true },                                 // 𝄞, four bytes
        { "\xc0\xaf", false },                                        // overlong '/'
        { "\xe0\x9d\xb7", false },                                    // overlong U+0777
        { "\xf0\x8f\xbf\xbf", false },                                // overlong U+FFFF
        { "\xed\xa0\x80", false },                                    // a surrogate
        { "\xf4\x90\x80\x80", false },                                // above U+10FFFF
        { "\x80", false },                                            // a stray continuation byte
        { "\xd0", false },                                            // cut short
        { "\xe2\x99", false },
        { "\xe2\x28\xad", false },                                    // a missing continuation byte
        { "\xf8\x88\x80\x80\x80", false },                            // five-byte form
    };

    for (const auto& c : cases)
        EXPECT_EQ (wellFormed (c.bytes), c.wellFormed) << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
}

TEST (TextBytes, DecodesUtf8Windows1252AndUtf16)
{
    // The leading byte order mark must not reach the text. The literal is split because C is a hex
    // digit and would otherwise be read as part of \xbf.
    const std::string utf8 = "\xef\xbb\xbf" "C \xe2\x80\x93 Am";
    EXPECT_EQ (textbytes::decode (utf8.data(), utf8.size()), juce::String (juce::CharPointer_UTF8 ("C \xe2\x80\x93 Am")));

    // \x96 cannot start a UTF-8 character, so the whole string is read as Windows-1252, where it
    // is an en dash, \x80 the euro sign and \xe9 an accented e.
    const std::string cp1252 = "C \x96 Am \x80 \xe9";
    EXPECT_EQ (textbytes::decode (cp1252.data(), cp1252.size()),
               juce::String (juce::CharPointer_UTF8 ("C \xe2\x80\x93 Am \xe2\x82\xac \xc3\xa9")));

    // FF FE marks little-endian UTF-16, so each letter's low byte comes first.
    const unsigned char utf16[] = { 0xFF, 0xFE, 'I', 0, ' ', 0, 'V', 0 };
    EXPECT_EQ (textbytes::decode (utf16, sizeof (utf16)), "I V");

    // The explicit length of 6 keeps the bytes after the zero in the string; decode must end the
    // text at that zero.
    const std::string withZero ("I V\0vi", 6);
    EXPECT_EQ (textbytes::decode (withZero.data(), withZero.size()), "I V");
    EXPECT_EQ (textbytes::decode (nullptr, 4), juce::String());
}

// Overlong forms pass the framework's own check, and its substring then copies more bytes than it measured. Read
// through the decoder, such bytes become Windows-1252 text whose pieces are whole strings.
TEST (TextBytes, OverlongBytesGiveATextWhosePiecesAreSafe)
{
    const std::string bytes = "V\x08I\x03\x03\x08\xe0\x9d\xb7t\xdf\x99" "b)M\x03\x03\x08\xe0\x9d\xb7t\xdf\x99\x08\xe0\x9d\xb6\xdf\xb9" "b)M";
    const auto text = textbytes::decode (bytes.data(), bytes.size());

    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()));
    EXPECT_TRUE (wellFormed (std::string (text.toRawUTF8(), text.getNumBytesAsUTF8())));

    // Cuts at each character position: a piece that ran past its end or split a character would
    // have the wrong length.
    for (int start = 0; start < text.length(); ++start)
        EXPECT_EQ (text.substring (start).length(), text.length() - start);

    theory::Progression chain;
    theory::parseProgression (chain, text, 0, 0, 0);
    EXPECT_LE (chain.count, theory::Progression::capacity);
}

TEST (TextBytes, LoadFileReadsTheWholeFileOrNothing)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("text-bytes.txt");
    // Asserted, since without the file the next check would say nothing about reading.
    ASSERT_TRUE (file.replaceWithText ("I IV V"));
    EXPECT_EQ (textbytes::loadFile (file), "I IV V");
    // A missing file gives an empty string and not an error.
    EXPECT_EQ (textbytes::loadFile (file.getSiblingFile ("missing.txt")), juce::String());
    file.deleteFile();
}
