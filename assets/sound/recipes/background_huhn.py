# The farm tune that loops under the menu and every level: a bouncy country polka in
# G major at 120 bpm, sixteen bars (32 s). A reedy toy-clarinet melody, an 'oom-pah'
# of plucked bass on the beat and banjo-ish chord stabs off the beat, a kick/snare
# two-step with shaker eighths, and a hen clucking along at each half's end.
# It is rendered on a circular timeline (notes, echoes and reverb that run past the
# end wrap round to the start), so the last bar flows into the first with no seam.
import numpy as np

import synth as s
import poultry

NAME = "background_huhn"
LOOP = True
LOUDNESS = -19.0  # under the effects: a shot must always cut through the music

BPM = 120
BEAT = 60.0 / BPM
BARS = 16

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def hz(name):
    """'F#4' -> frequency in Hz (A4 = 440)."""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave + 1) - 69) / 12)


# The melody, bar by bar, as (note, beats); "r" is a rest. Each bar adds up to 4 beats.
MELODY = [
    # A: the tune
    [("D5", 1), ("B4", .5), ("D5", .5), ("G5", 1), ("D5", 1)],
    [("E5", 1), ("C5", .5), ("E5", .5), ("G5", 1), ("E5", 1)],
    [("D5", .5), ("E5", .5), ("D5", .5), ("B4", .5), ("G4", 1), ("B4", 1)],
    [("A4", 1), ("B4", .5), ("C5", .5), ("D5", 2)],
    [("D5", 1), ("B4", .5), ("D5", .5), ("G5", 1), ("A5", .5), ("G5", .5)],
    [("E5", 1), ("G5", .5), ("E5", .5), ("C5", 1), ("E5", 1)],
    [("D5", .5), ("C5", .5), ("B4", .5), ("A4", .5), ("F#4", 1), ("A4", 1)],
    # the first half lands on G, then runs up into the hens' answer (no bar of silence)
    [("G4", 1.5), ("B4", .5), ("D5", .5), ("E5", .5), ("F#5", 1)],
    # B: the hens' answer, in pecking repeated notes
    [("G5", .5), ("G5", .5), ("E5", 1), ("C5", 1), ("E5", 1)],
    [("D5", .5), ("D5", .5), ("B4", 1), ("G4", 1), ("B4", 1)],
    [("C5", .5), ("C5", .5), ("A4", 1), ("E5", 1), ("C5", 1)],
    [("D5", 1), ("F#5", 1), ("A5", 2)],
    [("G5", .5), ("E5", .5), ("C5", .5), ("E5", .5), ("G5", 1), ("E5", 1)],
    [("D5", .5), ("B4", .5), ("G4", .5), ("B4", .5), ("D5", 1), ("B4", 1)],
    [("C5", 1), ("E5", 1), ("A5", 1), ("G5", .5), ("E5", .5)],
    [("F#5", 1), ("E5", .5), ("D5", .5), ("C5", 1), ("A4", 1)],
]

# One chord per bar: (bass root, the other bass note, chord tones for the stabs).
CHORDS = {
    "G": ("G2", "D3", ("G3", "B3", "D4")),
    "C": ("C3", "G2", ("G3", "C4", "E4")),
    "D": ("D3", "A2", ("F#3", "A3", "D4")),
    "Am": ("A2", "E3", ("A3", "C4", "E4")),
    "D7": ("D3", "A2", ("F#3", "C4", "D4")),
}
PROGRESSION = ["G", "C", "G", "D", "G", "C", "D", "G",
               "C", "G", "Am", "D", "C", "G", "Am", "D7"]


def clarinet(freq, length):
    """Reedy lead: a narrow pulse plus a little saw, soft-edged, with a late vibrato."""
    f = s.vibrato(freq, length, rate=5.0, depth=0.006, delay=0.2)
    tone = s.square(f, length, duty=0.3) * 0.7 + s.saw(f, length) * 0.3
    tone = s.lowpass(tone, 3200)
    return tone * s.adsr(length, attack=0.012, decay=0.09, sustain=0.65, release=0.05)


def pluck_bass(freq, length):
    """Upright-ish bass: a triangle with a short bright thumb at the start."""
    tone = s.triangle(freq, length) + 0.3 * s.saw(freq, length) * s.decay(length, 0.03)
    return s.lowpass(tone, 1200) * s.decay(length, 0.22, attack=0.004)


def stab(freqs, length=0.2):
    """Banjo-ish chord on the off-beat: FM plucks that go dull quickly."""
    env = s.decay(length, 0.07, attack=0.002)
    return sum(s.fm(f, length, ratio=2.0, index=2.5 * env) for f in freqs) * env / len(freqs)


def kick(g):
    return s.sine(s.glide(140, 48, 0.16), 0.16) * s.decay(0.16, 0.06, attack=0.002)


def snare(g):
    crack = s.bandpass(s.white(0.14, g), 2000, 0.7) * s.decay(0.14, 0.045)
    body = s.sine(s.glide(240, 180, 0.14), 0.14) * s.decay(0.14, 0.03)
    return crack * 0.8 + body * 0.5


def shaker(g):
    return s.highpass(s.white(0.05, g), 6500) * s.points([(0, 0), (0.008, 1), (0.05, 0)], 0.05)


def render():
    g = s.rng(NAME)
    bar = 4 * BEAT
    song = s.Buffer(BARS * bar, loop=True)
    lead = s.Buffer(BARS * bar, loop=True)
    # melody
    t = 0.0
    for notes in MELODY:
        for name, beats in notes:
            if name != "r":
                lead.add(clarinet(hz(name), beats * BEAT * 0.9), t, 0.55)
            t += beats * BEAT
    # a slap-back echo on the lead, as in a barn; wraps like everything else
    echoed = lead.data + 0.22 * np.roll(s.lowpass(lead.data, 2500, circular=True), s.samples(0.375))
    song.add(echoed)
    # oom-pah bass and off-beat stabs
    for i, chord in enumerate(PROGRESSION):
        root, fifth, tones = CHORDS[chord]
        start = i * bar
        for beat, note in ((0, root), (2, fifth)):
            song.add(pluck_bass(hz(note), BEAT * 1.6), start + beat * BEAT, 0.5)
        for beat in (1, 3):
            song.add(stab([hz(n) for n in tones]), start + beat * BEAT, 0.3)
            song.add(stab([hz(n) for n in tones], 0.12), start + (beat + 0.5) * BEAT, 0.15)
    # drums: kick on 1 and 3, snare on 2 and 4, shaker on every eighth
    for b in range(BARS * 4):
        at = b * BEAT
        song.add(kick(g) if b % 2 == 0 else snare(g), at, 0.55 if b % 2 == 0 else 0.28)
        song.add(shaker(g), at, 0.06)
        song.add(shaker(g), at + BEAT / 2, 0.11)
    # a snare roll carries the run up into the second half (its own noise, so the
    # draws of everything after it, the reverb included, stay as they were)
    roll = s.rng(NAME + " roll")
    for k in range(4):
        song.add(snare(roll), 8 * bar - BEAT + k * BEAT / 4, 0.12 + 0.04 * k)
    # the hen joins in at the end of each half
    for half_end in (8 * bar, 16 * bar):
        for k, at in enumerate((-1.5 * BEAT, -1.0 * BEAT, -0.75 * BEAT)):
            song.add(poultry.cluck(g, 470 + 30 * k, 0.1), half_end + at, 0.22)
    return s.reverb(song.data, g, time=0.7, mix=0.14, circular=True)
