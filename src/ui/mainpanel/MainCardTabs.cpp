/*
 * Sets the key hint's look, the tooltips and the click behaviour of the tabs on a panel whose
 * child components already exist.
 */
#include "MainCardTabs.h"

#include "MainPanel.h"

#include <localisation/localisation.h>

namespace maincardtabs
{
    namespace
    {
        // Views still to come stand as placeholders, which take no tooltip yet.
        template <typename View>
        void setTip (View& view, const juce::String& text)
        {
            // The check is made at compile time, and because this is a template the call is
            // dropped for a type without setTooltip() instead of failing to build.
            if constexpr (requires { view.setTooltip (text); })
                view.setTooltip (text);
        }
    }

    void configure (MainPanel& panel)
    {
        const auto ctrl = [] (const char* source)
        {
            // The replacement comes after the translation, since the untranslated source text is
            // the lookup key; it therefore works only where the translated text keeps the ⌘ sign.
            return localise (source).replace (juce::String::fromUTF8 ("⌘"), "Ctrl+");
        };

        auto& hint = panel.keyHintLabel;
        hint.setFont (makeUiFont (13.0f, true));
        hint.setColour (juce::Label::textColourId, skin::palette.accent);
        hint.setTooltip (localise ("Выбранный аккорд стоит после смены тональности: палитра, клавиатура и мелодия — в этой тональности. Метки ставятся правым кликом по аккорду в цепочке."));

        setTip (panel.resultView, localise ("Ноты цепочки падают на клавиши: бас синий, аккорды красные. Зелёная линия — что звучит сейчас."));
        setTip (panel.scoreView, localise ("Весь период нотами: скрипичный и басовый ключ, над нотами — аккорды. Зелёная линия — где мы сейчас."));
        setTip (panel.progressionView, ctrl ("Рамка с пустого места или Shift/⌘-клик — выделить несколько; край — растянуть; правый клик — настройки."));
        setTip (panel.keyboardView, localise ("Горят звучащие ноты, по клавишам можно кликать. Полосы — диапазоны баса, аккордов и мелодии: тяни полосу или край."));
        setTip (panel.barLockStrip, localise ("Клик по такту — закрепить его: «Новая мелодия» перепишет только остальные такты. Ещё клик — открепить."));

        // A click no longer flips a tab's toggle state by itself, so which tab looks selected has
        // to be set by code.
        for (auto& tab : panel.tabButtons)
            tab.setClickingTogglesState (false);
    }
}
