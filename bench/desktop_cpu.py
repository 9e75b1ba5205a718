#!/usr/bin/env python3
"""CPU the desktop window uses while a screen stands still: the game under Xvfb, taken to the
home screen or to the board of capital A (--no-demo, no touch after the taps), then measured
for a number of seconds from /proc. Prints one line per screen: CPU in % of one core.

    xvfb-run -a -s '-screen 0 1280x720x24' bench/desktop_cpu.py [--seconds 20] [--home-only]
                                                                [--guide] [--game PATH]

--home-only measures the home screen alone (quicker, for alternating runs of two builds);
--guide leaves the stroke guide on, so the board's line is the board with its guide playing;
--game runs another build of the game (default: build/bin/tracegame).

The taps go through the X server's test extension (libXtst), as a mouse would.
"""
import argparse
import ctypes
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(ROOT, "build", "bin", "tracegame")
WIDTH, HEIGHT = 1280, 720


def view(x, y):
    """Design points (1024 x 768 layout) to window pixels at 1280 x 720."""
    return int(x * WIDTH / 1024), int(HEIGHT - y * HEIGHT / 768)


CAPITALS = view(512, 534)
FIRST_CELL = view(135, 572)  # the capitals grid's first cell: A


class Mouse:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display (run under xvfb-run)")

    def tap(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)
        for down in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.display, 1, down, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.05)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--home-only", action="store_true")
    parser.add_argument("--game", default=GAME)
    parser.add_argument("--guide", action="store_true", help="the board with its stroke guide playing")
    args = parser.parse_args()
    if not os.path.exists(args.game):
        sys.exit("build the game first (make build)")
    mouse = Mouse()
    with tempfile.TemporaryDirectory() as tmp:
        env = {**os.environ, "SDL_AUDIODRIVER": "dummy"}
        demo = [] if args.guide else ["--no-demo"]
        game = subprocess.Popen([args.game, "--assets", os.path.join(os.path.dirname(os.path.dirname(args.game)), "assets"), *demo, "--size",
                                 f"{WIDTH}x{HEIGHT}", "--store", os.path.join(tmp, "store.db")],
                                env=env, stderr=subprocess.DEVNULL)
        try:
            time.sleep(3)
            print(f"home screen: {measure(game.pid, args.seconds):.1f} % of one core", flush=True)
            if args.home_only:
                return
            mouse.tap(*CAPITALS)
            time.sleep(3)
            mouse.tap(*FIRST_CELL)
            time.sleep(3)
            board = "board with the stroke guide (capital A)" if args.guide else "still board (capital A)"
            print(f"{board}: {measure(game.pid, args.seconds):.1f} % of one core")
        finally:
            game.terminate()
            game.wait()


if __name__ == "__main__":
    main()
