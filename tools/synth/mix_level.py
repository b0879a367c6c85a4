#!/usr/bin/env python3
"""Mixes the game's sounds as a run played them and says how loud the mix got.

    mix_level.py DUMP.json SOUND_DIR [--music FILE] [--levels] [--top N] [--out MIX.wav]
                 [--fail-over DBFS]

DUMP.json is a state dump (`--dump`): its `sounds` journal gives the time, file and kind
of every request. SOUND_DIR holds the sounds the game plays (Resources/Sound, MP3s,
decoded with `lame --decode`) or WAVs of the same names. The mix follows the audio
engine: every effect at gain 1.0 summed with the looping music, at most 32 effects at
once (a request finding every channel busy is dropped), `stopEffects` cutting all
effects and `stopMusic` the music; the output clips at full scale, as the device does.
A run that went straight into a level (--start-level) never passed the menu that starts
the tune: --music FILE plays it from the start, as it would be playing in a real game.

It prints the mix's peak (dBFS, before the output's clip), how many runs of clipped
samples it has and how many samples they hold, its loudest 300 ms, and the busiest
moments with what was sounding; --levels adds each sound's length, loudness (loudest
300 ms), RMS and peak. With --fail-over it exits with status 1 when the mix peaks over
that level (a test's guard).
"""
import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

# Keep the source tree free of __pycache__ folders.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import numpy as np  # noqa: E402

import synth  # noqa: E402

CHANNELS = 32  # the engine's mixing channels (SdlMixerBackend::MIXING_CHANNELS)
BLOCK = 0.05   # seconds: the grain of the busiest-moment list


class Sounds:
    """The game's sounds by file name, decoded once, as mono floats at synth.RATE."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.cache = {}
        self.tmp = tempfile.TemporaryDirectory(prefix="mix_level_")

    def get(self, name):
        if name not in self.cache:
            self.cache[name] = self._load(name)
        return self.cache[name]

    def _load(self, name):
        stem = pathlib.Path(name).stem
        wav = self.folder / (stem + ".wav")
        if not wav.is_file():
            mp3 = self.folder / name
            if not mp3.is_file():
                raise SystemExit(f"{mp3}: no such sound (the dump asks for {name})")
            wav = pathlib.Path(self.tmp.name) / (stem + ".wav")
            done = subprocess.run(["lame", "--quiet", "--decode", str(mp3), str(wav)])
            if done.returncode != 0:
                raise SystemExit(f"{mp3}: lame could not decode it")
        x = synth.read_wav(wav)
        if x.ndim > 1:
            x = x.mean(axis=1)
        return x


def read_journal(path):
    try:
        dump = json.loads(pathlib.Path(path).read_text())
    except (OSError, ValueError) as e:
        raise SystemExit(f"{path}: not a readable state dump ({e})")
    sounds = dump.get("sounds")
    if not isinstance(sounds, list):
        raise SystemExit(f"{path}: the dump has no sound journal")
    end = float(dump.get("time", 0.0))
    return sorted(sounds, key=lambda s: s["time"]), end


def mix(journal, end, sounds):
    """The mix as the device would sum it (unclipped), and who sounded where."""
    n = synth.samples(end + 30.0)  # room for the last sounds' tails
    out = np.zeros(n)
    playing = []   # [start, stop] sample ranges of effects, for the channel limit
    spans = []     # (start, stop, file) of everything that sounded
    music = None   # (file, start)
    dropped = 0

    def stop_music(at):
        nonlocal music
        if music is None:
            return
        file, start = music
        loop = sounds.get(file)
        length = at - start
        reps = int(np.ceil(length / len(loop)))
        out[start:at] += np.tile(loop, reps)[:length]
        spans.append((start, at, file))
        music = None

    def cut_effects(at):
        for e in playing:
            if e[1] > at:
                out[at:e[1]] -= e[2][at - e[0]:e[1] - e[0]]
                e[1] = at

    for entry in journal:
        at = min(synth.samples(float(entry["time"])), n - 1)
        kind, file = entry["kind"], entry["file"]
        if kind == "music":
            stop_music(at)
            music = (file, at)
        elif kind == "stopMusic":
            stop_music(at)
        elif kind == "stopEffects":
            cut_effects(at)
        elif kind == "effect":
            playing[:] = [e for e in playing if e[1] > at]
            if len(playing) >= CHANNELS:
                dropped += 1
                continue
            x = sounds.get(file)[: n - at]
            out[at:at + len(x)] += x
            playing.append([at, at + len(x), x])
            spans.append((at, at + len(x), file))
    stop_music(synth.samples(end))
    return out, spans, dropped


def clipped_runs(x):
    over = np.abs(x) > 1.0
    if not over.any():
        return 0, 0
    edges = np.diff(np.concatenate([[0], over.astype(np.int8), [0]]))
    return int(np.sum(edges == 1)), int(np.sum(over))


def busiest(x, spans, top):
    """The blocks with the highest peaks, each with the sounds heard in it."""
    b = synth.samples(BLOCK)
    blocks = len(x) // b
    peaks = np.abs(x[: blocks * b]).reshape(blocks, b).max(axis=1)
    order = np.argsort(peaks)[::-1]
    chosen = []
    for i in order:
        if peaks[i] <= 0 or len(chosen) >= top:
            break
        if any(abs(int(i) - j) * BLOCK < 1.0 for j in chosen):
            continue  # one line per moment, not one per block of it
        chosen.append(int(i))
    lines = []
    for i in chosen:
        start, stop = i * b, (i + 1) * b
        heard = sorted({pathlib.Path(f).stem for s, e, f in spans if s < stop and e > start})
        lines.append((i * BLOCK, 20 * np.log10(peaks[i]), heard))
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dump")
    ap.add_argument("sound_dir")
    ap.add_argument("--music", help="the tune to play from the start when the journal has none")
    ap.add_argument("--levels", action="store_true", help="also each sound's loudness and peak")
    ap.add_argument("--top", type=int, default=5, help="how many busiest moments to list")
    ap.add_argument("--fail-over", type=float, help="exit 1 when the mix peaks over this (dBFS)")
    ap.add_argument("--out", help="write the mix (clipped as the device would) to this WAV")
    args = ap.parse_args()

    journal, end = read_journal(args.dump)
    if args.music and not any(s["kind"] == "music" for s in journal):
        journal.insert(0, {"time": 0.0, "file": args.music, "kind": "music"})
    sounds = Sounds(args.sound_dir)
    x, spans, dropped = mix(journal, end, sounds)
    x = x[: max(synth.samples(end), max((e for _, e, _ in spans), default=0))]
    runs, samples = clipped_runs(x)
    effects = sum(1 for s in journal if s["kind"] == "effect")
    print(f"mix of {args.dump}: {end:.1f} s, {effects} effects, {dropped} dropped for want of a channel")
    print(f"  peak {synth.peak_db(x):+.1f} dBFS, {runs} clipped runs ({samples} samples), "
          f"loudest 300 ms {synth.loudness_db(x):.1f} dBFS")
    for t, peak, heard in busiest(x, spans, args.top):
        print(f"  {t:7.2f} s  peak {peak:+5.1f} dBFS  {' + '.join(heard)}")
    if args.levels:
        print(f"  {'sound':22s} {'length':>7s} {'loudness':>9s} {'rms':>7s} {'peak':>6s}   (dBFS)")
        for name in sorted({s["file"] for s in journal if s.get("file")}):
            y = sounds.get(name)
            print(f"  {pathlib.Path(name).stem:22s} {len(y) / synth.RATE:6.2f}s {synth.loudness_db(y):9.1f} "
                  f"{synth.rms_db(y):7.1f} {synth.peak_db(y):6.1f}")
    if args.out:
        synth.write_wav(args.out, np.clip(x, -1.0, 1.0))
    if args.fail_over is not None and synth.peak_db(x) > args.fail_over:
        print(f"the mix peaks over {args.fail_over:+.1f} dBFS", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
