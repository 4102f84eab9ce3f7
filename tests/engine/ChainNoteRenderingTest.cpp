/*
 * Checks the note lists that renderChainNotes makes from a chord chain: one pass of chords and
 * bass, with the composed melody appended when it is switched on. The ChainRender fixture holds a
 * processor with a four-bar chain, and render returns the list for a timing mode and a position.
 * Times in the lists are in bars, while the composed melody is given in quarter notes. The last
 * test plays the same chain through a second processor and compares the events it sends with the
 * list.
 */
#include "GenerationRig.h"
#include "GenerationSupport.h"

#include <support/ProcessorInternals.h>

#include <cmath>

using generationrig::setParameter;
using theorytest::chainOf;
using theorytest::diatonic;

namespace
{
    constexpr int basic2 = 2;   // eighth-note arpeggio: every off-beat eighth can swing

    /** Equal lists; times may differ by rounding when a pass starts far from 0. */
    bool sameNotes (const std::vector<ShownNote>& a, const std::vector<ShownNote>& b)
    {
        // The sizes are compared first because std::equal with three iterators walks b for the
        // length of a.
        return a.size() == b.size()
            && std::equal (a.begin(), a.end(), b.begin(), [] (const ShownNote& x, const ShownNote& y)
               {
                   return std::abs (x.start - y.start) < 1.0e-9 && std::abs (x.end - y.end) < 1.0e-9 && x.pitch == y.pitch && x.part == y.part
                       && x.melody == y.melody;
               });
    }

    /** Starts (in quarter notes) that lie off the eighth-note grid. */
    int offGridStarts (const std::vector<ShownNote>& list)
    {
        int count = 0;
        for (const auto& note : list)
        {
            // The start is in bars: times 4 gives quarters, divided by 0.5 gives eighths. A start
            // of 0.125 is eighth 1 and on the grid; swung to 1/6 it becomes 1.33 and is counted.
            const auto eighths = note.start * 4.0 / 0.5;
            if (std::abs (eighths - std::round (eighths)) > 1.0e-6)
                ++count;
        }
        return count;
    }

    struct ChainRender : public ::testing::Test
    {
        ChainRender()
        {
            setParameter (processor, ParameterIds::style, (float) basic2);
            processor.replaceProgression (chainOf ({ diatonic (0), diatonic (5), diatonic (3), diatonic (4, 3) }));
        }

        // A straightTiming of 1 leaves swing out and 0 applies it. A negative position yields the
        // first pass.
        std::vector<ShownNote> render (int straightTiming, double position = -1.0)
        {
            // The leftover entry would show up in the empty-chain and size checks if the render
            // only appended.
            std::vector<ShownNote> list { ShownNote {} };   // cleared by the render
            processor.renderChainNotes (list, straightTiming, position);
            return list;
        }

        void setMelody (std::vector<melody::Note> notes)
        {
            // The composed melody is shared data, so it is replaced only while its lock is held.
            const juce::SpinLock::ScopedLockType scope (internals (processor).melodyLock);
            internals (processor).composedMelody = std::move (notes);
        }

        ChordPlayerProcessor processor;
    };
}

TEST_F (ChainRender, ScoreListNeverSwingsAndResultListDoes)
{
    setParameter (processor, ParameterIds::swing, 1.0f);

    const auto score = render (1);
    const auto result = render (0);

    ASSERT_FALSE (score.empty());
    EXPECT_EQ (offGridStarts (score), 0);
    EXPECT_GT (offGridStarts (result), 0);
    // Swing moves notes but neither adds nor removes them.
    EXPECT_EQ (score.size(), result.size());

    // The swung off-beats sit on the triplet position.
    for (const auto& note : result)
    {
        // The fraction of the quarter in which the note starts. The small addition keeps a start
        // just under a whole quarter, such as 2.9999999999, near 0 instead of near 1. At full
        // swing an off-beat moves from 1/2 to 2/3.
        const auto inBeat = note.start * 4.0 - std::floor (note.start * 4.0 + 1.0e-9);
        EXPECT_TRUE (std::abs (inBeat) < 1.0e-6 || std::abs (inBeat - 2.0 / 3.0) < 1.0e-6) << note.start;
    }
}

TEST_F (ChainRender, ListsCarryNoHumanizeAndRepeatExactly)
{
    const auto plain = render (0);

    setParameter (processor, ParameterIds::humanize, 1.0f);
    setParameter (processor, ParameterIds::humanizeVel, 1.0f);

    for (const auto straight : { 0, 1 })
    {
        SCOPED_TRACE (straight);
        const auto first = render (straight);
        EXPECT_TRUE (sameNotes (first, render (straight)));
        // Two different negative positions, the default -1 and -5, must give the same list.
        EXPECT_TRUE (sameNotes (first, render (straight, -5.0)));
    }

    // The list made before humanize was turned up must still be matched afterwards.
    EXPECT_TRUE (sameNotes (plain, render (0)));
}

TEST_F (ChainRender, NotesAreChordsAndBassInsideOnePassThenTheMelody)
{
    setParameter (processor, ParameterIds::autoMelody, 1.0f);
    // In quarter notes: the first note ends at 2, which is bar 0.5. The second runs from 14 to 20,
    // bars 3.5 to 5, and so reaches past the chain of four bars.
    setMelody ({ { 0.0, 2.0, 72, 90 }, { 14.0, 6.0, 74, 90 } });

    const auto list = render (1);
    ASSERT_GE (list.size(), 3u);

    std::set<int> parts;
    // The last two entries are the melody notes. Writing i + 2 instead of size() - 2 avoids
    // unsigned wrap-around on short lists.
    for (size_t i = 0; i + 2 < list.size(); ++i)
    {
        EXPECT_EQ (list[i].melody, 0);
        EXPECT_GE (list[i].start, 0.0);
        EXPECT_LE (list[i].end, 4.0);
        EXPECT_LT (list[i].start, list[i].end);
        parts.insert (list[i].part);
    }

    EXPECT_EQ (parts, (std::set<int> { 0, 1 }));

    const auto& first = list[list.size() - 2];
    const auto& last = list.back();
    EXPECT_EQ (first.melody, 1);
    EXPECT_EQ (first.pitch, 72);
    EXPECT_DOUBLE_EQ (first.start, 0.0);
    EXPECT_DOUBLE_EQ (first.end, 0.5);
    EXPECT_EQ (last.melody, 1);
    EXPECT_DOUBLE_EQ (last.start, 3.5);
    EXPECT_DOUBLE_EQ (last.end, 4.0);   // cut at the chain's end
}

TEST_F (ChainRender, MelodyIsLeftOutWhileTheAutomaticMelodyIsOff)
{
    setParameter (processor, ParameterIds::autoMelody, 0.0f);
    setMelody ({ { 0.0, 2.0, 72, 90 } });

    for (const auto& note : render (0))
        EXPECT_EQ (note.melody, 0);
}

TEST_F (ChainRender, EmptyChainGivesNothing)
{
    setParameter (processor, ParameterIds::autoMelody, 1.0f);
    // The melody is present and switched on, so an empty result shows that it is not listed
    // without chords under it.
    setMelody ({ { 0.0, 2.0, 72, 90 } });

    auto silent = diatonic (0, 0, 0.0);
    // One chain has no slots; the other has two, both built with 0.0 as their last argument.
    const theory::Progression chains[] = { theory::Progression {}, chainOf ({ silent, silent }) };

    for (const auto& chain : chains)
    {
        SCOPED_TRACE (chain.count);
        processor.replaceProgression (chain);
        EXPECT_TRUE (render (0).empty());
        EXPECT_TRUE (render (1, 3.0).empty());
    }
}

TEST_F (ChainRender, PositionInTheThirdPassRendersThatPassFromBarZero)
{
    // With voice leading on, the first chord of a pass depends on the chord before it, so a later
    // pass could differ from the first.
    setParameter (processor, ParameterIds::voiceLead, 0.0f);
    const auto fromStart = render (0);

    // Four bars per pass: bar 9.5 lies in the third pass, which starts at bar 8 of the host's grid.
    const auto third = render (0, 9.5);
    EXPECT_TRUE (sameNotes (fromStart, third));

    // Moves the host's bar grid: bar 1 now begins at quarter 6 rather than 4. Times counted from
    // the start of the pass must not change with it.
    processor.published.barOriginPpq = 6.0;
    processor.published.barOriginIndex = 1.0;
    EXPECT_TRUE (sameNotes (fromStart, render (0, 9.5)));
}

TEST_F (ChainRender, ResultListMatchesWhatTheEnginePlays)
{
    setParameter (processor, ParameterIds::voiceLead, 1.0f);
    setParameter (processor, ParameterIds::swing, 0.6f);
    const auto list = render (0);

    generationrig::Rig rig (basic2);
    // Chain, style, voice leading and swing must all match the fixture's processor, or the two
    // note sets could not be equal.
    rig.processor.replaceProgression (processor.copyProgression());
    setParameter (rig.processor, ParameterIds::voiceLead, 1.0f);
    setParameter (rig.processor, ParameterIds::swing, 0.6f);
    const auto events = rig.run (48000 * 8, 512);     // one pass: four bars at 120 bpm

    // A multiset ignores the order of simultaneous notes but still notices a doubled one. The
    // second number packs pitch and part: pitch 60 is 120 for chords on channel 1 and 121 for bass
    // on channel 2.
    std::multiset<std::pair<int, int>> played, shown;   // (start sample, pitch) per chords and bass
    for (const auto& event : events)
        if (event.on && (event.channel == 1 || event.channel == 2))
            played.insert ({ (int) event.sample, event.note * 2 + event.channel - 1 });

    ASSERT_FALSE (played.empty());

    // At 120 bpm and 48 kHz a quarter lasts 24000 samples, so bar 0.125 is sample 12000. The small
    // addition stops a product just below a whole sample from being cut to the one before.
    for (const auto& note : list)
        shown.insert ({ (int) (note.start * 4.0 * 24000.0 + 1.0e-6), note.pitch * 2 + note.part });

    EXPECT_EQ (played, shown);
}
