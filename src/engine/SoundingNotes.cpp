/*
 * Remembers which notes are on, with absolute start and end samples and an owner, and writes their
 * note-offs. Times are kept absolute so that notes can outlast a block; beginBlock or expire sets
 * the block they are converted against and must run before notes are started or ended in it. start
 * keeps at most one entry per channel and note.
 */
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

    // Never before its own note-on, and after it where the block has room: a note-on that was put one sample
    // late can be ended by an owner at the sample it was meant for.
    const auto started = ending.startSample - blockStart;
    // A note begun at offset 100 ends at 101 or later, even if asked to end at 80; one begun at
    // the last sample ends on that same sample.
    const auto earliest = started + 1 < blockLength ? started + 1 : started;
    const auto at = (int) juce::jmax ((juce::int64) juce::jmax (0, sampleOffset), earliest);

    midi.addEvent (juce::MidiMessage::noteOff (clampChannel (ending.channel), ending.note, (juce::uint8) 0), at);

    // The last entry fills the gap, so the order changes and `ending` must not be used after this.
    // Loops that end several notes run backwards, so the entry moved in has already been looked
    // at.
    notes[(size_t) index] = notes[(size_t) (count - 1)];
    --count;
}

void SoundingNotes::beginBlock (juce::int64 blockStartSample, int numSamples) noexcept
{
    blockStart = blockStartSample;
    blockLength = juce::jmax (1, numSamples);
}

int SoundingNotes::lastEndOf (const juce::MidiBuffer& midi, int channel, int note) noexcept
{
    const auto status = (juce::uint8) (0x80 + channel - 1);
    const auto onStatus = (juce::uint8) (0x90 + channel - 1);
    auto last = -1;

    for (const auto event : midi)
        if (event.numBytes >= 3 && event.data[1] == note
            && (event.data[0] == status || (event.data[0] == onStatus && event.data[2] == 0)))
            last = event.samplePosition;

    return last;
}

void SoundingNotes::start (juce::MidiBuffer& midi, int channel, int note, int velocity, int sampleOffset,
                           juce::int64 endSample, int owner) noexcept
{
    if (note < 0 || note > 127)
        return;

    channel = clampChannel (channel);
    auto onAt = juce::jmax (0, sampleOffset);

    for (int i = 0; i < count; ++i)
    {
        auto& sounding = notes[(size_t) i];
        if (sounding.channel != channel || sounding.note != note)
            continue;

        const auto soundingStart = sounding.startSample - blockStart;
        // The same note already starts here or later in the block, so no second note-on is sent;
        // the entry just takes the new end and owner.
        if (soundingStart >= onAt)
        {
            sounding.endSample = juce::jmax (endSample, sounding.startSample + 1);
            sounding.owner = owner;
            return;
        }

        // Where it ends does not depend on whether the host's block boundary falls between the two notes.
        const auto ownEnd = sounding.endSample - blockStart;
        // Ends at its own end or one sample before the new note, whichever is first: for a new
        // note at 100, an end at 300 becomes 99 and an end at 60 stays.
        endAt (midi, i, (int) juce::jmax ((juce::int64) 0, juce::jmin (ownEnd, (juce::int64) onAt - 1)));
        break;
    }

    // With the table full, the note due to end soonest gives up its place.
    if (count >= capacity)
    {
        int soonest = 0;
        for (int i = 1; i < count; ++i)
            if (notes[(size_t) i].endSample < notes[(size_t) soonest].endSample)
                soonest = i;

        endAt (midi, soonest, onAt);
    }

    // endAt may have put the note-off later than asked: an old note begun at 99 ends at 100, so a
    // new one meant for 100 moves to 101 and is not cut off at once.
    if (const auto ended = lastEndOf (midi, channel, note); ended >= onAt)
        onAt = ended + 1 < blockLength ? ended + 1 : ended;

    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) juce::jlimit (1, 127, velocity)), onAt);
    notes[(size_t) count++] = { channel, note, juce::jmax (endSample, blockStart + onAt + 1), owner, blockStart + onAt };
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
    beginBlock (blockStartSample, numSamples);
    numSamples = blockLength;

    for (int i = count - 1; i >= 0; --i)
    {
        const auto& note = notes[(size_t) i];
        // Notes with an owner of 0 or more are left to endOwner or endAll. In a block of 512 from
        // 1000, an end at 1200 gives offset 200, an overdue 900 gives 0, and 1512 waits for the
        // next block.
        if (note.owner < 0 && note.endSample < blockStartSample + numSamples)
            endAt (midi, i, (int) juce::jlimit ((juce::int64) 0, (juce::int64) numSamples - 1,
                                                note.endSample - blockStartSample));
    }
}
