/*
 * Draws the circle of fifths and turns a pointer position into a chord on it. The geometry comes
 * from static functions of the view's width and height and is not cached, so painting, hovering,
 * pressing and dragging agree on where a chord lies. sectorAt turns a position into ring and
 * sector, sectorPitch turns those into a pitch class, and chordAt stores that relative to the key
 * in force. paint walks all 24 sectors through the same functions. The buttons write chordType,
 * which picks the quality on both rings, while currentDegree and soundingDegree, set from outside,
 * steer the outlines.
 */
#include "CircleView.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;
    // The index is the chordType value, so the order has to match the columns in ringQuality.
    const char* const typeTexts[5] { "Трезвучие", "7", "Maj7", "9", "Maj9" };

    // The % operator keeps the sign of its left side: -3 % 12 is -3, and adding 12 before the
    // second % gives 9.
    int mod12 (int value) noexcept    { return ((value % 12) + 12) % 12; }

    // The five rows ringQuality gives the inner ring (1, 8, 17, 16, 18) are in this list and the
    // five of the outer ring are not. paint relies on that to tell which ring a hovered slot came
    // from, so a new inner quality has to be listed here too.
    bool isMinorQuality (int quality) noexcept
    {
        for (const auto q : { 1, 2, 8, 9, 10, 16, 17, 18, 21, 24 })
            if (q == quality)
                return true;
        return false;
    }

    /** The sector's wedge between two radii. */
    juce::Path sectorPath (const CircleView::Circle& c, bool inner, int sector)
    {
        const auto outer = inner ? 0.66 * c.r : c.r;
        const auto innerRadius = inner ? 0.36 * c.r : 0.66 * c.r;
        // Half a sector is taken off at the start so that sector 0 is centred on the top, from -15
        // to +15 degrees. addPieSegment counts angles clockwise from twelve o'clock, the same way
        // sectorAt does.
        const auto from = (sector - 0.5) * pi / 6.0, to = (sector + 0.5) * pi / 6.0;
        juce::Path path;
        // The last argument is the hole as a share of the outer radius: 0.66 for the outer ring,
        // 0.36 / 0.66 or about 0.55 for the inner one. The test avoids a division by zero.
        path.addPieSegment ((float) (c.cx - outer), (float) (c.cy - outer), (float) (2.0 * outer), (float) (2.0 * outer),
                            (float) from, (float) to, outer > 0.0 ? (float) (innerRadius / outer) : 0.0f);
        return path;
    }
}

CircleView::CircleView (ChordPlayerProcessor& processorToUse) : ChordSourceView (processorToUse)
{
    for (int i = 0; i < 5; ++i)
    {
        auto button = std::make_unique<juce::TextButton> (localise (typeTexts[i]));
        button->setClickingTogglesState (true);
        // Toggle buttons with one group id under the same parent release each other, so exactly
        // one type stays lit.
        button->setRadioGroupId (4242);
        if (i > 0)
            button->getProperties().set ("keepCase", true);   // chord suffixes: "MAJ7" would misread
        button->setToggleState (i == 0, juce::dontSendNotification);
        button->onClick = [this, i]
        {
            chordType = i;
            repaint();
        };
        addAndMakeVisible (*button);
        // The array owns the button; the parent's child list holds a plain pointer, which the move
        // leaves valid.
        typeButtons[(size_t) i] = std::move (button);
    }
}

CircleView::~CircleView() = default;

CircleView::Circle CircleView::circleFor (int width, int height) noexcept
{
    // Centres the circle in the space left of the 130 px button column, with 4 px free above and
    // below: 760 x 408 gives centre (315, 204) and radius 200. A height of 8 or less gives a
    // radius of zero or below, which sectorAt and paint both check for.
    return { (width - 130) / 2.0, height / 2.0, height / 2.0 - 4.0 };
}

bool CircleView::sectorAt (int width, int height, juce::Point<int> point, bool& inner, int& sector) noexcept
{
    const auto c = circleFor (width, height);
    const auto dx = point.x - c.cx, dy = point.y - c.cy;
    const auto d = std::sqrt (dx * dx + dy * dy);
    if (c.r <= 0.0 || d < 0.36 * c.r || d > c.r)
        return false;

    // Swapping the arguments and negating dy puts angle 0 at the top and lets it grow clockwise,
    // since y grows downwards on screen. atan2 gives negative values for the left half, which are
    // moved up by a full turn.
    auto angle = std::atan2 (dx, -dy);
    if (angle < 0.0)
        angle += 2.0 * pi;
    inner = d < 0.66 * c.r;
    // Adding half a sector (15 degrees) makes the sectors centre on multiples of 30 degrees. At
    // 350 degrees the sum 365 gives 12, which the final % 12 brings back to sector 0.
    sector = ((int) std::floor ((angle + pi / 12.0) / (pi / 6.0))) % 12;
    return true;
}

int CircleView::ringQuality (bool inner, int type) noexcept
{
    // The columns follow chordType, and both rows share the order: type 1 is quality 7 outside and
    // 8 inside.
    static constexpr int outerRing[5] { 0, 7, 6, 15, 14 };
    static constexpr int innerRing[5] { 1, 8, 17, 16, 18 };
    const auto t = juce::jlimit (0, 4, type);
    return inner ? innerRing[t] : outerRing[t];
}

int CircleView::parentTonic (int key, int mode) noexcept
{
    return mod12 (key - theory::modeAt (mode).parentOffset);
}

int CircleView::sectorPitch (int parent, bool inner, int sector) noexcept
{
    // Each sector clockwise is a fifth (7 semitones) higher, and the inner ring starts 9 semitones
    // above the parent tonic. With parent 0, sectors 11, 0 and 1 give 5, 0, 7 outside and 2, 9, 4
    // inside. As 7 and 12 share no factor, no pitch class repeats within a ring.
    return mod12 (parent + (inner ? 9 : 0) + 7 * sector);
}

// Finds the degree whose triad has this root and belongs on this ring. Each test asks that the
// root matches, that the triad has a perfect fifth and that its third is minor on the inner ring
// or major on the outer. With key 0 and scale 0 2 4 5 7 9 11, pitch 2 on the inner ring gives
// degree 1, as 9 - 2 is 7 and 5 - 2 is 3; pitch 11 gives -1, as its fifth is a semitone short.
int CircleView::sectorDegree (int key, int mode, bool inner, int pitchClass) noexcept
{
    const auto& s = theory::modeAt (mode).scale;
    const auto m = theory::clampMode (mode);
    auto at = [&] (int step) { return mod12 (key + s[step]) == pitchClass; };

    if (m != 6 && mod12 (key) == pitchClass && inner == ! (m == 0 || m == 4 || m == 5))
        return 0;
    if (at (1) && s[5] - s[1] == 7 && inner == (s[3] - s[1] == 3))
        return 1;
    if (at (2) && s[6] - s[2] == 7 && inner == (s[4] - s[2] == 3))
        return 2;
    if (m != 4 && at (3) && inner == (s[5] - s[3] == 3))
        return 3;
    // From here the fifth lies in the next octave, so the test is turned round: a distance of 5
    // down to the lower note equals 7 up to its octave. For degree 6 the third wraps as well,
    // hence 9 in place of 3.
    if (at (4) && s[4] - s[1] == 5 && inner == (s[6] - s[4] == 3))
        return 4;
    if (at (5) && s[5] - s[2] == 5 && inner == ! (m == 1 || m == 3 || m == 6 || m == 7))
        return 5;
    if (at (6) && s[6] - s[3] == 5 && inner == (s[6] - s[1] == 9))
        return 6;
    return -1;
}

juce::Point<double> CircleView::labelPoint (int width, int height, bool inner, int sector) noexcept
{
    // The factors are the middles of the rings: 0.51 lies between 0.36 and 0.66, 0.83 between 0.66
    // and 1.
    const auto c = circleFor (width, height);
    const auto radius = (inner ? 0.51 : 0.83) * c.r;
    const auto theta = sector * pi / 6.0;
    return { c.cx + radius * std::sin (theta), c.cy - radius * std::cos (theta) };
}

juce::Rectangle<int> CircleView::chordArea (int width, int height, bool inner, int sector) noexcept
{
    const auto p = labelPoint (width, height, inner, sector);
    return { juce::roundToInt (p.x - 35.0), juce::roundToInt (p.y - 17.0), 70, 34 };
}

std::array<juce::Rectangle<int>, 5> CircleView::buttonBounds (int width, int height) noexcept
{
    const auto column = std::min (width, 130);
    const auto x = width - column + 8;
    const auto w = std::max (column - 16, 0);
    // Each button and gap is taken out of the remaining height, so a low view shrinks the last
    // ones instead of running over. Height 100 leaves 60: the first button gets 30, the gap 6, the
    // second 24 and the other three 0.
    auto y = 20, remaining = std::max (height - 40, 0);
    std::array<juce::Rectangle<int>, 5> bounds;
    for (auto& b : bounds)
    {
        const auto h = std::min (30, remaining);
        b = { x, y, w, h };
        y += h;
        remaining -= h;
        const auto gap = std::min (6, remaining);
        y += gap;
        remaining -= gap;
    }
    return bounds;
}

void CircleView::resized()
{
    const auto bounds = buttonBounds (getWidth(), getHeight());
    for (size_t i = 0; i < typeButtons.size(); ++i)
        typeButtons[i]->setBounds (bounds[i]);
}

bool CircleView::chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area)
{
    bool inner = false;
    int sector = 0;
    if (! sectorAt (getWidth(), getHeight(), position, inner, sector))
        return false;

    const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();
    // Starts from a fresh slot so nothing of the caller's old value survives, and does so after
    // the hit test because a miss must leave the outputs alone.
    slot = theory::Slot {};
    slot.chromatic = true;
    // The slot's root counts from the key, not from the parent tonic: key 9 with parent 0 turns
    // the top outer sector into (0 - 9) mod 12 = 3.
    slot.rootSemi = mod12 (sectorPitch (parentTonic (key, mode), inner, sector) - key);
    slot.quality = ringQuality (inner, chordType);
    area = chordArea (getWidth(), getHeight(), inner, sector);
    return true;
}

void CircleView::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto width = getWidth(), height = getHeight();
    const auto c = circleFor (width, height);
    const auto key = processor.currentKeyRoot(), mode = processor.currentKeyMode();
    const auto parent = parentTonic (key, mode);

    g.setColour (p.colourAt (1));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    if (c.r <= 0.0)
        return;

    // The hovered chord names its ring by its quality, as a dragged chord would.
    bool hoverValid = false, hoverInner = false;
    int hoverRoot = 0;
    if (hoverPoint.x >= 0 && hoverPoint.y >= 0)
    {
        theory::Slot hovered;
        juce::Rectangle<int> unused;
        if (chordAt (hoverPoint, hovered, unused))
        {
            hoverValid = true;
            hoverInner = isMinorQuality (hovered.quality);
            hoverRoot = mod12 (hovered.rootSemi + key);
        }
    }

    const auto fill = p.colourAt (2);
    // The clamp keeps the lookup valid when no degree is set; the currentDegree test below then
    // keeps that stand-by result from being outlined.
    const auto& next = theory::nextDegrees (juce::jmax (currentDegree, 0));
    juce::Path suggested, sounding;
    bool hasSounding = false;

    for (const auto inner : { false, true })
    {
        const auto labelRadius = (inner ? 0.51 : 0.83) * c.r;
        // The label may take 94 % of the arc length of a sector at its radius, up to 64 px. With
        // radius 200 that is about 50 px on the inner ring and the full 64 on the outer.
        const auto boxWidth = juce::roundToInt (std::min (labelRadius * 2.0 * pi / 12.0 * 0.94, 64.0));

        for (int t = 0; t < 12; ++t)
        {
            const auto pitch = sectorPitch (parent, inner, t);
            auto chord = theory::qualityChord (pitch, ringQuality (inner, chordType));
            chord.bass = -1;
            const auto diatonic = isDiatonicSector (t);
            const auto wedge = sectorPath (c, inner, t);

            const auto hovered = hoverValid && hoverInner == inner && hoverRoot == pitch;
            g.setColour (hovered ? skin::lightened (fill, 0.8f) : fill);
            g.fillPath (wedge);
            if (diatonic)
            {
                g.setColour (chordTileAccent (chord.intervals[1], chord.intervals[2]).withAlpha ((juce::uint8) 0x59));
                g.fillPath (wedge);
            }
            g.setColour (p.colourAt (1));
            g.strokePath (wedge, juce::PathStrokeType (2.0f));

            if (diatonic)
            {
                const auto degree = sectorDegree (key, mode, inner, pitch);
                if (degree >= 0 && degree == soundingDegree)
                {
                    // The outlines are gathered here and stroked after the loop; drawn at once,
                    // the borders of wedges painted later would cover them. The sounding degree
                    // takes precedence over a suggestion.
                    sounding = wedge;
                    hasSounding = true;
                }
                else if (degree >= 0 && currentDegree >= 0 && std::find (next.begin(), next.end(), degree) != next.end())
                {
                    suggested.addPath (wedge);
                }
            }

            const auto point = labelPoint (width, height, inner, t);
            g.setColour (diatonic ? p.colourAt (5) : p.colourAt (5).withAlpha ((juce::uint8) 0xbf));
            g.setFont (makeUiFont (inner ? 11.0f : 13.0f, diatonic));
            g.drawFittedText (theory::chordSymbol (chord, key, mode),
                              juce::Rectangle<int> (juce::roundToInt (point.x - boxWidth / 2.0), juce::roundToInt (point.y - 9.0),
                                                    boxWidth, 18),
                              juce::Justification::centred, 1, 0.5f);
        }
    }

    // A fill whose strongest channel is above 153 counts as light and gets the darker of the two
    // outline colours.
    const auto brightest = std::max ({ fill.getRed(), fill.getGreen(), fill.getBlue() });
    g.setColour (juce::Colour (brightest > 0.6 * 255.0 ? 0xf2e0a000 : 0xf2f5c542));
    g.strokePath (suggested, juce::PathStrokeType (1.8f));

    if (hasSounding)
    {
        g.setColour (p.colourAt (7));
        g.strokePath (sounding, juce::PathStrokeType (2.5f));
    }

    g.setColour (p.colourAt (6));
    g.setFont (makeUiFont (11.0f, false));
    g.drawFittedText (localise ("круг\nквинт"),
                      juce::Rectangle<double> (c.cx - 0.3 * c.r, c.cy - 0.25 * c.r, 0.6 * c.r, 0.5 * c.r).toNearestInt(),
                      juce::Justification::centred, 2);
}
