#!/usr/bin/env bash
# Makes the short Ogg Vorbis test streams with sox and oggenc (an encoder independent of the program).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

make () { sox -D -n -r 44100 -b 16 -c "$2" "$tmp/$1.wav" "${@:3}"; oggenc -Q -q 0 "$tmp/$1.wav" -o "$1.ogg"; }

make lead_in 1 synth 0.5 sine 440 vol 0.5 pad 0.5 0        # 0.5 s of silence, then a tone
make stereo 2 synth 1.0 sine 330 sine 660 remix 1v0.25 2v0.5 # left at 0.25, right at 0.5
make long_tone 1 synth 3.5 sine 220 vol 0.4                # long enough for a loop
make short_tone 1 synth 1.5 sine 220 vol 0.4               # too short for a loop
make silence 1 trim 0 0.1                                  # digital silence
