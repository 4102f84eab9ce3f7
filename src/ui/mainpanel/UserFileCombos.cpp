/*
 * Fills the style and melody-rhythm combos from a snapshot and the listed files, then selects what
 * is in force. Item ids carry the meaning: built-in items count from 1, files from 5001, and the
 * commands sit above them. styleKey and rhythmKey condense the part of the snapshot that decides
 * the selection into a text, so that a caller can tell when a refill is due.
 */
#include "UserFileCombos.h"

#include "TimerRules.h"

#include <localisation/localisation.h>
#include <state/state.h>
#include <theory/theory.h>

namespace userfilecombos
{
    namespace
    {
        // These must equal the ids in stylerhythmchoices, whose handlers decode what is picked
        // here.
        constexpr int firstFileId = 5001, createId = 9001, editId = 9002;

        void addFiles (juce::ComboBox& combo, const juce::Array<juce::File>& files, const juce::String& heading)
        {
            if (files.isEmpty())
                return;

            combo.addSectionHeading (heading);
            // A file such as ".json" has no name to show and is left out, but the ids still follow
            // the array index, so the files after it resolve correctly.
            for (int i = 0; i < files.size(); ++i)
                if (const auto name = files.getReference (i).getFileNameWithoutExtension(); name.isNotEmpty())
                    combo.addItem (name, firstFileId + i);
        }

        /** Selects the user item's file, else shows its name (or the fallback) as the combo's text. */
        void selectUser (juce::ComboBox& combo, const juce::Array<juce::File>& files, const juce::String& name,
                         const juce::String& fallback)
        {
            if (const int index = timerrules::fileIndexForName (files, name); index >= 0)
            {
                combo.setSelectedId (firstFileId + index, juce::dontSendNotification);
                return;
            }

            const auto text = timerrules::unlistedUserText (name, fallback);
            for (int i = 0; i < combo.getNumItems(); ++i)
                if (combo.getItemText (i) == text)
                {
                    combo.setSelectedItemIndex (i, juce::dontSendNotification);
                    return;
                }

            // With no item to select, the combo still names the user item, for example one whose
            // file was deleted.
            combo.setText (text, juce::dontSendNotification);
        }
    }

    juce::String styleKey (const PanelSnapshot& s)
    {
        // The prefixes keep a user style named "3" apart from built-in style 3.
        return s.userStyle ? "u:" + s.userStyleName : "s:" + juce::String (s.styleIndex);
    }

    juce::String rhythmKey (const PanelSnapshot& s)
    {
        return s.userRhythm ? "u:" + s.userRhythmName : "s:" + juce::String (s.melRhythm);
    }

    void fillStyleCombo (juce::ComboBox& combo, const juce::Array<juce::File>& files, const PanelSnapshot& s)
    {
        // Nothing in the refill sends a notification; otherwise the change handler would run as if
        // the user had picked the item.
        combo.clear (juce::dontSendNotification);
        combo.addItem (localise ("＋ Создать свой стиль…"), createId);
        if (s.userStyle)
            combo.addItem (localise ("✎ Изменить свой стиль…"), editId);

        addFiles (combo, files, "User");

        const auto& builtIn = styles::builtInStyles();
        for (size_t i = 0; i < builtIn.size(); ++i)
        {
            const auto& style = builtIn[i];
            // A heading is added wherever the category differs from the item before, so styles of
            // one category must stand together in the table. The test for 0 comes first because
            // there is no item before it.
            if (i == 0 || juce::String (style.category) != juce::String (builtIn[i - 1].category))
                combo.addSectionHeading (localise (style.categoryText));
            combo.addItem (style.name, (int) i + 1);
        }

        if (s.userStyle)
            selectUser (combo, files, s.userStyleName, localise ("Свой стиль"));
        else
            combo.setSelectedId (s.styleIndex + 1, juce::dontSendNotification);
    }

    void fillRhythmCombo (juce::ComboBox& combo, const juce::Array<juce::File>& files, const PanelSnapshot& s)
    {
        combo.clear (juce::dontSendNotification);
        const auto names = melodyRhythmNames();
        // rhythmChosen treats ids 1 to 6 as built in, so a longer list of names needs that range
        // widened as well.
        for (int i = 0; i < names.size(); ++i)
            combo.addItem (names[i], i + 1);

        addFiles (combo, files, localise ("Мои мелодии"));
        combo.addSeparator();
        combo.addItem (localise ("＋ Создать свою мелодию…"), createId);
        // The edit command is offered just while a user rhythm is in force, the case in which the
        // editor opens on that rhythm.
        if (s.userRhythm)
            combo.addItem (localise ("✎ Изменить свою мелодию…"), editId);

        if (s.userRhythm)
            selectUser (combo, files, s.userRhythmName, localise ("Своя мелодия"));
        else
            combo.setSelectedId (s.melRhythm + 1, juce::dontSendNotification);
    }
}
