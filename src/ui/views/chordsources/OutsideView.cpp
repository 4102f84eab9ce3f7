/*
 * Draws the outside chords and turns pointer positions into slots. paint, chordAt and mouseUp
 * rebuild the lists they need from the processor's current key and share the same rectangle
 * helpers, so what is drawn and what is hit agree without a cache. An item stays relative to the
 * tonic: itemSlot hands it out that way, while itemChord adds the key for drawing. The + buttons
 * lie outside the chord boxes, so chordAt ignores them and mouseUp handles them.
 */
#include "OutsideView.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <algorithm>
#include <cmath>

namespace
{
    // In C++ % keeps the sign, so 12 is added before the second step: -1 becomes 11.
    int mod12 (int value) noexcept    { return ((value % 12) + 12) % 12; }

    const char* const groupTitles[3] { "Вторичные доминанты", "Из одноимённого лада", "Особые краски" };

    // The chord at its real pitch in the key: root 9 in key 5 gives 14, folded to 2.
    theory::Chord itemChord (const OutsideView::Item& item, int key)
    {
        auto chord = theory::qualityChord (mod12 (item.root + key), item.quality);
        chord.bass = -1;
        return chord;
    }

    /** The quality bar's accent: major, minor, diminished, suspended by the chord's third and fifth. */
    juce::Colour qualityAccent (const theory::Chord& chord)
    {
        const auto& accents = skin::palette.chordAccents;
        const auto third = chord.intervals[1], fifth = chord.intervals[2];
        // Intervals are semitones above the root; 2 or 5 in place of the third marks a suspended
        // chord.
        if (third == 2 || third == 5)
            return accents[3];
        if (third == 3)
            return fifth == 6 ? accents[2] : accents[1];
        // Whatever is left takes the major accent, an augmented triad (4 and 8) included.
        return accents[0];
    }
}

OutsideView::OutsideView (ChordPlayerProcessor& processorToUse) : ChordSourceView (processorToUse)
{
}

OutsideView::~OutsideView() = default;

OutsideView::Groups OutsideView::buildGroups()
{
    return groupsFor (processor.currentKeyRoot(), processor.currentKeyMode());
}

std::vector<OutsideView::Bridge> OutsideView::buildBridges (ChordPlayerProcessor& processorToRead)
{
    return bridgesFor (processorToRead.currentKeyMode());
}

// The key is not added to the root, so a reader such as nextChordRoot must add it. An item root of
// 16 is stored as 4.
theory::Slot OutsideView::itemSlot (const Item& item) noexcept
{
    theory::Slot slot;
    slot.chromatic = true;
    slot.rootSemi = mod12 (item.root);
    slot.quality = item.quality;
    return slot;
}

// Captions take the first 98 pixels and the tiles share the rest. At width 1000 the left part is
// 600, so seven tiles get a step of 484 / 7 = 69.1: tile 0 starts at 104, tile 6 at 519, each 65
// wide. The lower limit of 1 keeps an empty group from dividing by zero.
juce::Rectangle<int> OutsideView::groupTile (int width, int group, int tile, int count) noexcept
{
    const auto step = (leftWidth (width) - 116) / (double) std::max (1, count);
    return { juce::roundToInt (104.0 + tile * step), 30 + 62 * group, juce::roundToInt (step - 4.0), 56 };
}

// At width 1000 the column is (1000 - 600 - 180) / 3 = 73, so the boxes start at 750, 823 and 896,
// each 70 wide, and the + follows at 970.
juce::Rectangle<int> OutsideView::bridgeChord (int width, int bridge, int chord) noexcept
{
    const auto c = bridgeColumn (width);
    return { leftWidth (width) + 150 + chord * c, 50 + 27 * bridge, c - 3, 26 };
}

juce::Rectangle<int> OutsideView::bridgePlus (int width, int bridge) noexcept
{
    return { leftWidth (width) + 3 * bridgeColumn (width) + 151, 51 + 27 * bridge, 22, 24 };
}

int OutsideView::nextChordRoot (int key, int mode)
{
    const auto chain = processor.copyProgression();
    if (chain.count <= 0)
        return -1;
    const auto selected = processor.getSelectedSlot();
    // The slot after the selection, wrapping at the end: with 4 slots and slot 3 selected it is
    // slot 0. Without a valid selection it is the first slot too.
    const auto index = selected >= 0 && selected < chain.count ? (selected + 1) % chain.count : 0;
    const auto& slot = chain.slots[(size_t) index];
    if (slot.rest)
        return -1;
    // Chromatic slots hold an offset from the tonic, the others a degree that must be resolved in
    // the mode.
    return slot.chromatic ? mod12 (slot.rootSemi + key) : theory::diatonicChord (key, mode, slot.degree, slot.type).root;
}

bool OutsideView::chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area)
{
    const auto width = getWidth();
    const auto groups = buildGroups();
    for (int g = 0; g < 3; ++g)
    {
        const auto& items = groups[(size_t) g];
        // Rows are 56 pixels high and start 62 apart, so the 6 pixels between them hit nothing.
        const auto dy = position.y - (30 + 62 * g);
        if (items.empty() || dy < 0 || dy > 55)
            continue;
        for (size_t k = 0; k < items.size(); ++k)
        {
            const auto tile = groupTile (width, g, (int) k, (int) items.size());
            if (tile.getX() <= position.x && position.x < tile.getRight())
            {
                slot = itemSlot (items[k]);
                area = tile;
                return true;
            }
        }
    }

    const auto bridges = buildBridges (processor);
    for (size_t m = 0; m < bridges.size(); ++m)
        for (int i = 0; i < 3; ++i)
        {
            const auto box = bridgeChord (width, (int) m, i);
            if (box.getY() <= position.y && position.y < box.getY() + 26
                && box.getX() <= position.x && position.x < box.getX() + bridgeColumn (width) - 3)
            {
                slot = itemSlot (bridges[m].chords[(size_t) i]);
                area = box;
                return true;
            }
        }
    return false;
}

void OutsideView::mouseUp (const juce::MouseEvent& event)
{
    // More than 4 pixels of travel, after rounding, counts as a drag and not as a click on the +.
    if (std::lround (event.getPosition().getDistanceFrom (event.getMouseDownPosition())) > 4 || ! onAdd)
        return;

    // A local list, so whatever onAdd changes cannot alter the chords still to be added.
    const auto bridges = buildBridges (processor);
    for (size_t m = 0; m < bridges.size(); ++m)
        if (bridgePlus (getWidth(), (int) m).contains (event.getPosition()))
        {
            // The three chords go out in playing order; onAdd is tested before each one in case a
            // call clears it.
            for (const auto& item : bridges[m].chords)
                if (onAdd)
                    onAdd (itemSlot (item));
            return;
        }
}

void OutsideView::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto width = getWidth();
    const auto l = leftWidth (width), c = bridgeColumn (width);
    const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();

    g.setColour (p.colourAt (6));
    g.setFont (makeUiFont (12.0f, false));
    g.drawText (localise ("Аккорды не из лада: яркие краски и переходы. Всё звучит в текущей тональности."),
                juce::Rectangle<int> (0, 0, l, 24), juce::Justification::centredLeft, true);

    const auto groups = buildGroups();
    const auto nextRoot = nextChordRoot (key, mode);
    for (int gi = 0; gi < 3; ++gi)
    {
        const auto y = 30 + 62 * gi;
        g.setColour (p.colourAt (6));
        g.setFont (makeUiFont (12.0f, true));
        g.drawFittedText (localise (groupTitles[gi]), juce::Rectangle<int> (0, y, 98, 56), juce::Justification::centredLeft, 2);

        const auto& items = groups[(size_t) gi];
        for (size_t k = 0; k < items.size(); ++k)
        {
            const auto tile = groupTile (width, gi, (int) k, (int) items.size());
            const auto chord = itemChord (items[k], key);
            drawChordTile (g, tile.toFloat(), chord.intervals[1], chord.intervals[2], theory::chordSymbol (chord, key, mode),
                           items[k].label, tile.contains (hoverPoint), 15.0f);

            // A dominant sits 7 semitones above its target: if the next root is 2, the tile whose
            // chord has root 9 is outlined. An empty chain or a rest gives -1 and no outline.
            if (gi == 0 && nextRoot >= 0 && chord.root == mod12 (nextRoot + 7))
            {
                g.setColour (p.colourAt (8));
                g.drawRoundedRectangle ((float) tile.getX() + 0.5f, (float) y + 0.5f,
                                        (float) std::max (0, tile.getWidth() - 1), 55.0f, 7.0f, 1.6f);
            }
        }
    }

    g.setColour (p.colourAt (6));
    g.setFont (makeUiFont (12.0f, true));
    g.drawText (localise ("Мостики в другую тональность"), juce::Rectangle<int> (l + 16, 24, width - l - 16, 22),
                juce::Justification::centredLeft, true);

    const auto bridges = buildBridges (processor);
    for (size_t m = 0; m < bridges.size(); ++m)
    {
        const auto y = 50 + 27 * (int) m;
        g.setColour (p.colourAt (5).withAlpha ((juce::uint8) 0xd9));
        g.setFont (makeUiFont (12.0f, false));
        g.drawFittedText (localise (bridges[m].name), juce::Rectangle<int> (l + 16, y, 128, 26),
                          juce::Justification::centredLeft, 1, 0.8f);

        for (int i = 0; i < 3; ++i)
        {
            const auto box = bridgeChord (width, (int) m, i);
            const auto chord = itemChord (bridges[m].chords[(size_t) i], key);
            g.setColour (p.colourAt (box.contains (hoverPoint) ? 3 : 2));
            g.fillRoundedRectangle (box.toFloat(), 5.0f);
            g.setColour (qualityAccent (chord));
            g.fillRoundedRectangle ((float) box.getX() + 3.0f, (float) y + 5.0f, 3.0f, 16.0f, 1.5f);
            g.setColour (p.colourAt (5));
            g.setFont (makeUiFont (13.0f, true));
            // In a narrow view c - 11 drops below zero, hence the limit on the text width.
            g.drawFittedText (theory::chordSymbol (chord, key, mode),
                              juce::Rectangle<int> (box.getX() + 8, y, std::max (0, c - 11), 26),
                              juce::Justification::centred, 1, 0.7f);
        }

        const auto plus = bridgePlus (width, (int) m);
        const auto colour = plus.contains (hoverPoint) ? p.colourAt (7) : p.colourAt (7).withAlpha ((juce::uint8) 0x8c);
        g.setColour (colour);
        g.drawRoundedRectangle (plus.toFloat(), 5.0f, 1.2f);
        g.setFont (makeUiFont (15.0f, true));
        g.drawText ("+", plus, juce::Justification::centred, false);
    }
}
