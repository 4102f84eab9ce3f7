#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Temporary: the user style and the user melody rhythm as the saved state carries them, as JSON text, until
    the user style grid and the user rhythm land. Then the processor's own members take their place and the
    state code calls userstyle::toJson / fromJson / install and melody::writeRhythm / readRhythm instead. */
namespace standin
{
    struct UserParts
    {
        /** The installed user style's JSON; nothing while no user style is installed. [message thread] */
        std::optional<juce::String> style;

        /** The stored user rhythm's JSON; kept when the rhythm is turned off. [under userRhythmLock] */
        juce::String rhythm;
    };

    /** What userstyle::fromJson accepts: a JSON object. */
    bool acceptsStyle (const juce::String& json);

    /** What melody::readRhythm accepts: a JSON object with "steps". */
    bool acceptsRhythm (const juce::String& json);
}
