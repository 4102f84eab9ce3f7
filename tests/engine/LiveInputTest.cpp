/*
 * Feeds MIDI into the processor one block at a time and checks what each block makes of it. Input
 * that is treated as melody comes out in the block's played list, while chords from white keys and
 * previews come out in the generated list. The host is stopped, so the chain adds no notes of its
 * own. Sounding notes and key maps carry over from block to block, which is why the order of
 * presses and releases matters: a release has to end what its press started, even if that was
 * another pitch.
 */
#include "LiveInputRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

using namespace liveinputrig;

namespace
{
    using Pairs = std::vector<std::pair<int, int>>;

    // Octaves and voicing order drop out, but duplicates stay, so comparing with three classes
    // also demands exactly three note-ons.
    std::vector<int> pitchClassesOn (const std::vector<Message>& messages, int channel)
    {
        std::vector<int> classes;
        for (const auto& [c, pitch] : noteOns (messages))
            if (c == channel)
                classes.push_back (pitch % 12);

        std::sort (classes.begin(), classes.end());
        return classes;
    }

    struct LiveInput : public ::testing::Test
    {
        void SetUp() override   { rig.prepare(); }

        // Channels are counted from 1 here and from 0 in the status byte: channel 14 gives 0x9d.
        // Each call renders one whole block, with the message at its first sample.
        Block press (int channel, int pitch, int velocity = 100)  { return rig.block ({ { 0, bytes (0x90 + channel - 1, pitch, velocity) } }); }
        Block release (int channel, int pitch)                    { return rig.block ({ { 0, bytes (0x80 + channel - 1, pitch, 0) } }); }
        void set (const char* id, float value)                    { setParameter (rig.processor, id, value); }

        Rig rig;
    };
}

TEST (MelodyCorrection, CorrectionTableMapsPlayedPitches)
{
    const auto cMajorChord = theory::diatonicChord (0, 0, 0, 0);
    const auto aMinorChord = theory::diatonicChord (9, 1, 0, 0);

    struct Case { const char* what; int pitch, mode, key, scaleMode; theory::Chord chord; int expected; };
    // In mode 4 the white keys are counted from 60 and three chord tones make an octave: 62 is one
    // step up and gives 64, 65 is three steps and gives 72, 59 is one step down and gives 55. Key
    // 127 is 39 steps up, 13 octaves above 60, and so is clamped.
    const Case cases[] = {
        { "mode 2: both neighbours chord tones, the lower wins", 62, 2, 0, 0, cMajorChord, 60 },
        { "mode 2: the nearest chord tone", 63, 2, 0, 0, cMajorChord, 64 },
        { "mode 1: both neighbours in the scale, the lower", 61, 1, 0, 0, cMajorChord, 60 },
        { "mode 1: only the upper neighbour is a chord tone", 66, 1, 0, 0, cMajorChord, 67 },
        { "mode 3 in A minor: middle C plays the tonic", 60, 3, 9, 1, aMinorChord, 57 },
        { "mode 3 in A minor: D plays B", 62, 3, 9, 1, aMinorChord, 59 },
        { "mode 3 in C major: middle C stays", 60, 3, 0, 0, cMajorChord, 60 },
        { "mode 3: a black key goes to the next chord tone up", 61, 3, 0, 0, cMajorChord, 64 },
        { "mode 4: white keys walk the chord tones", 62, 4, 0, 0, cMajorChord, 64 },
        { "mode 4: the fourth white key is the next octave's root", 65, 4, 0, 0, cMajorChord, 72 },
        { "mode 4: below middle C counts down", 59, 4, 0, 0, cMajorChord, 55 },
        { "mode 4: far up is clamped", 127, 4, 0, 0, cMajorChord, 127 },
        { "mode 0: as played", 61, 0, 0, 0, cMajorChord, 61 },
        { "an unknown mode: as played", 61, 7, 0, 0, cMajorChord, 61 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (theory::correctMelodyNote (c.pitch, c.mode, c.key, c.scaleMode, c.chord), c.expected);
    }
}

TEST_F (LiveInput, TwoKeysOnOnePitchKeepItSoundingUntilTheLastIsReleased)
{
    // In mode 2 both keys land on 60: 61 is nearest to it, and 62 lies midway between 60 and 64,
    // where the lower one wins.
    set (ParameterIds::melody, 2.0f);

    EXPECT_EQ (noteOns (press (1, 61).played), (Pairs { { 1, 60 } }));

    const auto second = press (1, 62).played;
    EXPECT_EQ (noteOffs (second), (Pairs { { 1, 60 } }));   // struck again
    EXPECT_EQ (noteOns (second), (Pairs { { 1, 60 } }));

    // Key 62 still holds pitch 60, so the first release must send nothing; the second one ends the
    // note.
    EXPECT_TRUE (release (1, 61).played.empty());
    EXPECT_EQ (noteOffs (release (1, 62).played), (Pairs { { 1, 60 } }));
}

TEST_F (LiveInput, PlayedMelodyFoldsIntoTheMelodyRange)
{
    // Mode 0 leaves pitches uncorrected, so the changes seen below come from the range alone.
    set (ParameterIds::melody, 0.0f);
    set (ParameterIds::melLo, 60.0f);
    set (ParameterIds::melHi, 72.0f);

    // Pitches move by whole octaves until they fit: 40 + 24 = 64 and 99 - 36 = 63.
    EXPECT_EQ (noteOns (press (1, 40).played), (Pairs { { 1, 64 } }));
    EXPECT_EQ (noteOns (press (2, 99).played), (Pairs { { 2, 63 } }));
    // The release names key 40, but the note-off has to carry 64, the pitch that was started.
    EXPECT_EQ (noteOffs (release (1, 40).played), (Pairs { { 1, 64 } }));
}

TEST_F (LiveInput, WhiteKeyPlaysTheTriadOfItsDegreeUntilReleased)
{
    set (ParameterIds::whiteChords, 1.0f);

    // Key 67 is G, degree 4 counted from 0 in C major, so the chord is G, B, D (7, 11, 2) with G
    // in the bass on channel 2.
    const auto pressed = press (1, 67, 127);
    EXPECT_EQ (pitchClassesOn (pressed.generated, 2), (std::vector<int> { 7 }));
    EXPECT_EQ (pitchClassesOn (pressed.generated, 1), (std::vector<int> { 2, 7, 11 }));
    // A white key that plays a chord is used up by it and does not sound as melody too.
    EXPECT_TRUE (pressed.played.empty());
    EXPECT_EQ (rig.processor.published.chordRoot.load(), 7);

    theory::Slot slot;
    // The chord is also handed over as a slot through this queue, from which the test takes it as
    // a consumer would.
    ASSERT_TRUE (rig.processor.whiteChordFifo.pop (slot));
    EXPECT_EQ (slot.degree, 4);
    EXPECT_EQ (slot.type, 0);
    EXPECT_FALSE (slot.chromatic);
    EXPECT_EQ (slot.bassSemi, -1);

    const auto released = release (1, 67);
    // Three chord notes and the bass, all ended by the one key that started them.
    EXPECT_EQ (noteOffs (released.generated).size(), 4u);
    EXPECT_TRUE (released.played.empty());
    EXPECT_EQ (internals (rig.processor).activeNotes.size(), 0);

    // Black keys still play the melody.
    EXPECT_EQ (noteOns (press (1, 66).played).size(), 1u);
}

TEST_F (LiveInput, WhiteKeyChordFollowsTheKeyChangeInForce)
{
    set (ParameterIds::whiteChords, 1.0f);

    auto chain = rig.processor.copyProgression();
    chain.slots[(size_t) chain.count - 1].keyTo = 9;       // A minor from the last slot on
    chain.slots[(size_t) chain.count - 1].keyMode = 1;
    // copyProgression returns a copy, so the key change counts from this call on. In A minor,
    // degree 0 gives A, C, E, which sorts to 0, 4, 9.
    rig.processor.replaceProgression (chain);

    // Stopped and nothing selected: the key in force at the last slot. C is degree 0: A minor.
    EXPECT_EQ (pitchClassesOn (press (1, 60).generated, 1), (std::vector<int> { 0, 4, 9 }));
}

TEST_F (LiveInput, HostAllNotesOffSilencesEverythingAndResetsTheMaps)
{
    set (ParameterIds::whiteChords, 1.0f);
    set (ParameterIds::melody, 0.0f);

    press (1, 67);
    press (1, 66);      // a black key: melody
    // Adds a second chord on top of the white key's, so the silencing has to reach notes from
    // three different sources.
    rig.processor.pushChordPreview (theory::Slot {});
    rig.block();
    ASSERT_GT (internals (rig.processor).activeNotes.size(), 4);

    const auto silenced = rig.block ({ { 5, bytes (0xb0, 123, 0) } });
    EXPECT_EQ (internals (rig.processor).activeNotes.size(), 0);
    // Two chords of three notes with a bass each; the melody note is ended in the played list
    // instead.
    EXPECT_GE (noteOffs (silenced.generated).size(), 8u);
    // The message itself is passed on in both lists, after the note-offs it causes.
    EXPECT_EQ (silenced.generated.back().bytes, bytes (0xb0, 123, 0));
    EXPECT_EQ (silenced.played.back().bytes, bytes (0xb0, 123, 0));

    // The map was reset: the melody key's release passes through as played.
    const auto after = release (1, 66);
    EXPECT_EQ (after.played.size(), 1u);
    EXPECT_EQ (after.played.front().bytes, bytes (0x80, 66, 0));
    EXPECT_TRUE (after.generated.empty());
}

TEST_F (LiveInput, PortChannelsAreDroppedOnlyWhileThePortIsOpen)
{
    set (ParameterIds::melody, 0.0f);

    // With the port closed, channel 14 is an ordinary input channel.
    EXPECT_EQ (noteOns (press (14, 64).played), (Pairs { { 14, 64 } }));

    rig.processor.published.dawPortOpen = true;
    EXPECT_TRUE (press (14, 65).played.empty());
    EXPECT_TRUE (release (13, 65).played.empty());

    // This is controller 64 on channel 14. It passes although the port is open, while the notes on
    // channels 13 and 14 above do not.
    const auto pedal = rig.block ({ { 0, bytes (0xbd, 64, 127) } });
    ASSERT_EQ (pedal.played.size(), 1u);
    EXPECT_EQ (pedal.played.front().bytes, bytes (0xbd, 64, 127));

    // Controller 118 on channel 16 is dropped as well while the port is open.
    const auto marker = rig.block ({ { 0, bytes (0xbf, 118, 3) } });
    EXPECT_TRUE (marker.played.empty());
    rig.processor.published.dawPortOpen = false;
}

TEST_F (LiveInput, OtherMessagesPassThroughAtTheirSample)
{
    const std::vector<juce::uint8> sysex { 0xf0, 0x7d, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xf7 };
    // The last event lies far beyond the block's 256 samples; it is kept and moved to the last
    // sample, 255. The system exclusive message is longer than three bytes and must come through
    // whole.
    const auto passed = rig.block ({ { 17, bytes (0xe0, 0, 64) }, { 30, sysex }, { 9999, bytes (0xd0, 5, 0) } });

    ASSERT_EQ (passed.played.size(), 3u);
    EXPECT_EQ (passed.played[0].sample, 17);
    EXPECT_EQ (passed.played[1].bytes, sysex);
    EXPECT_EQ (passed.played[2].sample, rig.blockSize - 1);
}

TEST_F (LiveInput, AuditionsArePlayedAsInputAtTheBlockStart)
{
    set (ParameterIds::melody, 0.0f);
    // The event waits in a queue until the next block takes it in, just as if the host had sent
    // it.
    rig.processor.pushKeyboardEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));

    const auto played = rig.block().played;
    ASSERT_EQ (played.size(), 1u);
    EXPECT_EQ (played.front().sample, 0);
    EXPECT_EQ (played.front().bytes, bytes (0x90, 61, 100));
}

TEST_F (LiveInput, PreviewSoundsForOnePointTwoSecondsAndReplacesThePrevious)
{
    theory::Slot dominant;
    dominant.degree = 4;
    rig.processor.pushChordPreview (dominant);

    const auto first = rig.block();
    EXPECT_EQ (pitchClassesOn (first.generated, 2), (std::vector<int> { 7 }));
    EXPECT_EQ (pitchClassesOn (first.generated, 1), (std::vector<int> { 2, 7, 11 }));
    // One bit per pitch class, bit 0 being C: G, B and D give 128 + 2048 + 4 = 2180.
    EXPECT_EQ (rig.processor.published.chordToneMask.load(), (1 << 7) | (1 << 11) | (1 << 2));

    // 1.2 s at 48 kHz is 57,600 samples: the notes end in the block that holds that sample.
    const auto endBlock = 57600 / rig.blockSize;
    // 57600 / 256 is exactly 225, so blocks 1 to 224 must stay without note-offs, and sample 57600
    // is the first of block 225. ASSERT stops at the first early note-off instead of reporting
    // each later block.
    for (int i = 1; i < endBlock; ++i)
        ASSERT_TRUE (noteOffs (rig.block().generated).empty()) << i;

    EXPECT_EQ (noteOffs (rig.block().generated).size(), 4u);

    rig.processor.pushChordPreview (dominant);
    rig.block();
    theory::Slot tonic;
    rig.processor.pushChordPreview (tonic);
    // One block both ends the dominant's four notes and starts the tonic, so the two previews do
    // not overlap.
    const auto replaced = rig.block();
    EXPECT_EQ (noteOffs (replaced.generated).size(), 4u);
    EXPECT_EQ (pitchClassesOn (replaced.generated, 1), (std::vector<int> { 0, 4, 7 }));
}

TEST_F (LiveInput, PreviewWithItsOwnKeySoundsInItWhateverKeyIsInForce)
{
    auto chain = rig.processor.copyProgression();
    chain.slots[(size_t) chain.count - 1].keyTo = 2;       // D major from the last slot on
    chain.slots[(size_t) chain.count - 1].keyMode = 0;
    rig.processor.replaceProgression (chain);

    // A bare preview reads its degree in the key in force (stopped, nothing selected: the last slot's D).
    theory::Slot fifth;
    // Degree 4 of D major is A: A, C sharp and E are 9, 1 and 4.
    fifth.degree = 4;
    rig.processor.pushChordPreview (fifth);
    EXPECT_EQ (pitchClassesOn (rig.block().generated, 1), (std::vector<int> { 1, 4, 9 }));

    // Stamped with the key it was built in (C major: key change 0 above the "key" parameter C), it is G.
    fifth.keyTo = 0;
    // Here 0 is a real key and not the lack of one; a slot whose keyTo is left at its default
    // follows the key in force instead.
    rig.processor.pushChordPreview (fifth);
    EXPECT_EQ (pitchClassesOn (rig.block().generated, 1), (std::vector<int> { 2, 7, 11 }));

    // A chromatic one too: a minor chord a fourth above F minor's tonic is B flat minor.
    theory::Slot chromatic;
    chromatic.chromatic = true;
    // Counted from the tonic that keyTo sets: 5 + 5 = 10, and the minor third and fifth above it
    // are 13 and 17, which wrap to 1 and 5.
    chromatic.rootSemi = 5;
    chromatic.quality = 1;
    chromatic.keyTo = 5;
    chromatic.keyMode = 1;
    rig.processor.pushChordPreview (chromatic);
    EXPECT_EQ (pitchClassesOn (rig.block().generated, 1), (std::vector<int> { 1, 5, 10 }));
}

// A host note number with the top bit set would land, read as a key, on the next channel's entry of the
// per-channel tables of 128 keys. Each table is checked with such a message aimed at a key another channel holds.
TEST_F (LiveInput, NoteWithTheTopBitSetLeavesTheNextChannelsCorrectionAlone)
{
    // The correction makes channel 2's key 61 sound as 60. If its table entry were overwritten or
    // cleared, the last release could not send the note-off for 60.
    set (ParameterIds::melody, 2.0f);

    ASSERT_EQ (noteOns (press (2, 61).played), (Pairs { { 2, 60 } }));

    // Channel 1's key 128 + 61 is channel 2's key 61 in the correction table.
    EXPECT_TRUE (press (1, 128 + 61).played.empty());
    EXPECT_TRUE (release (1, 128 + 61).played.empty());

    EXPECT_EQ (noteOffs (release (2, 61).played), (Pairs { { 2, 60 } }));
}

TEST_F (LiveInput, NoteWithTheTopBitSetLeavesTheNextChannelsWhiteKeyChordAlone)
{
    set (ParameterIds::whiteChords, 1.0f);

    ASSERT_EQ (noteOns (press (2, 60).generated).size(), 4u);
    // Taken before the stray release, so that any note it ended or started would change the size.
    const auto held = internals (rig.processor).activeNotes.size();

    // Channel 1's key 128 + 60 names the owner of channel 2's chord.
    const auto stray = release (1, 128 + 60);
    EXPECT_TRUE (noteOffs (stray.generated).empty());
    EXPECT_TRUE (stray.played.empty());
    EXPECT_EQ (internals (rig.processor).activeNotes.size(), held);

    // The chord's owner is still known: the right key on the right channel ends the triad and the
    // bass.
    EXPECT_EQ (noteOffs (release (2, 60).generated).size(), 4u);
}

TEST (MidiBytes, ChannelMessagesNeedSevenBitDataBytes)
{
    struct Case { std::vector<juce::uint8> bytes; bool valid; };
    // A data byte may be at most 127, so 188, 200, 0x80 and 0x85 are refused. Program change and
    // channel pressure (0xc0, 0xd0) need one data byte and the other channel messages two, which
    // makes 0x90 with one too short. From 0xf0 up the rule does not apply, so the closing 0xf7 is
    // accepted.
    const Case cases[] = {
        { { 0x90, 60, 100 }, true },
        { { 0x90, 188, 100 }, false },
        { { 0x80, 60, 200 }, false },
        { { 0xb3, 0x80, 0 }, false },
        { { 0xc0, 5 }, true },
        { { 0xc0, 0x85 }, false },
        { { 0xd0, 0x7f }, true },
        { { 0x90, 60 }, false },
        { { 0xf0, 0x7d, 0xf7 }, true },
        { { 0xf8 }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (midibytes::hasValidDataBytes (c.bytes.data(), (int) c.bytes.size()), c.valid) << (int) c.bytes[0];
}
