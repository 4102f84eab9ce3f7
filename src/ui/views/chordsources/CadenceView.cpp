/*
 * Shows cadences as four columns of cards, each with three chord tiles and a plus that sends the
 * whole run to onAdd. The side held in kind filters the cadence table and fixes the tonic.
 * stepSlot turns a table step into a slot relative to the key, and stepChord turns that slot back
 * into absolute pitches for drawing. Painting, hit testing and the plus click share the card
 * geometry and the table order, so they have to change together. updateTonicButtons must run after
 * a key or mode change to bring captions and side up to date.
 */
#include "CadenceView.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <algorithm>
#include <cmath>

namespace
{
    int mod12 (int value) noexcept    { return ((value % 12) + 12) % 12; }

    /** Same rounding as the rest of the layout: to nearest, halves to even. */
    int nearest (double value) noexcept    { return juce::roundToInt (value); }
}

CadenceView::CadenceView (ChordPlayerProcessor& processorToUse)
    : ChordSourceView (processorToUse),
      pedalToggle (localise ("Педаль в басу (тоника)"))
{
    for (auto* button : { &majorButton, &minorButton })
    {
        button->setClickingTogglesState (true);
        // The shared radio group keeps the two sides exclusive: turning one on turns the other
        // off.
        button->setRadioGroupId (4343);
        button->getProperties().set ("keepCase", true);   // chord names: "AM" would read as a major chord
        addAndMakeVisible (*button);
    }
    majorButton.onClick = [this] { kind = false; repaint(); };
    minorButton.onClick = [this] { kind = true; repaint(); };
    pedalToggle.onClick = [this] { repaint(); };
    addAndMakeVisible (pedalToggle);
    // Runs last because it sets the captions, the starting side and the matching button state.
    updateTonicButtons();
}

CadenceView::~CadenceView() = default;

// Returns indices into cadences() rather than copies; a position in this list is also the card's
// place in the grid.
std::vector<int> CadenceView::cadenceTable() const
{
    std::vector<int> rows;
    const auto& table = cadences();
    for (size_t i = 0; i < table.size(); ++i)
        if ((table[i].minor != 0) == kind)
            rows.push_back ((int) i);
    return rows;
}

// Moves to the relative key only when the wanted side differs from the mode: key 0 in a major mode
// gives 9 for the minor side, while a minor mode's major side is its parent key.
int CadenceView::tonicFor (int key, int mode, bool minorKind) noexcept
{
    const auto& m = theory::modeAt (mode);
    if (minorKind && ! m.isMinor)
        return mod12 (key + 9);
    if (! minorKind && m.isMinor)
        return mod12 (key - m.parentOffset);
    return mod12 (key);
}

int CadenceView::tonic()
{
    return tonicFor (processor.currentKeyRoot(), processor.currentKeyMode(), kind);
}

theory::Slot CadenceView::stepSlot (const Step& step, int key, int tonicPitch, bool pedal) noexcept
{
    const auto root = mod12 (tonicPitch + step.root);
    theory::Slot slot;
    // The step is written as a chromatic root above the key: key 0, tonic 9 and a step root of 7
    // give pitch 4, so rootSemi is 4.
    slot.chromatic = true;
    slot.rootSemi = mod12 (root - key);
    slot.quality = step.quality;
    // The pedal replaces the step's own bass, except on a chord rooted on the tonic, which takes
    // the other branch. There a step bass of 0 becomes -1, meaning no separate bass.
    if (pedal && root != mod12 (tonicPitch))
        slot.bassSemi = mod12 (tonicPitch - key);
    else
        slot.bassSemi = step.bass != 0 ? mod12 (slot.rootSemi + step.bass) : -1;
    return slot;
}

theory::Chord CadenceView::stepChord (const theory::Slot& slot, int key) noexcept
{
    auto chord = theory::qualityChord (mod12 (key + slot.rootSemi), slot.quality);
    chord.quality = theory::clampQuality (slot.quality);
    const auto bass = slot.bassSemi >= 0 ? mod12 (slot.bassSemi + key) : -1;
    // A bass equal to the root is stored as -1, so the chord does not count as having a separate
    // bass.
    chord.bass = bass == chord.root ? -1 : bass;
    return chord;
}

bool CadenceView::leavesScale (const theory::Chord& chord, int key, int mode) noexcept
{
    int mask = 0;
    // Builds a 12-bit set of the scale's pitch classes: key 2 with a scale step of 11 sets bit 1.
    // The chord's own intervals are tested against it; a separate bass is not.
    for (const auto step : theory::modeAt (mode).scale)
        mask |= 1 << mod12 (key + step);
    for (int i = 0; i < chord.count; ++i)
        if ((mask & (1 << mod12 (chord.root + chord.intervals[i]))) == 0)
            return true;
    return false;
}

juce::Rectangle<int> CadenceView::cardBounds (int width, int height, int place) noexcept
{
    // The 24 px are three column gaps of 8; the 50 px are the 32 px top band plus three row gaps
    // of 6. At 824 by 450 a card is 200 by 100, and place 5 lands in the second column and row at
    // x 208, y 138.
    const auto cw = (width - 24.0) / 4.0, ch = (height - 50.0) / 4.0;
    return { nearest ((place % 4) * (cw + 8.0)), nearest ((place / 4) * (ch + 6.0) + 32.0), nearest (cw), nearest (ch) };
}

juce::Rectangle<int> CadenceView::tileBounds (int width, int height, int place, int tile) noexcept
{
    const auto card = cardBounds (width, height, place);
    // The last 26 px of a card are left for the plus. A card 200 wide gives tiles a pitch of 58,
    // and each is drawn 56 wide to leave a gap.
    const auto tw = std::max (card.getWidth() - 26, 0) / 3;
    return { card.getX() + 1 + tile * tw, card.getY() + 1, std::max (tw - 2, 0), std::max (card.getHeight() - 2, 0) };
}

// In a card 200 wide the plus starts 178 px in and is 20 wide, clear of the last tile, which ends
// at 173.
juce::Rectangle<int> CadenceView::plusBounds (int width, int height, int place) noexcept
{
    const auto card = cardBounds (width, height, place);
    const auto n = card.getWidth(), side = std::min (n, 24);
    return { card.getX() + n - side + 2, card.getY() + 6, std::max (side - 4, 0), std::max (card.getHeight() - 12, 0) };
}

// Writes slot and area only when a tile is hit; on false both keep what the caller put in them.
bool CadenceView::chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area)
{
    const auto list = cadenceTable();
    const auto& table = cadences();
    for (size_t c = 0; c < list.size(); ++c)
        for (int j = 0; j < 3; ++j)
        {
            const auto tile = tileBounds (getWidth(), getHeight(), (int) c, j);
            if (tile.contains (position))
            {
                slot = stepSlot (table[(size_t) list[c]].steps[j], processor.currentKeyRoot(), tonic(),
                                 pedalToggle.getToggleState());
                area = tile;
                return true;
            }
        }
    return false;
}

void CadenceView::mouseUp (const juce::MouseEvent& event)
{
    // A pointer released more than about 4 px from where it was pressed counts as a drag and adds
    // nothing.
    if (std::lround (event.getPosition().getDistanceFrom (event.getMouseDownPosition())) > 4 || ! onAdd)
        return;

    const auto list = cadenceTable();
    for (size_t c = 0; c < list.size(); ++c)
        if (plusBounds (getWidth(), getHeight(), (int) c).contains (event.getPosition()))
        {
            // Key, tonic and pedal are read once before the loop, so all steps of the run are
            // built in the same key even if onAdd changes the processor's state.
            const auto key = processor.currentKeyRoot();
            const auto tonicPitch = tonic();
            const auto pedal = pedalToggle.getToggleState();
            // onAdd is tested again for each step, because the callback itself may clear it during
            // the run.
            for (const auto& step : cadences()[(size_t) list[c]].steps)
                if (onAdd)
                    onAdd (stepSlot (step, key, tonicPitch, pedal));
            return;
        }
}

void CadenceView::updateTonicButtons()
{
    const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();
    const auto& m = theory::modeAt (mode);
    const auto parent = mod12 (key - m.parentOffset);
    const auto majorTonic = m.isMinor ? parent : mod12 (key);
    const auto minorTonic = m.isMinor ? mod12 (key) : mod12 (key + 9);
    // Both names follow the parent major key's spelling, so the two captions never mix sharps and
    // flats.
    const auto& names = theory::isFlatMajorKey (parent) ? theory::flatNames : theory::sharpNames;
    majorButton.setButtonText (names[majorTonic]);
    minorButton.setButtonText (juce::String (names[minorTonic]) + "m");

    const auto keyCode = key * 16 + mode;
    // The side is reset only when key or mode changed; otherwise a side the user picked by hand
    // would be lost on the next call.
    if (keyCode != lastKey)
    {
        lastKey = keyCode;
        // The button is switched without a notification, so its onClick does not run and kind has
        // to be set here.
        kind = m.isMinor;
        (kind ? minorButton : majorButton).setToggleState (true, juce::dontSendNotification);
    }
    repaint();
}

void CadenceView::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto band = std::min (h, 26);
    const auto toggleWidth = std::min (w, 210);
    pedalToggle.setBounds (w - toggleWidth, 0, toggleWidth, band);

    // The buttons are placed from right to left, the minor one first. At a width of 600 the toggle
    // starts at 390, the minor button at 324 and the major one at 264.
    auto right = std::max (w - toggleWidth - 10, 0);
    for (auto* button : { &minorButton, &majorButton })
    {
        const auto width = std::min (56, right);
        button->setBounds (right - width, 1, width, std::max (band - 2, 0));
        right = std::max (right - width - 4, 0);
    }
}

void CadenceView::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto w = getWidth(), h = getHeight();
    const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();
    const auto tonicPitch = tonic();
    const auto pedal = pedalToggle.getToggleState();

    g.setColour (p.textDim);
    g.setFont (makeUiFont (12.0f, false));
    // The 360 px held back cover the toggle and both buttons, so the hint is shortened before it
    // runs under them.
    g.drawText (localise ("Обороты к тонике. Точка — аккорд не из лада. «+» добавляет весь оборот."),
                juce::Rectangle<int> (0, 0, std::max (w - 360, 0), 26), juce::Justification::centredLeft, true);

    const auto list = cadenceTable();
    for (size_t c = 0; c < list.size(); ++c)
    {
        const auto place = (int) c;
        g.setColour (p.colourAt (12).withAlpha ((juce::uint8) 0x73));
        g.fillRoundedRectangle (cardBounds (w, h, place).toFloat(), 7.0f);

        for (int j = 0; j < 3; ++j)
        {
            // Built with the same stepSlot inputs as in chordAt and mouseUp, so the chord drawn is
            // the one handed out.
            const auto slot = stepSlot (cadences()[(size_t) list[c]].steps[j], key, tonicPitch, pedal);
            const auto chord = stepChord (slot, key);
            const auto tile = tileBounds (w, h, place, j);
            drawChordTile (g, tile.toFloat(), chord.intervals[1], chord.intervals[2], theory::chordSymbol (chord, key, mode),
                           theory::chromaticNumeral (chord, slot.rootSemi), tile.contains (hoverPoint), 14.0f);
            // The mark sits in the tile's top right corner and is drawn after the tile, which
            // would otherwise cover it.
            if (leavesScale (chord, key, mode))
            {
                g.setColour (p.colourAt (8).withAlpha ((juce::uint8) 0xb2));
                g.fillEllipse ((float) tile.getRight() - 9.0f, (float) tile.getY() + 4.0f, 5.0f, 5.0f);
            }
        }

        const auto plus = plusBounds (w, h, place);
        const auto colour = plus.contains (hoverPoint) ? p.accent : p.accent.withAlpha ((juce::uint8) 0x8c);
        g.setColour (colour);
        g.drawRoundedRectangle (plus.toFloat(), 5.0f, 1.2f);
        g.setFont (makeUiFont (16.0f, true));
        g.drawText ("+", plus, juce::Justification::centred, false);
    }
}
