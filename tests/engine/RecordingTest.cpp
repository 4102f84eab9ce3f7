/*
 * Checks the path of a recording from the audio block to the MIDI file. Notes enter a ring with
 * their song position, a drain moves them into a sequence that counts from the recording's bar
 * line, open notes are closed at the recorded length, and the sequence is written with its meter
 * and tempo. Some tests call the free functions on hand-made data, others run a whole processor
 * under a fake play head. There the order is arm, play, then drain or finish, because the first
 * playing block fixes the start.
 */
#include "PortRig.h"

#include <support/ProcessorInternals.h>

#include <state/ExternalTool.h>

#include <gtest/gtest.h>

namespace
{
    // Empties the ring, so a second call returns only what was pushed in between.
    std::vector<RecordedMessage> drainAll (recording::RecordingRing& ring)
    {
        std::vector<RecordedMessage> entries;
        ring.drain ([&entries] (const RecordedMessage& entry) { entries.push_back (entry); });
        return entries;
    }

    /** A processor at 48 kHz, 120 bpm, with the host playing from a position, recording armed. */
    struct RecordingRig
    {
        ChordPlayerProcessor processor;
        testsupport::FakePlayHead host;
        static constexpr int blockSize = 480;

        RecordingRig()
        {
            portrig::setParameter (processor, ParameterIds::voiceLead, 0.0f);
            host.sampleRate = 48000.0;
            processor.setPlayHead (&host);
            // The processor learns its rate and block size from this call, which a host makes
            // before prepareToPlay; prepareToPlay alone does not store them in the base class.
            processor.setRateAndBufferSizeDetails (48000.0, blockSize);
            processor.prepareToPlay (48000.0, blockSize);
            processor.resetRecording();
            processor.published.recordingArmed = true;
        }

        // The host is declared after the processor and so is destroyed before it. Clearing the
        // pointer first keeps the processor from holding a dead play head.
        ~RecordingRig()  { processor.setPlayHead (nullptr); }

        void playFrom (double ppq, int numBlocks)
        {
            host.isPlaying = true;
            // At 120 bpm a quarter is half a second, or 24000 samples at 48 kHz, so position 9.5
            // is sample 228000. A block of 480 samples moves the song on by 0.02 quarters, and 150
            // blocks make 3 quarters.
            host.samplePosition = (juce::int64) std::llround (ppq * 24000.0);
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int i = 0; i < numBlocks; ++i)
            {
                // A fresh buffer for each block, so that the notes the processor put out in one
                // block do not come back as its input in the next.
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);
                host.samplePosition += blockSize;
            }
        }
    };

    // Prints one fact a line, which the test then looks up as text. Message times in a MIDI file
    // are gaps, so t adds up every message, notes or not, before the type is looked at. A note-on
    // at velocity 0 is printed as an off.
    const char* midoScript = R"(
import sys, mido
f = mido.MidiFile(sys.argv[1])
print('ticks', f.ticks_per_beat)
print('tracks', len(f.tracks))
for m in f.tracks[0]:
    if m.type == 'time_signature':
        print('meter', m.numerator, m.denominator)
    if m.type == 'set_tempo':
        print('tempo', m.tempo)
t = 0
for m in f.tracks[0]:
    t += m.time
    if m.type in ('note_on', 'note_off'):
        on = m.type == 'note_on' and m.velocity > 0
        print('note', 'on' if on else 'off', m.channel + 1, m.note, t)
)";

    // Gives the script's output as lines, or an empty array when no interpreter is found, which
    // the caller turns into a skip. A script that ends with an error fails the test here, with its
    // output as the message.
    juce::StringArray readWithMido (const juce::File& file)
    {
        // Debian's own interpreter, which python3-mido installs into.
        auto python = std::optional<juce::File> (juce::File ("/usr/bin/python3"));
        if (! python->existsAsFile())
            python = statetest::findTool ("python3");
        if (! python)
            return {};

        const auto script = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("read_midi.py");
        script.replaceWithText (midoScript);
        const auto run = statetest::runTool (*python, { script.getFullPathName(), file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return juce::StringArray::fromLines (run.output.trim());
    }
}

//==============================================================================
TEST (RecordingFeed, RecordingStartsAtTheBarLineAtOrBeforeTheFirstBlock)
{
    // Positions and lengths are in quarters. In bars of 4, position 9.5 belongs to the bar at 8. A
    // position a rounding error below 8 must still give 8, as otherwise the recording would start
    // a whole bar early, at 4.
    struct Case { double position, barLength, start; };
    const Case cases[] = { { 9.5, 4.0, 8.0 }, { 8.0, 4.0, 8.0 }, { 8.0 - 1.0e-12, 4.0, 8.0 },
                           { 7.0, 3.0, 6.0 }, { 0.25, 4.0, 0.0 }, { 13.0, 6.0, 12.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        EXPECT_DOUBLE_EQ (recording::startBarLine (c.position, c.barLength), c.start);
    }
}

TEST (RecordingFeed, NoteEventsKeepOrFoldTheirChannelAndCarryTheirTime)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 36, (juce::uint8) 0), 10);     // a note-on at velocity 0
    midi.addEvent (juce::MidiMessage::noteOff (10, 42, (juce::uint8) 64), 20);
    midi.addEvent (juce::MidiMessage::noteOn (3, 72, (juce::uint8) 80), 30);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 40);          // not a note: left out

    recording::RecordingRing ring;
    // Quarters per sample: the event at sample 10 is due at 8.0 + 10 * 0.001 = 8.01.
    const auto qps = 0.001;
    recording::pushNotes (ring, midi, 8.0, qps);
    auto kept = drainAll (ring);
    ASSERT_EQ (kept.size(), 4u);

    struct Expected { int status, note, velocity; double time; };
    // The low four bits of a status byte hold the channel less one, so 0x81 is a note-off on
    // channel 2. Both forms of note-off come out as 0x8n with velocity 0; the release velocity of
    // 64 is not kept.
    const Expected expected[] = { { 0x90, 60, 100, 8.0 }, { 0x81, 36, 0, 8.01 }, { 0x89, 42, 0, 8.02 }, { 0x92, 72, 80, 8.03 } };
    for (size_t i = 0; i < kept.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (kept[i].bytes[0], expected[i].status);
        EXPECT_EQ (kept[i].bytes[1], expected[i].note);
        EXPECT_EQ (kept[i].bytes[2], expected[i].velocity);
        EXPECT_NEAR (kept[i].time, expected[i].time, 1.0e-12);
    }

    // Played notes go to channel 4, except the composed melody on channel 3.
    recording::pushNotes (ring, midi, 8.0, qps, 4, 3);
    // The note on channel 3 is left out, so three of the four notes remain. The note-off for 36 is
    // the second of them, and on channel 4 its status is 0x83.
    const auto played = drainAll (ring);
    ASSERT_EQ (played.size(), 3u);
    for (const auto& entry : played)
        EXPECT_EQ ((entry.bytes[0] & 0x0f) + 1, 4);
    EXPECT_EQ (played[1].bytes[0], 0x83);
}

TEST (RecordingFeed, FullRingLosesTheRestOfTheBlock)
{
    recording::RecordingRing ring;
    juce::MidiBuffer midi;
    for (int i = 0; i < 100; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);

    // 170 blocks of 100 notes offer 17000 entries while nothing drains the ring. pushNotes returns
    // how many it could not place, so the entries kept and the sum of the drops must add up to
    // 17000.
    int dropped = 0;
    for (int i = 0; i < 170; ++i)
        dropped += recording::pushNotes (ring, midi, 0.0, 0.001);

    EXPECT_EQ (ring.getNumReady(), recording::RecordingRing::capacity - 1);
    EXPECT_EQ (dropped, 17000 - (recording::RecordingRing::capacity - 1));
}

TEST (RecordingFeed, ArmedWhileStoppedRecordsNothingThenTheFirstPlayingBlockFixesTheStart)
{
    RecordingRig rig;
    rig.host.isPlaying = false;
    juce::AudioBuffer<float> buffer (2, RecordingRig::blockSize);
    for (int i = 0; i < 10; ++i)
    {
        juce::MidiBuffer midi;
        rig.processor.processBlock (buffer, midi);
    }
    EXPECT_EQ (internals (rig.processor).recordingFifo.getNumReady(), 0);
    // A negative start means that no playing block has fixed it yet.
    EXPECT_LT (rig.processor.published.recordingStart.load(), 0.0);

    rig.playFrom (9.5, 200);
    EXPECT_DOUBLE_EQ (rig.processor.published.recordingStart.load(), 8.0);

    // Entries in the ring still carry the song position, not the time since the bar line, so none
    // may lie before 9.5 although the recording starts at 8.
    const auto entries = drainAll (internals (rig.processor).recordingFifo);
    ASSERT_FALSE (entries.empty());
    for (const auto& entry : entries)
    {
        EXPECT_GE (entry.time, 9.5);
        // The mask ignores the bit in which 0x80 and 0x90 differ, so note-offs and note-ons pass
        // on any channel and other messages do not.
        EXPECT_TRUE ((entry.bytes[0] & 0xe0) == 0x80);
    }
}

TEST (RecordingFeed, DrainCountsFromTheRecordingsBarLine)
{
    RecordingRig rig;
    rig.playFrom (9.5, 100);
    // Moves the ring's entries into recordedMidi and takes the start off each time: a note at 9.5
    // in a recording that starts at 8.0 is stored at 1.5.
    rig.processor.drainRecording();

    ASSERT_GT (internals (rig.processor).recordedEventCount, 0);
    // The count and the length are held beside the sequence, so each must agree with what the
    // sequence itself says.
    EXPECT_EQ (internals (rig.processor).recordedEventCount, rig.processor.recordedMidi.getNumEvents());

    // The first events are about 1.5 quarters from the start of bar 3, not at 0.
    EXPECT_GE (rig.processor.recordedMidi.getEventTime (0), 1.5 - 1.0e-9);
    EXPECT_NEAR (internals (rig.processor).recordedLength, rig.processor.recordedMidi.getEndTime(), 1.0e-9);
}

//==============================================================================
TEST (RecordingMidi, ChordOpenAtTheStopEndsAtTheRecordedLength)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90).withTimeStamp (0.0));
    sequence.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90).withTimeStamp (0.0));
    sequence.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (1.0));
    sequence.addEvent (juce::MidiMessage::noteOn (2, 36, (juce::uint8) 90).withTimeStamp (2.0));

    // Note 60 already has its end at 1.0. Notes 64 and 36 are still open, so two note-offs are
    // added at 3.5 and the four events become six.
    recordingfile::closeOpenNotes (sequence, 3.5);
    // Fills noteOffObject, which the loop below reads to find the end of each note.
    sequence.updateMatchedPairs();

    ASSERT_EQ (sequence.getNumEvents(), 6);
    int open = 0;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* holder = sequence.getEventPointer (i);
        if (holder->message.isNoteOn())
        {
            ASSERT_NE (holder->noteOffObject, nullptr);
            if (holder->message.getNoteNumber() != 60)
            {
                EXPECT_DOUBLE_EQ (holder->noteOffObject->message.getTimeStamp(), 3.5);
            }
        }
        // Adds one for a note-on and takes one off for a note-off, so the sum is zero only if
        // there are as many ends as starts.
        open += holder->message.isNoteOn() ? 1 : (holder->message.isNoteOff() ? -1 : 0);
        if (i > 0)
        {
            EXPECT_LE (sequence.getEventTime (i - 1), sequence.getEventTime (i));
        }
    }
    EXPECT_EQ (open, 0);
}

TEST (RecordingMidi, MeterEventsOfTheFixedMeters)
{
    // Bar and beat are lengths in quarters, and power is the exponent of the lower number. A bar
    // of 3.0 with a beat of 1.5 is 6/8: numerator 6 and power 3, since 2 to the 3rd is 8.
    struct Case { double bar, beat; int numerator, power; };
    const Case cases[] = { { 4.0, 1.0, 4, 2 }, { 3.0, 1.5, 6, 3 }, { 6.0, 1.5, 12, 3 }, { 3.5, 0.5, 4, 2 }, { 5.0, 1.0, 5, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        const auto event = recordingfile::timeSignatureEvent (c.bar, c.beat);
        // A time signature event is three bytes of header followed by four of data, so the
        // numerator is at index 3.
        ASSERT_EQ (event.getRawDataSize(), 7);
        EXPECT_EQ (event.getRawData()[3], c.numerator);
        EXPECT_EQ (event.getRawData()[4], c.power);
        EXPECT_EQ (event.getRawData()[5], 1);
        EXPECT_EQ (event.getRawData()[6], 96);
    }
}

TEST (RecordingMidi, EmptyRecordingWritesNoFile)
{
    ChordPlayerProcessor processor;
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("empty.mid");
    EXPECT_FALSE (processor.writeRecordingMidi (file));
    EXPECT_FALSE (file.exists());
}

TEST (RecordingMidi, WrittenFileReadsBackWithMidoAt960TicksIn6Over8)
{
    RecordingRig rig;
    portrig::setParameter (rig.processor, ParameterIds::timeSig, 5.0f);     // 6/8
    rig.playFrom (0.0, 150);                                                // 3 quarters: the chord still sounds
    rig.processor.published.recordingArmed = false;
    rig.processor.finishRecording();

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto file = folder.getChildFile ("take.mid");
    // The write has to replace the old content; text left in front of the MIDI data would stop
    // mido from reading the file.
    file.replaceWithText ("an older file");
    // The tempo is changed after the recording has ended, and the file must carry the new one. A
    // quarter at 90 bpm lasts 60000000 / 90 microseconds, which is cut down to 666666.
    portrig::setParameter (rig.processor, ParameterIds::tempo, 90.0f);
    rig.processor.published.tempo = 90.0;
    ASSERT_TRUE (rig.processor.writeRecordingMidi (file));

    const auto lines = readWithMido (file);
    if (lines.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed";

    EXPECT_TRUE (lines.contains ("ticks 960"));
    EXPECT_TRUE (lines.contains ("tracks 1"));
    EXPECT_TRUE (lines.contains ("meter 6 8"));
    EXPECT_TRUE (lines.contains ("tempo 666666"));

    // The recorded length in ticks, at 960 to the quarter: 3 quarters would be tick 2880.
    const auto lengthTicks = (int) std::lround (internals (rig.processor).recordedLength * 960.0);
    int ons = 0, offs = 0, offsAtEnd = 0;
    std::set<int> channels;
    for (const auto& line : lines)
    {
        if (! line.startsWith ("note"))
            continue;

        // A line such as "note off 1 60 2880" splits into five parts, with the channel at index 2
        // and the tick at index 4.
        const auto parts = juce::StringArray::fromTokens (line, " ", {});
        channels.insert (parts[2].getIntValue());
        (parts[1] == "on" ? ons : offs)++;
        if (parts[1] == "off" && parts[4].getIntValue() == lengthTicks)
            ++offsAtEnd;
    }

    EXPECT_GT (ons, 0);
    EXPECT_EQ (ons, offs);
    // The chord that still sounded at the stop must end exactly at the recorded length.
    EXPECT_GT (offsAtEnd, 0);
    EXPECT_EQ (channels, (std::set<int> { 1, 2 }));
}
