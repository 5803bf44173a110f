#!/usr/bin/env bash
# Writes the six game sounds into resources/sounds/ (or the folder given): 16-bit signed PCM WAV, 44.1 kHz, mono.
# Only sine and triangle tones, no noise and no dither, so every run gives the same bytes. Each note has its own
# short rise and decay, so nothing clicks at either end; every file is brought to a peak of -3 dBFS.
set -euo pipefail

out=${1:-"$(dirname "$0")/../resources/sounds"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

format=(-D -r 44100 -c 1 -b 16 -e signed-integer)

# note <file> <wave> <frequency (or a sweep a-b)> <seconds> <fade-in seconds> <fade-out seconds>
note() {
    sox -R -n "${format[@]}" "$work/$1.wav" synth "$4" "$2" "$3" fade h "$5" "$4" "$6"
}

# finish <name> <note files…>: joins the notes and sets the peak.
finish() {
    local name=$1
    shift
    local parts=()
    for part in "$@"; do
        parts+=("$work/$part.wav")
    done
    sox -R "${parts[@]}" "${format[@]}" "$out/$name.wav" gain -n -3
}

# A bright two-note chime: G5 then E6, the second left to ring.
note q1 sine 783.99 0.20 0.005 0.12
note q2 sine 1318.51 0.30 0.005 0.26
finish question q1 q2

# A rising arpeggio C5 E5 G5 C6.
note c1 sine 523.25 0.12 0.005 0.03
note c2 sine 659.25 0.12 0.005 0.03
note c3 sine 783.99 0.12 0.005 0.03
note c4 sine 1046.50 0.24 0.005 0.20
finish correct c1 c2 c3 c4

# A soft, low, falling tone.
note w1 sine 311.13-207.65 0.50 0.010 0.25
finish wrong w1

# A short fanfare G4 C5 E5 G5, then a held C6.
note g1 triangle 392.00 0.15 0.005 0.03
note g2 triangle 523.25 0.15 0.005 0.03
note g3 triangle 659.25 0.15 0.005 0.03
note g4 triangle 783.99 0.15 0.005 0.03
note g5 triangle 1046.50 1.00 0.008 0.70
finish gameover g1 g2 g3 g4 g5

# A wood-block click and a sharper, higher one that ends long before the next second's tick.
note t1 sine 880 0.06 0.005 0.05
finish tick t1
note u1 triangle 1760 0.09 0.005 0.08
finish tick_urgent u1
