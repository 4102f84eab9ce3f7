#pragma once

#include <juce_core/juce_core.h>

namespace textbytes
{
    /** True when `size` bytes are well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
        surrogates, nothing above U+10FFFF.
    */
    bool isWellFormedUtf8 (const char* data, size_t size) noexcept;

    /** The text of a file's bytes: UTF-16 when it starts with a UTF-16 byte-order mark, UTF-8 (a UTF-8 mark skipped)
        when the bytes up to the first zero byte are well-formed UTF-8, else the Windows-1252 code page. The
        framework's own reader accepts overlong UTF-8, which its string functions then mis-measure (a substring of
        such a text writes past its buffer), so outside bytes come in through here.
    */
    juce::String decode (const void* data, size_t size);

    /** The file's text as decode() reads it; empty when the file cannot be read. */
    juce::String loadFile (const juce::File& file);
}
