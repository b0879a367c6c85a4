"""A small synthesiser for the game's sound effects and music.

Everything works on mono float64 numpy arrays at RATE samples per second; a recipe
builds its sound from these pieces and tools/synth/render.py levels it and writes
the WAV that lame turns into the game's MP3.
"""
from .core import RATE, seconds, samples, time_axis, rng
from .oscillators import sine, saw, square, triangle, fm, phase_of, glide, vibrato
from .noise import white, pink, brown
from .envelopes import adsr, decay, ramp, points, fade
from .filters import (lowpass, highpass, bandpass, peaking, onepole_lowpass,
                      onepole_highpass, sweep_filter)
from .effects import reverb, echo, soft_clip, ring
from .mix import Buffer, mix, pad, concat, silence
from .wavio import write_wav, read_wav
from .level import loudness_db, peak_db, rms_db, normalise

__all__ = [name for name in dir() if not name.startswith("_")]
