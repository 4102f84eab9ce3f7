#include "SoundingNotes.h"

namespace
{
    int clampChannel (int channel) noexcept
    {
        return juce::jlimit (1, 16, channel);
    }
}

bool SoundingNotes::contains (int channel, int note) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (notes[(size_t) i].channel == channel && notes[(size_t) i].note == note)
            return true;

    return false;
}

void SoundingNotes::endAt (juce::MidiBuffer& midi, int index, int sampleOffset) noexcept
{
    const auto& ending = notes[(size_t) index];
    midi.addEvent (juce::MidiMessage::noteOff (clampChannel (ending.channel), ending.note, (juce::uint8) 0),
                   juce::jmax (0, sampleOffset));

    notes[(size_t) index] = notes[(size_t) (count - 1)];
    --count;
}

void SoundingNotes::start (juce::MidiBuffer& midi, int channel, int note, int velocity, int sampleOffset,
                           juce::int64 endSample, int owner) noexcept
{
    if (note < 0 || note > 127)
        return;

    channel = clampChannel (channel);

    for (int i = 0; i < count; ++i)
    {
        if (notes[(size_t) i].channel == channel && notes[(size_t) i].note == note)
        {
            endAt (midi, i, sampleOffset);
            break;
        }
    }

    if (count >= capacity)
    {
        int soonest = 0;
        for (int i = 1; i < count; ++i)
            if (notes[(size_t) i].endSample < notes[(size_t) soonest].endSample)
                soonest = i;

        endAt (midi, soonest, sampleOffset);
    }

    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) juce::jlimit (1, 127, velocity)),
                   juce::jmax (0, sampleOffset));
    notes[(size_t) count++] = { channel, note, endSample, owner };
}

void SoundingNotes::endOwner (juce::MidiBuffer& midi, int owner, int sampleOffset) noexcept
{
    for (int i = count - 1; i >= 0; --i)
        if (notes[(size_t) i].owner == owner)
            endAt (midi, i, sampleOffset);
}

void SoundingNotes::endAll (juce::MidiBuffer& midi, int sampleOffset) noexcept
{
    while (count > 0)
        endAt (midi, count - 1, sampleOffset);
}

void SoundingNotes::expire (juce::MidiBuffer& midi, juce::int64 blockStartSample, int numSamples) noexcept
{
    numSamples = juce::jmax (1, numSamples);

    for (int i = count - 1; i >= 0; --i)
    {
        const auto& note = notes[(size_t) i];
        if (note.owner < 0 && note.endSample < blockStartSample + numSamples)
            endAt (midi, i, (int) juce::jlimit ((juce::int64) 0, (juce::int64) numSamples - 1,
                                                note.endSample - blockStartSample));
    }
}
