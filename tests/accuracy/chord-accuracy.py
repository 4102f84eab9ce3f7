#!/usr/bin/python3
"""Accuracy of the audio chord analysis on rendered songs, beside independent estimators.

Chord charts become multi-instrument MIDI songs (piano, guitar, strings, bass, drums), rendered by fluidsynth
with the FluidR3 GM soundfont (tests/data/audiochords/render-song.py) in variants: plain, detuned +50 cents,
white noise at 20 dB SNR, reverb, a 48 kHz file, and a round trip through MP3 (lame). The ground truth of each
song is written beside it (chord .lab, key, tempo, beats, part starts). The analysis (quorvelle-audiochords)
gets each file reduced to mono at about 11,025 Hz the way the file job reduces it (the 48 kHz file to 12 kHz);
the independent tools get the file at its own rate. Scores come from mir_eval (Debian's python3-mir-eval):
chords (root, majmin, sevenths weighted overlap), key (weighted score), tempo (within 4 %), downbeat F-measure
and part-boundary detection (3 s window). Beside them the tempo of `aubio tempo`, of `bpm` (bpm-tools) and of
the Vamp SDK's fixed-tempo example (vamp-simple-host), and the beat F-measure of `aubio beat`. No Debian package
estimates key or chords, so those columns have no reference tool.

    chord-accuracy.py --tool build/tools/quorvelle-audiochords [--quick] [--jobs 4] [--record]

Exits 1 when a mean score of the analysis falls below its floor in floors.json (for the corpus run: quick or
full). --record writes the measured means as the new floors.
"""

import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

import mir_eval
import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
RENDER = os.path.join(HERE, "..", "data", "audiochords", "render-song.py")
FLOORS = os.path.join(HERE, "floors.json")

# (name, sections, tempo, key): a section is CHORDS*BARS.
CHARTS = [
    ("pop", "C,G,Am,F*24", 100, "C major"),
    ("rock", "D,A,Bm,G*24", 120, "D major"),
    ("minor", "Am,Dm,E7,Am*24", 110, "A minor"),
    ("sevenths", "Cmaj7,Am7,Dm7,G7*24", 96, "C major"),
    ("verse-chorus", "F,C,Dm,Bb*20;F,Dm,Gm,C*20", 128, "F major"),
]

VARIANTS = ["plain", "detune", "noise", "reverb", "48k", "mp3"]

QUICK = [("verse-chorus", "F,C,Dm,Bb*20;F,Dm,Gm,C*20", 128, "F major", "plain"),
         ("sevenths", "Cmaj7,Am7,Dm7,G7*16", 96, "C major", "noise"),
         ("minor", "Am,Dm,E7,Am*16", 110, "A minor", "mp3")]

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
QUALITIES = {0: "maj", 1: "min", 2: "dim", 4: "sus2", 5: "sus4", 6: "maj7", 7: "7", 8: "min7", 9: "hdim7"}

ANALYSIS_COLUMNS = ["root", "majmin", "sevenths", "key", "tempo", "downbeat", "boundary"]


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def render(folder, name, sections, tempo, key, variant):
    """Renders one song variant; returns (file for the independent tools, file for the analysis, truth prefix)."""
    base = os.path.join(folder, "%s-%s" % (name, variant))
    wide = base + ".wav"
    options = ["--sections", sections, "--bpm", str(tempo), "--band", "--truth", base, "--key", key]
    rate = 48000 if variant == "48k" else 44100
    if variant == "detune":
        options += ["--detune", "50"]
    elif variant == "noise":
        options += ["--noise", "20"]
    elif variant == "reverb":
        options += ["--reverb"]
    run([sys.executable, RENDER, wide, "--rate", str(rate)] + options)

    if variant == "mp3":
        mp3 = base + ".mp3"
        run(["lame", "--quiet", "-b", "128", wide, mp3])
        run(["lame", "--quiet", "--decode", mp3, wide])

    reduced = base + "-mono.wav"
    run(["sox", "-D", wide, "-r", str(rate // 4), "-c", "1", "-b", "16", reduced])
    return wide, reduced, base


def read_truth(prefix):
    info = dict(line.split(" ", 1) for line in open(prefix + ".txt").read().splitlines())
    beats = numpy.loadtxt(prefix + ".beats")
    return {
        "key": info["key"],
        "tempo": float(info["tempo"]),
        "parts": [float(x) for x in info["parts"].split()],
        "beats": beats[:, 0],
        "downbeats": beats[beats[:, 1] == 1, 0],
        "end": float(info["bars"]) * 4 * 60.0 / float(info["tempo"]),
    }


def estimated_chords(segments, end):
    """Intervals and labels of the analysis's segments, with the gaps (and the song around them) as N."""
    intervals, labels, now = [], [], 0.0
    for segment in segments:
        if segment["start"] > now + 1e-6:
            intervals.append([now, segment["start"]])
            labels.append("N")
        intervals.append([segment["start"], segment["end"]])
        labels.append("%s:%s" % (NAMES[segment["root"]], QUALITIES.get(segment["quality"], "maj")))
        now = segment["end"]
    if now < end:
        intervals.append([now, end])
        labels.append("N")
    return numpy.array(intervals), labels


def boundary_score(truth, starts):
    reference = sorted(truth["parts"])
    if len(reference) < 2:
        return None
    def intervals(points):
        points = sorted(set([0.0] + [p for p in points if 0.0 < p < truth["end"]] + [truth["end"]]))
        return numpy.array([[a, b] for a, b in zip(points, points[1:])])
    precision, recall, f = mir_eval.segment.detection(intervals(reference), intervals(starts), window=3.0, trim=True)
    return f


def tempo_hit(estimate, truth):
    return 1.0 if estimate is not None and abs(estimate - truth) <= 0.04 * truth else 0.0


def independent(wide, truth):
    out = {}
    try:
        lines = run(["aubio", "tempo", wide]).stdout.split()
        out["aubio tempo"] = float(lines[0]) if lines and lines[0] != "unknown" else None
    except (subprocess.CalledProcessError, ValueError, FileNotFoundError):
        out["aubio tempo"] = None
    try:
        raw = subprocess.run(["sox", wide, "-t", "raw", "-r", "44100", "-e", "float", "-c", "1", "-"],
                             check=True, capture_output=True).stdout
        out["bpm-tools"] = float(subprocess.run(["bpm"], input=raw, check=True, capture_output=True).stdout)
    except (subprocess.CalledProcessError, ValueError, FileNotFoundError):
        out["bpm-tools"] = None
    try:
        env = dict(os.environ, VAMP_PATH="/usr/lib/x86_64-linux-gnu/vamp:/usr/lib/vamp")
        text = run(["vamp-simple-host", "vamp-example-plugins:fixedtempo:tempo", wide], env=env).stdout
        out["vamp fixedtempo"] = float(text.strip().splitlines()[-1].split(":")[1].split()[0])
    except (subprocess.CalledProcessError, ValueError, IndexError, FileNotFoundError):
        out["vamp fixedtempo"] = None
    try:
        beats = numpy.array([float(x) for x in run(["aubio", "beat", wide]).stdout.split()])
        out["aubio beat F"] = mir_eval.beat.f_measure(truth["beats"], beats)
    except (subprocess.CalledProcessError, ValueError, FileNotFoundError):
        out["aubio beat F"] = None
    return out


def transposed(label, semitones):
    """A chord or key label moved up by semitones ("A:min" + 1 -> "A#:min", "C major" + 1 -> "C# major")."""
    if label == "N":
        return label
    root, rest = (label.split(":", 1) + [""])[:2] if ":" in label else (label.split(" ", 1) + [""])[:2]
    separator = ":" if ":" in label else " "
    index = NAMES.index(root) if root in NAMES else NAMES.index({"Db": "C#", "Eb": "D#", "Gb": "F#", "Ab": "G#",
                                                                 "Bb": "A#"}[root])
    return NAMES[(index + semitones) % 12] + separator + rest


def evaluate(tool, folder, item):
    name, sections, tempo, key, variant = item
    wide, reduced, prefix = render(folder, name, sections, tempo, key, variant)
    truth = read_truth(prefix)
    result = json.loads(run([tool, reduced]).stdout)

    ref_intervals, ref_labels = mir_eval.io.load_labeled_intervals(prefix + ".lab")
    est_intervals, est_labels = estimated_chords(result["segments"], truth["end"])
    estimated_key = "%s %s" % (NAMES[result["key"]], "minor" if result["mode"] else "major")

    # Detuned by half a semitone, the song lies exactly between two keys: either neighbour is a right answer.
    shifts = [0, 1] if variant == "detune" else [0]
    chords, key_score = None, 0.0
    for shift in shifts:
        scored = mir_eval.chord.evaluate(ref_intervals, [transposed(l, shift) for l in ref_labels], est_intervals,
                                         est_labels)
        if chords is None or scored["majmin"] > chords["majmin"]:
            chords = scored
        key_score = max(key_score, mir_eval.key.weighted_score(transposed(truth["key"], shift), estimated_key))

    scores = {
        "root": chords["root"],
        "majmin": chords["majmin"],
        "sevenths": chords["sevenths"],
        "key": key_score,
        "tempo": tempo_hit(result["tempo"], truth["tempo"]),
        "downbeat": mir_eval.beat.f_measure(truth["downbeats"], numpy.array(result["downbeats"])),
        "boundary": boundary_score(truth, result["partStarts"]),
    }
    others = independent(wide, truth)
    return {"item": "%s/%s" % (name, variant), "scores": scores, "tempo": result["tempo"],
            "key": estimated_key, "summary": result["summary"], "others": others, "truth tempo": truth["tempo"]}


def mean(values):
    values = [v for v in values if v is not None]
    return statistics.fmean(values) if values else None


def cell(value, width=9):
    return ("%.3f" % value).rjust(width) if value is not None else "-".rjust(width)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()

    items = QUICK if args.quick else [(n, s, t, k, v) for (n, s, t, k) in CHARTS for v in VARIANTS]
    with tempfile.TemporaryDirectory() as folder:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            rows = list(pool.map(lambda item: evaluate(os.path.abspath(args.tool), folder, item), items))

    other_columns = ["aubio tempo", "bpm-tools", "vamp fixedtempo", "aubio beat F"]
    print("%-24s" % "song/variant" + "".join(c.rjust(9) for c in ANALYSIS_COLUMNS)
          + "  | tempo: ours" + "".join(c.rjust(16) for c in other_columns[:3]) + "  aubio beat F  | chain")
    for row in rows:
        print("%-24s" % row["item"] + "".join(cell(row["scores"][c]) for c in ANALYSIS_COLUMNS)
              + "  | %9.2f" % row["tempo"] + "".join(cell(row["others"][c], 16) for c in other_columns[:3])
              + cell(row["others"]["aubio beat F"], 14) + "  | " + row["key"] + ": " + row["summary"])

    means = {c: mean([row["scores"][c] for row in rows]) for c in ANALYSIS_COLUMNS}
    tempo_scores = {c: mean([tempo_hit(row["others"][c], row["truth tempo"]) for row in rows])
                    for c in other_columns[:3]}
    print("%-24s" % "mean" + "".join(cell(means[c]) for c in ANALYSIS_COLUMNS))
    print("tempo within 4 %%: analysis %.3f, %s; aubio beat F-measure %s"
          % (means["tempo"], ", ".join("%s %s" % (c, cell(v, 0)) for c, v in tempo_scores.items()),
             cell(mean([row["others"]["aubio beat F"] for row in rows]), 0)))

    corpus = "quick" if args.quick else "full"
    floors = json.load(open(FLOORS)) if os.path.exists(FLOORS) else {}
    if args.record:
        floors[corpus] = {c: round(v - 0.005, 3) for c, v in means.items() if v is not None}
        with open(FLOORS, "w") as out:
            json.dump(floors, out, indent=2, sort_keys=True)
            out.write("\n")
        print("floors recorded for the %s corpus" % corpus)
        return 0

    failed = [c for c, floor in floors.get(corpus, {}).items() if means.get(c) is None or means[c] < floor]
    for c in failed:
        print("below the floor: %s %s < %.3f" % (c, cell(means[c], 0), floors[corpus][c]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
