#!/usr/bin/python3
"""Renders one chord chart to audio for the chord analysis tests and the accuracy harness.

A chart is a list of chords, one per bar; the song plays it for a number of bars with piano chords on every beat
and a bass root on beats 1 and 3 (optionally guitar, strings and drums), written as a Standard MIDI File with
mido, rendered by fluidsynth with the FluidR3 General MIDI soundfont and reduced by sox to mono 16-bit at the
chosen rate. Beside the audio it can write the ground truth: a chord .lab file (start end label) and a beats
file (time and position in the bar).

    render-song.py OUT.wav --chords C,G,Am,F --bars 32 --bpm 100 [--start 2] [--band] [--rate 11025]
                   [--detune 50] [--noise 20] [--reverb] [--truth PREFIX] [--key C:major]
    render-song.py OUT.wav --sections "C,G,Am,F*16;F,G,C*8" ...

--start turns the chart so that the song begins on that chord (Am F C G for --start 2 of C,G,Am,F).
"""

import argparse
import os
import subprocess
import sys
import tempfile

import mido

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TICKS = 480
ROOTS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
         "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
          "dim": (0, 3, 6)}
LAB_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
LAB_SHAPES = {"": "maj", "m": "min", "7": "7", "maj7": "maj7", "m7": "min7", "dim": "dim"}


def parse_chord(text):
    root = text[:2] if text[:2] in ROOTS else text[:1]
    if root not in ROOTS or text[len(root):] not in SHAPES:
        sys.exit("unknown chord: " + text)
    return ROOTS[root], text[len(root):]


def voicing(root, shape):
    """Close position around middle C: the chord tones from the root in the octave of C4..B4."""
    return [60 + root + interval if root + interval < 12 else 48 + root + interval for interval in SHAPES[shape]]


def write_midi(path, song, bpm, band):
    events = []

    def note(tick, length, channel, pitch, velocity):
        events.append((tick, 1, mido.Message("note_on", channel=channel, note=pitch, velocity=velocity)))
        events.append((tick + length, 0, mido.Message("note_off", channel=channel, note=pitch, velocity=0)))

    for bar, (root, shape) in enumerate(song):
        for position in range(4):
            tick = (bar * 4 + position) * TICKS
            for pitch in voicing(root, shape):
                note(tick, TICKS - 40, 0, pitch, 76 if position == 0 else 64)
            if position in (0, 2):
                note(tick, 2 * TICKS - 40, 1, 36 + root, 92)
            if band:
                for pitch in voicing(root, shape):
                    note(tick + TICKS // 2, TICKS // 2 - 30, 2, pitch + 12, 50)
                if position == 0:
                    for pitch in voicing(root, shape):
                        note(tick, 4 * TICKS - 20, 3, pitch, 40)
                note(tick, 120, 9, 36 if position in (0, 2) else 38, 96)
                note(tick, 60, 9, 42, 64)
                note(tick + TICKS // 2, 60, 9, 42, 50)

    track = mido.MidiTrack()
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=0))
    for channel, program in ((0, 0), (1, 33), (2, 25), (3, 48)):
        track.append(mido.Message("program_change", channel=channel, program=program, time=0))

    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        track.append(message.copy(time=tick - now))
        now = tick

    midi = mido.MidiFile(ticks_per_beat=TICKS)
    midi.tracks.append(track)
    midi.save(path)


def write_truth(prefix, song, starts, bpm, key):
    beat = 60.0 / bpm
    bars = len(song)
    with open(prefix + ".lab", "w") as lab:
        for bar, (root, shape) in enumerate(song):
            lab.write("%.6f %.6f %s:%s\n" % (bar * 4 * beat, (bar + 1) * 4 * beat, LAB_NAMES[root], LAB_SHAPES[shape]))
    with open(prefix + ".beats", "w") as beats:
        for b in range(bars * 4):
            beats.write("%.6f %d\n" % (b * beat, b % 4 + 1))
    with open(prefix + ".txt", "w") as info:
        info.write("key %s\ntempo %g\nbars %d\nparts %s\n" % (key, bpm, bars, " ".join("%.6f" % (s * 4 * beat)
                                                                                     for s in starts)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--chords", default=None)
    parser.add_argument("--sections", default=None, help="parts as CHORDS*BARS;CHORDS*BARS, e.g. C,G,Am,F*16;F,G*8")
    parser.add_argument("--bars", type=int, default=32)
    parser.add_argument("--bpm", type=float, default=100.0)
    parser.add_argument("--start", type=int, default=0)
    parser.add_argument("--band", action="store_true")
    parser.add_argument("--rate", type=int, default=11025)
    parser.add_argument("--detune", type=float, default=0.0, help="cents")
    parser.add_argument("--noise", type=float, default=None, help="signal-to-noise ratio in dB")
    parser.add_argument("--reverb", action="store_true")
    parser.add_argument("--key", default="")
    parser.add_argument("--truth", default=None)
    args = parser.parse_args()

    sections = args.sections.split(";") if args.sections else ["%s*%d" % (args.chords, args.bars)]
    song, starts = [], []
    for section in sections:
        chords, bars = section.split("*")
        chart = [parse_chord(c) for c in chords.split(",")]
        chart = chart[args.start:] + chart[:args.start]
        starts.append(len(song))
        song += [chart[bar % len(chart)] for bar in range(int(bars))]
    seconds = len(song) * 4 * 60.0 / args.bpm

    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "song.mid")
        wide = os.path.join(tmp, "song.wav")
        write_midi(mid, song, args.bpm, args.band)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-F", wide, SOUNDFONT, mid],
                       check=True, stdout=subprocess.DEVNULL)
        effects = ["trim", "0", "%.6f" % seconds]
        if args.detune:
            effects += ["pitch", "%g" % args.detune]
        if args.reverb:
            effects += ["reverb", "50"]
        source = wide
        if args.noise is not None:
            # White noise at the wanted level below the song's RMS, mixed in.
            stat = subprocess.run(["sox", wide, "-n", "trim", "0", "%.6f" % seconds, "stat"], capture_output=True,
                                  text=True).stderr
            rms = float([l for l in stat.splitlines() if l.startswith("RMS     amplitude")][0].split()[-1])
            noise = os.path.join(tmp, "noise.wav")
            mixed = os.path.join(tmp, "mixed.wav")
            level = rms / (10.0 ** (args.noise / 20.0)) * 1.732  # uniform white noise: peak = RMS * sqrt(3)
            subprocess.run(["sox", "-R", "-n", "-r", "44100", "-c", "2", noise, "synth", "%.6f" % seconds,
                            "whitenoise", "vol", "%.6f" % level], check=True)
            subprocess.run(["sox", "-m", wide, noise, mixed], check=True)
            source = mixed
        subprocess.run(["sox", "-D", source, "-r", str(args.rate), "-c", "1", "-b", "16", args.out] + effects
                       + ["norm", "-3"], check=True)

    if args.truth:
        write_truth(args.truth, song, starts, args.bpm, args.key)


if __name__ == "__main__":
    main()
