/*
 * Shows routes of chords that lead from the key at a chosen slot to a target key, plays them and
 * inserts one into the progression. open() fixes the origin and the suggested targets; target
 * buttons and combo boxes then lead to buildRoutes(), which recomputes the routes and refreshes
 * their rows. listen() steps through a route on the timer, while insert() hands the edit to
 * onEdit. playingRoute and playingStep link the timer to the highlight in paint(), and resized()
 * sets the positions that the rows and paint() share.
 */
#include "ModulateView.h"

#include "../ChordPreview.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

namespace
{
    juce::Colour entry (int index) { return skin::palette.colourAt (index); }

    void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> area, float size, bool bold, int colour)
    {
        g.setFont (makeUiFont (size, bold));
        g.setColour (entry (colour));
        g.drawText (s, area, juce::Justification::centredLeft, true);
    }

    const char* const sectionLetters[] { "A", "B", "C" };
}

ModulateView::ModulateView (ChordPlayerProcessor& processorToUse) : processor (processorToUse)
{
    for (size_t i = 0; i < targetButtons.size(); ++i)
    {
        auto& button = targetButtons[i];
        button.setClickingTogglesState (false);
        button.getProperties().set ("keepCase", true);   // key names: "AM" would read as A major
        button.onClick = [this, i]
        {
            // The button holds an index and not a key, because open() rebuilds the targets each
            // time; the index is looked up at the click.
            if (i < targets.size())
                buildRoutes (targets[i].key, targets[i].mode);
        };
        addChildComponent (button);
    }

    static const char* const keyNames[] { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    // Item ids are the value plus one throughout, since a ComboBox uses id 0 for "nothing
    // selected". These names are first fillers; fillKeyCombo() respells them to suit the mode.
    for (int k = 0; k < 12; ++k)
        keyCombo.addItem (keyNames[k], k + 1);
    keyCombo.onChange = [this]
    {
        if (keyCombo.getSelectedId() > 0)
            buildRoutes (keyCombo.getSelectedId() - 1, targetMode);
    };
    addAndMakeVisible (keyCombo);

    const auto modeNames = theory::modeNames();
    for (int m = 0; m < theory::numModes; ++m)
    {
        const auto name = localise (modeNames[m].toRawUTF8());
        // A mode with no name is left out, but ids still come from m, so the id minus one remains
        // the mode even with gaps in the list.
        if (name.isNotEmpty())
            modeCombo.addItem (name, m + 1);
    }
    modeCombo.onChange = [this]
    {
        if (modeCombo.getSelectedId() > 0)
            buildRoutes (targetKey, modeCombo.getSelectedId() - 1);
    };
    addAndMakeVisible (modeCombo);

    for (int i = 0; i < 8; ++i)
    {
        auto& hear = listenButtons[(size_t) i];
        hear.setButtonText (juce::String::fromUTF8 ("\xe2\x96\xb6"));
        hear.setTooltip (localise ("Послушать: аккорды по очереди"));
        hear.onClick = [this, i] { listen (i); };
        addChildComponent (hear);

        auto& put = insertButtons[(size_t) i];
        put.setButtonText (localise ("Вставить"));
        put.getProperties().set ("solid", true);
        put.setClickingTogglesState (false);
        // Kept switched on for good, so that the "on" text colour applies; clicks don't toggle it.
        put.setToggleState (true, juce::dontSendNotification);
        put.setColour (juce::TextButton::textColourOnId, entry (9));
        put.onClick = [this, i] { insert (i); };
        addChildComponent (put);
    }

    halfBarToggle.setButtonText (localise ("По полтакта"));
    halfBarToggle.setTooltip (localise ("Каждый аккорд перехода — полтакта (иначе по такту)"));
    addAndMakeVisible (halfBarToggle);

    carryToggle.setButtonText (localise ("Аккорды после — тоже в новую тональность"));
    carryToggle.setTooltip (localise ("Выключено: аккорды, что стоят после вставки, звучат как раньше. Включено: они переезжают в новую тональность (как подъём)."));
    addAndMakeVisible (carryToggle);

    closeButton.setButtonText (localise ("Закрыть"));
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);
}

ModulateView::~ModulateView()
{
    // No tick may reach timerCallback() while the members are being destroyed.
    stopTimer();
}

float ModulateView::parameter (const char* id) const
{
    // The pointer is null for an id the parameter tree doesn't know; the value then reads as 0.
    if (auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

//==============================================================================
void ModulateView::open (int requestedSlot, int key, int mode)
{
    const auto chain = processor.copyProgression();
    const auto origin = modulation::originAt (chain, requestedSlot, (int) parameter ("key"), (int) parameter ("mode"));
    // The origin's slot is used from here on, not the requested one, as originAt() decides where
    // the insertion really starts.
    afterSlot = origin.afterSlot;
    fromKey = origin.key;
    fromMode = origin.mode;

    // The second argument is a bit mask of slots: slot 3 gives 8, and no slot gives an empty mask.
    // The shift needs afterSlot to be below 32.
    processor.setSelection (afterSlot, afterSlot >= 0 ? juce::uint32 { 1 } << afterSlot : 0u);

    std::vector<modulation::SectionKey> sections;
    for (int s = 0; s < 3; ++s)
    {
        int k = 0, m = 0;
        // The active section is skipped, as are sections for which variantKey() reports no key.
        if (s != processor.activeVariant() && processor.variantKey ((unsigned int) s, k, m))
            sections.push_back ({ s, k, m });
    }

    targets.clear();
    for (const auto& t : modulation::targetsFrom (fromKey, fromMode, sections))
    {
        auto label = localise (t.label);
        if (t.section >= 0)
            label << " " << sectionLetters[juce::jlimit (0, 2, t.section)];
        targets.push_back ({ label, t.key, t.mode });
    }

    for (size_t i = 0; i < targetButtons.size(); ++i)
    {
        auto& button = targetButtons[i];
        button.setVisible (i < targets.size());
        if (i < targets.size())
            button.setButtonText (targets[i].label + "  " + theory::keyName (targets[i].key, targets[i].mode));
    }

    halfBarToggle.setToggleState (false, juce::dontSendNotification);
    carryToggle.setToggleState (false, juce::dontSendNotification);
    // Carrying needs at least one chord behind the insertion point: with 4 chords, slot 2 enables
    // the switch, slot 3 doesn't.
    carryToggle.setEnabled (afterSlot >= 0 && afterSlot < chain.count - 1);

    // A negative key means that the caller has no target in mind, so the first suggestion is
    // taken; this relies on targetsFrom() returning at least one. A negative mode keeps the
    // origin's mode.
    if (key >= 0)
        buildRoutes (key, mode >= 0 ? mode : fromMode);
    else
        buildRoutes (targets.front().key, targets.front().mode);

    setVisible (true);
    // Focus can be grabbed only by a component that is on screen, hence the check after it is made
    // visible.
    toFront (true);
    if (isShowing())
        grabKeyboardFocus();
    // The number of targets may have changed, and with it the card's height and everything laid
    // out below the buttons.
    resized();
}

void ModulateView::buildRoutes (int key, int mode)
{
    targetKey = theory::pitchClass (key);
    targetMode = theory::clampMode (mode);

    // The combo boxes are set without notification, because their onChange handlers call this
    // method.
    fillKeyCombo (keyCombo, targetMode);
    keyCombo.setSelectedId (targetKey + 1, juce::dontSendNotification);
    modeCombo.setSelectedId (targetMode + 1, juce::dontSendNotification);

    // Lights the suggestion that equals the target, so a key picked in the combo boxes lights its
    // button too, and a key that isn't suggested lights none.
    for (size_t i = 0; i < targetButtons.size() && i < targets.size(); ++i)
        targetButtons[i].setToggleState (targets[i].key == targetKey && targets[i].mode == targetMode,
                                         juce::dontSendNotification);

    routes = modulation::routes (fromKey, fromMode, targetKey, targetMode);

    // playingRoute is an index into the list just replaced, so playback ends before the rows are
    // refreshed.
    playingRoute = -1;
    stopTimer();
    updateRouteRows();
}

void ModulateView::fillKeyCombo (juce::ComboBox& combo, int mode)
{
    for (int k = 0; k < 12; ++k)
    {
        const auto name = modulation::tonicName (k, mode);
        // Spelling depends on the mode, so the texts are changed in place. getItemText() takes the
        // index k, changeItemText() the id k + 1.
        if (combo.getItemText (k) != name)
            combo.changeItemText (k + 1, name);
    }
}

// Matches the row buttons to the routes, both after a new target and after a new layout. It reads
// the card and rowsTop, so resized() sets those first.
void ModulateView::updateRouteRows()
{
    const auto count = processor.copyProgression().count;
    const auto x = card.getX(), w = card.getWidth();

    for (int i = 0; i < 8; ++i)
    {
        auto& hear = listenButtons[(size_t) i];
        auto& put = insertButtons[(size_t) i];
        const auto shown = i < (int) routes.size();
        hear.setVisible (shown);
        put.setVisible (shown);
        // A route that wouldn't fit can be heard but not inserted: 3 chords need the progression
        // to hold at most capacity - 3.
        if (shown)
            put.setEnabled ((int) routes[(size_t) i].chords.size() + count <= theory::Progression::capacity);

        // paint() draws the row from rowsTop + 32 with a height of 40, so 37 centres the 30 high
        // buttons in it. On a card 1000 wide the play button starts at x + 750 and the insert
        // button at x + 800.
        const auto y = rowsTop + 37 + 42 * i;
        hear.setBounds (x + 20 + (w - 40) - juce::jmin (w - 40, 230), y, juce::jmin (juce::jmax (w - 40, 0), 44), 30);
        put.setBounds (x + w - 20 - juce::jmin (w - 40, 180), y, juce::jmax (0, juce::jmin (w - 40, 180)), 30);
    }
    repaint();
}

//==============================================================================
void ModulateView::listen (int row)
{
    if (row < 0 || row >= (int) routes.size())
        return;

    playingRoute = row;
    playingStep = 0;
    // Called directly so that the first chord sounds at once; the timer brings the next after 700
    // ms.
    timerCallback();
    startTimer (700);
}

void ModulateView::timerCallback()
{
    if (playingRoute < 0 || playingRoute >= (int) routes.size())
    {
        stopTimer();
        playingRoute = -1;
    }
    else
    {
        const auto& chords = routes[(size_t) playingRoute].chords;
        if (playingStep < (int) chords.size())
        {
            // The step moves on before the repaint, which is why paint() highlights playingStep -
            // 1.
            const auto& c = chords[(size_t) playingStep++];
            theory::Slot slot;
            slot.chromatic = true;
            // The slot holds its root as a distance from the origin key: root 7 from key 2 becomes
            // 5. inKey() also gets the current key parameter, which may differ from the origin
            // key.
            slot.rootSemi = theory::pitchClass (c.root - fromKey);
            slot.quality = c.quality;
            processor.pushChordPreview (chordpreview::inKey (slot, fromKey, fromMode, (int) parameter ("key")));
        }
        else
        {
            // Reached one tick after the last chord, so that chord stays highlighted for its full
            // 700 ms.
            stopTimer();
            playingRoute = -1;
        }
    }
    repaint();
}

void ModulateView::insert (int row)
{
    if (row < 0 || row >= (int) routes.size() || ! onEdit)
        return;

    // A copy, so the lambda and the selection below don't depend on routes while the edit runs.
    const auto chords = routes[(size_t) row].chords;
    modulation::Insertion insertion;
    insertion.afterSlot = afterSlot;
    insertion.parameterKey = (int) parameter ("key");
    insertion.parameterMode = (int) parameter ("mode");
    insertion.targetKey = targetKey;
    insertion.targetMode = targetMode;
    insertion.chordBars = halfBarToggle.getToggleState() ? 0.5 : 1.0;
    insertion.carry = carryToggle.getToggleState();

    int result = -1;
    // result is captured by reference, so onEdit has to run the lambda before it returns. If the
    // lambda isn't run, result stays -1 and no slot is selected.
    onEdit ([&result, chords, insertion] (theory::Progression& chain)
    {
        result = modulation::insertRoute (chain, chords, insertion);
    });

    stopTimer();
    playingRoute = -1;
    setVisible (false);

    // Selects the last chord of the route, where the new key is reached: 4 chords from slot 3 on
    // give slot 6.
    if (result >= 0 && onSelectSlot)
        onSelectSlot (result + (int) chords.size() - 1);
}

void ModulateView::close()
{
    stopTimer();
    playingRoute = -1;
    setVisible (false);
}

void ModulateView::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // The component also covers the dimmed area around the card, and a click there closes it.
    const auto inside = card.getX() <= p.x && p.x < card.getRight() && card.getY() <= p.y && p.y < card.getBottom();
    if (! inside)
        close();
}

//==============================================================================
void ModulateView::resized()
{
    const auto W = getWidth(), H = getHeight();
    // Five targets fit in one row; a sixth opens a second one, and the card grows by the same 34
    // pixels that the parts below move down.
    const auto many = targets.size() > 5;
    const auto w = juce::jmin (W - 40, 1000);
    const auto h = many ? 584 : 550;
    const auto x = (W - w) / 2, y = (H - h) / 2;
    card = { x, y, w, h };
    const auto s = many ? 34 : 0;

    closeButton.setBounds (x + w - 120, y + 14, 100, 30);

    // 72 is two margins of 20 and four gaps of 8; a card 1000 wide gives buttons of 185.
    const auto e = (w - 72) / 5;
    for (int i = 0; i < 9; ++i)
    {
        const auto column = i < 5 ? i : i - 5;
        targetButtons[(size_t) i].setBounds (x + 20 + column * (e + 8), i < 5 ? y + 84 : y + 118, e, 30);
    }

    comboRowY = y + s + 118;
    rowsTop = y + s + 158;
    keyCombo.setBounds (x + 120, comboRowY, 90, 30);
    modeCombo.setBounds (x + 218, comboRowY, 220, 30);
    halfBarToggle.setBounds (x + 20, y + h - 50, 180, 30);
    carryToggle.setBounds (x + 210, y + h - 50, 420, 30);

    updateRouteRows();
}

void ModulateView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));

    const auto x = card.getX(), y = card.getY(), w = card.getWidth(), h = card.getHeight();
    g.setColour (entry (1));
    g.fillRoundedRectangle (card.toFloat(), 14.0f);
    g.setColour (entry (4));
    g.drawRoundedRectangle ({ (float) x + 0.5f, (float) y + 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1) },
                            14.0f, 1.0f);

    text (g, localise ("Модулировать в…"), { x + 20, y + 14, 330, 28 }, 20.0f, true, 7);

    const auto chain = processor.copyProgression();
    const auto key = (int) parameter ("key"), mode = (int) parameter ("mode");
    auto origin = localise ("Из") + " " + theory::keyName (fromKey, fromMode) + " ("
                + localise (theory::modeNames()[theory::clampMode (fromMode)].toRawUTF8()) + ")";
    // The progression is read afresh at each paint and may have become shorter since open(), so
    // the slot is checked again.
    if (afterSlot >= 0 && afterSlot < chain.count)
        origin << juce::String::fromUTF8 ("  \xc2\xb7  ") << localise ("после аккорда") << " "
               << chain.chordName (afterSlot, key, mode);
    text (g, origin, { x + 360, y + 14, w - 490, 28 }, 13.5f, false, 6);

    text (g, localise ("Куда"), { x + 20, y + 56, 120, 26 }, 14.0f, true, 5);
    text (g, localise ("или любая:"), { x + 20, comboRowY, 100, 30 }, 13.0f, false, 6);
    text (g, localise ("Как перейти") + "  " + juce::String::fromUTF8 ("\xe2\x86\x92 ") + theory::keyName (targetKey, targetMode),
          { x + 20, rowsTop, 400, 26 }, 14.0f, true, 5);

    if (routes.empty())
    {
        text (g, localise ("Это та же тональность — выберите другую."), { x + 20, rowsTop + 32, w - 40, 40 }, 14.0f, false, 6);
        return;
    }

    const auto arrow = juce::String::fromUTF8 ("\xe2\x86\x92");
    for (int i = 0; i < juce::jmin (8, (int) routes.size()); ++i)
    {
        const auto& route = routes[(size_t) i];
        const auto rowY = rowsTop + 32 + 42 * i;
        g.setColour (entry (i == playingRoute ? 3 : 2));
        g.fillRoundedRectangle (juce::Rectangle<int> (x + 20, rowY, w - 40, 40).toFloat(), 7.0f);

        // Leaves 240 pixels on the right for the two buttons. On a card 1000 wide 720 remain: up
        // to 290 for the label, the rest for the chords.
        const auto free = (w - 40) - juce::jmin (w - 40, 240);
        const auto column = juce::jmin (free, 290);
        text (g, localise (route.label), { x + 32, rowY, juce::jmax (0, column - 24), 40 }, 14.0f, true, 5);

        const auto pivot = modulation::pivotNote (route, fromKey, fromMode, targetKey, targetMode);
        // With a pivot note the chord line shrinks to 26, and the note takes 17 pixels from 23
        // down, ending at the row's lower edge.
        const auto height = pivot.isNotEmpty() ? 26 : 40;
        auto cx = x + 20 + column;
        const auto font = makeUiFont (15.0f, true);
        for (size_t j = 0; j < route.chords.size(); ++j)
        {
            const auto& c = route.chords[j];
            auto chord = theory::qualityChord (c.root, c.quality);
            chord.quality = theory::clampQuality (c.quality);
            // Every chord is spelled in the target key, including those that still belong to the
            // origin key.
            const auto name = theory::chordSymbol (chord, targetKey, targetMode);
            const auto width = juce::roundToInt (font.getStringWidthFloat (name)) + 6;
            // The sounding chord takes priority over the colour that marks the last chord, the
            // point of arrival.
            const auto colour = (i == playingRoute && (int) j == playingStep - 1) ? 7
                              : (j + 1 == route.chords.size() ? 8 : 5);
            g.setFont (font);
            g.setColour (entry (colour));
            g.drawText (name, juce::Rectangle<int> (cx, rowY, width, height), juce::Justification::centredLeft, true);
            cx += width;

            if (j + 1 < route.chords.size())
            {
                g.setFont (makeUiFont (13.0f, false));
                g.setColour (entry (6));
                g.drawText (arrow, juce::Rectangle<int> (cx, rowY, 22, height), juce::Justification::centred, true);
                cx += 22;
            }
        }

        if (pivot.isNotEmpty())
            text (g, pivot, { x + 20 + column, rowY + 23, free - column, 17 }, 11.5f, false, 6);
    }
}
