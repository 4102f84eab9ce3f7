/*
 * Exports chord chains from a whole processor as MIDI files and checks what an independent reader
 * finds in them. Each test sets parameters, a progression or a melody, then calls the export; the
 * fixture remembers the file that the processor chose and returns its parsed events. Ticks are
 * absolute at 960 per quarter note, so the standard chain of four 4/4 bars ends at 16 * 960 =
 * 15360. Chords, bass, melody and drums are told apart by channels 1, 2, 3 and 10, and a channel
 * of -1 marks a meta event.
 */
#include "MidoReader.h"

#include <support/ProcessorInternals.h>

#include <engine/engine.h>
#include <state/state.h>

#include "../theory/ChainSupport.h"

#include <gtest/gtest.h>

using theorytest::chainOf;
using theorytest::diatonic;

namespace
{
    // Takes the value in the parameter's own units, such as 9 for a key, and normalises it for the
    // host call. The id must exist, because the pointer is used unchecked.
    void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Degrees count from 0: in C major 5, 3, 0 and 4 are A minor, F, C and G, and the second
    // argument 3 makes the last one a seventh chord.
    theory::Progression amFCG7()
    {
        return chainOf ({ diatonic (5), diatonic (3), diatonic (0), diatonic (4, 3) });
    }

    struct ChainExport : public ::testing::Test
    {
        ChainExport()
        {
            processor.replaceProgression (amFCG7());
        }

        void setMelody (std::vector<melody::Note> notes)
        {
            // The lock is held until the method returns, so the whole melody is replaced in one
            // step for other code that takes the same lock.
            const juce::SpinLock::ScopedLockType scope (internals (processor).melodyLock);
            internals (processor).composedMelody = std::move (notes);
        }

        /** Exports, checks that the file was written into the temporary folder, and reads it with mido. */
        midotest::File exportAndRead (bool split, int part)
        {
            // The processor picks the path and hands it back through this variable; it is kept in
            // written so that tests can check the name. A file that cannot be read comes back as
            // an empty File, so check the number of tracks before indexing them.
            juce::File file;
            EXPECT_TRUE (processor.exportChainMidi (file, split, part));
            EXPECT_EQ (file.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));
            written = file;
            return midotest::read (file).value_or (midotest::File {});
        }

        static std::vector<midotest::Event> notesOn (const midotest::File& file, int channel)
        {
            std::vector<midotest::Event> found;
            for (const auto& event : file.allEvents())
                if (event.type == "note_on" && event.channel == channel)
                    found.push_back (event);
            return found;
        }

        ChordPlayerProcessor processor;
        juce::File written;
    };
}

TEST_F (ChainExport, AmFCG7At120InFourFourGivesItsNameTempoAndMeter)
{
    const auto file = exportAndRead (false, -1);

    EXPECT_EQ (written.getFileName(), "Am F C G7.mid");
    EXPECT_EQ (file.type, 1);
    EXPECT_EQ (file.ticksPerQuarter, 960);
    ASSERT_EQ (file.tracks.size(), 1u);

    const auto tempo = file.tracks[0].ofType ("set_tempo");
    ASSERT_EQ (tempo.size(), 1u);
    // 60,000,000 microseconds per minute / 120 beats = 500000 per quarter note.
    EXPECT_EQ (tempo[0].tempo, 500000);
    EXPECT_EQ (tempo[0].tick, 0);

    const auto meter = file.tracks[0].ofType ("time_signature");
    ASSERT_EQ (meter.size(), 1u);
    EXPECT_EQ (meter[0].tick, 0);
    EXPECT_EQ (meter[0].numerator, 4);
    EXPECT_EQ (meter[0].denominator, 4);
    EXPECT_EQ (meter[0].clocksPerClick, 1);
    EXPECT_EQ (meter[0].thirtySecondsPerQuarter, 96);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (written.loadFileAsData (bytes));
    // The raw time signature event: ff 58 is its type, 04 its length, then numerator 4,
    // denominator as a power of two (2^2 = 4), 1 clock per click and 0x60 = 96 thirty-seconds.
    // Reading the bytes as well confirms the stored power, which the reader has already turned
    // into 4.
    const juce::uint8 signature[] = { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 };
    const auto hex = juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
    EXPECT_GE (hex.indexOf (juce::String::toHexString (signature, (int) sizeof (signature), 0)), 0);

    // Chords and bass sound, and nothing outlasts the four bars.
    EXPECT_FALSE (notesOn (file, 1).empty());
    EXPECT_FALSE (notesOn (file, 2).empty());
    EXPECT_TRUE (notesOn (file, 10).empty());

    for (const auto& event : file.tracks[0].events)
        EXPECT_LE (event.tick, 16 * 960) << event.type;
}

TEST_F (ChainExport, SinglePartCarriesOnlyThatPartAndItsNameInFront)
{
    struct Case { int part; const char* name; int channel; };
    const Case cases[] = {
        { 0, "Chords - Am F C G7.mid", 1 },
        { 1, "Bass - Am F C G7.mid", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.part);
        const auto file = exportAndRead (false, c.part);
        EXPECT_EQ (written.getFileName(), c.name);

        const auto all = file.allEvents();
        EXPECT_FALSE (notesOn (file, c.channel).empty());

        // Meta events such as tempo carry no channel and pass as -1; a note from another part
        // would fail here.
        for (const auto& event : all)
            EXPECT_TRUE (event.channel < 0 || event.channel == c.channel) << event.channel;
    }
}

TEST_F (ChainExport, MelodyAloneWithTheMelodyOffHoldsOnlyTempoAndMeter)
{
    setParameter (processor, ParameterIds::autoMelody, 0.0f);
    // A melody is present, so its absence from the file comes from the switch and not from an
    // empty composition.
    setMelody ({ { 0.0, 1.0, 72, 100 } });

    const auto file = exportAndRead (false, 2);
    EXPECT_EQ (written.getFileName(), "Melody - Am F C G7.mid");
    ASSERT_EQ (file.tracks.size(), 1u);

    juce::StringArray types;
    for (const auto& event : file.tracks[0].events)
        types.add (event.type);

    EXPECT_EQ (types.joinIntoString (","), "set_tempo,time_signature,end_of_track");
}

TEST_F (ChainExport, NamesEscapeSharpsAndSlashesAndFallBackForRests)
{
    auto sharpChord = diatonic (5, 3);  // F#m7 in A major
    // Counted from the key's root, not the chord's: A is 9, and 9 + 4 = 13 wraps to 1, which is
    // C#. Counted from F# it would be A#.
    sharpChord.bassSemi = 4;            // over C#
    auto rest = diatonic (0);
    rest.rest = true;

    struct Case { theory::Progression chain; int key; const char* name; };
    const Case cases[] = {
        { chainOf ({ sharpChord }), 9, "Fsm7_Cs.mid" },
        { chainOf ({ rest, rest }), 0, "Chord Progression.mid" },
        { theory::Progression {}, 0, "Chord Progression.mid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (processor, ParameterIds::key, (float) c.key);
        processor.replaceProgression (c.chain);

        const auto file = exportAndRead (false, -1);
        EXPECT_EQ (written.getFileName(), c.name);

        // Only the single sounding chord has a count of 1. The two rests and the empty chain must
        // still give a file, with no channel event in it.
        if (c.chain.count != 1)
        {
            for (const auto& event : file.allEvents())
                EXPECT_EQ (event.channel, -1) << event.type;   // tempo and meter only
        }
    }
}

TEST_F (ChainExport, TimeSignatureFollowsTheMeterInForce)
{
    struct Case { int timeSig, hostNumerator, hostDenominator, numerator, denominator; };
    // Choice 0 takes the meter from the host, and the other choices override it, so the host's 4/4
    // in the first three rows must not show up. A numerator of 0 stands for a host that gave no
    // meter and falls back to 4/4.
    const Case cases[] = {
        { 5, 4, 4, 6, 8 },      // 6/8
        { 6, 4, 4, 12, 8 },     // 12/8
        { 2, 4, 4, 3, 4 },      // 3/4
        { 0, 6, 8, 6, 8 },      // the host's 6/8
        { 0, 7, 8, 4, 4 },      // the host's 7/8 is written as 4/4
        { 0, 0, 4, 4, 4 },      // no host meter
    };

    // The cases share one processor, so each sets both the parameter and the host's meter before
    // exporting; otherwise a value from the previous row would leak in.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.timeSig) + " " + juce::String (c.hostNumerator) + "/" + juce::String (c.hostDenominator));
        setParameter (processor, ParameterIds::timeSig, (float) c.timeSig);
        processor.published.hostTimeSigNumerator = c.hostNumerator;
        processor.published.hostTimeSigDenominator = c.hostDenominator;

        const auto meter = exportAndRead (false, -1).tracks.at (0).ofType ("time_signature");
        ASSERT_EQ (meter.size(), 1u);
        EXPECT_EQ (meter[0].numerator, c.numerator);
        EXPECT_EQ (meter[0].denominator, c.denominator);
    }
}

TEST_F (ChainExport, SevenEightKeepsItsShortBarsInTheNotes)
{
    setParameter (processor, ParameterIds::style, 0.0f);    // once: one chord per slot
    setParameter (processor, ParameterIds::timeSig, 0.0f);
    processor.published.hostTimeSigNumerator = 7;
    processor.published.hostTimeSigDenominator = 8;

    const auto chords = notesOn (exportAndRead (false, 0), 1);
    // Notes of one chord start on the same tick, so the set reduces them to one entry per chord.
    std::set<int> starts;
    for (const auto& event : chords)
        starts.insert (event.tick);

    // Seven eighths are 3.5 quarters, and 3.5 * 960 = 3360. The 4/4 written in the meter event
    // does not stretch the notes; bars of four quarters would start 3840 ticks apart.
    EXPECT_EQ (starts, (std::set<int> { 0, 3360, 6720, 10080 }));   // bars of 3.5 quarters
}

TEST_F (ChainExport, SplitFileHasANamedTrackPerPartAndNoDrumsWhenTheyAreOff)
{
    setParameter (processor, ParameterIds::drumsOn, 0.0f);
    setParameter (processor, ParameterIds::autoMelody, 1.0f);
    // Start, length, pitch and velocity, in quarter notes. The second note would run to 15 + 4 =
    // 19 and is cut at 16, its velocity of 140 is capped at 127, and the third starts exactly at
    // the end and is dropped.
    setMelody ({ { 0.0, 1.0, 72, 100 }, { 15.0, 4.0, 76, 140 }, { 16.0, 1.0, 79, 100 } });   // the last after the end

    const auto file = exportAndRead (true, -1);
    EXPECT_EQ (file.type, 1);

    juce::StringArray names;
    for (const auto& track : file.tracks)
        names.add (track.name);

    // The empty first name belongs to the track that holds only tempo and meter; the parts follow
    // from index 1, which is why the loop below uses i + 1.
    EXPECT_EQ (names.joinIntoString (","), ",Chords,Bass,Melody");
    ASSERT_EQ (file.tracks.size(), 4u);

    const auto& meta = file.tracks[0];
    EXPECT_EQ (meta.ofType ("set_tempo").size(), 1u);
    EXPECT_EQ (meta.ofType ("time_signature").size(), 1u);

    const int channels[] = { 1, 2, 3 };
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (file.tracks[i + 1].name);
        EXPECT_EQ (file.tracks[i + 1].events.front().type, "track_name");
        EXPECT_EQ (file.tracks[i + 1].events.front().tick, 0);

        for (const auto& event : file.tracks[i + 1].events)
            EXPECT_TRUE (event.channel < 0 || event.channel == channels[i]) << event.channel;
    }

    // The melody as composed, its velocity capped and its last note cut at the chain's end.
    const auto melodyOn = file.tracks[3].ofType ("note_on");
    const auto melodyOff = file.tracks[3].ofType ("note_off");
    ASSERT_EQ (melodyOn.size(), 2u);
    ASSERT_EQ (melodyOff.size(), 2u);
    EXPECT_EQ (melodyOn[1].tick, 15 * 960);
    EXPECT_EQ (melodyOn[1].velocity, 127);
    EXPECT_EQ (melodyOff[1].tick, 16 * 960);
}

TEST_F (ChainExport, TwoExportsGiveTheSameHumanizedDrumHitsInsideTheChain)
{
    setParameter (processor, ParameterIds::drumsOn, 1.0f);
    setParameter (processor, ParameterIds::drumComplexity, 1.0f);
    setParameter (processor, ParameterIds::humanize, 1.0f);
    setParameter (processor, ParameterIds::humanizeVel, 1.0f);

    // Each call runs a fresh export of the drum part alone. Both note_on and note_off events are
    // collected, so the comparison covers lengths as well as starts.
    auto drumsOf = [this]
    {
        std::vector<midotest::Event> hits;
        for (const auto& event : exportAndRead (false, 3).allEvents())
        {
            EXPECT_TRUE (event.channel < 0 || event.channel == 10) << event.channel;
            if (event.channel == 10)
                hits.push_back (event);
        }
        return hits;
    };

    // Events have no comparison of their own, so they are compared as text, one event per line.
    auto textOf = [] (const std::vector<midotest::Event>& hits)
    {
        juce::StringArray text;
        for (const auto& hit : hits)
            text.add (hit.type + " " + juce::String (hit.tick) + " " + juce::String (hit.note) + " " + juce::String (hit.velocity));
        return text.joinIntoString ("\n");
    };

    const auto first = drumsOf();
    EXPECT_EQ (written.getFileName(), "Drums - Am F C G7.mid");
    ASSERT_FALSE (first.empty());
    // The second export happens here with unchanged parameters. Equal text means that the
    // humanized offsets and velocities are repeatable and not drawn anew for each export.
    EXPECT_EQ (textOf (first), textOf (drumsOf()));

    // Humanized velocities vary; every hit starts and ends inside the four bars.
    std::set<int> velocities;
    for (const auto& hit : first)
    {
        EXPECT_GE (hit.tick, 0);
        EXPECT_LE (hit.tick, 16 * 960);
        if (hit.type == "note_on")
            velocities.insert (hit.velocity);
    }

    // Without this check the equality above would also hold if humanizing did nothing to the
    // velocities.
    EXPECT_GT (velocities.size(), 3u);
}

TEST_F (ChainExport, SplitFileWithDrumsOnEndsWithADrumsTrack)
{
    setParameter (processor, ParameterIds::drumsOn, 1.0f);
    setParameter (processor, ParameterIds::autoMelody, 0.0f);

    juce::StringArray names;
    for (const auto& track : exportAndRead (true, -1).tracks)
        names.add (track.name);

    // The melody is switched off and gets no track at all, so Drums moves up to follow Bass.
    EXPECT_EQ (names.joinIntoString (","), ",Chords,Bass,Drums");
}

TEST_F (ChainExport, AFileThatCannotBeWrittenIsReportedAndStillNamed)
{
    // A folder takes the place of the exported file, which makes the write fail. Whatever an
    // earlier export left under that name is removed first, or the folder could not be created.
    const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Am F C G7.mid");
    target.deleteRecursively();
    ASSERT_TRUE (target.createDirectory().wasOk());

    juce::File file;
    EXPECT_FALSE (processor.exportChainMidi (file, false, -1));
    // The path is filled in even on failure, so a caller can name the file in its message.
    EXPECT_EQ (file, target);

    // Left in place, the folder would make every later export of this chain fail.
    ASSERT_TRUE (target.deleteRecursively());
}

TEST_F (ChainExport, ScoreExportCopiesTheSplitChainFile)
{
    scoreexport::Sources sources;
    // The score export gets its chain file through this callback. The split flag is what gives the
    // result a separate Chords track at index 1.
    sources.writeChainMidi = [this] (juce::File& file) { return processor.exportChainMidi (file, true, -1); };

    const auto target = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("score.mid");
    ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::midi, target, sources));

    const auto file = midotest::read (target).value_or (midotest::File {});
    // Tempo and meter, Chords and Bass are the least to expect; melody and drums depend on
    // defaults that this test does not set.
    ASSERT_GE (file.tracks.size(), 3u);
    EXPECT_EQ (file.tracks[1].name, "Chords");
}
