#pragma once

#include <cstddef>

namespace vst3state
{
    /** The identifier the framework's VST3 wrapper puts at the very end of a saved component state, after its
        private data and that data's size (a little-endian 64-bit count). */
    inline constexpr const char* privateDataIdentifier = "JUCEPrivateData";

    /** Whether the framework's VST3 wrapper can take a saved component state without reading outside it. The
        wrapper trusts the private-data size it finds before the identifier and reads the last identifier-long
        stretch as UTF-8 text; a damaged or crafted block makes it read far outside (or a few bytes past) the
        buffer before the plug-in's own reader sees anything. A block the wrapper would read safely passes,
        whatever its contents. */
    bool isSafeForWrapper (const void* data, size_t size) noexcept;
}
