#!/bin/sh
# Writes the mission's sounds as WAV files: shots, explosions and steps synthesised with sox, and the
# welcome line spoken by espeak-ng. Every sound is made from fixed parameters, so each build makes the same.
#   makeSounds.sh OUTDIR
set -eu
out=$1
mkdir -p "$out"
sox -n -r 22050 -c 1 -b 16 "$out/shot.wav" synth 0.18 noise lowpass 3000 fade 0 0.18 0.16 vol 0.8
sox -n -r 22050 -c 1 -b 16 "$out/explosion.wav" synth 0.9 brownnoise lowpass 700 fade 0 0.9 0.85 vol 0.9
sox -n -r 22050 -c 1 -b 16 "$out/step.wav" synth 0.07 pinknoise lowpass 1200 fade 0 0.07 0.06 vol 0.5
sox -n -r 22050 -c 1 -b 16 "$out/pickup.wav" synth 0.25 sine 660-990 fade 0 0.25 0.1 vol 0.5
espeak-ng -w "$out/welcome.wav" "Welcome to the outpost."
