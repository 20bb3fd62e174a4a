#!/bin/sh
# Synthesises the game's three sounds with sox: two distinct laser zaps and an
# explosion, each under a second, mono 16-bit PCM WAV at 22050 Hz.
# Run from anywhere; writes into the repository's data/ folder.
# -R makes sox repeatable (fixed noise seed), so a rerun gives the same bytes.
set -eu

out="$(cd "$(dirname "$0")/.." && pwd)/data"
mkdir -p "$out"
fmt="-r 22050 -c 1 -b 16 -e signed-integer"

# Red player's laser: a falling sine sweep with a little square-wave buzz.
sox -R -n $fmt "$out/laser1.wav" synth 0.28 sine 2200-350 square 1100-175 \
    remix - gain -n -3 fade q 0.005 0.28 0.06

# Blue player's laser: a rising, slightly detuned pair of sawtooth sweeps.
sox -R -n $fmt "$out/laser2.wav" synth 0.22 sawtooth 500-1900 sawtooth 510-1950 \
    remix - gain -6 lowpass 5000 gain -n -3 fade q 0.005 0.22 0.05

# Explosion: a thump under low-passed brown noise that dies away.
sox -R -n $fmt "$out/explode.wav" synth 0.85 brownnoise synth 0.85 sine mix 90-30 gain -6 \
    lowpass 1800 gain -n -1 fade q 0.002 0.85 0.7

for f in laser1 laser2 explode; do
    soxi "$out/$f.wav" | grep -E "Channels|Sample Rate|Precision|Duration|Encoding"
done
