#include <sound/sound.h>

#include <gtest/gtest.h>

namespace
{
    int activeVoices (synth::Synthesiser& synthesiser)
    {
        int active = 0;
        for (int i = 0; i < synthesiser.getNumVoices(); ++i)
            active += synthesiser.getVoice (i)->isVoiceActive() ? 1 : 0;
        return active;
    }
}

// The synthesiser stops every voice of a pitch at each note-off and note-on of it, releasing ones included. A
// chord struck again and again on the same pitches must still let each old voice finish its release.
TEST (VoiceRelease, RestruckPitchLetsTheOldVoicesEnd)
{
    const float rows[] = { 17.0f, 19.0f, 27.0f }; // synthesised piano, pad (1.3 s release), analog brass
    for (const auto row : rows)
    {
        SCOPED_TRACE (row);
        std::atomic<float> sound { row };
        synth::Synthesiser synthesiser;
        for (int i = 0; i < 40; ++i)
            synthesiser.addVoice (new synth::Voice (&sound, nullptr, 0));
        synthesiser.setCurrentPlaybackSampleRate (48000.0);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        const auto strikeEvery = 40; // blocks: 0.43 s, shorter than the pad's release

        for (int index = 0; index < 40 * strikeEvery; ++index)
        {
            midi.clear();
            if (index % strikeEvery == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), 100);
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 100);
            }

            block.clear();
            synthesiser.renderNextBlock (block, midi, 0, 512);
        }

        // The held note and the releases of the last few strikes; not one voice per strike.
        EXPECT_LE (activeVoices (synthesiser), 5);
    }
}
