#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>

/** One generated note that sounds. */
struct ActiveNote
{
    int channel = 1;                // 1..16
    int note = 0;                   // 0..127
    juce::int64 endSample = 0;      // on the processor's sample clock
    int owner = -1;                 // see SoundingNotes::Owner; >= 0: the white key (channel - 1) * 128 + pitch
    juce::int64 startSample = 0;    // of its note-on, on the processor's sample clock
};

/** The table of generated notes that sound, so that every one of them can be ended: by time, by owner, on a
    restart or a stop, or when the same pitch starts again on its channel. Fixed capacity, unordered.
    [audio thread] Allocation-free as long as the MIDI buffer has room. */
class SoundingNotes
{
public:
    static constexpr int capacity = 256;

    /** Who started a note. */
    enum Owner
    {
        patternNotes = -1,  // chords and bass
        preview = -2,
        composedMelody = -3,
        drums = -4
    };

    /** Forgets every note without ending it. */
    void clear() noexcept                                   { count = 0; }

    int size() const noexcept                               { return count; }
    const ActiveNote& operator[] (int index) const noexcept { return notes[(size_t) index]; }

    /** True when the note sounds on the channel. */
    bool contains (int channel, int note) const noexcept;

    /** The block that the following starts and ends fall in (its first sample on the processor's clock). */
    void beginBlock (juce::int64 blockStartSample, int numSamples) noexcept;

    /** Starts a note at a sample offset of the block and remembers it. A pitch outside 0..127 is ignored; a
        full table first ends the note that would end soonest, so no note is ever started that cannot be ended.
        The velocity is clamped to 1..127.
        The same pitch sounding on the channel ends first: at its own end when that falls before the new note,
        else one sample before it; one started at the same sample or later in this block becomes the new note
        (its end and owner) without a second note-on. A note-on never shares its sample with a note-off of its key: where the key
        ended there anyway (still sounding at the block's first sample, or ended by an owner), the note-on goes
        one sample later. Hosts may order the events of one sample as they like; one that put the note-on first
        would read a note of no length and then a note-off for the re-struck note, which a recorder drops. */
    void start (juce::MidiBuffer& midi, int channel, int note, int velocity, int sampleOffset,
                juce::int64 endSample, int owner) noexcept;

    /** Ends every note of an owner at a sample offset. */
    void endOwner (juce::MidiBuffer& midi, int owner, int sampleOffset) noexcept;

    /** Ends every note at a sample offset. */
    void endAll (juce::MidiBuffer& midi, int sampleOffset) noexcept;

    /** Ends the notes of the negative owners whose end falls before the end of this block, at their own
        sample (clamped to the block), which becomes the current block. White-key notes never end by time. */
    void expire (juce::MidiBuffer& midi, juce::int64 blockStartSample, int numSamples) noexcept;

private:
    void endAt (juce::MidiBuffer& midi, int index, int sampleOffset) noexcept;

    /** The sample of the block's last note-off of a key, or -1. */
    static int lastEndOf (const juce::MidiBuffer& midi, int channel, int note) noexcept;

    std::array<ActiveNote, capacity> notes {};
    int count = 0;
    juce::int64 blockStart = 0;
    int blockLength = std::numeric_limits<int>::max();
};
