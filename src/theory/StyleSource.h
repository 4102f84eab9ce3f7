#pragma once

#include "Style.h"

#include <memory>

namespace styles
{
    /** Where the style in force comes from: the installed user style, else the built-in style that the
        "style" parameter selects. Owned by the processor, beside its parameter values.
    */
    struct StyleSource
    {
        explicit StyleSource (const std::atomic<float>& styleParameter) noexcept;
        StyleSource (const StyleSource&) = delete;
        StyleSource& operator= (const StyleSource&) = delete;

        /** [any thread] The style in force, never null: the user style when one is installed, else the built-in
            style at the "style" parameter. Lock-free and allocation-free once the catalogue exists.
        */
        const Style* currentStyle() const noexcept;

        /** [any thread] The raw value of the host parameter "style"; only read. */
        const std::atomic<float>* styleValue;

        /** [audio thread reads, message thread publishes] The installed user style, or null. Every style it has
            pointed to stays in `userStyleStore`.
        */
        std::atomic<const Style*> userStyle { nullptr };

        /** [message thread] Every user style ever installed; only grows. Never touched by the audio thread. */
        std::vector<std::unique_ptr<Style>> userStyleStore;
    };
}
