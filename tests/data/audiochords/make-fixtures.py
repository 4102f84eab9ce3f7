#!/usr/bin/python3
"""Makes the short rendered songs the chord analysis tests listen to.

Each song is written as a Standard MIDI File with mido, rendered by fluidsynth with the FluidR3 General MIDI
soundfont (Debian's fluid-soundfont-gm) and reduced by sox to mono 16-bit at 11,025 Hz. The file names are
neutral on purpose: a name can set the tempo or the key of an analysis.

Run it from anywhere; it rewrites the .wav files next to it.
"""

import os
import subprocess
import tempfile

import mido

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TICKS = 480
SECONDS = 14.0


def song(path, bpm, chords, bass_notes):
    """Piano chords on every beat, a bass note on beats 1 and 3, kick, snare and closed hi-hat; one chord a bar."""
    events = []  # (tick, message)

    def note(tick, length, channel, pitch, velocity):
        events.append((tick, mido.Message("note_on", channel=channel, note=pitch, velocity=velocity)))
        events.append((tick + length, mido.Message("note_off", channel=channel, note=pitch, velocity=0)))

    beats = int(SECONDS * bpm / 60.0) + 1
    for beat in range(beats):
        bar, position = divmod(beat, 4)
        tick = beat * TICKS
        for pitch in chords[bar % len(chords)]:
            note(tick, TICKS - 40, 0, pitch, 72 if position == 0 else 60)
        if position in (0, 2):
            note(tick, 2 * TICKS - 40, 1, bass_notes[bar % len(bass_notes)], 90)
        note(tick, 120, 9, 36 if position in (0, 2) else 38, 100)
        note(tick, 60, 9, 42, 70)
        note(tick + TICKS // 2, 60, 9, 42, 55)

    track = mido.MidiTrack()
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=0))
    track.append(mido.Message("program_change", channel=0, program=0, time=0))
    track.append(mido.Message("program_change", channel=1, program=33, time=0))

    now = 0
    for tick, message in sorted(events, key=lambda e: (e[0], e[1].type == "note_on")):
        track.append(message.copy(time=tick - now))
        now = tick

    midi = mido.MidiFile(ticks_per_beat=TICKS)
    midi.tracks.append(track)

    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "song.mid")
        wide = os.path.join(tmp, "song.wav")
        midi.save(mid)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-F", wide, SOUNDFONT, mid],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["sox", "-D", wide, "-r", "11025", "-c", "1", "-b", "16", path,
                        "trim", "0", str(SECONDS), "norm", "-3"], check=True)


here = os.path.dirname(os.path.abspath(__file__))

# D major at 104 BPM: D A Bm G.
song(os.path.join(here, "song_one.wav"), 104,
     [[62, 66, 69], [61, 64, 69], [62, 66, 71], [62, 67, 71]], [38, 33, 35, 31])

# E minor at 136 BPM: Em Am B Em, the harmonic minor's dominant marking the key.
song(os.path.join(here, "song_two.wav"), 136,
     [[64, 67, 71], [64, 69, 72], [63, 66, 71], [64, 67, 71]], [40, 45, 47, 40])
