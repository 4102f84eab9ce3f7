/*
 * Draws the chain as a grid of cards, each with a chord name and a fretboard diagram, and marks
 * the slot in play. paintChordCards takes the card rectangles from layoutCards, looks up the
 * shapes of each chord, picks the stored variant and hands it to paintDiagram. It also collects
 * the arrow areas while painting, so the returned hits match what is on screen. They hold only
 * until the next paint, as the layout depends on the view size and the chain.
 */
#include "ChordDiagrams.h"
#include "ChordCardLayout.h"
#include "ResultTiming.h"

#include "localisation/localisation.h"
#include "ui/shell/Shell.h"

#include <algorithm>
#include <cmath>

namespace cards
{
    namespace
    {
        juce::Colour entry (int n) { return skin::palette.colourAt (n); }
        juce::Colour entry (int n, juce::uint8 alpha) { return skin::palette.colourAt (n).withAlpha (alpha); }
    }

    void paintDiagram (juce::Graphics& g, const guitar::Shape& shape, float x, float y, float cardW,
                       juce::Colour dotColour)
    {
        // The geometry limits the string count to between 2 and 6, and the loops below use that
        // count, not the shape's own.
        const DiagramGeometry d (x, y, cardW, shape.strings);

        if (! shape.found)
        {
            g.setColour (entry (5, 0x80));
            g.setFont (makeUiFont (11.0f, false));
            g.drawText ("?", juce::Rectangle<float> (x + 10.0f, y + 26.0f, cardW - 28.0f, diagramHeight (cardW)),
                        juce::Justification::centred, false);
            return;
        }

        const int k = d.strings;
        g.setColour (entry (5, 0x8C));

        for (int s = 0; s < k; ++s)
            g.fillRect (d.gridX + (float) s * d.stringSpacing - 0.5f, d.gridTop, 1.0f, d.gridH);

        // Five fret spaces need six lines, the top one included.
        for (int f = 0; f <= 5; ++f)
            g.fillRect (d.gridX, d.gridTop + (float) f * d.fretSpacing - 0.5f, d.usedW, 1.0f);

        // From fret 1 the top edge is the nut, drawn as a thick bar. Higher up the neck the number
        // of the first fret shown stands beside the top space instead.
        if (shape.baseFret == 1)
        {
            g.setColour (entry (5));
            g.fillRect (d.gridX - 0.5f, d.gridTop - 3.0f, d.usedW + 1.0f, 3.5f);
        }
        else
        {
            g.setColour (entry (5, 0xCC));
            g.setFont (makeUiFont (11.0f, true));
            g.drawText (juce::String (shape.baseFret),
                        juce::Rectangle<float> (d.gridX - 18.0f, d.gridTop, 16.0f, d.fretSpacing),
                        juce::Justification::centred, false);
        }

        if (shape.barreFret >= 1)
        {
            g.setColour (dotColour);
            g.fillRoundedRectangle (d.barre (shape), d.dotRadius);
        }

        const float r = d.dotRadius;

        for (int s = 0; s < k; ++s)
        {
            const int v = shape.frets[s];
            const float sx = d.gridX + (float) s * d.stringSpacing;

            // Zero is an open string and a negative value one that is not played. Both get a mark
            // above the grid and no dot.
            if (v <= 0)
            {
                g.setColour (v == 0 ? entry (5) : entry (5, 0x99));
                g.setFont (makeUiFont (13.0f, true));
                g.drawText (v == 0 ? "o" : "x", juce::Rectangle<float> (sx - 7.0f, d.gridTop - 16.0f, 14.0f, 14.0f),
                            juce::Justification::centred, false);
            }
            else if (v != shape.barreFret)
            {
                // Strings stopped at the barre fret never get here, since the bar already stands
                // for them. Without a barre, barreFret is below 1 and matches no stopped string.
                const auto centre = d.dotCentre (s, v, shape.baseFret);
                g.setColour (dotColour);
                g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
            }
        }
    }

    std::vector<ShapeHit> paintChordCards (juce::Graphics& g, const notation::NotationSnapshot& snapshot,
                                           float width, float height, bool ukulele, const ShapeChoice& choice)
    {
        std::vector<ShapeHit> hits;
        const auto& chain = snapshot.chain;

        if (chain.count <= 0)
        {
            g.setColour (entry (6));
            g.setFont (makeUiFont (14.0f, false));
            g.drawText (localise ("Добавь аккорды в цепочку — здесь появятся их аппликатуры"),
                        juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::Justification::centred, true);
            return hits;
        }

        const auto grid = layoutCards (chain.count, width, height);
        const double length = result::chainLength (chain);
        const bool playing = snapshot.chainPosition >= 0.0 && length > 0.0;
        const double position = playing ? std::fmod (snapshot.chainPosition, length) : 0.0;
        // No card is marked while stopped, as -1 matches no index.
        const int current = playing ? result::currentSlot (chain, position) : -1;
        const float cardW = grid.cardW, cardH = grid.cardH;

        for (int i = 0; i < chain.count; ++i)
        {
            const auto rect = grid.card (i);
            const float x = rect.getX(), y = rect.getY();
            const auto& slot = chain.slots[(size_t) i];
            const bool isCurrent = i == current;

            g.setColour (entry (isCurrent ? 3 : 2));
            g.fillRoundedRectangle (rect, 7.0f);

            if (isCurrent)
            {
                g.setColour (entry (7));
                // The inset keeps the 1.6 pixel outline inside the card, and the lower limit keeps
                // the size from going negative in a very small view.
                g.drawRoundedRectangle (x + 0.6f, y + 0.6f, std::max (cardW - 1.2f, 0.0f),
                                        std::max (cardH - 1.2f, 0.0f), 7.0f, 1.6f);
                const double start = result::slotStart (chain, i);
                // The share of the slot already played sets the width of the bar: at position 5, a
                // slot of 2 bars that starts at 4 is half done. A slot without length shows an
                // empty bar instead of dividing by zero.
                const double fraction = slot.bars > 0.0 ? std::clamp ((position - start) / slot.bars, 0.0, 1.0) : 0.0;
                g.fillRoundedRectangle (x + 6.0f, y + cardH - 5.0f, (float) fraction * (cardW - 12.0f), 3.0f, 1.5f);
            }

            const auto title = slot.rest ? localise ("пауза") : chain.chordName (i, snapshot.key, snapshot.mode);
            g.setColour (entry (slot.rest ? 6 : (isCurrent ? 7 : 5)));
            // The title grows with the card up to 16 pixels, reached at a width of 110; a card of
            // 80 gets 13.
            g.setFont (makeUiFont (std::min (0.1f * cardW + 5.0f, 16.0f), true));
            g.drawFittedText (title, (int) std::lround (x + 4.0f), (int) std::lround (y),
                              (int) std::lround (std::max (cardW - 8.0f, 0.0f)), 26, juce::Justification::centred, 1,
                              0.7f);

            // Rests have no shape to show. The height limit is met at a card width of about 45.4,
            // and narrower cards keep just their title and add no hit.
            if (slot.rest || diagramHeight (cardW) < 30.0f)
                continue;

            const auto chord = chain.chordAt (i, snapshot.key, snapshot.mode);
            const auto list = ukulele ? guitar::ukuleleVariants (chord) : guitar::variants (chord);
            const auto key = shapeChoiceKey (chord, ukulele);
            const int count = (int) list.size();
            // The choice function may be empty, and calling an empty std::function throws, so it
            // is tested first. The stored index may come from a longer list, hence the clamping.
            const int index = count == 0 ? 0 : shownVariant (choice ? choice (key) : 0, count);
            // With no variants listed, a single shape is looked up instead; if that is not found
            // either, paintDiagram shows a question mark.
            const auto shape = count == 0 ? (ukulele ? guitar::ukuleleShape (chord) : guitar::find (chord))
                                          : list[(size_t) index];

            paintDiagram (g, shape, x, y, cardW, entry (isCurrent ? 7 : 8));

            // A single shape leaves nothing to step through, so it gets neither counter nor
            // arrows.
            if (count >= 2)
            {
                const float vy = y + cardH - 24.0f;
                g.setColour (entry (6));
                g.setFont (makeUiFont (12.0f, true));
                g.drawText (variantCounter (index, count), juce::Rectangle<float> (x + 6.0f, vy, cardW - 12.0f, 18.0f),
                            juce::Justification::centred, false);

                const juce::Rectangle<float> prev (x + 6.0f, vy, 26.0f, 18.0f);
                // In cards narrower than 72 pixels the two areas, once grown by arrowHit, overlap,
                // and a click there counts as next.
                const juce::Rectangle<float> next (x + cardW - 32.0f, vy, 26.0f, 18.0f);
                g.setColour (entry (5, 0xCC));
                g.setFont (makeUiFont (18.0f, true));
                // These arrows are not ASCII, so the bytes must be decoded as UTF-8 explicitly.
                g.drawText (juce::String::fromUTF8 ("‹"), prev, juce::Justification::centred, false);
                g.drawText (juce::String::fromUTF8 ("›"), next, juce::Justification::centred, false);
                // The key and count travel with the areas, so that a click can be turned into a
                // new stored index without looking up the chord again.
                hits.push_back ({ prev, next, key, count });
            }
        }

        return hits;
    }
}
