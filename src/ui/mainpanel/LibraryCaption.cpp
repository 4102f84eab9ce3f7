/*
 * Builds the library button's caption from the entry at the given position, falling back to the
 * open preset file, and then to the invitation, when the position names no entry.
 */
#include "LibraryCaption.h"

#include <localisation/localisation.h>

namespace librarycaption
{
    juce::String text (const std::vector<library::Entry>& entries, int position, const juce::File& openPreset)
    {
        juce::String shown;

        if (position < 0 || position >= (int) entries.size())
        {
            shown = openPreset != juce::File() && openPreset.existsAsFile()
                        ? "User: " + openPreset.getFileNameWithoutExtension()
                        : localise ("Выбрать прогрессию…");
        }
        else if (const auto& entry = entries[(size_t) position]; entry.category < 0)
        {
            shown = "User: " + entry.file.getFileNameWithoutExtension();
        }
        else
        {
            const auto& categories = library::categories();
            auto name = localise (library::nameOf (categories[(size_t) entry.category]).toRawUTF8());
            const auto dot = juce::String::fromUTF8 (" · ");
            // Only the part before the first dot is kept.
            if (name.contains (dot))
                name = name.upToFirstOccurrenceOf (dot, false, false);

            // The place counts entries of the same category up to and including position: with
            // categories 0, 0, 1, 1, 1 and position 3 the caption shows 2/3.
            int place = 0, total = 0;
            for (int i = 0; i < (int) entries.size(); ++i)
                if (entries[(size_t) i].category == entry.category)
                {
                    ++total;
                    if (i <= position)
                        ++place;
                }

            shown = name + "  " + juce::String (place) + "/" + juce::String (total);
        }

        return shown + juce::String::fromUTF8 ("  ▾");
    }
}
