#!/usr/bin/python3
"""Writes the Standard MIDI File fixtures of the MIDI analysis tests with python3-mido (Debian's package).

Run from anywhere: /usr/bin/python3 make-midi-fixtures.py. Every file is a few hundred bytes; 480 ticks a beat,
120 BPM unless a file sets its own tempo.
"""
import os
import mido

HERE = os.path.dirname(os.path.abspath(__file__))
TPB = 480


def save(name, tracks):
    midi = mido.MidiFile(ticks_per_beat=TPB)
    for events in tracks:
        track = mido.MidiTrack()
        now = 0
        for tick, message in sorted(events, key=lambda e: e[0]):
            message.time = tick - now
            now = tick
            track.append(message)
        midi.tracks.append(track)
    midi.save(os.path.join(HERE, name))


def note(channel, pitch, start, length, velocity=100):
    return [(start, mido.Message('note_on', channel=channel, note=pitch, velocity=velocity)),
            (start + length, mido.Message('note_off', channel=channel, note=pitch, velocity=0))]


def chord(pitches, start, length, channel=0, velocity=100):
    events = []
    for pitch in pitches:
        events += note(channel, pitch, start, length, velocity)
    return events


# Only drums: channel 10 (9 counted from zero).
save('drums_only.mid', [note(9, 36, 0, 480) + note(9, 38, 480, 480) + note(9, 42, 960, 960)])

# One note of 0.2 s at 120 BPM (192 ticks).
save('short_note.mid', [note(0, 60, 0, 192)])

# A tempo of 100 BPM at tick 0, then eight bars of C, G, Am, F as whole-bar chords.
bars = [[48, 60, 64, 67], [43, 59, 62, 67], [45, 60, 64, 69], [41, 60, 65, 69]] * 2
events = [(0, mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(100)))]
for i, pitches in enumerate(bars):
    events += chord(pitches, i * 4 * TPB, 4 * TPB)
save('tempo_100_at_start.mid', [events])

# The only tempo event comes one beat in: no tempo at tick 0.
events = [(TPB, mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(90)))]
for i, pitches in enumerate(bars):
    events += chord(pitches, i * 4 * TPB, 4 * TPB)
save('tempo_after_start.mid', [events])

# Two tracks: a note-on that never ends, a 10 ms blip, a velocity-0 note-on used as note-off, and drums in the
# second track between two pitched notes.
first = [(0, mido.Message('note_on', channel=0, note=60, velocity=127)),   # never switched off
         (960, mido.Message('note_on', channel=0, note=64, velocity=64)),
         (1440, mido.Message('note_on', channel=0, note=64, velocity=0)),   # ends the note above
         (1920, mido.Message('note_on', channel=0, note=67, velocity=100)),
         (1929, mido.Message('note_off', channel=0, note=67, velocity=0))]  # 9 ticks: about 9 ms
second = note(1, 48, 0, 1920) + note(9, 36, 0, 240) + note(2, 72, 480, 480, velocity=1)
save('note_lengths.mid', [first, second])

# Half a bar (two beats at 120 BPM: 1 s) of C2 E3 G3 Bb3 D4 A4: a thirteenth chord over C.
save('thirteenth.mid', [chord([36, 52, 55, 58, 62, 69], 0, 2 * TPB)])
