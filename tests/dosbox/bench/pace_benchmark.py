#!/usr/bin/env python3
"""The pace benchmark of the DOS build: finds, by bisection over DOSBox's
`cycles=fixed N`, the lowest speed at which the viewer still keeps each of
its three paces, measured from DOSBox's own video capture:

  hold       a held Down moves one row every frame for a second
  page step  a page step makes its 23 moves in 23 frames
  slides     the status bar slides in within 64 to 66 frames (a step at
             each retrace followed by 15 ms: a scan line every second
             frame), and out in 57 to 59 frames by the same count (from
             the bar's first step down to the last frame that still shows
             the document; 58 on the simulated PC)

Each speed is one DOSBox run (headless, as the end-to-end suite runs it):
the viewer started, a page step down from the top, Home, Down held, Esc.
`--at N` measures one speed only. `--first-view OTHER.EXE` instead
compares how long each of two executables takes from the shell's cleared
screen (a batch file runs `cls` and then the viewer) to the first view.

This is a benchmark, not a test: the figures go into docs/figures.md.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import run_end_to_end  # noqa: E402

HOLD_SECONDS = 1.0
# Rows a held Down must move at one a frame to count as kept: most of the
# 70 frames of the hold, whatever the start of xdotool's keys costs.
MIN_HOLD_ROWS = 50
PACES = ("hold", "page step", "slides")
FRAME_MS = 1000 / 70.086

# Clears the screen, then starts the viewer: the first frame of the cleared
# screen marks the start of the viewer's load.
START_BAT = "\r\n".join(["@echo off", "cls", "TOLV_NFO.EXE", ""])


def run_checked(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise run_end_to_end.SuiteError("`%s` failed: %s" % (" ".join(command), (result.stderr or result.stdout).strip()))
    return result.stdout


def tap(session, key, seconds=0.05):
    session.run(["xdotool", "keydown", key])
    time.sleep(seconds)
    session.run(["xdotool", "keyup", key])


class Benchmark:
    def __init__(self, args):
        self.args = args
        os.makedirs(args.work, exist_ok=True)
        self.run_dir = tempfile.mkdtemp(prefix=time.strftime("run-%Y%m%d-%H%M%S-"), dir=args.work)
        self.results = {}
        self.table = None

    def calibrate(self):
        """The suite's glyph and palette table (from its cache when it fits)."""
        suite = run_end_to_end.Suite(argparse.Namespace(
            viewer=self.args.viewer, calibration=self.args.calibration, screens=self.args.screens,
            programs=[], work=self.args.work, retry=False))
        self.table = suite.calibrate(self.run_dir, run_end_to_end.dosbox_version())

    def session(self, name, cycles, files):
        session = run_end_to_end.Session(os.path.join(self.run_dir, name), files)
        session.cycles = cycles
        session.start()
        session.stable("prompt")
        return session

    def measure(self, cycles):
        """The three paces at `cycles`: {pace: (kept, figures)}."""
        if cycles in self.results:
            return self.results[cycles]
        session = self.session("cycles-%d" % cycles, cycles, [(self.args.viewer, "TOLV_NFO.EXE")])
        try:
            session.video(start=True)
            session.type("tolv_nfo")
            session.key("Return")
            time.sleep(0.5)
            session.stable("bar-up")
            tap(session, "Next")
            time.sleep(0.5)
            session.stable("page-step")
            tap(session, "Home")
            session.stable("home")
            tap(session, "Down", HOLD_SECONDS)
            session.stable("held")
            tap(session, "Escape")
            time.sleep(1.0)
            session.stable("closing")
            session.video(start=False)
        finally:
            session.stop()
        figures = {}
        for line in run_checked([self.args.pace, self.table, os.path.join(session.dir, "video.avi")]).splitlines():
            words = line.split()
            figures[words[0]] = [int(word) for word in words[1:]]
        slide_in, slide_out = figures["slide-in"][0], figures["slide-out"][0]
        page_rows, page_frames = figures["page-step"]
        hold_rows, hold_frames = figures["hold"]
        half = figures["half-drawn"][0]
        torn = "; %d frames show a view half copied" % half if half else ""
        # A held key moves the view some 70 rows in its second; a frame that
        # shows a view half copied misses the pace of whatever moved it.
        result = {
            "hold": (hold_rows >= MIN_HOLD_ROWS and hold_frames == hold_rows and not half,
                     "%d rows in %d frames" % (hold_rows, hold_frames)),
            "page step": (page_rows == 23 and page_frames == 23 and not half,
                          "%d moves in %d frames" % (page_rows, page_frames)),
            "slides": (64 <= slide_in <= 66 and 57 <= slide_out <= 59,
                       "in %d frames, out %d" % (slide_in, slide_out)),
        }
        print("cycles=fixed %-6d " % cycles + "; ".join(
            "%s %s (%s)" % (pace, "kept" if result[pace][0] else "MISSED", result[pace][1]) for pace in PACES)
            + torn, flush=True)
        self.results[cycles] = result
        return result

    def lowest(self, pace):
        """The lowest speed, to within --step, that keeps `pace`: (speed, kept at --low)."""
        low, high = self.args.low, self.args.high
        if not self.measure(high)[pace][0]:
            return None
        if self.measure(low)[pace][0]:
            return low
        while high - low > self.args.step:
            middle = (low + high) // 2 // self.args.step * self.args.step
            if middle <= low:
                middle = low + self.args.step
            if self.measure(middle)[pace][0]:
                high = middle
            else:
                low = middle
        return high

    def bisect(self):
        self.calibrate()
        lowest = {pace: self.lowest(pace) for pace in PACES}
        print("\nlowest fixed speed that keeps each pace (%s, to within %d cycles; runs in %s):"
              % (os.path.basename(self.args.viewer), self.args.step, self.run_dir))
        for pace in PACES:
            value = lowest[pace]
            if value is None:
                text = "missed even at %d" % self.args.high
            elif value == self.args.low:
                text = "kept at %d, the lowest speed tried" % value
            else:
                text = "%d (missed at %d)" % (value, value - self.args.step)
            print("  %-10s %s" % (pace, text))
        return 0

    def first_view(self, cycles, runs):
        """Frames from the cleared screen to the first view, for both executables."""
        self.calibrate()
        frames = {}
        for label, path in (("viewer", self.args.viewer), ("other", self.args.first_view)):
            frames[label] = []
            for number in range(runs):
                session = self.session("first-view-%s-%d" % (label, number), cycles,
                                       [(path, "TOLV_NFO.EXE")])
                try:
                    with open(os.path.join(session.drive, "START.BAT"), "w", newline="") as f:
                        f.write(START_BAT)
                    session.video(start=True)
                    session.type("start")
                    session.key("Return")
                    time.sleep(0.5)
                    session.stable("bar-up")
                    session.video(start=False)
                finally:
                    session.stop()
                out = run_checked([self.args.pace, "--first-view", self.table, os.path.join(session.dir, "video.avi")])
                frames[label].append(int(out.split()[1]))
        print("\nframes from the cleared screen to the first view at cycles=fixed %d (%d runs each):" % (cycles, runs))
        for label, path in (("viewer", self.args.viewer), ("other", self.args.first_view)):
            median = statistics.median(frames[label])
            print("  %-40s %s; median %g frames = %.0f ms" % (
                path, " ".join(str(value) for value in frames[label]), median, median * FRAME_MS))
        difference = statistics.median(frames["viewer"]) - statistics.median(frames["other"])
        print("  %s takes %+.0f ms against %s" % (os.path.basename(self.args.viewer), difference * FRAME_MS,
                                                 os.path.basename(self.args.first_view)))
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    build = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "build")
    parser.add_argument("--viewer", default=os.path.join(build, "TOLV_NFO.EXE"), help="the executable to measure")
    parser.add_argument("--calibration", default=os.path.join(build, "tests/dosbox/CALIBRAT.EXE"))
    parser.add_argument("--screens", default=os.path.join(build, "tests/dosbox/dosbox_screens"))
    parser.add_argument("--pace", default=os.path.join(build, "tests/dosbox/bench/dosbox_pace"))
    parser.add_argument("--work", default=os.path.join(build, "tests/dosbox/bench/runs"))
    parser.add_argument("--low", type=int, default=200, help="lowest speed tried")
    parser.add_argument("--high", type=int, default=4000, help="highest speed tried")
    parser.add_argument("--step", type=int, default=50, help="resolution of the bisection")
    parser.add_argument("--at", type=int, help="measure this one speed only")
    parser.add_argument("--first-view", metavar="OTHER.EXE",
                        help="compare the time to the first view with this executable's")
    parser.add_argument("--cycles", type=int, default=3000, help="speed of the --first-view runs")
    parser.add_argument("--runs", type=int, default=5, help="runs of each executable for --first-view")
    args = parser.parse_args()
    args.work = os.path.abspath(args.work)
    benchmark = Benchmark(args)
    try:
        if args.first_view:
            return benchmark.first_view(args.cycles, args.runs)
        if args.at:
            benchmark.calibrate()
            benchmark.measure(args.at)
            return 0
        return benchmark.bisect()
    except run_end_to_end.SuiteError as error:
        print("FAIL: " + str(error))
        return 1


if __name__ == "__main__":
    sys.exit(main())
