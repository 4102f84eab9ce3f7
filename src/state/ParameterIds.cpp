/*
 * Turns the parameter table into one list of specs, built on first use and constant afterwards.
 * buildAll joins the leading rows, a toggle and a channel for each part, and the trailing rows.
 * indexOf searches that same list, so its positions match the layout order.
 */
#include "ParameterIds.h"

namespace ParameterIds
{
    namespace
    {
        struct Row
        {
            const char* id;
            Kind kind;
            Choices choices;
            int minimum;
            int maximum;
            float defaultValue;
            const char* sourceName;
        };

        // The first field is not quoted: it names the string constant that ParameterIds.h made
        // from the same row.
        #define QUORVELLE_PARAMETER_ROW(name, kind, choices, minimum, maximum, defaultValue, sourceName) \
            { name, Kind::kind, Choices::choices, minimum, maximum, defaultValue, sourceName },

        // The layout's leading rows; the eight per-part rows and the trailing rows follow them.
        const Row leadingRows[] = { QUORVELLE_LEADING_PARAMETERS (QUORVELLE_PARAMETER_ROW) };
        const Row trailingRows[] = { QUORVELLE_TRAILING_PARAMETERS (QUORVELLE_PARAMETER_ROW) };

        #undef QUORVELLE_PARAMETER_ROW

        // Audio Unit hosts get parameters sorted by this hint, so changing one for an existing
        // parameter can move it in their order.
        int versionHintOf (const char* id)
        {
            const juce::String name (id);
            return (name == style || name == chordSound || name == melodySound) ? 2 : 1;
        }

        Spec specOf (const Row& row)
        {
            // The names are Cyrillic and need the explicit UTF-8 conversion. The final -1 marks a
            // parameter that belongs to no part.
            return { row.id, row.kind, row.choices, row.minimum, row.maximum, row.defaultValue,
                     juce::String::fromUTF8 (row.sourceName), versionHintOf (row.id), -1 };
        }

        std::vector<Spec> buildAll()
        {
            std::vector<Spec> specs;
            specs.reserve ((size_t) numParameters);

            for (const auto& row : leadingRows)
                specs.push_back (specOf (row));

            for (int part = 0; part < numParts; ++part)
            {
                // The source name stays empty because the layout composes it from the part. Each
                // toggle is followed by its channel: after 45 leading rows, the bass pair takes
                // positions 47 and 48.
                specs.push_back ({ midiOutId (part), Kind::toggle, Choices::none, 0, 1, 1.0f, {}, 1, part });
                specs.push_back ({ midiChannelId (part), Kind::integer, Choices::none, 1, 16,
                                   (float) partDefaultChannels[part], {}, 1, part });
            }

            for (const auto& row : trailingRows)
                specs.push_back (specOf (row));

            // 45 leading rows, 8 routing parameters and 1 trailing row make 54.
            jassert ((int) specs.size() == numParameters);
            return specs;
        }
    }

    juce::String midiOutId (int part)
    {
        // A part outside 0 to 3 is clamped, so 7 gives the drums' identifier.
        return juce::String (midiOut) + partWords[juce::jlimit (0, numParts - 1, part)];
    }

    juce::String midiChannelId (int part)
    {
        return juce::String ("midiCh") + partWords[juce::jlimit (0, numParts - 1, part)];
    }

    const std::vector<Spec>& all()
    {
        // Initialisation of a local static is thread-safe, so simultaneous first calls still build
        // one list.
        static const std::vector<Spec> specs = buildAll();
        return specs;
    }

    int indexOf (const juce::String& id)
    {
        const auto& specs = all();
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].id == id)
                return (int) i;

        return -1;
    }
}
