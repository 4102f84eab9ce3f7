/*
 * Checks which voice a full synthesiser gives up when one more note arrives. Rig fills a
 * synthesiser with voices and never renders a block; the tests start notes through noteOn() and
 * compare the sorted list of notes still held.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

namespace
{
    struct Rig
    {
        explicit Rig (int voices)
        {
            // Nothing is rendered, so every started note stays held.
            for (int i = 0; i < voices; ++i)
                synthesiser.addVoice (new synth::Voice (nullptr, nullptr, 0));
            synthesiser.setCurrentPlaybackSampleRate (48000.0);
        }

        std::vector<int> notesPlaying() const
        {
            std::vector<int> notes;
            // A voice without a note reports a negative number and is left out. Sorting below
            // makes the result independent of which voice took which note.
            for (int i = 0; i < synthesiser.getNumVoices(); ++i)
                if (auto note = synthesiser.getVoice (i)->getCurrentlyPlayingNote(); note >= 0)
                    notes.push_back (note);
            std::sort (notes.begin(), notes.end());
            return notes;
        }

        synth::Synthesiser synthesiser;
    };
}

TEST (SynthesiserSteal, StealsTheOldestInnerNoteAndKeepsTheLowestAndHighest)
{
    Rig rig (3);
    for (const int note : { 60, 72, 64 })
        rig.synthesiser.noteOn (1, note, 1.0f);

    // 60 is the lowest and 72 the highest held note, so the oldest unprotected voice is 64's.
    rig.synthesiser.noteOn (1, 67, 1.0f);
    EXPECT_EQ (rig.notesPlaying(), (std::vector<int> { 60, 67, 72 }));

    // Now 67 is the only unprotected one.
    rig.synthesiser.noteOn (1, 65, 1.0f);
    EXPECT_EQ (rig.notesPlaying(), (std::vector<int> { 60, 65, 72 }));
}

TEST (SynthesiserSteal, ASoundingPitchIsRestruckOnItsOwnVoice)
{
    Rig rig (2);
    rig.synthesiser.noteOn (1, 60, 1.0f);
    rig.synthesiser.noteOn (1, 67, 1.0f);
    // Had the repeat stolen the other voice, the list would read 60, 60.
    rig.synthesiser.noteOn (1, 60, 0.5f);
    EXPECT_EQ (rig.notesPlaying(), (std::vector<int> { 60, 67 }));
}

TEST (SynthesiserSteal, TwoVoicesGivePriorityToTheBass)
{
    Rig rig (2);
    rig.synthesiser.noteOn (1, 48, 1.0f);
    rig.synthesiser.noteOn (1, 72, 1.0f);
    // 48 and 72 are the lowest and the highest, and one must go: the top gives way.
    rig.synthesiser.noteOn (1, 60, 1.0f);
    EXPECT_EQ (rig.notesPlaying(), (std::vector<int> { 48, 60 }));
}
