/*
 * Builds the ordered list of tour steps, pairing each title and text with a function that returns
 * the rectangle to uncover. Texts are chosen once, when the list is made, while the rectangles are
 * computed from the panel's boxes and controls at each call. Those functions hold a plain pointer
 * to the panel, so they must not be called after it is destroyed.
 */
#include "MainPanel.h"

namespace guidesteps
{
    // For example (0, 0, 100, 50) and (0, 60, 100, 40) give (0, 0, 100, 100), gap included.
    juce::Rectangle<int> enclosing (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        return a.getUnion (b);
    }

    std::vector<QuickGuide::Step> make (MainPanel& panel)
    {
        // The lambdas copy this pointer, so they stay valid after make returns.
        auto* p = &panel;
        std::vector<QuickGuide::Step> steps;
        const auto add = [&steps] (const char* title, const char* text, std::function<juce::Rectangle<int>()> target)
        {
            steps.push_back ({ title, text, std::move (target) });
        };

        // The empty braces make an empty function: the greeting has no region of its own.
        add ("Привет! Это Quorvelle",
             "Собери цепочку аккордов — плагин сыграет её с басом, ударными и мелодией. Тур займёт полминуты.", {});
        add ("Тональность, лад и стиль",
             "Тональность и лад решают, какие аккорды подойдут. Стиль — ритм, в котором играют аккорды и бас.",
             [p]
             {
                 // Spans the key to style controls with a 6 pixel margin at the sides, inset 6
                 // from the header's top and bottom. With the key box at x = 100, the style box
                 // ending at 400 and a header 56 high, the result is 312 wide from x = 94 and 44
                 // high.
                 const auto h = p->headerBox;
                 const int left = p->keyCombo.getX() - 6, right = p->styleCombo.getRight() + 6;
                 return juce::Rectangle<int> (left, h.getY() + 6, right - left, h.getHeight() - 12);
             });
        add ("Аккорды лада",
             "Клик — послушать, двойной клик или «+» — добавить в цепочку. Жёлтая рамка подсказывает, что хорошо звучит дальше.",
             [p] { return p->mainCardBox; });
        add ("Цепочка",
             "Твои аккорды по порядку. Тяни край аккорда, чтобы изменить длину; «⋯» или правый клик — все его настройки.",
             [p] { return p->chainCardBox; });
        add ("Прогрессии и пресеты",
             "Сотни готовых цепочек по настроению и жанрам. А если перетащить в окно аудиофайл, плагин найдёт в нём аккорды.",
             [p]
             {
                 // Only the horizontal extent follows the buttons. Vertically it is a fixed band
                 // 36 high, starting 2 below the top of the chain card, so moving the buttons
                 // within the card means adjusting it here.
                 const int left = p->libraryButton.getX() - 6, right = p->saveAsNewButton.getRight() + 6;
                 return juce::Rectangle<int> (left, p->chainCardBox.getY() + 2, right - left, 36);
             });
        // One step covers two cards; if one box is empty, the other is uncovered alone.
        add ("Звук, ударные, мелодия",
             "Инструменты, барабанщик и мелодия, которую плагин сочиняет сам. Клик по заголовку блока сворачивает его.",
             [p] { return enclosing (p->soundCardBox, p->melodyCardBox); });
        // The text depends on isStandalone as it is when make runs, unlike the region, which is
        // read later.
        add ("Игра с клавиатуры",
             panel.isStandalone
                 ? "Играй на MIDI-клавиатуре или на клавишах компьютера — ноты не выйдут из тональности."
                 : "Играй на MIDI-клавиатуре — ноты не выйдут из тональности. Чтобы записать партии в DAW, включи «Записывать аккорды» или перетащи кнопку «MIDI» на дорожку.",
             [p] { return p->keyboardCardBox; });
        add ("Расширенный режим",
             "Остальные настройки: круг квинт, каденции, свинг, размер такта. Кнопка «?» — справка и этот тур.",
             [p] { return p->advancedToggle.getBounds(); });
        add ("Нажми «Играть»", "Цепочка уже собрана — послушай её и меняй под себя. Удачи!",
             [p] { return p->playButton.getBounds(); });
        return steps;
    }
}
