"""Closing the window cuts the music off at once: the program plays through a
real-time sound server (PulseAudio's null sink, reached through ALSA's pulse
plugin), the window is closed 2 s after it opens, and the sink's monitor shows
sound that starts with the window and ends with the close, far short of the
clip's 12.8 s. A sound server that hangs does not keep the program from ending.
"""

import os
import signal
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vorlindy_harness as h  # noqa: E402

RATE = h.PacedSoundServer.RATE
CHANNELS = h.PacedSoundServer.CHANNELS


def sounding_span(raw):
    """(first, last) second of the recording that is not silence, or None."""
    count = len(raw) // 2
    samples = struct.unpack("<%dh" % count, raw[: count * 2])
    loud = [i for i, v in enumerate(samples) if abs(v) > 16]
    if not loud:
        return None
    return loud[0] / CHANNELS / RATE, loud[-1] / CHANNELS / RATE


def close(window):
    """Asks the window manager to close the window, as a task bar's Close does.
    Not Alt+F4: with the sound server stopped, openbox lost the first Alt+F4
    in about one run of three here, before and after the window's show was
    reworked, while this request always reached the program."""
    h.send_root_message(window, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])


class MusicCutOffTest(unittest.TestCase):
    def setUp(self):
        sound = h.PacedSoundServer()
        self.addCleanup(sound.close)
        self.dir = sound.dir
        self.env = sound.env
        self.server = sound.server
        self.stop = sound.stop
        self.program_env = sound.program_env

    def test_closing_the_window_cuts_the_music_off(self):
        recording = os.path.join(self.dir, "monitor.raw")
        with open(recording, "wb") as out:
            recorder = subprocess.Popen(
                ["parec", "-d", "capture.monitor", "--raw", "--format=s16le", "--rate=%d" % RATE,
                 "--channels=%d" % CHANNELS, "--latency-msec=20"],
                env=self.env, stdout=out, stderr=subprocess.DEVNULL)
            self.addCleanup(self.stop, recorder)
            time.sleep(0.5)  # the recorder is running before the window opens
            with h.Program(h.binary("watched"), sound=None, extra_env=self.program_env()) as program:
                window = program.wait_window()
                time.sleep(2.0)
                close(window)
                self.assertEqual(program.wait_exit(10), 0)
            # Silence after the close is recorded too: at least 1.5 s of it,
            # and on a loaded machine, where the recorder falls behind the
            # sound server, until it has caught up with the close (at most
            # 15 s: longer than what is left of the clip, so music that goes
            # on after the close still shows).
            closed = time.monotonic()
            time.sleep(1.5)
            while True:
                with open(recording, "rb") as f:
                    raw = f.read()
                span = sounding_span(raw)
                recorded = len(raw) / 2 / CHANNELS / RATE
                if (span and recorded - span[1] > 1.0) or time.monotonic() - closed > 15.0:
                    break
                time.sleep(0.2)
            self.stop(recorder)
        with open(recording, "rb") as f:
            raw = f.read()
        span = sounding_span(raw)
        self.assertIsNotNone(span, "the clip was heard")
        recorded = len(raw) / 2 / CHANNELS / RATE
        first, last = span
        self.assertGreater(last - first, 0.5, "the clip played while the window was open")
        self.assertLess(last - first, 5.0, "the sound stopped with the window, not at the clip's end")
        self.assertGreater(recorded - last, 0.5, "the recording went on in silence after the close")
        print(f"sound {first:.2f}-{last:.2f} s of {recorded:.2f} s recorded", file=sys.stderr)

    def test_a_hung_sound_server_does_not_keep_the_program_alive(self):
        self.server.send_signal(signal.SIGSTOP)  # it takes connections but never answers
        with h.Program(h.binary("watched"), sound=None, extra_env=self.program_env()) as program:
            window = program.wait_window()
            program.wait_logged("handler", "OnRefreshTick", timeout=5)  # the window works meanwhile
            close(window)
            closed = time.monotonic()
            # The playback hangs opening the device; the end waits for it no
            # longer than 8.888 s after it began to open.
            self.assertEqual(program.wait_exit(30), 0)
            print(f"ended {time.monotonic() - closed:.2f} s after the close", file=sys.stderr)
            self.assertEqual(program.log()[-1][1:], ("exit", "0"))


if __name__ == "__main__":
    h.main()
