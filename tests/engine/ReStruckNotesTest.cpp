#include "GenerationRig.h"

#include <support/OfflineRender.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

// The default song's first pass as the host receives its MIDI: the chord style strikes each chord three times a
// half bar, so a key ends and starts again all through it, and the bar lines repeat shared pitches. Hosts order
// the events of one sample as they please, and blocks fall wherever the host cuts them.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr juce::int64 firstPass = 4 * 96000; // four bars at 120 bpm

    struct Note
    {
        int channel = 0, note = 0;
        juce::int64 start = 0, end = -1;

        auto tied() const { return std::tie (channel, note, start, end); }
        bool operator< (const Note& other) const { return tied() < other.tied(); }
        bool operator== (const Note& other) const { return tied() == other.tied(); }

        friend void PrintTo (const Note& n, std::ostream* out)
        {
            *out << "ch" << n.channel << " " << n.note << " " << n.start << ".." << n.end;
        }
    };

    /** The same notes, each starting and ending within a sample of the other's. */
    bool sameNotesWithinASample (const std::vector<Note>& a, const std::vector<Note>& b)
    {
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].channel != b[i].channel || a[i].note != b[i].note || std::abs (a[i].start - b[i].start) > 1
                || std::abs (a[i].end - b[i].end) > 1)
                return false;

        return true;
    }

    /** The notes a recorder reads: a note-on lasts to the next note-off of its key; a second note-on of a
        sounding key, or a note-off of a silent one, is a fault. With onsFirst, the events of each sample are
        read with the note-ons before the note-offs, as a host that sorts them so would pass them on. */
    std::vector<Note> recorded (std::vector<testsupport::RenderedEvent> events, bool onsFirst, int& faults)
    {
        if (onsFirst)
            std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b)
            {
                return a.sample != b.sample ? a.sample < b.sample : (a.message.isNoteOn() && ! b.message.isNoteOn());
            });

        std::vector<Note> notes;
        std::map<int, size_t> open;
        faults = 0;

        for (const auto& event : events)
        {
            const auto& m = event.message;
            if (! m.isNoteOnOrOff())
                continue;

            const auto key = m.getChannel() * 128 + m.getNoteNumber();
            const auto found = open.find (key);

            if (m.isNoteOn())
            {
                if (found != open.end())
                    ++faults;

                open[key] = notes.size();
                notes.push_back ({ m.getChannel(), m.getNoteNumber(), event.sample, -1 });
            }
            else if (found == open.end())
            {
                ++faults;
            }
            else
            {
                notes[found->second].end = event.sample;
                open.erase (found);
            }
        }

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    std::vector<testsupport::RenderedEvent> firstPassOf (const std::vector<int>& blockSizes, bool offline)
    {
        ChordPlayerProcessor processor;
        generationrig::setParameter (processor, ParameterIds::midiOut, 1.0f);
        processor.setNonRealtime (offline);

        testsupport::FakePlayHead host;
        testsupport::RenderSettings settings;
        settings.blockSizes = blockSizes;
        settings.blockSize = *std::max_element (blockSizes.begin(), blockSizes.end());

        juce::int64 length = 0;
        for (settings.numBlocks = 0; length < firstPass; ++settings.numBlocks)
            length += blockSizes[(size_t) settings.numBlocks % blockSizes.size()];

        auto events = testsupport::render (processor, host, settings).events;
        events.erase (std::remove_if (events.begin(), events.end(), [] (const auto& e) { return e.sample >= firstPass; }),
                      events.end());
        return events;
    }
}

TEST (ReStruckNotes, EveryHostOrderAndEveryBlockCutReadsTheSameNotes)
{
    const std::pair<std::vector<int>, bool> cuts[] { { { 512 }, true }, { { 1024 }, false }, { { 441 }, true },
                                                     { { 1000, 17, 333 }, false }, { { 64 }, true } };
    std::vector<Note> reference;

    for (const auto& [blockSizes, offline] : cuts)
    {
        {
            SCOPED_TRACE (testing::Message() << "blocks of " << blockSizes[0] << (offline ? ", offline" : ", real time"));
            const auto events = firstPassOf (blockSizes, offline);

            std::map<std::tuple<int, int, juce::int64>, int> offs;
            for (const auto& e : events)
                if (e.message.isNoteOff())
                    ++offs[{ e.message.getChannel(), e.message.getNoteNumber(), e.sample }];

            int shared = 0;
            for (const auto& e : events)
                if (e.message.isNoteOn() && offs.count ({ e.message.getChannel(), e.message.getNoteNumber(), e.sample }) != 0)
                    ++shared;

            EXPECT_EQ (shared, 0) << "note-ons at the sample of their key's note-off";

            int faults = 0, faultsOnsFirst = 0;
            const auto notes = recorded (events, false, faults);
            const auto notesOnsFirst = recorded (events, true, faultsOnsFirst);
            EXPECT_EQ (faults, 0);
            EXPECT_EQ (faultsOnsFirst, 0);
            EXPECT_EQ (notes, notesOnsFirst);

            // Four chords of four notes struck six times a bar, and the bass.
            EXPECT_EQ (std::count_if (notes.begin(), notes.end(), [] (const Note& n) { return n.channel == 1; }), 96);
            for (const auto& n : notes)
                EXPECT_GT (n.end, n.start) << "channel " << n.channel << " note " << n.note << " at " << n.start;

            // Where the blocks fall moves a note by one sample at most: a key struck again on a block's first
            // sample while it still sounds there starts one sample later.
            if (reference.empty())
                reference = notes;
            else
                EXPECT_TRUE (sameNotesWithinASample (notes, reference)) << testing::PrintToString (notes);
        }
    }
}

// The chain's export strikes the same chords: a file reader finds each note-off once, before the note-on that
// strikes its key again at the same tick.
TEST (ReStruckNotes, TheChainExportEndsEachNoteOnce)
{
    ChordPlayerProcessor processor;
    juce::File exported;
    ASSERT_TRUE (processor.exportChainMidi (exported, false, -1));

    juce::MidiFile file;
    juce::FileInputStream in (exported);
    ASSERT_TRUE (file.readFrom (in));

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        std::vector<testsupport::RenderedEvent> events;
        for (const auto* holder : *file.getTrack (t))
            events.push_back ({ (juce::int64) holder->message.getTimeStamp(), holder->message });

        int faults = 0;
        const auto notes = recorded (events, false, faults);
        EXPECT_EQ (faults, 0);
        for (const auto& n : notes)
            EXPECT_GT (n.end, n.start) << "channel " << n.channel << " note " << n.note << " at " << n.start;

        if (t == 0 || file.getNumTracks() == 1)
            EXPECT_EQ (std::count_if (notes.begin(), notes.end(), [] (const Note& n) { return n.channel == 1; }), 96);
    }
}
