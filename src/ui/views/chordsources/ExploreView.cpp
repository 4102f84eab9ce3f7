/*
 * Shows sixteen chords as a constellation of cards and colours each by how many of its notes leave
 * a scale. Genre, mood, shift and the dynamic switch live in the processor; the controls write
 * them and repaint. currentConstellation builds the slots afresh from that state, so painting, hit
 * testing and pressing see the same chords. A press first runs the base class's audition, then
 * estimates a local key from the pressed chord, which paint uses for the colours when the dynamic
 * switch is on. paint also resets that local key when the key, mode or shift changes.
 */
#include "ExploreView.h"

#include <engine/engine.h>
#include <localisation/localisation.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    int mod12 (int value) noexcept    { return ((value % 12) + 12) % 12; }

    const char* const genreNames[10] { "Поп", "Рок", "R&B и нео-соул", "Джаз", "Lo-fi", "Электроника", "Кино",
                                       "Эмбиент", "Хип-хоп и трэп", "Госпел" };
    const char* const moodNames[3] { "Светлое", "Нейтральное", "Тёмное" };

    // Degrees with y growing downwards, so 90 is the bottom and -90 the top. The inner ring starts
    // at the bottom and runs anticlockwise on screen; the outer starts at the top and runs
    // clockwise. The link list in paint depends on this order.
    constexpr double innerAngles[6] { 90, 30, -30, -90, -150, 150 };
    constexpr double outerAngles[10] { -90, -54, -18, 18, 54, 90, 126, 162, -162, -126 };

    // Gives a chord as twelve bits, one for each pitch class, so octaves fold together. Root 9
    // with intervals 0, 3, 7 sets bits 9, 0 and 4, which is 529.
    int qualityMask (int root, int quality) noexcept
    {
        const auto& q = theory::qualities[theory::clampQuality (quality)];
        int mask = 0;
        for (int i = 0; i < q.count; ++i)
            mask |= 1 << mod12 (root + q.intervals[i]);
        return mask;
    }

    int bitCount (int mask) noexcept
    {
        int count = 0;
        // Each round clears the lowest set bit, so the loop runs once for each note in the mask.
        for (; mask != 0; mask &= mask - 1)
            ++count;
        return count;
    }

    juce::Colour lightenedBy (juce::Colour colour, float keep)
    {
        return skin::lightened (colour, keep);
    }

    // Added to the cost of a mode in estimateLocalKey, which indexes it up to theory::numModes; a
    // further mode needs an entry here.
    constexpr int modePenalty[9] { 0, 0, 4, 4, 4, 4, 12, 25, 25 };
}

ExploreView::ExploreView (ChordPlayerProcessor& processorToUse) : ChordSourceView (processorToUse)
{
    for (int i = 0; i < 10; ++i)
        genreCombo.addItem (localise (genreNames[i]), i + 1);
    for (int i = 0; i < 3; ++i)
        moodCombo.addItem (localise (moodNames[i]), i + 1);
    // Item ids are the stored index plus one, because a combo box uses id 0 for no selection. The
    // clamp brings a stored value outside the list back to its nearest end.
    genreCombo.setSelectedId (juce::jlimit (0, 9, processor.exploreGenre) + 1, juce::dontSendNotification);
    moodCombo.setSelectedId (juce::jlimit (0, 2, processor.exploreMood) + 1, juce::dontSendNotification);
    dynamicToggle.setButtonText (localise ("Динамический лад"));
    dynamicToggle.setToggleState (processor.exploreDynamic, juce::dontSendNotification);
    shiftDownButton.setButtonText (juce::String::fromUTF8 ("\xe2\x88\x92"));
    shiftUpButton.setButtonText ("+");

    genreCombo.setTooltip (localise ("Жанр решает, какие аккорды: простые трезвучия, септаккорды или нонаккорды"));
    moodCombo.setTooltip (localise ("Настроение решает, какие смелые аккорды стоят по краю: светлые или тёмные"));
    dynamicToggle.setTooltip (localise ("Включено: цвета показывают, как аккорды ложатся в лад последнего сыгранного здесь аккорда. Выключено: в тональность песни."));
    shiftDownButton.setTooltip (localise ("Сдвинуть созвездие на полтона вниз"));
    shiftUpButton.setTooltip (localise ("Сдвинуть созвездие на полтона вверх"));

    genreCombo.onChange = [this]
    {
        const auto id = genreCombo.getSelectedId();
        // Id 0, no selection, falls back to genre 0 instead of storing -1. The roots do not depend
        // on the genre, so the pressed mark stays where it is.
        processor.exploreGenre = id < 2 ? 0 : id - 1;
        repaint();
    };
    moodCombo.onChange = [this]
    {
        processor.exploreMood = juce::jlimit (0, 2, moodCombo.getSelectedId() - 1);
        // The outer places get other chords with a new mood, so the mark of the last pressed card
        // is dropped.
        pressedChord = -1;
        repaint();
    };
    dynamicToggle.onClick = [this]
    {
        processor.exploreDynamic = dynamicToggle.getToggleState();
        repaint();
    };
    auto shiftBy = [this] (int step)
    {
        // The shift stops at 11 semitones either way and does not wrap: a step up from 11 stays at
        // 11.
        processor.exploreShift = juce::jlimit (-11, 11, processor.exploreShift + step);
        pressedChord = -1;
        updateShiftLabel();
        repaint();
    };
    shiftDownButton.onClick = [shiftBy] { shiftBy (-1); };
    shiftUpButton.onClick = [shiftBy] { shiftBy (1); };

    addCaption (genreCaption, "Жанр");
    addCaption (moodCaption, "Настроение");
    addCaption (shiftCaption, "Сдвиг созвездия");
    shiftLabel.setJustificationType (juce::Justification::centred);
    shiftLabel.setFont (makeUiFont (13.0f, true));
    updateShiftLabel();

    for (auto* child : std::initializer_list<juce::Component*> { &shiftLabel, &genreCombo, &moodCombo, &dynamicToggle,
                                                                 &shiftDownButton, &shiftUpButton })
        addAndMakeVisible (child);
}

ExploreView::~ExploreView() = default;

void ExploreView::addCaption (juce::Label& label, const char* sourceText)
{
    label.setText (localise (sourceText), juce::dontSendNotification);
    label.setFont (makeUiFont (12.0f, false));
    addAndMakeVisible (label);
}

juce::String ExploreView::shiftText (int shift)
{
    if (shift == 0)
        return "0";
    // The negative value is turned positive before printing, so the sign comes from the prefix
    // alone.
    return shift > 0 ? "+" + juce::String (shift) : juce::String::fromUTF8 ("\xe2\x88\x92") + juce::String (-shift);
}

void ExploreView::updateShiftLabel()
{
    shiftLabel.setText (shiftText (processor.exploreShift), juce::dontSendNotification);
}

// Turns offsets and kinds into chromatic slots, avoiding repeats of a chord already placed. Places
// are handled in order, so the inner ring keeps its qualities and a later outer card gives way. In
// a major key with genre 1 and mood 0, place 14 would repeat quality 0 on the root of place 0 and
// tries 7 first.
void ExploreView::buildConstellation (Constellation& slots, const Template& positions, int genre, int shift)
{
    std::vector<int> placed;
    // The note mask stays below 4096, so the root and the mask cannot run into each other. Two
    // qualities with the same pitch classes on one root count as the same chord; the same notes on
    // another root do not.
    auto identity = [] (int root, int quality) { return root * 4096 + qualityMask (root, quality); };
    auto taken = [&placed] (int id) { return std::find (placed.begin(), placed.end(), id) != placed.end(); };

    for (size_t i = 0; i < positions.size(); ++i)
    {
        const auto root = mod12 (positions[i].offset + shift);
        const auto kind = positions[i].kind;
        auto quality = kindQuality (kind, genre, i < 6);

        if (taken (identity (root, quality)))
        {
            std::vector<int> alternatives;
            switch (kind)
            {
                case 0: alternatives = { 6, 4, 19, 14 }; break;
                case 1: alternatives = { 8, 16 }; break;
                case 3: alternatives = { 4, 5, 11 }; break;
                case 4: alternatives = { 7, 15, 11 }; break;
                default: alternatives = { 7 }; break;
            }
            // The first alternative not yet placed wins. When all of them are taken, the original
            // quality stays and the chord appears twice.
            for (const auto alternative : alternatives)
                if (! taken (identity (root, alternative)))
                {
                    quality = alternative;
                    break;
                }
        }

        placed.push_back (identity (root, quality));
        auto& slot = slots[i];
        slot = theory::Slot {};
        slot.chromatic = true;
        // The root is an offset from the key with the shift already included, so it must not be
        // shifted again later.
        slot.rootSemi = root;
        slot.quality = quality;
    }
}

ExploreView::Constellation ExploreView::currentConstellation()
{
    Constellation slots;
    const auto minorKey = theory::modeAt (processor.currentKeyMode()).isMinor;
    buildConstellation (slots, templateFor (minorKey, processor.exploreMood), processor.exploreGenre, processor.exploreShift);
    return slots;
}

// Places a 96 x 44 card on one of two ellipses to the right of the 248 px control column. The
// outer radii leave room for half a card plus a small margin; the inner ellipse is half as large.
// For 848 x 402 the centre is (548, 202) with radii 246 and 176, so place 6, at the top, has its
// corner at (500, 4). The position must not be negative.
juce::Rectangle<float> ExploreView::cardBounds (int width, int height, int position) noexcept
{
    const auto a = std::max (width - 248.0, 0.0), b = std::max (height - 2.0, 0.0);
    const auto cx = a / 2.0 + 248.0, cy = b / 2.0 + 2.0;
    const auto rx = a / 2.0 - 54.0, ry = b / 2.0 - 24.0;
    const auto inner = position < 6;
    const auto angle = (inner ? innerAngles[position] : outerAngles[juce::jlimit (0, 9, position - 6)]) * 0.017453292;
    const auto f = inner ? 0.5 : 1.0;
    const auto x = cx + f * std::cos (angle) * rx, y = cy + f * std::sin (angle) * ry;
    return { (float) (x - 48.0), (float) (y - 22.0), 96.0f, 44.0f };
}

// Gives the scale as twelve bits: root 0 with steps 0 2 4 5 7 9 11 is 2741.
int ExploreView::scaleMask (int root, int mode) noexcept
{
    int mask = 0;
    for (const auto step : theory::modeAt (mode).scale)
        mask |= 1 << mod12 (root + step);
    return mask;
}

// Tries all twelve roots in each mode and keeps the cheapest; root and mode carry the present
// local key in and the new one out. A chord note outside the scale costs 1000, more than all the
// other terms together can reach, so fit comes first. Next comes closeness to the present scale,
// at 10 for each differing bit, then the mode penalty and a small preference for the shifted tonic
// and the chord's root.
void ExploreView::estimateLocalKey (int notes, int chordRoot, int shiftedTonic, int& root, int& mode) noexcept
{
    // Has to be taken before the search result overwrites root and mode.
    const auto present = scaleMask (root, mode);
    auto bestCost = -1, bestRoot = root, bestMode = mode;
    for (int j = 0; j < theory::numModes; ++j)
        for (int k = 0; k < 12; ++k)
        {
            const auto scale = scaleMask (k, j);
            const auto closeness = k == shiftedTonic ? 0 : (k == chordRoot ? 1 : 3);
            // Say the present key is root 0, mode 0 with scale 0 2 4 5 7 9 11, the shifted tonic
            // is 0 and the notes are 2 6 9. Staying costs 1000, as 6 is outside. Root 7 in the
            // same mode costs 23: two differing bits give 20 and the closeness term 3.
            const auto cost = 1000 * bitCount (notes & ~scale) + 10 * bitCount (scale ^ present) + modePenalty[j] + closeness;
            // The strict comparison leaves a tie with the candidate found first, so the lower mode
            // wins and then the lower root.
            if (bestCost < 0 || cost < bestCost)
            {
                bestCost = cost;
                bestRoot = k;
                bestMode = j;
            }
        }
    root = bestRoot;
    mode = bestMode;
}

// Returns the slot's pitch classes as a mask and writes its absolute root. Chromatic slots count
// from the key, diatonic ones are resolved through the mode.
int ExploreView::slotNotes (const theory::Slot& slot, int key, int mode, int& root) noexcept
{
    int mask = 0;
    if (slot.chromatic)
    {
        root = mod12 (key + slot.rootSemi);
        mask = qualityMask (root, slot.quality);
    }
    else
    {
        const auto chord = theory::diatonicChord (key, mode, slot.degree, slot.type);
        root = chord.root;
        for (int i = 0; i < chord.count; ++i)
            mask |= 1 << mod12 (chord.root + chord.intervals[i]);
    }
    // A bass of its own counts as a chord note here, so it can change both the card's colour and
    // the estimated key. Negative means none.
    if (slot.bassSemi >= 0)
        mask |= 1 << mod12 (key + slot.bassSemi);
    return mask;
}

bool ExploreView::chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area)
{
    const auto slots = currentConstellation();
    // Where cards overlap, the lowest place wins. mouseDown scans in the same order, so the card
    // it marks is the one auditioned.
    for (int i = 0; i < 16; ++i)
    {
        const auto card = cardBounds (getWidth(), getHeight(), i);
        if (card.contains (position.toFloat()))
        {
            slot = slots[(size_t) i];
            area = { juce::roundToInt (card.getX()), juce::roundToInt (card.getY()), 96, 44 };
            return true;
        }
    }
    return false;
}

void ExploreView::mouseDown (const juce::MouseEvent& event)
{
    // The base class goes first: it auditions the chord and records the press that a later drag
    // needs.
    ChordSourceView::mouseDown (event);

    const auto slots = currentConstellation();
    const auto point = event.getPosition().toFloat();
    for (int i = 0; i < 16; ++i)
        if (cardBounds (getWidth(), getHeight(), i).contains (point))
        {
            pressedChord = i;
            const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();
            int chordRoot = 0;
            const auto notes = slotNotes (slots[(size_t) i], key, mode, chordRoot);
            // The local key moves on from its last value with each press, so the order of presses
            // matters. It is updated with the dynamic switch off too; switching it on then shows
            // the key reached so far.
            estimateLocalKey (notes, chordRoot, mod12 (key + processor.exploreShift), localRoot, localMode);
            repaint();
            return;
        }
}

void ExploreView::resized()
{
    // The controls fill a fixed column 236 px wide, inside the 248 px that cardBounds keeps free.
    // The gap between y 136 and 176 holds the key name that paint draws, and the hint text starts
    // below the last row at 212.
    genreCaption.setBounds (0, 0, 236, 18);
    genreCombo.setBounds (0, 18, 236, 28);
    moodCaption.setBounds (0, 54, 236, 18);
    moodCombo.setBounds (0, 72, 236, 28);
    dynamicToggle.setBounds (0, 112, 236, 24);
    shiftCaption.setBounds (0, 176, 128, 28);
    shiftDownButton.setBounds (132, 176, 30, 28);
    shiftLabel.setBounds (162, 176, 44, 28);
    shiftUpButton.setBounds (206, 176, 30, 28);
}

void ExploreView::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto width = getWidth(), height = getHeight();
    const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();
    const auto shift = processor.exploreShift;
    // The same plot size as in cardBounds; the two have to change together or the side captions
    // and the legend drift away from the cards.
    const auto a = std::max (width - 248.0, 0.0), b = std::max (height - 2.0, 0.0);

    // A new shifted tonic or mode starts the local key afresh: from Major or Minor when shifted, else the key's own.
    const auto tonic = mod12 (key + shift);
    const auto modeCode = shift != 0 ? (theory::modeAt (mode).isMinor ? 1 : 0) : theory::clampMode (mode);
    // The stamp packs tonic and mode into one number: shifted tonic 2 with mode code 1 is 33. This
    // check has to run before the colours are chosen below, or one frame would use the old local
    // key.
    if (tonic * 16 + modeCode != localKeyStamp)
    {
        localKeyStamp = tonic * 16 + modeCode;
        localRoot = tonic;
        localMode = modeCode;
        pressedChord = -1;
    }

    const auto colourRoot = processor.exploreDynamic ? localRoot : key;
    const auto colourMode = processor.exploreDynamic ? localMode : mode;
    const auto inKey = scaleMask (colourRoot, colourMode);

    // The colour key's name.
    const juce::Colour keyColour (inKeyColour);
    g.setColour (keyColour.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (0.0f, 140.0f, 236.0f, 28.0f, 8.0f);
    g.setColour (lightenedBy (keyColour, 5.0f / 7.0f));
    g.drawRoundedRectangle (0.5f, 140.5f, 235.0f, 27.0f, 8.0f, 1.0f);
    {
        // The spelling follows the parent major key, so a mode takes flats or sharps as its key
        // signature does.
        const auto parent = mod12 (colourRoot - theory::modeAt (colourMode).parentOffset);
        const auto& names = theory::isFlatMajorKey (parent) ? theory::flatNames : theory::sharpNames;
        g.setColour (p.text);
        g.setFont (makeUiFont (13.0f, true));
        g.drawFittedText (juce::String (names[mod12 (colourRoot)]) + " " + localise (theory::modeAt (colourMode).name).toLowerCase(),
                          juce::Rectangle<int> (8, 140, 220, 28), juce::Justification::centred, 1, 0.75f);
    }

    g.setColour (p.textDim);
    g.setFont (makeUiFont (11.5f, false));
    g.drawFittedText (localise ("Клик — послушать, двойной клик или перетаскивание — в цепочку. В центре надёжные аккорды, по краю смелые."),
                      juce::Rectangle<int> (0, 212, 236, std::max (height - 212, 0)), juce::Justification::topLeft, 4, 0.85f);

    const auto sideY = juce::roundToInt (b + 2.0 - 20.0);
    g.setColour (p.textDim.withAlpha ((juce::uint8) 0xb2));
    g.setFont (makeUiFont (12.0f, false));
    g.drawText (localise ("Тёмная сторона"), juce::Rectangle<int> (252, sideY, 200, 18), juce::Justification::centredLeft, true);
    g.drawText (localise ("Светлая сторона"), juce::Rectangle<int> (juce::roundToInt (a + 248.0 - 204.0), sideY, 200, 18),
                juce::Justification::centredRight, true);

    {
        const auto font = makeUiFont (11.5f, false);
        g.setFont (font);
        // The legend is laid out from the right edge leftwards, so the first entry stands
        // rightmost. For each one x moves back by the text width, then 14 px for the dot and its
        // gap, then 12 px to the next entry.
        auto x = (float) (a + 248.0 - 4.0);
        const char* const entries[3] { "две и больше", "одна нота мимо", "в ладу" };
        const juce::uint32 dots[3] { twoOrMoreColour, oneNoteOffColour, inKeyColour };
        for (int i = 0; i < 3; ++i)
        {
            const auto text = localise (entries[i]);
            const auto w = font.getStringWidthFloat (text) + 4.0f;
            x -= w;
            g.setColour (p.textDim);
            g.drawText (text, juce::Rectangle<float> (x, 2.0f, w, 16.0f), juce::Justification::centredLeft, false);
            x -= 14.0f;
            g.setColour (juce::Colour (dots[i]));
            g.fillEllipse (x, 6.0f, 9.0f, 9.0f);
            x -= 12.0f;
        }
    }

    std::array<juce::Point<float>, 16> centres;
    for (int i = 0; i < 16; ++i)
        centres[(size_t) i] = cardBounds (width, height, i).getCentre();

    // The first sixteen pairs close the inner and the outer ring; the last ten tie each outer card
    // to an inner one near it. The indices are card places, so they must follow the angle tables.
    static constexpr int links[][2] { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 0 },
                                      { 6, 7 }, { 7, 8 }, { 8, 9 }, { 9, 10 }, { 10, 11 }, { 11, 12 }, { 12, 13 },
                                      { 13, 14 }, { 14, 15 }, { 15, 6 },
                                      { 6, 3 }, { 7, 2 }, { 8, 2 }, { 9, 1 }, { 10, 1 }, { 11, 0 }, { 12, 5 },
                                      { 13, 5 }, { 14, 4 }, { 15, 4 } };
    const float dashes[] { 5.0f, 4.0f };
    g.setColour (p.textDim.withAlpha ((juce::uint8) 0xb2));
    // Lines run from centre to centre and are drawn before the cards, which then cover their ends.
    for (const auto& link : links)
        g.drawDashedLine ({ centres[(size_t) link[0]], centres[(size_t) link[1]] }, dashes, 2, 1.6f);

    const auto slots = currentConstellation();
    for (int i = 0; i < 16; ++i)
    {
        const auto& slot = slots[(size_t) i];
        const auto card = cardBounds (width, height, i);
        int root = 0;
        const auto notes = slotNotes (slot, key, mode, root);
        // The notes come from the song's key, but the scale may be that of the local key; both are
        // absolute pitch classes, so they compare directly. Notes 2 6 9 against the scale on 0
        // leave one outside, 6, and the card takes the one-note colour.
        const auto outside = bitCount (notes & ~inKey);
        auto colour = juce::Colour (outside == 0 ? inKeyColour : (outside == 1 ? oneNoteOffColour : twoOrMoreColour));
        if (card.contains (hoverPoint.toFloat()))
            colour = lightenedBy (colour, 0.8f);

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
        g.fillRoundedRectangle (card.translated (0.0f, 2.0f), 22.0f);
        g.setColour (colour);
        g.fillRoundedRectangle (card, 22.0f);

        const auto inset = card.reduced (1.0f);
        // The white ring of the pressed card replaces the accent ring that otherwise marks place
        // 0.
        if (i == pressedChord)
        {
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle (inset, 21.0f, 2.2f);
        }
        else if (i == 0)
        {
            g.setColour (p.accent.withAlpha ((juce::uint8) 0xd9));
            g.drawRoundedRectangle (inset, 21.0f, 1.5f);
        }

        theory::Chord chord;
        if (slot.chromatic)
        {
            chord = theory::qualityChord (root, slot.quality);
            chord.quality = slot.quality;
        }
        else
        {
            chord = theory::diatonicChord (key, mode, slot.degree, slot.type);
        }
        // A bass equal to the root is written as -1, so the symbol does not name the same note
        // twice.
        chord.bass = slot.bassSemi >= 0 && mod12 (key + slot.bassSemi) != chord.root ? mod12 (key + slot.bassSemi) : -1;

        const auto x = juce::roundToInt (card.getX()), y = juce::roundToInt (card.getY());
        g.setColour (juce::Colours::white);
        g.setFont (makeUiFont (14.0f, true));
        g.drawFittedText (theory::chordSymbol (chord, key, mode), juce::Rectangle<int> (x + 6, y + 4, 84, 22),
                          juce::Justification::centredBottom, 1, 0.7f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xa6));
        g.setFont (makeUiFont (11.0f, false));
        g.drawFittedText (slot.chromatic ? theory::chromaticNumeral (chord, slot.rootSemi) : theory::romanNumeral (chord, slot.degree),
                          juce::Rectangle<int> (x + 6, juce::roundToInt (card.getY() + 25.52f), 84, 15),
                          juce::Justification::centredTop, 1, 0.7f);
    }
}
