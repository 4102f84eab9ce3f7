/*
 * Turns a snapshot of the engine into an engraved score, on screen or as a picture. update stores
 * the snapshot, fetches the notes again when they are due and says whether to repaint; painting
 * then runs drawScore, which rebuilds the layout only when its key changes and fills a Drawing for
 * the canvas. The wheel and the following of playback share firstLine, and drawScore glides
 * scrollY towards the target it derives from that line. wheelStep and renderImage rely on the
 * contentHeight left by the last drawing, so a drawing has to come first.
 */
#include "ScoreView.h"

#include "FretboardStrip.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <algorithm>
#include <cmath>

namespace notation
{
    ScoreView::ScoreView() = default;
    ScoreView::~ScoreView() = default;

    int ScoreView::lineCount() const noexcept
    {
        return score != nullptr ? (int) score->layout.lines.size() : 0;
    }

    const ScoreLayoutResult* ScoreView::currentLayout() const noexcept
    {
        return score != nullptr ? &score->layout : nullptr;
    }

    float ScoreView::stripHeight() const noexcept
    {
        return (! exportMode && current.scoreMode >= 1) ? 70.0f : 0.0f;
    }

    bool ScoreView::refreshNotes (std::uint32_t nowMs)
    {
        // Zero means stale, so a real time of 0 is stored as 1. Stamping before the renderer is
        // checked keeps a snapshot without one from being treated as due on every call.
        lastRefreshMs = std::max<std::uint32_t> (nowMs, 1);

        if (current.renderNotes == nullptr)
            return false;

        std::vector<ShownNote> fresh;
        current.renderNotes (fresh);
        const auto signature = noteSignature (fresh);

        // The count backs up the hash. Unchanged notes keep the old list and signature, and so do
        // not cause a new layout.
        if (signature == notesSignature && fresh.size() == notes.size())
            return false;

        notes = std::move (fresh);
        notesSignature = signature;
        return true;
    }

    bool ScoreView::update (const Snapshot& snapshot)
    {
        current = snapshot;
        const auto now = snapshot.nowMs;
        auto notesChanged = false;

        // Unsigned subtraction stays right when the millisecond counter wraps. After a refresh at
        // 1000, 1300 is too early and 1301 is due.
        if (lastRefreshMs == 0 || now - lastRefreshMs >= 301)
            notesChanged = refreshNotes (now);

        const auto signature = soundingSignature (snapshot);
        // Once more than 400 ms have passed since the last repaint, another is asked for even if
        // nothing moved. A scroll more than 0.5 from its target also counts as movement, because
        // the glide advances only inside drawScore.
        const auto quiet = ! notesChanged && snapshot.chainPosition == lastPosition && signature == lastSignature
                           && now - lastRepaintMs <= 400 && std::abs (scrollTarget - scrollY) <= 0.5f;

        if (quiet)
            return false;

        lastPosition = snapshot.chainPosition;
        lastSignature = signature;
        lastRepaintMs = now;
        return true;
    }

    bool ScoreView::wheelStep (float deltaY, std::uint32_t nowMs)
    {
        // When the whole score fits, with a tolerance of 1 px, the wheel is left to the caller to
        // pass on.
        if ((float) getHeight() - stripHeight() + 1.0f >= contentHeight)
            return false;

        wheelAccumulator += deltaY;

        // Small trackpad deltas add up until they reach 0.1: two of 0.04 only collect, and the
        // third makes 0.12 and moves one line. The rest is dropped, and one large delta still
        // moves a single line.
        if (std::abs (wheelAccumulator) < 0.1f)
            return true;

        firstLine += wheelAccumulator < 0.0f ? 1 : -1;
        firstLine = juce::jlimit (0, std::max (0, lineCount() - 1), firstLine);
        wheelAccumulator = 0.0f;
        // Holds off the following of playback in drawScore for 4 seconds.
        lastWheelMs = nowMs;
        repaint();
        return true;
    }

    void ScoreView::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
    {
        if (! wheelStep (wheel.deltaY, juce::Time::getMillisecondCounter()))
            juce::Component::mouseWheelMove (event, wheel);
    }

    void ScoreView::visibilityChanged()
    {
        // Makes the next paint or update fetch the notes anew, since they may have aged while the
        // view was hidden.
        if (isVisible())
            lastRefreshMs = 0;
    }

    void ScoreView::paint (juce::Graphics& g)
    {
        GraphicsCanvas canvas (g);
        paintScore (canvas, juce::Time::getMillisecondCounter());
    }

    void ScoreView::paintScore (Canvas& canvas, std::uint32_t nowMs)
    {
        Drawing out;
        drawScore (out, nowMs);
        paintDrawing (canvas, out);
    }

    void ScoreView::drawScore (Drawing& out, std::uint32_t nowMs)
    {
        const auto width = (float) getWidth();
        const auto height = (float) getHeight();

        // The paper card: a rounded rectangle drawn as a path, so the recording canvas sees it too.
        {
            const auto r = std::min ({ 7.0f, width / 2.0f, height / 2.0f });
            out.path ({ { PathStep::move, r, 0.0f }, { PathStep::line, width - r, 0.0f },
                        { PathStep::quad, width, r, width, 0.0f }, { PathStep::line, width, height - r },
                        { PathStep::quad, width - r, height, width, height }, { PathStep::line, r, height },
                        { PathStep::quad, 0.0f, height - r, 0.0f, height }, { PathStep::line, 0.0f, r },
                        { PathStep::quad, r, 0.0f, 0.0f, 0.0f }, { PathStep::close } },
                      paperColour);
        }

        // A paint may come before update has fetched notes, for instance right after the view is
        // shown.
        if (lastRefreshMs == 0)
            refreshNotes (nowMs);

        const auto& chain = current.chain;
        const auto bars = chainBars (chain);

        if (chain.count <= 0 || bars <= 0.0)
        {
            contentHeight = 0.0f;
            // Dropping the score forces a new layout once chords return, even when layoutKey still
            // matches.
            score.reset();
            TextMark hint;
            hint.utf8 = localise ("Добавь аккорды в цепочку — здесь появятся их ноты").toStdString();
            hint.colour = greyColour;
            hint.fontHeight = 14.0f;
            hint.width = width;
            hint.height = height;
            hint.centred = true;
            out.marks.push_back (hint);
            return;
        }

        const auto meter = scoreMeter (current.timeSig, current.hostNumerator, current.hostDenominator);
        const auto ticks = scoreTicks (meter, bars);
        const auto& glyphs = musicFontMetrics();
        const auto guitarMode = current.scoreMode >= 1;
        const auto s = exportMode ? 10.0f : guitarMode ? 8.0f : 9.0f;
        const auto noteheadWidth = glyphs.box (glyphs::noteheadBlack).right * s;
        const auto strip = stripHeight();
        const auto visibleHeight = height - strip;

        LayoutSignatureInput sig;
        sig.exportMode = exportMode;
        sig.scoreMode = std::clamp (current.scoreMode, 0, 2);
        sig.modeParameter = current.mode;
        sig.keyParameter = current.key;
        sig.noteSignature = notesSignature ^ (std::uint64_t) chain.count * 0x9E3779B97F4A7C15ull;
        // Only the width counts: a new height changes the scrolling but not where the lines break.
        sig.width = getWidth();
        sig.ticksPerBar = ticks.ticksPerBar;
        sig.totalTicks = ticks.totalTicks;
        if (guitarMode)
        {
            const auto shapes = slotShapes (chain, current.key, current.mode, ticks.ticksPerBar, current.guitarShape);
            // The arrangement has its own key, so a resize lays the score out again without
            // working out the tablature afresh. A tabKey of 0 always forces the work.
            const auto candidate = guitarArrangementKey (notesSignature, ticks, shapes, current.scoreMode);

            if (candidate != tabKey || tabKey == 0)
            {
                const auto list = partNotes (notes, ticks);
                tabNotes = current.scoreMode == 1 ? tablatureNotes (list) : fingerstyleNotes (list, shapes, ticks);
                tabKey = candidate;
            }

            sig.tabKey = tabKey;
        }

        auto key = layoutSignature (sig);

        // The chain's chords and lengths feed the labels and spans even when the notes stay the same.
        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            const auto name = chain.chordName (i, current.key, current.mode);
            // Multiplying after each XOR makes the order count, so that swapping two chords
            // changes the key.
            key = (key ^ (std::uint64_t) name.hashCode64()) * 1099511628211ull;
            // Lengths enter in thousandths of a bar: 0.5 becomes 500, and a rest flips the low
            // three bits to give 499, so a chord and a rest of equal length differ.
            key = (key ^ (std::uint64_t) std::llround (slot.bars * 1000.0) ^ (slot.rest ? 7u : 0u)) * 1099511628211ull;
        }

        if (score == nullptr || key != layoutKey)
        {
            PianoScoreSetup setup;
            setup.chain = &current.chain;
            setup.key = current.key;
            setup.mode = current.mode;
            setup.meter = meter;
            setup.width = width;
            setup.exportMode = exportMode;
            setup.glyphs = &glyphs;

            RhythmGrid grid;
            grid.ticksPerBar = ticks.ticksPerBar;
            grid.beatTicks = ticks.beatTicks;
            grid.compound = meter.compound;
            grid.totalTicks = ticks.totalTicks;

            if (guitarMode)
            {
                // The layout input and the frame hold pointers into this object, so it must stay
                // at its heap address and not be copied elsewhere. The voices and the spelling
                // have to be filled before layoutScore reads them.
                score = std::make_unique<PianoScore>();
                score->ticks = ticks;
                score->key = keySignature (current.key, current.mode);
                score->spell.spans = chordSpans (current.chain, current.key, current.mode, ticks.ticksPerBar);
                score->spell.key = score->key.alterations;
                score->spell.preferFlats = score->key.preferFlats;
                score->voices = guitarVoices (tabNotes, current.scoreMode, grid, s);

                auto& in = score->layoutInput;
                in.voices = &score->voices;
                in.ticks = ticks;
                in.s = s;
                in.header = scoreHeader (s, false, score->key, meter, glyphs);
                in.rightEdge = width - 14.0f;
                in.piano = false;
                in.exportMode = exportMode;
                in.spell = &score->spell;
                in.glyphs = &glyphs;
                score->layout = layoutScore (in);
                score->frame.layout = &score->layoutInput;
                score->frame.key = score->key;
                score->frame.meter = meter;
            }
            else
            {
                score = buildPianoScore (setup, collectPartNotes (notes, 0, grid), collectPartNotes (notes, 1, grid));
            }

            layoutKey = key;
            // Tells the scrolling below to jump, since a glide from a position in the old layout
            // would mean nothing.
            layoutFresh = true;
            ++builds;
        }

        contentHeight = score->layout.contentHeight;
        const auto& lines = score->layout.lines;
        const auto play = playPosition (current.chainPosition, current.chain, ticks.ticksPerBar, exportMode);

        // What sounds is marked on the written notes without laying the score out again.
        for (auto& voice : score->voices)
            for (auto& item : voice.items)
                item.playing = play.playing && ! item.pitches.empty()
                               && play.playTick >= item.start && play.playTick < item.start + item.ticks;

        // Scrolling: whole lines, following playback unless the wheel moved within the last 4 seconds.
        auto offset = 0.0f;
        auto row = 0;
        auto last = (int) lines.size() - 1;
        auto gliding = false;

        if (! exportMode)
        {
            if (contentHeight <= visibleHeight || lines.empty())
            {
                scrollY = scrollTarget = 0.0f;
                // A negative offset pushes the lines down to centre them: 200 of content in 300 of
                // height gives -50, so each line moves down by 50.
                offset = -(visibleHeight - contentHeight) / 2.0f;
            }
            else
            {
                row = juce::jlimit (0, (int) lines.size() - 1, firstLine);

                if (play.playing && nowMs - lastWheelMs > 4000)
                {
                    for (int i = 0; i < (int) lines.size(); ++i)
                    {
                        const auto from = std::min (ticks.totalTicks, lines[(size_t) i].firstBar * ticks.ticksPerBar);
                        const auto to = std::min (ticks.totalTicks, lines[(size_t) i].endBar * ticks.ticksPerBar);

                        if (play.playTick >= from && play.playTick < to)
                            row = i;
                    }
                }

                // Written back so that the wheel continues from the line playback has reached.
                firstLine = row;
                last = row;
                const auto top = lines[(size_t) row].y;

                // Takes in further lines while they fit whole. The first one is kept even if it is
                // taller than the view.
                while (last + 1 < (int) lines.size()
                       && lines[(size_t) last + 1].y + lines[(size_t) last + 1].height - top <= visibleHeight)
                    ++last;

                const auto bottom = lines[(size_t) last].y + lines[(size_t) last].height;
                // Centres the group: lines from 300 to 500 in a view of 250 leave 50 spare, so the
                // target is 275.
                scrollTarget = top - std::max (0.0f, (visibleHeight - (bottom - top)) / 2.0f);
                // Each drawing closes 45% of the gap, so 100 shrinks to 55 and then to about 30.
                // Below 0.6 it snaps to the target, which lets update, with its limit of 0.5, go
                // quiet.
                scrollY += 0.45f * (scrollTarget - scrollY);

                if (std::abs (scrollTarget - scrollY) < 0.6f || layoutFresh)
                    scrollY = scrollTarget;

                gliding = std::abs (scrollTarget - scrollY) >= 0.6f;
                offset = scrollY;
            }

            layoutFresh = false;
        }

        ScoreMarksInput marks;
        marks.chain = &current.chain;
        marks.key = current.key;
        marks.mode = current.mode;
        marks.play = play;
        marks.noteheadWidth = noteheadWidth;
        marks.swing = current.swing;

        if (guitarMode)
            marks.beforeMarker = [this, &play] (Drawing& d, const ScoreLine& line, float lineTop)
            {
                drawTabNumbers (d, tabNotes, score->layoutInput, line, lineTop, play);
            };

        for (int i = 0; i < (int) lines.size(); ++i)
        {
            const auto& line = lines[(size_t) i];
            const auto lineTop = line.y - offset;

            if (lineTop > visibleHeight || lineTop + line.height < 0.0f)
                continue;

            // At rest only the chosen lines are drawn, so none shows cut off at the edge; during a
            // glide the neighbours show too and slide in rather than pop up.
            if (! (gliding || exportMode || (i >= row && i <= last)))
                continue;

            drawScoreLineWithMarks (out, score->frame, marks, line, lineTop);
        }

        if (! exportMode && contentHeight > visibleHeight + 1.0f)
        {
            // The thumb has the view's share of the content: 300 of 900 gives 100. Halfway down,
            // at scrollY 300, its top is 0.5 * 200 + 3 = 103.
            const auto thumb = std::max (visibleHeight * visibleHeight / contentHeight, 24.0f);
            const auto fraction = juce::jlimit (0.0f, 1.0f, scrollY / (contentHeight - visibleHeight));
            out.rect (width - 6.0f, fraction * (visibleHeight - thumb) + 3.0f, 3.0f, thumb - 6.0f,
                      (greyColour & 0x00FFFFFFu) | 0x59000000u);
        }

        if (guitarMode && ! exportMode)
        {
            FretboardStripInput strip;
            strip.notes = &tabNotes;
            strip.leftMargin = score->layoutInput.header.leftMargin;
            strip.rightEdge = width - 14.0f;
            strip.top = visibleHeight;
            strip.play = play;

            // With no slot in play, the first one that is not a rest is shown. In a chain of rests
            // the index stays negative and the strip keeps its default slot range.
            auto shown = play.slotInPlay;

            for (int i = 0; shown < 0 && i < chain.count; ++i)
                if (! chain.slots[(size_t) i].rest)
                    shown = i;

            if (shown >= 0 && shown < chain.count)
            {
                double before = 0.0;

                for (int i = 0; i < shown; ++i)
                    before += chain.slots[(size_t) i].bars;

                strip.slotStart = (int) std::lround (ticks.ticksPerBar * before);
                strip.slotEnd = (int) std::lround (ticks.ticksPerBar * (before + chain.slots[(size_t) shown].bars));
            }

            drawFretboardStrip (out, strip);
        }
    }

    //==============================================================================
    juce::Image ScoreView::renderImage (ChordPlayerProcessor& processor)
    {
        auto snapshot = takeScoreSnapshot (processor);
        snapshot.chainPosition = -1.0;
        return renderImage (snapshot, processor.currentStyle().name);
    }

    juce::Image ScoreView::renderImage (const Snapshot& snapshot, const juce::String& styleName)
    {
        ScoreView view;
        // Export mode has to be set before the first painting, because the staff size, the strip
        // and the scrolling all depend on it.
        view.exportMode = true;
        view.current = snapshot;
        view.current.chainPosition = -1.0;
        view.setBounds (0, 0, 1400, 200);

        {
            // This painting onto a single pixel is done for its side effect: drawScore leaves the
            // real contentHeight, from which the picture's height follows.
            juce::Image probe (juce::Image::RGB, 1, 1, true, juce::SoftwareImageType());
            juce::Graphics g (probe);
            view.paintEntireComponent (g, false);
        }

        const auto height = std::max ((int) std::ceil (view.contentHeight) + 8, 120);
        view.setBounds (0, 0, 1400, height);

        // Three pixels per unit, with 44 units of heading: a height of 508 gives (508 + 44) * 3 =
        // 1656 rows.
        juce::Image image (juce::Image::RGB, 4200, (int) std::lround ((height + 44) * 3.0), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (3.0f));
        g.fillAll (juce::Colour (paperColour));

        const auto& chain = snapshot.chain;
        juce::StringArray labels;

        for (int i = 0; i < chain.count; ++i)
            labels.add (chain.slots[(size_t) i].rest ? localise ("пауза") : chain.chordName (i, snapshot.key, snapshot.mode));

        const juce::Rectangle<int> box (16, 10, 1368, 24);
        g.setColour (juce::Colour (inkColour));
        g.setFont (makeUiFont (18.0f, true));
        g.drawText (labels.joinIntoString (" - "), box, juce::Justification::centredLeft, true);

        const auto signature = keySignature (snapshot.key, snapshot.mode);
        static const char* const flatNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
        static const char* const sharpNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // Wraps negative keys too: -1 becomes 11.
        const auto pc = ((snapshot.key % 12) + 12) % 12;
        const auto parent = signature.parentTonic;
        // The spelling follows the parent tonic, not the key's own: key 3 reads Eb with parent 10
        // but D# with parent 11.
        const auto flatParent = parent == 1 || parent == 3 || parent == 5 || parent == 8 || parent == 10;
        const auto modes = theory::modeNames();
        const auto modeName = snapshot.mode >= 0 && snapshot.mode < modes.size() ? localise (modes[snapshot.mode].toRawUTF8()) : juce::String();
        const auto right = juce::String (flatParent ? flatNames[pc] : sharpNames[pc]) + " " + modeName
                           + juce::String::fromUTF8 ("  \xc2\xb7  ") + styleName + juce::String::fromUTF8 ("  \xc2\xb7  Quorvelle");
        g.setColour (juce::Colour (0xFF6D6F78));
        g.setFont (makeUiFont (12.0f, false));
        g.drawText (right, box, juce::Justification::centredRight, true);

        // Moves below the heading. The width is unchanged and the height is not part of the layout
        // key, so this painting reuses the notes and the layout of the probe.
        g.setOrigin (0, 44);
        view.paintEntireComponent (g, false);
        return image;
    }
}
