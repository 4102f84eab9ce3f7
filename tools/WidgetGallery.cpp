/*
 * Builds one sample of each widget state worth looking at, places the samples at fixed coordinates
 * and paints cards, captions, chord tiles and colour swatches around them. The constructor creates
 * the widgets and hands most of them to one owning list, while separate lists of plain pointers
 * tell the layout which group each belongs to. Layout and painting share no constants, so moving a
 * group means changing its coordinates in both. Two views are registered at the end: the whole
 * gallery, and the chord tiles alone. The skin and language must be in force before construction,
 * because some colours and texts are fixed then.
 */
#include "WidgetGallery.h"

#include "ShotRegistry.h"

#include <localisation/localisation.h>

namespace
{
    // The Russian text is the lookup key, so a literal passed here has to match the key in the
    // localisation table exactly.
    juce::String t (const char* russian)
    {
        return localise (russian);
    }

    // A juce::String made straight from a char pointer expects plain ASCII, so literals with
    // symbols such as "°" or "★" must come through here.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    /** A pop-up menu as it shows while open: its background and rows from the look-and-feel. */
    class MenuSample : public juce::Component
    {
    public:
        MenuSample()
        {
            // The rows keep no state of their own here: one callback reads the tick and the other
            // flips it, both through the captured this. One tick starts on and the other off, so
            // that both looks show.
            rows.push_back (std::make_unique<MenuCheckRow> (t ("Звук"), [this] { return ticked[0]; },
                                                            [this] { ticked[0] = ! ticked[0]; }));
            rows.push_back (std::make_unique<MenuCheckRow> (t ("Ударные"), [this] { return ticked[1]; },
                                                            [this] { ticked[1] = ! ticked[1]; }));
            // This row passes its text as a function instead of a string. It reports itself as
            // unticked and does nothing when chosen.
            rows.push_back (std::make_unique<MenuCheckRow> ([] { return t ("Стиль"); }, [] { return false; },
                                                            [] {}, true));
            for (auto& row : rows)
                addAndMakeVisible (*row);
        }

        void paint (juce::Graphics& g) override
        {
            getLookAndFeel().drawPopupMenuBackground (g, getWidth(), getHeight());
        }

        void resized() override
        {
            // Rows are stacked by the height each one asks for, starting 4 pixels down; the ideal
            // width is ignored in favour of the menu's width less one pixel on either side. With
            // rows 24 high the tops would be 4, 28 and 52.
            auto y = 4;
            for (auto& row : rows)
            {
                int w = 0, h = 0;
                row->getIdealSize (w, h);
                row->setBounds (1, y, getWidth() - 2, h);
                y += h;
            }
        }

    private:
        bool ticked[2] { true, false };
        std::vector<std::unique_ptr<MenuCheckRow>> rows;
    };

    // Ids run on across both sections, because a combo box identifies its choice by id alone, and
    // they start at 1 because JUCE keeps 0 for "nothing selected".
    void fillChoices (juce::ComboBox& combo)
    {
        combo.addSectionHeading (t ("Стиль"));
        combo.addItem ("Pop", 1);
        combo.addItem ("Rock", 2);
        combo.addSeparator();
        combo.addSectionHeading (t ("Звук"));
        combo.addItem ("Piano", 3);
        combo.addItem ("Strings", 4);
        combo.setSelectedId (1, juce::dontSendNotification);
    }
}

WidgetGallery::WidgetGallery()
{
    addButton (t ("Звук"), {}, false);
    addButton (t ("Звук"), {}, true);
    addButton (t ("Стиль"), { "primary" }, false);
    addButton ("Solid", { "solid" }, true);
    addButton ("Solid", { "solid" }, false);
    addButton ("REC", { "record" }, true);
    addButton ("REC", { "record" }, false);
    addButton (t ("Ударные"), { "quiet" }, false);
    auto& quiet2 = addButton (t ("Ударные"), {}, false);
    // Set through the returned reference because addButton() can only store true, and this sample
    // needs the number 2.
    quiet2.getProperties().set ("quiet", 2);
    addButton (t ("Тональность"), { "waiting" }, false);
    addButton ("keepCase Am7", { "keepCase" }, false);
    addButton (t ("Расширенный режим"), {}, false).setEnabled (false);

    for (int i = 0; i < 4; ++i)
    {
        const char* names[] { "Звук", "Стиль", "Ударные", "Тональность" };
        auto& tab = addButton (t (names[i]), { "tab" }, i == 1);
        // addButton() has just listed the button among the ordinary ones. Taking it off again
        // keeps it out of their grid in resized(), while children still owns it, so the reference
        // stays valid for the tabs list.
        buttons.pop_back();
        tabs.push_back (&tab);
    }
    // A tab that is also primary must look like a tab.
    auto& tabPrimary = addButton (t ("Поиск…"), { "tab", "primary" }, false);
    buttons.pop_back();
    tabs.push_back (&tabPrimary);

    for (int i = 0; i < 3; ++i)
    {
        auto toggle = std::make_unique<juce::ToggleButton> (i == 0 ? t ("Расширенный режим") : t ("Ударные"));
        // The three switches show on, off, and off while disabled.
        toggle->setToggleState (i == 0, juce::dontSendNotification);
        toggle->setEnabled (i != 2);
        // The plain pointer has to be taken before the move below, which leaves toggle empty.
        switches.push_back (toggle.get());
        addAndMakeVisible (*toggle);
        children.push_back (std::move (toggle));
    }

    for (int i = 0; i < 3; ++i)
    {
        auto section = std::make_unique<SectionButton> (juce::String::charToString ((juce::juce_wchar) ('A' + i)));
        // As the panel builds them: filled with the accent when on.
        section->getProperties().set ("solid", true);
        // The colours are copied from the palette now, so a later change of skin would not reach
        // these buttons; paintShotView() applies the skin before it builds the gallery.
        section->setColour (juce::TextButton::textColourOnId, skin::palette.onAccent);
        section->setColour (juce::TextButton::textColourOffId, i == 2 ? skin::palette.textDim : skin::palette.text);
        section->setToggleState (i == 0, juce::dontSendNotification);
        if (i < 2)
        {
            // The letter is saved before the button's own text is cleared. The first two buttons
            // thus show a letter with a key beside it, and the third keeps "C" as ordinary button
            // text.
            section->letter = section->getButtonText();
            section->keyText = i == 0 ? "Am" : "F#";
            section->setButtonText ({});
        }
        sections.push_back (section.get());
        addAndMakeVisible (*section);
        children.push_back (std::move (section));
    }

    auto step = std::make_unique<StepCombo>();
    auto plain = std::make_unique<juce::ComboBox>();
    auto searchable = std::make_unique<SearchableCombo>();
    auto tiny = std::make_unique<StepCombo>();
    auto disabled = std::make_unique<StepCombo>();
    // The casts give the list a single element type, which the loop needs to deduce it. The order
    // matters too: resized() looks up each combo's position and height by its index here.
    for (juce::ComboBox* combo : { (juce::ComboBox*) step.get(), plain.get(), (juce::ComboBox*) searchable.get(),
                                   (juce::ComboBox*) tiny.get(), (juce::ComboBox*) disabled.get() })
    {
        fillChoices (*combo);
        combos.push_back (combo);
        addAndMakeVisible (*combo);
    }
    disabled->setEnabled (false);
    children.push_back (std::move (step));
    children.push_back (std::move (plain));
    children.push_back (std::move (searchable));
    children.push_back (std::move (tiny));
    children.push_back (std::move (disabled));

    for (int i = 0; i < 3; ++i)
    {
        // The first slider alone gets a text box, so both layouts appear; the values 35, 80 and 5
        // put the thumbs at clearly different places.
        auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal,
                                                      i == 0 ? juce::Slider::TextBoxRight : juce::Slider::NoTextBox);
        slider->setRange (0.0, 100.0, 1.0);
        slider->setValue (i == 0 ? 35.0 : i == 1 ? 80.0 : 5.0, juce::dontSendNotification);
        sliders.push_back (slider.get());
        addAndMakeVisible (*slider);
        children.push_back (std::move (slider));
    }

    std::vector<PickerEntry> entries {
        { 1, "Am7", t ("Стиль"), "gallery:1" },
        { 2, "Cmaj7", t ("Стиль"), "gallery:2" },
        { 3, "Dm7", t ("Стиль"), "" },
        { 4, "Piano", t ("Звук"), "gallery:4" },
        { 5, "Strings", t ("Звук"), "gallery:5" },
        { 6, t ("Расширенный режим"), t ("Ударные"), "gallery:6" },
    };
    // The callback is empty, so picking an entry changes nothing else in the gallery.
    picker = std::make_unique<SearchPicker> (std::move (entries), 2, [] (int) {});
    addAndMakeVisible (*picker);

    // Held as a plain Component, since MenuSample is local to this source file and the header
    // cannot name it.
    menu = std::make_unique<MenuSample>();
    addAndMakeVisible (*menu);
}

WidgetGallery::~WidgetGallery() = default;

// Creates a button, sets each named property to true and adds it to the ordinary grid. Ownership
// goes to children; the returned reference stays good when that vector grows, because the button
// lives on the heap and just its pointer moves.
juce::TextButton& WidgetGallery::addButton (const juce::String& text, std::initializer_list<const char*> properties,
                                           bool on)
{
    auto button = std::make_unique<juce::TextButton> (text);
    for (auto* property : properties)
        button->getProperties().set (property, true);
    button->setToggleState (on, juce::dontSendNotification);
    auto& result = *button;
    buttons.push_back (button.get());
    addAndMakeVisible (*button);
    children.push_back (std::move (button));
    return result;
}

void WidgetGallery::resized()
{
    // Three columns, filled row by row: button 4 lands in column 1, row 1, at x = 40 + 170 = 210
    // and y = 80 + 46 = 126. Twelve buttons make four rows ending at y = 252, just above the
    // caption painted at 262; a thirteenth would run into it.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (40 + (int) (i % 3) * 170, 80 + (int) (i / 3) * 46, 156, 34);

    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setBounds (40 + (int) i * 100, 290, 96, 34);

    for (size_t i = 0; i < switches.size(); ++i)
        switches[i]->setBounds (40, 350 + (int) i * 30, 240, 24);

    for (size_t i = 0; i < sections.size(); ++i)
        sections[i]->setBounds (300 + (int) i * 64, 350, 56, 40);

    // Both arrays need an entry for each combo. The fourth is squeezed to 10 pixels high, from 212
    // to 222, and the last gets 20 more pixels, so it starts at 254.
    const int comboY[] { 80, 124, 168, 212, 234 };
    const int comboH[] { 32, 32, 32, 10, 32 };
    for (size_t i = 0; i < combos.size(); ++i)
        combos[i]->setBounds (620, comboY[i] + (i == 4 ? 20 : 0), 300, comboH[i]);

    for (size_t i = 0; i < sliders.size(); ++i)
        sliders[i]->setBounds (620, 320 + (int) i * 40, 420, 30);

    // The picker and the menu stand to the right of the painted cards, which end at x = 1060.
    picker->setBounds (1300, 70, 340, 460);
    menu->setBounds (1080, 70, 200, 100);
}

void WidgetGallery::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    g.fillAll (p.background);

    // Cards behind the groups.
    const juce::Rectangle<float> cards[] { { 20, 20, 560, 420 }, { 600, 20, 460, 420 }, { 20, 460, 1040, 380 } };
    for (auto& card : cards)
    {
        if (p.raisedCards)
        {
            // The shadow is the same shape two pixels lower, drawn first so that the card then
            // covers most of it. Light skins get a fainter one.
            g.setColour (juce::Colours::black.withAlpha (p.light ? 0.08f : 0.25f));
            g.fillRoundedRectangle (card.translated (0, 2), p.cardRadius);
        }
        if (p.cardFillTop != p.cardFillBottom)
        {
            // The gradient is filled by hand and drawPanel() then gets a transparent fill, so that
            // it adds just the outline. Equal top and bottom colours take the other branch, where
            // the outline is at least one pixel wide.
            g.setGradientFill (juce::ColourGradient (p.cardFillTop, 0, card.getY(), p.cardFillBottom, 0,
                                                     card.getBottom(), false));
            g.fillRoundedRectangle (card, p.cardRadius);
            drawPanel (g, card, p.cardRadius, {}, p.cardOutline, p.outlineWidth);
        }
        else
        {
            drawPanel (g, card, p.cardRadius, p.cardFillTop, p.cardOutline, juce::jmax (p.outlineWidth, 1.0f));
        }
    }

    auto caption = [&] (const juce::String& text, int x, int y)
    {
        auto shown = p.capsCaptions ? toUpperUi (text) : text;
        g.setColour (p.textDim);
        g.setFont (makeUiFont (13.0f, true));
        g.drawText (shown, x, y, 400, 20, juce::Justification::centredLeft, true);
    };

    // The custom skin is tested for first because its index is not looked up among the built-in
    // skins; its name comes from the localised texts instead.
    const auto skinName = p.skinIndex == skin::customSkinIndex ? t ("Свой")
                                                               : utf8 (skin::builtInSkin (p.skinIndex).name);
    caption (skinName + "  #"
                 + juce::String (p.skinIndex) + "  lang " + juce::String (currentLanguage()),
             40, 36);
    caption (t ("Стиль"), 620, 36);
    caption (t ("Звук"), 40, 262);

    // Chord tiles of every accent, normal and highlighted.
    const struct { int kind, variant; const char* main; const char* second; } tiles[] {
        { 4, 7, "C", "I" }, { 3, 7, "Am", "vi" }, { 3, 6, "Bdim", "vii°" }, { 5, 7, "Dsus4", "ii" },
        { 4, 7, "Gmaj7", "V" }, { 3, 7, "Em7", "iii" }, { 2, 7, "Fsus2", "IV" },
    };
    for (int i = 0; i < 7; ++i)
        drawChordTile (g, { 40.0f + (float) i * 96.0f, 490.0f, 88.0f, 64.0f }, tiles[i].kind, tiles[i].variant,
                       utf8 (tiles[i].main), utf8 (tiles[i].second), i == 1, 20.0f);

    // Plain boxes, shrinking text and the symbols the interface draws.
    drawPanel (g, { 720, 490, 140, 64 }, p.controlRadius, p.control, p.border, juce::jmax (1.0f, p.outlineWidth));
    drawPanel (g, { 880, 490, 140, 64 }, p.controlRadius, p.sunken, {}, 0.0f);
    g.setColour (p.text);
    drawShrinkingText (g, t ("Поиск и избранное…"), { 730, 500, 120, 40 }, 16.0f, true, 9.0f);
    g.setColour (p.textDim);
    drawShrinkingText (g, "sunken", { 890, 500, 120, 40 }, 14.0f, false, 9.0f);

    // Tabs of style 2 sit on a dark strip that the panel paints.
    if (p.tabStyle == 2)
    {
        // A parent paints before its children, so the strip ends up behind the tab buttons. It
        // reaches 4 pixels above and below their row at y = 290 to 324, and must be moved together
        // with the tab bounds in resized().
        g.setColour (p.headerFill);
        g.fillRoundedRectangle (36.0f, 286.0f, 508.0f, 42.0f, p.cardRadius);
    }

    g.setColour (p.text);
    g.setFont (makeUiFont (22.0f, false));
    // Drawn in one call with the interface font, so a symbol that the font and its fallbacks lack
    // shows up in the picture.
    g.drawText (utf8 ("★ ☆ ▾ ⇩ ⬆ ‹ › ＋ 🔍 ↺ ↻ −½ ×2 ÷2"),
                40, 580, 700, 36, juce::Justification::centredLeft, false);

    // Localised texts as the panel would show them, in regular and bold, and in capitals.
    const char* samples[] { "Мажор (ионийский)", "Расширенный режим", "Поиск и избранное…", "Тональность",
                            "Ударные", "Избранное" };
    // Six samples at 32 pixels each run from 630 to 820, inside the card that ends at 840. Adding
    // another would cross its lower edge.
    auto y = 630;
    for (auto* sample : samples)
    {
        g.setColour (p.text);
        g.setFont (makeUiFont (15.0f, false));
        g.drawText (t (sample), 40, y, 480, 30, juce::Justification::centredLeft, true);
        g.setFont (makeUiFont (15.0f, true));
        g.drawText (toUpperUi (t (sample)), 540, y, 500, 30, juce::Justification::centredLeft, true);
        y += 32;
    }

    // Palette swatches: the fourteen numbered colours and the chord accents.
    for (int i = 0; i < 14; ++i)
    {
        // Seven swatches to a row: colour 9 goes to column 2, row 1, at x = 1148 and y = 584. The
        // second row ends at 604, which leaves a gap before the accents at 616.
        const juce::Rectangle<float> swatch (1100.0f + (float) (i % 7) * 24.0f, 560.0f + (float) (i / 7) * 24.0f,
                                             20.0f, 20.0f);
        g.setColour (p.colourAt (i));
        g.fillRect (swatch);
        g.setColour (p.border);
        g.drawRect (swatch, 1.0f);
    }
    for (size_t i = 0; i < 4; ++i)
    {
        g.setColour (p.chordAccents[i]);
        g.fillRect (1100.0f + (float) i * 24.0f, 616.0f, 20.0f, 20.0f);
    }
}

namespace
{
    // The options are not needed here, as the gallery reads the skin and language already applied
    // and paintShotView() sets the size.
    const bool registered = registerShotView ("widgets", [] (const ShotOptions&)
    {
        return std::unique_ptr<juce::Component> (std::make_unique<WidgetGallery>());
    });

    // The chord tiles alone, larger: the tile painter in every accent, plain and highlighted.
    const bool tilesRegistered = registerShotPainter ("tiles", [] (juce::Graphics& g, const ShotOptions& options)
    {
        g.fillAll (skin::palette.background);
        const char* names[] { "C", "Am", "Bdim", "Dsus4", "F#m7b5", "Gmaj7(9)" };
        const int kinds[][2] { { 4, 7 }, { 3, 7 }, { 3, 6 }, { 5, 7 }, { 3, 6 }, { 4, 7 } };
        // Each tile takes a sixth of the width less 8 pixels on either side: at 1680 a column is
        // 280 wide and a tile 264. The heights are fixed, with rows at y = 12 and 132, so the
        // picture has to be at least 232 high to show the highlighted second row whole.
        const auto w = (float) options.width / 6.0f;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 6; ++i)
                drawChordTile (g, { (float) i * w + 8.0f, 12.0f + (float) row * 120.0f, w - 16.0f, 100.0f },
                               kinds[i][0], kinds[i][1], names[i], juce::String (i + 1), row == 1, 28.0f);
    });
}
