/*
 * Builds the panel's popup menus and the drag button's texts from plain values, and keeps no
 * state. A menu's item ids start at 1, because a JUCE popup menu returns 0 when it is dismissed.
 * The current choice comes in as an argument and is shown as a tick; the caller turns the returned
 * id back into a value, for the drag menu through dragPartForResult.
 */
#include "PanelMenus.h"

#include <localisation/localisation.h>

namespace panelmenus
{
    namespace
    {
        const char* const dragItems[] = { "Всё вместе", "Только аккорды", "Только бас", "Только мелодию",
                                          "Только ударные" };
        // Indexed by dragPart itself (0 to 3), while dragItems has the whole chain first and so
        // runs one ahead.
        const char* const dragPartNames[] = { "аккорды", "бас", "мелодию", "ударные" };
    }

    juce::PopupMenu dragPartMenu (int dragPart)
    {
        juce::PopupMenu menu;
        menu.addSectionHeader (localise ("Что перетаскивать"));
        // dragPart is -1 for everything and 0 to 3 for one part, so its item id is dragPart + 2:
        // -1 ticks item 1, and 2 (the melody) ticks item 4.
        for (int i = 0; i < 5; ++i)
            menu.addItem (i + 1, localise (dragItems[i]), true, dragPart + 2 == i + 1);
        return menu;
    }

    int dragPartForResult (int result, int dragPart) noexcept
    {
        // The inverse of the ids above: 1 gives -1 and 5 gives 3. A dismissed menu returns 0 and
        // leaves the choice as it was.
        return result >= 1 && result <= 5 ? result - 2 : dragPart;
    }

    juce::String dragCaption (int dragPart, bool standalone)
    {
        if (standalone)
            return juce::String::fromUTF8 ("⇩  MIDI");
        // Covers -1 and also keeps any other value from reaching past the end of dragPartNames.
        if (dragPart < 0 || dragPart > 3)
            return localise ("⇩  Перетащи MIDI на трек");
        return localise ("⇩  Перетащи MIDI:") + " " + localise (dragPartNames[dragPart]);
    }

    juce::String dragTooltip (bool standalone)
    {
        return standalone
            ? localise ("Перетащи в DAW или в Finder — получишь MIDI-файл цепочки. «▾» справа — тащить всё или одну партию: только аккорды, только бас, мелодию, ударные.")
            : localise ("Перетащи на дорожку DAW — получишь MIDI-регион цепочки. «▾» справа — тащить всё или одну партию: только аккорды, только бас, мелодию, ударные.");
    }

    juce::PopupMenu dawBarsMenu (bool onProjectBars)
    {
        juce::PopupMenu menu;
        menu.addSectionHeader (localise ("Где начинается цепочка, когда играет DAW"));
        menu.addItem (1, localise ("По тактам проекта: 1-й такт DAW — первый аккорд"), true, onProjectBars);
        menu.addItem (2, localise ("С первого аккорда при каждом запуске DAW"), true, ! onProjectBars);
        return menu;
    }

    juce::PopupMenu instrumentMenu (int resultInstrument)
    {
        const char* const items[] = { "Фортепиано: ноты падают на клавиши", "Гитара: аппликатуры аккордов",
                                      "Укулеле: аппликатуры аккордов", "Бас-гитара: партия баса табами и на грифе" };
        juce::PopupMenu menu;
        // Ids are the instrument's index plus one; an index outside 0 to 3 leaves every item
        // unticked.
        for (int k = 1; k <= 4; ++k)
            menu.addItem (k, localise (items[k - 1]), true, resultInstrument == k - 1);
        return menu;
    }

    juce::PopupMenu scoreExportMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "PNG");
        menu.addItem (2, "PDF");
        menu.addItem (3, localise ("MIDI для нотного редактора (MuseScore, Sibelius, Finale)"));
        return menu;
    }

    juce::PopupMenu scoreModeMenu (int scoreMode)
    {
        const char* const items[] = { "Фортепиано: аккорды и бас на двух нотоносцах",
                                      "Гитара: табулатура (аккорды и бас стиля)",
                                      "Гитара: фингерстайл (мелодия, бас и перебор)" };
        juce::PopupMenu menu;
        // The same numbering as in instrumentMenu: mode 0 is item 1.
        for (int k = 1; k <= 3; ++k)
            menu.addItem (k, localise (items[k - 1]), true, scoreMode == k - 1);
        return menu;
    }
}
