#!/usr/bin/env python3
"""Measures what the OpenAL wave writer recorded, for the OpenAL tests.

usage: waveMeasure.py runs OUT.wav
         one line per stretch of sound: first frame, frames, RMS of the left and the right channel over
         the middle of the stretch, and its strongest frequency in Hz
       waveMeasure.py edges OUT.wav
         the same, with each stretch's first frame and length to the frame: from the first to the last
         frame louder than 100 on either channel around the edges of its windows
       waveMeasure.py match OUT.wav REFERENCE.raw FIRST LAST
         for each of the stretches FIRST..LAST, against a reference (raw 16-bit mono PCM): the frame of
         the reference where it begins, its frames, and the correlation of its left channel with the
         reference there (1.0: the same sound)
       waveMeasure.py envelope OUT.wav FADE_START FADE_LENGTH
         for the first stretch, whose level falls linearly to nothing over FADE_LENGTH seconds from
         FADE_START seconds after it begins: its level before the fade, then the mean and the largest
         difference between its level (relative to that one) and the linear ramp over the fade, in 10 ms
         windows, its relative level half-way through the fade, and the largest rise of that level from
         one window to the next

A stretch is a run of 10 ms windows whose RMS exceeds 100 on either channel.
"""
import struct
import sys

import numpy as np


def load(path):
    # The writer's header is WAVE_FORMAT_EXTENSIBLE, which the wave module does not read: walk the chunks.
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a RIFF WAVE file")
    channels = rate = bits = None
    pos = 12
    while pos + 8 <= len(data):
        ident = data[pos : pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        body = pos + 8
        if ident == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", data, body)
        elif ident == b"data":
            # A recording cut short may not have its size filled in: take what is there.
            pcm = data[body : min(len(data), body + size)]
            break
        pos = body + size + (size & 1)
    else:
        raise SystemExit(f"{path}: no data chunk")
    if bits != 16 or not channels:
        raise SystemExit(f"{path}: {bits}-bit samples, expected 16")
    samples = np.frombuffer(pcm[: len(pcm) // (2 * channels) * 2 * channels], dtype="<i2")
    return samples.reshape(-1, channels).astype(np.float64), rate


def runs(samples, rate):
    window = rate // 100
    count = len(samples) // window
    if count == 0:
        return []
    blocks = samples[: count * window].reshape(count, window, samples.shape[1])
    loud = np.sqrt(np.mean(blocks ** 2, axis=1)).max(axis=1) > 100.0
    found = []
    start = None
    for i, active in enumerate(loud):
        if active and start is None:
            start = i
        elif not active and start is not None:
            found.append((start * window, (i - start) * window))
            start = None
    if start is not None:
        found.append((start * window, (count - start) * window))
    return found


def refine(samples, rate, first, frames):
    # An edge lies within a window of where the windows put it: in the quiet window before the stretch or
    # its first one, in its last window or the quiet one after it.
    window = rate // 100
    loud = np.abs(samples).max(axis=1) > 100.0
    lo = max(0, first - window)
    head = np.nonzero(loud[lo : first + window])[0]
    end = first + frames
    hi = min(len(samples), end + window)
    tail = np.nonzero(loud[end - window : hi])[0]
    start = lo + int(head[0]) if len(head) else first
    stop = end - window + int(tail[-1]) + 1 if len(tail) else end
    return start, stop - start


def describe(samples, rate, first, frames):
    middle = samples[first + frames // 5 : first + frames - frames // 5]
    rms = np.sqrt(np.mean(middle ** 2, axis=0))
    left = middle[:, 0]
    spectrum = np.abs(np.fft.rfft(left * np.hanning(len(left))))
    frequency = np.argmax(spectrum) * rate / len(left)
    return rms[0], rms[1] if len(rms) > 1 else rms[0], frequency


def envelope(samples, rate, first, fade_start, fade_length):
    window = rate // 100
    start = first + int(fade_start * rate)
    # The level before the fade, over its last 200 ms.
    steady = np.sqrt(np.mean(samples[start - rate // 5 : start, 0] ** 2))
    count = int(fade_length * rate) // window
    blocks = samples[start : start + count * window, 0].reshape(count, window)
    level = np.sqrt(np.mean(blocks ** 2, axis=1)) / steady
    ramp = 1.0 - (np.arange(count) + 0.5) * window / (fade_length * rate)
    error = np.abs(level - ramp)
    rise = np.diff(level).max()
    print(f"{steady:.3f} {error.mean():.4f} {error.max():.4f} {level[count // 2]:.4f} {rise:.4f}")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    samples, rate = load(path)
    stretches = runs(samples, rate)
    if mode in ("runs", "edges"):
        for first, frames in stretches:
            left, right, frequency = describe(samples, rate, first, frames)
            if mode == "edges":
                first, frames = refine(samples, rate, first, frames)
            print(f"{first} {frames} {left:.3f} {right:.3f} {frequency:.1f}")
        return
    if mode == "envelope":
        envelope(samples, rate, stretches[0][0], float(sys.argv[3]), float(sys.argv[4]))
        return
    reference = np.fromfile(sys.argv[3], dtype="<i2").astype(np.float64)
    pad = rate // 50
    for first, frames in stretches[int(sys.argv[4]) : int(sys.argv[5]) + 1]:
        # The stretch with 20 ms on both sides, so that its quiet edges are not cut off.
        start = max(0, first - pad)
        piece = samples[start : first + frames + pad, 0]
        # Cross-correlation through the FFT: c[l] compares reference[l + i] with piece[i].
        size = 1 << int(np.ceil(np.log2(len(piece) + len(reference))))
        c = np.fft.irfft(np.fft.rfft(reference, size) * np.conj(np.fft.rfft(piece, size)), size)
        lags = np.arange(-(len(piece) - 1), len(reference))
        lag = int(lags[np.argmax(c[lags % size])])
        lo = max(0, -lag)
        hi = min(len(piece), len(reference) - lag)
        x = piece[lo:hi]
        y = reference[lag + lo : lag + hi]
        score = float(np.dot(x, y) / (np.linalg.norm(x) * np.linalg.norm(y) + 1e-9))
        print(f"{lag + (first - start)} {frames} {score:.4f}")


if __name__ == "__main__":
    main()
