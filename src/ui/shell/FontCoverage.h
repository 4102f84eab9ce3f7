#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

#include <vector>

/** Which characters a TrueType or OpenType font file maps to a real glyph, read from its character map (the
    framework would draw a box for the others and cannot say which those are). */
class FontCoverage
{
public:
    FontCoverage() = default;

    /** Reads the best Unicode character map of the file data; an unreadable file covers nothing. */
    explicit FontCoverage (const juce::MemoryBlock& fontFileData);

    bool covers (juce::juce_wchar character) const noexcept;

    /** The em square's share of the height the framework scales a glyph of this file to (its ascender minus
        descender); 1 when the file does not say. */
    float emFraction() const noexcept { return em; }
    bool isEmpty() const noexcept { return count == 0; }

private:
    void readFormat4 (const juce::uint8* table, size_t size);
    void readFormat12 (const juce::uint8* table, size_t size);
    void add (juce::uint32 character) noexcept;

    std::vector<bool> mapped;
    size_t count = 0;
    float em = 1.0f;
};
