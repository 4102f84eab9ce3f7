#include <sound/sound.h>

#include <gtest/gtest.h>

namespace
{
    struct AnySound : juce::SynthesiserSound
    {
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    };

    // Holds its note until stopped; a stop without tail-off frees it at once.
    struct HeldVoice : juce::SynthesiserVoice
    {
        bool canPlaySound (juce::SynthesiserSound*) override { return true; }
        void startNote (int, float, juce::SynthesiserSound*, int) override {}
        void stopNote (float, bool) override { clearCurrentNote(); }
        void pitchWheelMoved (int) override {}
        void controllerMoved (int, int) override {}
        void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
        using juce::SynthesiserVoice::renderNextBlock;
    };

    struct Rig
    {
        explicit Rig (int voices)
        {
            for (int i = 0; i < voices; ++i)
                synthesiser.addVoice (new HeldVoice());
            synthesiser.addSound (new AnySound());
            synthesiser.setNoteStealingEnabled (true);
            synthesiser.setCurrentPlaybackSampleRate (48000.0);
        }

        std::vector<int> notesPlaying() const
        {
            std::vector<int> notes;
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
    rig.synthesiser.noteOn (1, 60, 0.5f);
    EXPECT_EQ (rig.notesPlaying(), (std::vector<int> { 60, 67 }));
}

TEST (SynthesiserSteal, TwoVoicesGivePriorityToTheBass)
{
    Rig rig (2);
    rig.synthesiser.noteOn (1, 48, 1.0f);
    rig.synthesiser.noteOn (1, 72, 1.0f);
    rig.synthesiser.noteOn (1, 60, 1.0f);
    EXPECT_EQ (rig.notesPlaying(), (std::vector<int> { 48, 60 }));
}
