/*
 * Turns a progression's chords and display notes into a guitar arrangement, then into staff voices
 * and tab numbers. slotShapes and partNotes bring both inputs onto one tick scale, tablatureNotes
 * or fingerstyleNotes builds the arrangement from them, and guitarVoices and drawTabNumbers turn
 * that into notation. A string and fret of -1 mean that the place on the neck is still open, and
 * such notes go through guitartab::arrange before they are returned. No state is kept between
 * calls, so the same input gives the same arrangement.
 */
#include "GuitarScore.h"

#include "ChordCardLayout.h"

#include <algorithm>
#include <cmath>

namespace notation
{
    namespace
    {
        constexpr std::uint64_t prime = 1099511628211ull;

        // Xor before multiply makes the result depend on the order of the values, so the same
        // frets on other strings give another key.
        std::uint64_t absorb (std::uint64_t h, std::int64_t value) noexcept
        {
            return (h ^ (std::uint64_t) value) * prime;
        }

        // Moves by whole octaves, so the pitch class survives. The range must span at least 12
        // semitones, or the second loop could push a note back below low. With 40..54, pitch 38
        // becomes 50.
        int foldInto (int pitch, int low, int high) noexcept
        {
            while (pitch < low)
                pitch += 12;

            while (pitch > high)
                pitch -= 12;

            return pitch;
        }

        guitartab::TabNote tabNote (int start, int end, int pitch, int part, int string, int fret, int mark)
        {
            guitartab::TabNote n;
            n.start = start;
            n.end = end;
            n.pitch = pitch;
            n.part = part;
            n.string = string;
            n.fret = fret;
            n.mark = mark;
            return n;
        }
    }

    std::vector<SlotShape> slotShapes (const theory::Progression& chain, int key, int mode, int ticksPerBar,
                                       const ShapeChoice& choice)
    {
        std::vector<SlotShape> shapes;
        double before = 0.0;

        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            SlotShape s;
            // Both ends are rounded from the running sum of bars, not from each slot's own length,
            // so neighbouring slots meet without gaps and rounding errors don't add up. At 144
            // ticks, slots of 0.3 bars end at 43, 86 and 130.
            s.startTick = (int) std::lround (ticksPerBar * before);
            before += slot.bars;
            s.endTick = (int) std::lround (ticksPerBar * before);
            s.chord = chain.chordAt (i, key, mode);
            s.rest = slot.rest;

            const auto variants = guitar::variants (s.chord);

            if (! variants.empty())
            {
                // An empty callback counts as variant 0, and the clamp keeps an index beyond the
                // chord's variants from reading past the vector.
                auto index = choice != nullptr ? choice (cards::shapeChoiceKey (s.chord, false)) : 0;
                index = juce::jlimit (0, (int) variants.size() - 1, index);
                s.shape = variants[(size_t) index];
            }
            else
            {
                s.shape = guitar::find (s.chord);
            }

            shapes.push_back (s);
        }

        return shapes;
    }

    std::vector<PartNote> partNotes (const std::vector<ShownNote>& notes, const ScoreTicks& ticks)
    {
        std::vector<PartNote> out;

        for (const auto& n : notes)
        {
            PartNote p;
            p.start = (int) std::lround (ticks.ticksPerBar * n.start);

            if (p.start >= ticks.totalTicks)
                continue;

            p.end = std::min ((int) std::lround (ticks.ticksPerBar * n.end), ticks.totalTicks);

            // A note that rounds to no length keeps one tick. Its start lies before totalTicks, so
            // the extra tick still fits.
            if (p.end <= p.start)
                p.end = p.start + 1;

            p.pitch = n.pitch;
            // The melody flag wins over the part number, so a melody note is never taken for bass
            // or chord.
            p.part = n.melody != 0 ? 2 : n.part != 0 ? 1 : 0;
            out.push_back (p);
        }

        return out;
    }

    std::uint64_t guitarArrangementKey (std::uint64_t noteSignature, const ScoreTicks& ticks,
                                        const std::vector<SlotShape>& shapes, int scoreMode) noexcept
    {
        // The arithmetic is unsigned and may wrap around, which is harmless in a hash.
        auto h = 31 * noteSignature + 7919 * (std::uint64_t) ticks.ticksPerBar + 104729 * (std::uint64_t) ticks.totalTicks;

        for (const auto& s : shapes)
        {
            for (const auto fret : s.shape.frets)
                h = absorb (h, fret + 2);

            h = absorb (h, 3 * s.startTick + 5 * s.endTick + (s.rest ? 1 : 0));
        }

        // Modes above 2 share the key of mode 2, just as guitarVoices treats them alike.
        return 31 * h + (std::uint64_t) std::clamp (scoreMode, 0, 2);
    }

    // Shifts all chord notes by one common octave amount first, which keeps the voicing together,
    // and folds only the outliers one by one. Melody notes are left out.
    std::vector<guitartab::TabNote> tablatureNotes (const std::vector<PartNote>& notes)
    {
        std::vector<int> chordPitches;

        for (const auto& n : notes)
            if (n.part == 0)
                chordPitches.push_back (n.pitch);

        auto shift = 0;

        if (! chordPitches.empty())
        {
            std::sort (chordPitches.begin(), chordPitches.end());
            const auto median = chordPitches[chordPitches.size() / 2];
            // The median decides, so a few extreme notes don't drag the shift along. A median of
            // 76 gives -17 / 12, rounded to -1, and so a shift of -12.
            shift = 12 * (int) std::lround ((59.0 - median) / 12.0);
        }

        std::vector<guitartab::TabNote> out;

        for (const auto& n : notes)
        {
            if (n.part == 0)
                out.push_back (tabNote (n.start, n.end, foldInto (n.pitch + shift, 47, 69), 0, -1, -1, 0));
            else if (n.part == 1)
                out.push_back (tabNote (n.start, n.end, foldInto (n.pitch, 40, 54), 1, -1, -1, 0));
        }

        guitartab::arrange (out);
        return out;
    }

    // Tries seven octave shifts and rates each by where the notes land: 10 points within 55..72, 3
    // in the margin out to 52..76. The distance from 0 costs a point per octave, so the smaller
    // move wins when the notes fit equally well. A single note at 84 scores 9 for -1 and 8 for -2,
    // so -1 is chosen. An empty melody gives 0.
    int melodyOctave (const std::vector<PartNote>& melody)
    {
        auto best = 0;
        auto bestScore = -1000000;

        for (int k = -3; k <= 3; ++k)
        {
            auto score = -std::abs (k);

            for (const auto& n : melody)
            {
                const auto p = n.pitch + 12 * k;
                score += (p >= 55 && p <= 72) ? 10 : (p >= 52 && p <= 76) ? 3 : 0;
            }

            // On equal scores the lower octave stays, because k rises and only a better score
            // replaces it.
            if (score > bestScore)
            {
                bestScore = score;
                best = k;
            }
        }

        return best;
    }

    // Lays down the melody first, then walks each slot in steps of 12 ticks, with bass on the
    // beats and single treble strings between them. Without a melody the notes keep the string and
    // fret of the chosen shape. With one, the accompaniment gives way to it and the arranger finds
    // new places for all notes.
    std::vector<guitartab::TabNote> fingerstyleNotes (const std::vector<PartNote>& notes, const std::vector<SlotShape>& shapes,
                                                      const ScoreTicks& ticks)
    {
        std::vector<PartNote> melody;

        for (const auto& n : notes)
            if (n.part == 2)
                melody.push_back (n);

        // The melody is reduced to a single line: each note ends where the next begins. Of notes
        // with the same start, all but the last shrink to nothing and are erased, so melodyAt can
        // find at most one note per tick.
        std::stable_sort (melody.begin(), melody.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });

        for (size_t i = 0; i + 1 < melody.size(); ++i)
            melody[i].end = std::min (melody[i].end, melody[i + 1].start);

        melody.erase (std::remove_if (melody.begin(), melody.end(), [] (const auto& n) { return n.end <= n.start; }), melody.end());

        std::vector<guitartab::TabNote> out;
        const auto k = melodyOctave (melody);

        // One shift for the whole melody keeps its contour; only notes still outside 52..76 are
        // folded separately.
        for (const auto& n : melody)
            out.push_back (tabNote (n.start, n.end, foldInto (n.pitch + 12 * k, 52, 76), 2, -1, -1, 1));

        const auto hasMelody = ! melody.empty();
        // The lower bounds of 1 keep the divisions and remainders below from dividing by zero.
        const auto tpb = std::max (1, ticks.ticksPerBar);
        const auto beatTicks = std::max (1, ticks.beatTicks);
        const auto beatsPerBar = std::max (1, tpb / beatTicks);
        const auto compound = beatTicks == 36;

        const auto melodyAt = [&melody] (int tick) -> const PartNote*
        {
            for (const auto& n : melody)
                if (n.start <= tick && tick < n.end)
                    return &n;

            return nullptr;
        };

        const auto melodyStartsAt = [&melody] (int tick)
        {
            return std::any_of (melody.begin(), melody.end(), [tick] (const auto& n) { return n.start == tick; });
        };

        for (const auto& slot : shapes)
        {
            // Such a slot gets no accompaniment, but the melody is already in the output and goes
            // on over it.
            if (slot.rest || slot.chord.count <= 0 || ! slot.shape.found)
                continue;

            struct Sounding { int string, fret, pitch; };
            std::vector<Sounding> sounding;

            for (int string = 0; string < 6; ++string)
                if (slot.shape.frets[string] >= 0)
                    sounding.push_back ({ string, slot.shape.frets[string], guitar::guitarTuning[string] + slot.shape.frets[string] });

            // The pattern needs a bass string and at least two others, which also makes n below 2
            // or 3.
            if (sounding.size() < 3)
                continue;

            const auto& rootString = sounding.front();
            // The chord's third interval is used, so an altered fifth is followed; chords of fewer
            // than three notes fall back to 7 semitones.
            const auto fifth = slot.chord.count >= 3 ? slot.chord.intervals[2] : 7;
            const auto fifthClass = (slot.chord.root + fifth) % 12;
            const auto rootClass = slot.chord.root % 12;
            const auto lowestClass = rootString.pitch % 12;

            // The second bass note is looked for on strings 0 to 2 above the lowest: first the
            // fifth, then the root if the lowest string holds neither, and otherwise the next
            // sounding string. An open G chord (3 2 0 0 0 3) in standard tuning alternates G with
            // the open D string.
            const Sounding* alternate = nullptr;

            const auto firstOfClass = [&] (int pitchClass) -> const Sounding*
            {
                for (size_t i = 1; i < sounding.size(); ++i)
                    if (sounding[i].string <= 2 && sounding[i].pitch % 12 == pitchClass)
                        return &sounding[i];

                return nullptr;
            };

            if (lowestClass != fifthClass)
                alternate = firstOfClass (fifthClass);

            if (alternate == nullptr && lowestClass != rootClass)
                alternate = firstOfClass (rootClass);

            if (alternate == nullptr)
                alternate = &sounding[1];

            const auto n = (int) std::min<size_t> (sounding.size() - 1, 3);
            std::vector<Sounding> trebles (sounding.end() - n, sounding.end());
            const auto& top = trebles.back();
            // The index is held at 0, so with only two trebles a pick meant for the third one
            // plays the lower of the two.
            const auto treble = [&trebles, n] (int index) -> const Sounding& { return trebles[(size_t) std::max (0, index)]; };

            const auto end = std::min (slot.endTick, ticks.totalTicks);
            auto picks = 0;

            for (auto tick = slot.startTick; tick < end; tick += 12)
            {
                const auto inBar = tick % tpb;
                const auto inBeat = inBar % beatTicks;
                const auto beat = inBar / beatTicks;

                // The first tick of a slot takes the bass branch even off the beat, so every chord
                // change starts on its lowest string.
                if (inBeat != 0 && tick != slot.startTick)
                {
                    const auto duration = std::min (12, end - tick);
                    int v = 0;

                    if (compound)
                    {
                        // A beat of 36 ticks has two picks. Counted from the top string as 0, even
                        // beats play 2 then 1 and odd beats 0 then 1.
                        const auto eighth = (tick % 36) / 12;
                        v = (beat % 2 == 0) ? (eighth == 1 ? 2 : 1) : (eighth == 1 ? 0 : 1);
                    }
                    else
                    {
                        static constexpr int pattern[] = { 1, 0, 2, 0 };
                        v = pattern[picks % 4];
                    }

                    // Counted even when the melody suppresses the pick, so the pattern keeps its
                    // place within the slot.
                    ++picks;
                    const auto& string = v == 0 ? top : treble (n - 1 - v);

                    if (! hasMelody)
                    {
                        out.push_back (tabNote (tick, tick + duration, string.pitch, 0, string.string, string.fret, 1));
                    }
                    else if (! melodyStartsAt (tick))
                    {
                        if (const auto* m = melodyAt (tick))
                        {
                            const Sounding* below = nullptr;

                            // Under a held melody note the pattern string is replaced by the first
                            // treble, from the top down, at least 3 semitones below it. For a
                            // melody of 64 over trebles 64, 60 and 55 that is 60. If none is low
                            // enough, the pick stays silent.
                            for (const auto* candidate : { &top, &treble (n - 2), n == 3 ? &treble (n - 3) : nullptr })
                                if (candidate != nullptr && below == nullptr && candidate->pitch < m->pitch - 2)
                                    below = candidate;

                            if (below != nullptr)
                                out.push_back (tabNote (tick, tick + duration, below->pitch, 0, -1, -1, 0));
                        }
                        else
                        {
                            out.push_back (tabNote (tick, tick + duration, string.pitch, 0, -1, -1, 0));
                        }
                    }
                }
                else
                {
                    const auto duration = std::min (end - tick, beatTicks - inBeat);
                    // The lowest string plays at the slot start, on the first beat and at the
                    // middle of the bar. Four beats give root, alternate, root, alternate; three
                    // have no middle beat, so beats two and three both alternate.
                    const auto& bass = (tick == slot.startTick || beat == 0 || 2 * beat == beatsPerBar) ? rootString : *alternate;

                    if (! hasMelody)
                    {
                        out.push_back (tabNote (tick, tick + duration, bass.pitch, 1, bass.string, bass.fret, 0));

                        if (tick == slot.startTick)
                            out.push_back (tabNote (tick, std::min (end, tick + 12), top.pitch, 0, top.string, top.fret, 1));
                    }
                    else
                    {
                        const auto* m = melodyAt (tick);

                        // Bass within 2 semitones of the melody, or above it, is left out.
                        if (m == nullptr || bass.pitch < m->pitch - 2)
                            out.push_back (tabNote (tick, tick + duration, bass.pitch, 1, -1, -1, 0));
                    }
                }
            }
        }

        // Without a melody each note already has its string and fret, so sorting is enough and the
        // arranger must not be asked.
        if (! hasMelody)
        {
            std::stable_sort (out.begin(), out.end(), [] (const auto& a, const auto& b)
                              { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
        }
        else
        {
            guitartab::arrange (out);

            // Only the melody carries mark 1 from here on, which sends it alone to the upper voice
            // in guitarVoices.
            for (auto& note : out)
                note.mark = note.part == 2 ? 1 : 0;
        }

        return out;
    }

    std::vector<StaffVoice> guitarVoices (const std::vector<guitartab::TabNote>& notes, int scoreMode,
                                          const RhythmGrid& grid, float s)
    {
        std::vector<TickNote> upper, lower;

        for (const auto& n : notes)
        {
            // Only the low byte of the mark decides the voice. Below mode 2 every note lands in
            // upper.
            const TickNote t { n.start, n.end, n.pitch + 12 };
            ((scoreMode >= 2 && (n.mark & 0xFF) != 1) ? lower : upper).push_back (t);
        }

        std::vector<StaffVoice> voices;

        if (scoreMode < 2)
        {
            StaffVoice voice;
            voice.items = notateRhythm (groupChords (upper, grid), grid);
            voices.push_back (std::move (voice));
            return voices;
        }

        StaffVoice up;
        up.items = notateRhythm (groupChords (upper, grid), grid);
        up.voice = 1;
        // The opposite offsets draw the two voices apart, upper to the top and lower to the
        // bottom.
        up.verticalOffset = -2.0f * s;
        StaffVoice down;
        down.items = notateRhythm (groupChords (lower, grid), grid);
        down.voice = -1;
        down.verticalOffset = 2.0f * s;
        voices.push_back (std::move (up));
        voices.push_back (std::move (down));
        return voices;
    }

    void drawTabNumbers (Drawing& out, const std::vector<guitartab::TabNote>& notes, const ScoreLayoutInput& in,
                         const ScoreLine& line, float lineTop, const PlayPosition& play)
    {
        const auto s = in.s;
        const auto t = 1.1f * s;
        // The tab begins one staff height, four spaces of s, plus the gap below the staff; its own
        // lines lie t apart.
        const auto tabTop = lineTop + line.staffOffset + 4.0f * s + line.tabGap;
        const auto firstTick = std::min (in.ticks.totalTicks, line.firstBar * in.ticks.ticksPerBar);
        const auto endTick = std::min (in.ticks.totalTicks, line.endBar * in.ticks.ticksPerBar);

        for (const auto& n : notes)
        {
            // The end is exclusive, so a note on the next line's first tick is drawn there and not
            // twice. Notes without a place on the neck are skipped.
            if (n.start < firstTick || n.start >= endTick || n.string < 0 || n.fret < 0)
                continue;

            const auto x = tickX (line, n.start);
            // String 5 lies on the top line and string 0 on the bottom one.
            const auto y = tabTop + (float) (5 - n.string) * t;
            const auto text = std::to_string (n.fret);
            const auto w = t * (text.size() > 1 ? 1.45f : 0.85f);
            // The box goes out before its number and is wider for two digits, so the tab line
            // doesn't run through them.
            out.rect (x - w / 2.0f - 1.0f, y - 0.55f * t, w + 2.0f, 1.1f * t, paperColour);

            TextMark number;
            number.utf8 = text;
            number.x = x - t;
            number.y = y - 0.7f * t;
            number.width = 2.0f * t;
            number.height = 1.4f * t;
            number.fontHeight = 1.25f * t;
            number.bold = true;
            number.centred = true;
            number.colour = (play.playing && play.playTick >= n.start && play.playTick < n.end) ? highlightColour : inkColour;
            out.marks.push_back (number);
        }
    }
}
