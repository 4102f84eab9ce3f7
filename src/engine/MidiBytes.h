#pragma once

#include <juce_core/juce_core.h>

namespace midibytes
{
    /** False for a channel message whose data bytes are cut short or have the top bit set. Such a byte from a host
        is no note or value: read as one, it would index past the per-channel tables of 128 keys into the next
        channel's. Every other message (system messages included) is taken as it is.
    */
    inline bool hasValidDataBytes (const juce::uint8* data, int numBytes) noexcept
    {
        if (data == nullptr || numBytes < 1)
            return false;

        const auto status = (int) data[0];

        if (status < 0x80 || status >= 0xf0)
            return true;

        const auto type = status & 0xf0;
        const auto dataBytes = (type == 0xc0 || type == 0xd0) ? 1 : 2;

        if (numBytes < 1 + dataBytes)
            return false;

        for (int i = 1; i <= dataBytes; ++i)
            if (data[i] >= 0x80)
                return false;

        return true;
    }
}
