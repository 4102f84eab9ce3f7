/*
 * Turns incoming notes into chords or corrected melody notes, and plays previews of slots.
 * playAuditions first builds inputMidi from the host's events and queued auditions, and
 * handleHostMidi then routes each event: white keys may become chords in generatedMidi, other
 * notes go through the melody correction into playedMidi, and the rest passes on. findLiveInputKey
 * has to run before notes and previews are handled, as they read liveKey. Note-offs rely on state
 * left by the note-on: the owner in activeNotes for chords, correctedPitch and correctedPitchHolds
 * for melody notes.
 */
#include "ChordPlayerProcessor.h"

#include "ChordVoicing.h"
#include "MidiBytes.h"

#include <cmath>

namespace
{
    constexpr int noteOff = 0x80, noteOn = 0x90, controller = 0xb0;
    constexpr int markerHigh = 118, markerLow = 119, allSoundOff = 120, allNotesOff = 123;

    /** The triad of the scale degree a white key names, in the key and mode in force. */
    theory::Chord whiteKeyTriad (int degree, int key, int mode) noexcept
    {
        const auto& s = theory::modeAt (mode).scale;

        theory::Chord chord;
        chord.root = theory::pitchClass (key + s[degree]);
        chord.count = 3;
        chord.intervals[0] = 0;
        // Scale steps that wrap past the seventh degree need an octave added, from degree 5 for
        // the third and from degree 3 for the fifth. Degree 5 in major gives 0 - 9 + 12 = 3 and 4
        // - 9 + 12 = 7, a minor triad.
        chord.intervals[1] = s[(degree + 2) % 7] - s[degree] + 12 * ((degree + 2) / 7);
        chord.intervals[2] = s[(degree + 4) % 7] - s[degree] + (degree >= 3 ? 12 : 0);
        chord.quality = -1;
        chord.bass = -1;
        return chord;
    }

    /** The scale degree 0..6 of a white key's pitch class, -1 for a black key. */
    int whiteKeyDegree (int pitch) noexcept
    {
        // Indexed by pitch class from C: pitch 69 has class 9 and gives degree 5, pitch 61 has
        // class 1 and gives -1.
        constexpr int degrees[12] = { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
        return degrees[theory::pitchClass (pitch)];
    }

    void addNote (juce::MidiBuffer& midi, int status, int channel, int pitch, int velocity, int sample) noexcept
    {
        const juce::uint8 bytes[3] { (juce::uint8) (status | (channel - 1)), (juce::uint8) pitch,
                                     (juce::uint8) juce::jlimit (0, 127, velocity) };
        midi.addEvent (bytes, 3, sample);
    }
}

//==============================================================================
void ChordPlayerProcessor::playAuditions (juce::MidiBuffer& hostMidi) noexcept
{
    // The host's buffer keeps its own storage; the live input reads a copy in storage sized by prepareToPlay.
    // A channel message with a malformed data byte is left out here, so no reader of the copy sees one.
    inputMidi.clear();
    for (const auto event : hostMidi)
        if (midibytes::hasValidDataBytes (event.data, event.numBytes))
            inputMidi.addEvent (event.data, event.numBytes, event.samplePosition);

    // Auditions join at sample 0 and from there on are treated just like notes from the host.
    auditionFifo.drain ([this] (const AuditionMessage& message)
    {
        inputMidi.addEvent (message.bytes, 3, 0);
    });
}

void ChordPlayerProcessor::findLiveInputKey() noexcept
{
    const auto& v = blockValues;
    liveKey = { v.key, v.mode };
    liveKeyChange = {};

    if (blockChain.count <= 0)
        return;

    auto index = v.running ? published.playingSlot.load() : selectedSlot.load();
    // No valid slot to start from: the last slot of the chain is used, so the key at its end
    // applies.
    if (index < 0 || index >= blockChain.count)
        index = blockChain.count - 1;

    // A key change lasts until the next one, so the nearest one at or before the slot decides. It
    // is relative to the main key: key 9 with keyTo 5 gives pitch class 2. Without one, the main
    // key set above stays.
    for (int i = index; i >= 0; --i)
    {
        const auto& slot = blockChain.slots[(size_t) i];
        if (slot.keyTo >= 0)
        {
            liveKey = { theory::pitchClass (v.key + slot.keyTo), slot.keyMode };
            liveKeyChange = { slot.keyTo, slot.keyMode };
            return;
        }
    }
}

VoicingRange ChordPlayerProcessor::liveVoicingRange() const noexcept
{
    const auto& v = blockValues;
    return { v.chordLo, v.chordHi, v.bassLo };
}

void ChordPlayerProcessor::playPreviews() noexcept
{
    const auto& v = blockValues;
    const auto length = (juce::int64) (1.2 * sampleRate);

    previewFifo.drain ([this, &v, length] (const theory::Slot& slot)
    {
        // A new preview replaces the one still sounding, and a rest only silences it. With several
        // queued, the last one is left.
        activeNotes.endOwner (generatedMidi, SoundingNotes::preview, 0);

        if (slot.rest)
            return;

        // A preview that carries a key change was built in that key and sounds in it, whatever plays now.
        const auto ownKey = slot.keyTo >= 0;
        const auto key = ownKey ? theory::KeyInForce { theory::pitchClass (v.key + slot.keyTo), theory::clampMode (slot.keyMode) }
                                : liveKey;

        auto chord = slot.chromatic ? theory::qualityChord (theory::pitchClass (slot.rootSemi + key.key), slot.quality)
                                    : theory::diatonicChord (key.key, key.mode, slot.degree, slot.type);
        chord.bass = -1;
        // The bass is an offset from the key, not from the chord's root. In key 0, offset 11 puts
        // B under a G chord; a bass equal to the root is stored as -1, no separate bass.
        if (slot.bassSemi >= 0)
        {
            const auto bass = theory::pitchClass (key.key + slot.bassSemi);
            chord.bass = bass == chord.root ? -1 : bass;
        }

        ChordVoicing voicing;
        closeVoicing (voicing, chord, slot.inversion, liveVoicingRange());

        const auto end = sampleClock + length;
        playNote (generatedMidi, 2, voicing.bassNote, (int) (0.9 * v.velocity), 0, end, SoundingNotes::preview);

        for (int i = 0; i < voicing.count; ++i)
            playNote (generatedMidi, 1, voicing.notes[i], v.velocity, 0, end, SoundingNotes::preview);

        currentSlot = slot;
        currentKeyChange = ownKey ? KeyChange { slot.keyTo, slot.keyMode } : liveKeyChange;
    });
}

//==============================================================================
bool ChordPlayerProcessor::ownsSoundingNotes (int owner) const noexcept
{
    for (int i = 0; i < activeNotes.size(); ++i)
        if (activeNotes[i].owner == owner)
            return true;

    return false;
}

void ChordPlayerProcessor::playWhiteKeyChord (int owner, int pitch, int velocity, int sample) noexcept
{
    const auto& v = blockValues;
    // The same key struck again without a release would otherwise leave its earlier chord sounding
    // under the same owner.
    activeNotes.endOwner (generatedMidi, owner, sample);

    // Touch scales the set velocity between about 35 and 100 percent. With a set velocity of 100,
    // a key velocity of 127 gives 100 and 64 gives 68.
    const auto chordVelocity = juce::jlimit (1, 127, (int) std::lround (v.velocity * (0.35 + 0.65 * velocity / 127.0)));
    // The caller has already ruled out black keys; -1 would index outside the scale in
    // whiteKeyTriad.
    const auto degree = whiteKeyDegree (pitch);
    const auto chord = whiteKeyTriad (degree, liveKey.key, liveKey.mode);

    ChordVoicing voicing;
    closeVoicing (voicing, chord, 0, liveVoicingRange());

    // Notes of a key's chord never end by time, only when the key is released.
    const auto end = sampleClock + sample;
    playNote (generatedMidi, 2, voicing.bassNote, (int) (0.9 * chordVelocity), sample, end, owner);

    for (int i = 0; i < voicing.count; ++i)
        if (voicing.notes[i] < 128)
            playNote (generatedMidi, 1, voicing.notes[i], chordVelocity, sample, end, owner);

    theory::Slot slot;
    slot.degree = degree;
    currentSlot = slot;
    currentKeyChange = liveKeyChange;
    whiteChordFifo.push (slot);
}

void ChordPlayerProcessor::playMelodyNoteOn (int channel, int pitch, int velocity, int sample) noexcept
{
    const auto& v = blockValues;
    // `corrected` maps the key pressed to the pitch that sounds for it, -1 for none; `holds`
    // counts how many keys hold each sounding pitch. Both are kept per channel, and channel is 1
    // to 16.
    auto& corrected = correctedPitch[(size_t) channel - 1];
    auto& holds = correctedPitchHolds[(size_t) channel - 1];

    auto p = v.melody != 0 ? theory::correctMelodyNote (pitch, v.melody, liveKey.key, liveKey.mode, currentChord (v.key, v.mode))
                           : pitch;

    // Whole octaves keep the note's name: with a top of 84, pitch 90 becomes 78. The low limit is
    // applied last, so it wins when the range is narrower than an octave.
    while (p > v.melHi)
        p -= 12;

    while (p < v.melLo)
        p += 12;

    p = juce::jlimit (0, 127, p);

    // The key is already down: its old pitch is let go first, or its hold would never be given
    // back.
    if (const auto previous = corrected[(size_t) pitch]; previous >= 0)
    {
        if (--holds[(size_t) previous] <= 0)
        {
            holds[(size_t) previous] = 0;
            addNote (playedMidi, noteOff, channel, previous, 0, sample);
        }
    }

    corrected[(size_t) pitch] = p;
    // Another key already holds this pitch, so it is ended and struck again rather than started
    // twice. If keys 60 and 61 both sound 60, the count is 2 and only the second release ends the
    // note.
    if (holds[(size_t) p]++ > 0)
        addNote (playedMidi, noteOff, channel, p, 0, sample);

    addNote (playedMidi, noteOn, channel, p, velocity, sample);
}

bool ChordPlayerProcessor::playMelodyNoteOff (int channel, int pitch, int velocity, int sample) noexcept
{
    auto& corrected = correctedPitch[(size_t) channel - 1];
    auto& holds = correctedPitchHolds[(size_t) channel - 1];

    // The stored pitch is released, not a newly corrected one, because the key, chord or range may
    // have changed since the note-on.
    const auto q = corrected[(size_t) pitch];
    if (q < 0)
        return false;

    corrected[(size_t) pitch] = -1;
    if (--holds[(size_t) q] <= 0)
    {
        holds[(size_t) q] = 0;
        addNote (playedMidi, noteOff, channel, q, velocity, sample);
    }

    return true;
}

void ChordPlayerProcessor::silenceLiveInput (int sample) noexcept
{
    activeNotes.endAll (generatedMidi, sample);

    // Forgets the held melody notes without sending note-offs; the controller that handleHostMidi
    // forwards ends them at the receiver.
    for (auto& channel : correctedPitch)
        channel.fill (-1);

    for (auto& channel : correctedPitchHolds)
        channel.fill (0);
}

void ChordPlayerProcessor::handleHostMidi (juce::MidiBuffer&) noexcept
{
    const auto& v = blockValues;

    for (const auto event : inputMidi)
    {
        const auto* data = event.data;
        const auto size = event.numBytes;
        const auto sample = juce::jlimit (0, v.numSamples - 1, event.samplePosition);

        if (size < 1)
            continue;

        const auto status = (int) data[0];
        const auto isChannelMessage = status >= 0x80 && status < 0xf0;
        const auto type = isChannelMessage ? (status & 0xf0) : status;
        const auto channel = isChannelMessage ? (status & 0x0f) + 1 : 1;
        const auto data1 = size > 1 ? (int) data[1] : 0;
        const auto data2 = size > 2 ? (int) data[2] : 0;
        // One number per channel and key, 0 to 2047: channel 2, note 60 is 128 + 60 = 188.
        const auto owner = (channel - 1) * 128 + data1;

        const auto isNoteOn = type == noteOn && size >= 3 && data2 > 0;
        const auto isNoteOff = size >= 3 && (type == noteOff || (type == noteOn && data2 == 0));

        // The DAW port's echoed markers must not reach the played MIDI; takeMarkerEcho deals with
        // them separately.
        if (type == controller && channel == 16 && (data1 == markerHigh || data1 == markerLow))
            continue;

        // The record-into-DAW port's own notes come back on 13..16 only while that port is open.
        if ((isNoteOn || isNoteOff) && channel >= 13 && published.dawPortOpen.load())
            continue;

        if (isNoteOn && v.whiteChords && whiteKeyDegree (data1) >= 0)
        {
            playWhiteKeyChord (owner, data1, data2, sample);
            continue;
        }

        // Asks who owns the notes, not whether white-key chords are on, so a chord still ends if
        // the switch was turned off while its key was held.
        if (isNoteOff && ownsSoundingNotes (owner))
        {
            activeNotes.endOwner (generatedMidi, owner, sample);
            continue;
        }

        if (isNoteOn)
        {
            playMelodyNoteOn (channel, data1, juce::jmin (data2, 127), sample);
            continue;
        }

        if (isNoteOff)
        {
            // No note-on was corrected for this key, so its note-off passes on unchanged.
            if (! playMelodyNoteOff (channel, data1, data2, sample))
                playedMidi.addEvent (data, size, sample);

            continue;
        }

        if (type == controller && size >= 2 && (data1 == allNotesOff || data1 == allSoundOff))
        {
            silenceLiveInput (sample);
            // Both buffers get the controller, since chords sound through one and melody notes
            // through the other.
            generatedMidi.addEvent (data, size, sample);
            playedMidi.addEvent (data, size, sample);
            continue;
        }

        playedMidi.addEvent (data, size, sample);
    }
}
