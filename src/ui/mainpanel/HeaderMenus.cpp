/*
 * Builds the header's menus as plain values and decodes their results in separate functions. A
 * builder and its decoder share an id scheme, so the two must be changed together. showFrom is the
 * step between them: it opens a menu without blocking and passes the chosen id to a completion.
 */
#include "MainPanel.h"

#include <localisation/localisation.h>

#include <cmath>
#include <cstdlib>

namespace headermenus
{
    juce::PopupMenu languageMenu (int current)
    {
        juce::PopupMenu menu;
        const char* names[] = { "English", "Русский", "Español", "Deutsch", "Français", "Italiano", "日本語", "中文" };
        // Maps menu position to language index; names is in menu order. Position 0 is English with
        // index 1 and id 2, position 1 is Russian with index 0 and id 1.
        const int order[] = { 1, 0, 2, 3, 4, 5, 6, 7 };
        for (int i = 0; i < 8; ++i)
            menu.addItem (order[i] + 1, juce::String::fromUTF8 (names[i]), true, current == order[i]);
        return menu;
    }

    int languageChoice (int result, int current)
    {
        // With current 0, result 3 gives 2. With current 1, result 2 gives -1 because that
        // language is already in force.
        return result >= 1 && result <= 8 && result - 1 != current ? result - 1 : -1;
    }

    juce::PopupMenu windowSizeMenu (float uiScale)
    {
        juce::PopupMenu menu;
        menu.addSectionHeader (localise ("Размер окна"));
        menu.addItem (1, localise ("По размеру экрана"), true, false);

        // Rounded in single precision, halves to the even neighbour, as the scale is stored.
        const int percent = (int) std::nearbyint (100.0f * uiScale);
        // Ticks the step less than 5 away: 94 ticks 90%. A value halfway between, such as 95, or
        // one far outside the range ticks nothing.
        for (int n = 50; n <= 130; n += 10)
            menu.addItem (n, juce::String (n) + "%", true, std::abs (n - percent) < 5);
        return menu;
    }

    float windowSizeChoice (int result)
    {
        if (result <= 0)
            return -1.0f;
        // Id 1 cannot clash with a percentage because those start at 50; 80 gives 0.8.
        return result == 1 ? 0.0f : (float) result / 100.0f;
    }

    juce::PopupMenu helpMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, localise ("Быстрый тур по плагину"));
        menu.addItem (2, localise ("Справка"));
        return menu;
    }

    void applyHelpChoice (MainPanel& panel, int result)
    {
        if (result == 1)
        {
            panel.showView (0);
            // Covers the whole panel at its present size before the tour begins.
            panel.quickGuide.setBounds (panel.getLocalBounds());
            panel.quickGuide.begin();
        }
        else if (result == 2)
        {
            panel.helpOverlay.setVisible (true);
            panel.helpOverlay.toFront (false);
        }
    }

    void showFrom (MainPanel& panel, juce::Component& button, juce::PopupMenu menu, std::function<void (MainPanel&, int)> done)
    {
        // The menu outlives this call, so its callback must check that the panel still exists.
        juce::WeakReference<MainPanel> weak (&panel);
        menu.setLookAndFeel (&panel.lookAndFeel);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                            [weak, done = std::move (done)] (int result)
                            {
                                // JUCE reports 0 for a dismissed menu, so no item may use that id.
                                if (auto* p = weak.get(); p != nullptr && result != 0)
                                    done (*p, result);
                            });
    }
}
