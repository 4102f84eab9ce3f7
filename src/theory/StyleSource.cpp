/*
 * Resolves the style in force, loading the user pointer once so that the one tested is the one
 * returned.
 */
#include "StyleSource.h"

namespace styles
{
    StyleSource::StyleSource (const std::atomic<float>& styleParameter) noexcept
        : styleValue (&styleParameter)
    {
    }

    const Style* StyleSource::currentStyle() const noexcept
    {
        if (const auto* user = userStyle.load())
            return user;

        return &builtInStyles()[(size_t) styleIndex (*styleValue)];
    }
}
