# The last ten seconds: a clock's 'tick-tock' in one second (the game plays it every
# second) - a bright tick, then a lower tock, each a click ringing a small wooden case.
import synth as s
import gun

NAME = "time_running_out"
LOUDNESS = -17.0


def beat(g, high, low):
    case = s.bandpass(s.pad(s.white(0.002, g), 0, 0.12), low, 6) * s.decay(0.122, 0.035)
    case /= max(abs(case))
    return s.mix((gun.click(g, high, q=12, tau=0.006, length=0.05), 0.0), (case, 0.0, 0.9))


def render():
    g = s.rng(NAME)
    return s.mix((beat(g, 4200, 1500), 0.0), (beat(g, 2700, 950), 0.5),
                 (s.silence(0.9), 0.0))
