#include <state/state.h>

#include <gtest/gtest.h>

#include <cstring>

// The framework's own UTF-8 check lets overlong forms through, and its string functions then mis-measure them; a
// state holding one is refused like any other text that is not UTF-8.
TEST (StateBlock, TextWithAnOverlongFormIsRefused)
{
    juce::XmlElement root ("STATE");
    root.setAttribute ("name", "xx");
    auto block = savedstate::encodeXml (root);
    ASSERT_NE (savedstate::decodeXml (block.getData(), block.getSize()), nullptr);

    auto* bytes = static_cast<char*> (block.getData());
    const std::string text (bytes, block.getSize());
    const auto at = text.find ("xx");
    ASSERT_NE (at, std::string::npos);

    std::memcpy (bytes + at, "\xc1\xa1", 2); // 'a' in two bytes
    EXPECT_EQ (savedstate::decodeXml (block.getData(), block.getSize()), nullptr);

    std::memcpy (bytes + at, "\xd0\xb0", 2); // Cyrillic 'а', a proper two-byte form
    const auto xml = savedstate::decodeXml (block.getData(), block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String (juce::CharPointer_UTF8 ("\xd0\xb0")));
}
