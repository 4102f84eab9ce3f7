/*
 * Works out the texts of the section buttons and of the synth button from the processor's state;
 * for the sections, key names are collected first, then dropped if they tell nothing apart, and
 * only buttons that differ are touched.
 */
#include "PanelCaptions.h"

#include "MainPanel.h"

#include <localisation/localisation.h>
#include <theory/theory.h>

namespace panelcaptions
{
    std::array<juce::String, 3> sectionCaptions (const std::array<juce::String, 3>& keyNames)
    {
        juce::StringArray distinct;
        for (const auto& name : keyNames)
            if (name.isNotEmpty())
                distinct.addIfNotAlreadyThere (name);

        // Keys are shown only when they differ: X, empty, X gives three empty captions, while X,
        // empty, Y is returned unchanged.
        if (distinct.size() < 2)
            return {};
        return keyNames;
    }

    std::array<juce::String, 3> sectionKeyNames (ChordPlayerProcessor& processor)
    {
        std::array<juce::String, 3> names;
        for (unsigned int i = 0; i < 3; ++i)
        {
            int key = 0, mode = 0;
            // A section that is neither active nor filled keeps an empty name.
            if (((int) i == processor.activeVariant() || processor.variantHasState (i)) && processor.variantKey (i, key, mode))
                names[i] = theory::keyName (key, mode);
        }
        return names;
    }

    void updateSectionButtons (MainPanel& panel)
    {
        static const char* const letters[] = { "A", "B", "C" };
        const auto captions = sectionCaptions (sectionKeyNames (panel.processor));
        for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
        {
            auto& button = panel.sectionButtons[i];
            // Skips needless repaints; comparing the letter too lets a button without its letter
            // through even when the key text already matches.
            if (button.keyText == captions[i] && button.letter == letters[i])
                continue;

            button.keyText = captions[i];
            button.setButtonText (captions[i].isNotEmpty() ? juce::String() : juce::String (letters[i]));
            button.letter = letters[i];
            button.repaint();
        }
    }

    // A running scan hides the hosted name; progress 0.426 shows as 43%.
    juce::String synthCaption (bool scanning, double progress, const juce::String& hostedName)
    {
        juce::String text;
        if (scanning)
            text = localise ("Ищу плагины…") + " " + juce::String ((int) std::lround (progress * 100.0)) + "%";
        else if (hostedName.isNotEmpty())
            text = localise ("Синтезатор аккордов:") + " " + hostedName;
        else
            text = localise ("Синтезатор аккордов: встроенный");
        return text + juce::String::fromUTF8 ("  ▾");
    }
}
