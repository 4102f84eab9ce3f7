#pragma once

#include "StateContents.h"

#include <memory>

/** The saved state's reader: decodes a block, clamps every value, migrates older states and hands back what the
    processor applies. Nothing here touches a processor, so a block is either decoded whole or not at all. */
namespace savedstate
{
    /** Values of the live processor that missing items fall back to. */
    struct ReadDefaults
    {
        int key = 0;    // the "key" parameter before the state is applied, truncated
        int mode = 0;   // the "mode" parameter, likewise
    };

    /** A decoded state. Absent optionals mean "keep what the processor has". */
    struct ReadState
    {
        std::optional<bool> moodSetsMode;
        std::optional<float> uiScale;
        std::optional<int> resultInstrument;
        std::optional<int> scoreMode;
        std::map<juce::String, int> guitarShapes;   // replaces the processor's map, empty when absent
        std::optional<ExploreSettings> explore;

        /** The user style's JSON text when present; absent means the user style is switched off. */
        std::optional<juce::String> userStyle;

        /** The user melody rhythm's JSON text when present; absent means the user rhythm is turned off. */
        std::optional<juce::String> userRhythm;

        std::optional<theory::Progression> progression;
        std::optional<Sections> sections;           // entries already reduced to the stored section form
        KeptMelody kept;                            // no bars and no notes when the state keeps none

        /** The tree for the parameters: the root with nothing but its "PARAM" children, migrated; null when
            the root is not a "PARAMS" tree. */
        std::unique_ptr<juce::XmlElement> parameters;

        /** Whether the state carried a "HOSTED" child, and the plug-in it names when that reads. */
        bool hostedEntry = false;
        std::optional<HostedPlugin> hosted;
    };

    /** Decodes a saved state block; nothing when it is too short, has the wrong magic or a zero length, or its
        text is not well-formed XML. */
    std::optional<ReadState> readState (const void* data, size_t size, const ReadDefaults& defaults);
}
