#!/usr/bin/env python3
"""The DOSBox end-to-end suite: runs TOLV_NFO.EXE in DOSBox, headless under
Xvfb and driven through the X server's XTEST extension (x_keyboard.py;
xdotool types the commands and finds the window), as each scenario file
says, and has
dosbox_screens compare what DOSBox showed with what the simulated PC shows.

Each scenario gets its own X display, DOSBox and directory under the run
directory: the captures named after the scenario's checks, DOSBox's video
of the whole run (video.avi; video-1.avi and on before a change of the
screen's size), the driver's log with wall-clock times
(driver.log), drive C: (c/), and on a difference NAME.diff.png with the
simulated PC's picture, DOSBox's and the differences side by side.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_keyboard import XKeyboard, XKeyboardError

REQUIRED_PROGRAMS = {
    "dosbox": "dosbox",
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "setxkbmap": "x11-xkb-utils",
}

# The batch file the scenarios' "launch runv" starts: the viewer with its
# arguments, and what DOS got back as its exit code written to RESULT.TXT.
RUNV_BAT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "RUNV.BAT")

CAPTURE_TIMEOUT = 5.0
STABLE_TIMEOUT = 20.0
STABLE_GAP = 0.15
# After Enter the driver captures one frame after another for this long, and
# at least FIRST_VIEW_CAPTURES times: the viewer's first view comes between
# about 20 ms and 150 ms later, as DOSBox loads and starts it, and stays
# about a tenth of a second.
FIRST_VIEW_CAPTURES = 4
FIRST_VIEW_SECONDS = 0.5
# The X server would repeat a held key after 660 ms with releases and
# presses of its own; DOSBox repeats held keys itself, as a keyboard does.
X_REPEAT_DELAY_MS = 60000
# Runs kept in the work directory, the newest last.
KEPT_RUNS = 3


class SuiteError(Exception):
    """A fault of the set-up, not a difference between the two PCs."""


def keyboard_call(call, *args):
    """`call(*args)` of x_keyboard, its fault a fault of the set-up."""
    try:
        return call(*args)
    except XKeyboardError as error:
        raise SuiteError(str(error))


def dosbox_version():
    out = subprocess.run(["dosbox", "-version"], capture_output=True, text=True, timeout=30)
    match = re.search(r"DOSBox version (\S+?),", out.stdout + out.stderr)
    if not match:
        raise SuiteError("cannot tell DOSBox's version from `dosbox -version`: "
                         + (out.stdout + out.stderr).strip()[:200])
    return match.group(1)


def png_complete(path):
    try:
        with open(path, "rb") as f:
            f.seek(-12, os.SEEK_END)
            return f.read()[4:8] == b"IEND"
    except OSError:
        return False


class Session:
    """One DOSBox on its own X display, with drive C: and captures in `directory`."""

    # DOSBox's speed: instructions a millisecond of its own time; 3000 is
    # DOSBox's own default for a real-mode program. DOSBox hands a key's
    # next code to port 60h 0.3 ms after a program read the last one, so a
    # Down tap's make code 50h stays there 0.3 ms; only while a row move
    # (about 1,900 instructions) takes longer than that does a tap move one
    # row wherever in the frame it comes. At 20000 a make code seen in the
    # last 0.2 ms before a retrace was still there after the row move made
    # at that retrace, and the tap moved two rows (about one tap in 60).
    cycles = 3000

    def __init__(self, directory, files, viewer_name="TOLV_NFO.EXE"):
        self.dir = directory
        self.drive = os.path.join(directory, "c")
        self.raw = os.path.join(directory, "dosbox-captures")
        os.makedirs(self.drive)
        os.makedirs(self.raw)
        for source, name in files:
            shutil.copyfile(source, os.path.join(self.drive, name))
        # RUNV.BAT starts the viewer under the name it has on drive C:.
        with open(RUNV_BAT) as batch, open(os.path.join(self.drive, "RUNV.BAT"), "w") as out:
            out.write(batch.read().replace("TOLV_NFO.EXE", viewer_name))
        self.log_file = open(os.path.join(directory, "driver.log"), "w")
        self.started = time.monotonic()
        self.xvfb = self.dosbox = None
        self.env = None
        self.keyboard = None

    def log(self, event, words=""):
        self.log_file.write("%.4f %s %s\n" % (time.monotonic() - self.started, event, words))
        self.log_file.flush()

    def start(self):
        conf = os.path.join(self.dir, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("\n".join([
                "[sdl]", "output=surface", "usescancodes=true", "waitonerror=false",
                "[dosbox]", "captures=" + self.raw,
                "[render]", "scaler=none", "aspect=false", "frameskip=0",
                "[cpu]", "core=normal", "cycles=fixed %d" % self.cycles,
                "[mixer]", "nosound=true",
                "[speaker]", "pcspeaker=false",
                "[autoexec]", "mount c " + self.drive, "c:", ""]))
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset", "-ardelay", str(X_REPEAT_DELAY_MS)],
            pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.dir, "xvfb.log"), "w"))
        os.close(write_end)
        display = b""
        deadline = time.monotonic() + 10
        while not display.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            display += chunk
        os.close(read_end)
        if not display.strip():
            raise SuiteError("Xvfb did not start (see %s/xvfb.log)" % self.dir)
        self.env = dict(os.environ, DISPLAY=":" + display.decode().strip(), SDL_AUDIODRIVER="dummy")
        # Without this the X server keeps Ctrl+Alt+F5 (switch to console 5)
        # for itself and DOSBox never sees its video capture key; -noreset
        # keeps the server from forgetting it when setxkbmap disconnects.
        self.run(["setxkbmap", "-option", "srvrkeys:none"])
        self.keyboard = keyboard_call(XKeyboard, self.env["DISPLAY"])
        self.dosbox = subprocess.Popen(
            ["dosbox", "-conf", conf], env=self.env, cwd=self.dir,
            stdout=open(os.path.join(self.dir, "dosbox.log"), "w"), stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        window = ""
        while not window and time.monotonic() < deadline:
            if self.dosbox.poll() is not None:
                raise SuiteError("DOSBox ended at start (see %s/dosbox.log)" % self.dir)
            out = subprocess.run(["xdotool", "search", "--class", "dosbox"], env=self.env,
                                 capture_output=True, text=True)
            window = out.stdout.split()[0] if out.stdout.split() else ""
            time.sleep(0.1)
        if not window:
            raise SuiteError("DOSBox's window did not appear in 20 s")
        self.run(["xdotool", "windowfocus", "--sync", window])
        self.log("dosbox-started", window)

    def stop(self):
        if self.keyboard:
            self.keyboard.close()
        for process in (self.dosbox, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log_file.close()

    def run(self, command):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise SuiteError("`%s` failed: %s" % (" ".join(command), result.stderr.strip()))

    def key(self, *names):
        """Taps each key (X names, "ctrl+c" for a combination) in turn."""
        keyboard_call(self.keyboard.tap, *names)

    def hold(self, name, down):
        """Holds a key down, or lets it go."""
        keyboard_call(self.keyboard.press if down else self.keyboard.release, name)

    def type(self, text, delay_ms=40):
        self.run(["xdotool", "type", "--delay", str(delay_ms), text])

    def files(self, suffix):
        return {name for name in os.listdir(self.raw) if name.endswith(suffix)}

    def capture(self, name):
        """Has DOSBox capture its next frame (ctrl+F5), saved as NAME.png."""
        before = self.files(".png")
        deadline = time.monotonic() + CAPTURE_TIMEOUT
        while time.monotonic() < deadline:
            requested = time.monotonic()
            self.key("ctrl+F5")
            # A ctrl+F5 that arrives while DOSBox is still starting is lost:
            # ask again after a while.
            while time.monotonic() < min(deadline, requested + 1.0):
                new = self.files(".png") - before
                if new:
                    path = os.path.join(self.raw, new.pop())
                    while not png_complete(path) and time.monotonic() < deadline:
                        time.sleep(0.005)
                    target = os.path.join(self.dir, name + ".png")
                    os.replace(path, target)
                    self.log("capture", "%s %.4f" % (name, requested - self.started))
                    return target
                time.sleep(0.005)
        raise SuiteError("DOSBox made no capture within %g s of ctrl+F5" % CAPTURE_TIMEOUT)

    def stable(self, name):
        """Captures until two captures STABLE_GAP apart are the same picture."""
        deadline = time.monotonic() + STABLE_TIMEOUT
        last = None
        while time.monotonic() < deadline:
            path = self.capture(name)
            with open(path, "rb") as f:
                picture = f.read()
            if picture == last:
                self.log("stable", name)
                return path
            last = picture
            time.sleep(STABLE_GAP)
        raise SuiteError("DOSBox's screen did not keep still for %g s (capture %s)" % (STABLE_TIMEOUT, name))

    def video(self, start):
        before = self.files(".avi")
        self.key("ctrl+alt+F5")
        self.log("video-start" if start else "video-stop")
        if start:
            return
        # DOSBox writes the index and sizes as it closes the file. When the
        # screen's size changes (a program sets another mode) it closes the
        # file and goes on in a new one: the last is the viewer's screen,
        # video.avi; the ones before are kept as video-1.avi and on.
        deadline = time.monotonic() + 10
        names = self.files(".avi")
        while time.monotonic() < deadline:
            names = sorted(self.files(".avi"))
            if names:
                paths = [os.path.join(self.raw, name) for name in names]
                sizes = [os.path.getsize(path) for path in paths]
                time.sleep(0.3)
                if [os.path.getsize(path) for path in paths] == sizes and all(sizes) \
                        and sorted(self.files(".avi")) == names:
                    for number, path in enumerate(paths[:-1], 1):
                        os.replace(path, os.path.join(self.dir, "video-%d.avi" % number))
                    os.replace(paths[-1], os.path.join(self.dir, "video.avi"))
                    self.log("video-files", str(len(paths)))
                    return
            time.sleep(0.1)
        raise SuiteError("DOSBox's video capture did not close (found %s)" % sorted(names or before))


def play(session, plan):
    """Plays the tool's plan (driver_plan.h, which says why each suite has a
    player of its own): each action at its time from the launch. The
    time DOSBox takes to keep still for a capture is added to the times of
    all that follows, so that the gaps between keys stay as planned."""
    launched = None
    for line in plan.splitlines():
        at, action, *rest = line.split(" ", 2)
        words = rest[0] if rest else ""
        if launched is not None:
            delay = launched + float(at) - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            elif action in ("stable", "shell"):
                pass
            else:
                session.log("late", "%.4f %s" % (-delay, action))
        if action == "launch":
            session.video(start=True)
            session.type(words)
            session.key("Return")
            launched = time.monotonic()
            session.log("launch", words)
        elif action == "first-view":
            # DOSBox takes ctrl+F5 at once but Enter through its keyboard
            # controller, so the first capture may still show the prompt.
            number = 0
            while number < FIRST_VIEW_CAPTURES or time.monotonic() < launched + FIRST_VIEW_SECONDS:
                number += 1
                session.capture("%s.%d" % (words, number))
        elif action == "key":
            session.key(words)
            session.log("key", words)
        elif action in ("keydown", "keyup"):
            session.hold(words, action == "keydown")
            session.log(action, words)
        elif action == "type":
            delay, text = words.split(" ", 1)
            session.type(text, int(delay))
            session.log("type", text)
        elif action == "burst":
            # Each tap at its offset from the burst's own start.
            taps = words.split()
            started = time.monotonic()
            for offset, key in zip(taps[0::2], taps[1::2]):
                delay = started + float(offset) - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                session.key(key)
            session.log("burst")
        elif action == "stable":
            session.stable(words)
            if launched is not None:
                launched = time.monotonic() - float(at)
        elif action == "shell":
            session.type(words)
            session.key("Return")
            session.log("shell", words)
        elif action in ("end", "viewer-file"):
            pass
        else:
            raise SuiteError("unknown action in the plan: " + line)


class Suite:
    def __init__(self, args):
        self.args = args
        self.results = []
        self.timings = {}
        self.differences = []

    def tool(self, *args):
        return subprocess.run([self.args.screens] + list(args), capture_output=True, text=True, timeout=600)

    def session_files(self, viewer=None, name="TOLV_NFO.EXE"):
        """Drive C: the viewer (the build's, or the scenario's own viewer file)
        as `name`, the calibration program and the suite's programs."""
        return ([(viewer or self.args.viewer, name), (self.args.calibration, "CALIBRAT.EXE")]
                + [(path, os.path.basename(path)) for path in self.args.programs])

    def viewer_file(self, plan):
        """The program the plan's viewer-file action names and the name it
        runs as, or None and TOLV_NFO.EXE."""
        for line in plan.splitlines():
            at, action, *rest = line.split(" ", 2)
            if action == "viewer-file":
                words = rest[0].split()
                name = words[1] if len(words) > 1 else "TOLV_NFO.EXE"
                for path in self.args.programs:
                    if os.path.basename(path) == words[0]:
                        return path, name
                raise SuiteError("the viewer file %s is not one of the suite's programs" % words[0])
        return None, "TOLV_NFO.EXE"

    def record(self, name, passed, seconds, output):
        self.results.append((name, passed, seconds))
        self.differences += [line.strip()[len("DIFFERS"):].strip() for line in output.splitlines()
                             if line.startswith("  DIFFERS")]
        for line in output.splitlines():
            match = re.match(r"\s*timing\s+(\S+)\s+(\S+)", line)
            if match:
                self.timings.setdefault(match.group(1), []).append(float(match.group(2)))

    def calibrate(self, run_dir, version):
        """The calibration program: glyph and palette table, then the key probe."""
        started = time.monotonic()
        directory = os.path.join(run_dir, "00-calibration")
        os.makedirs(directory)
        session = Session(directory, self.session_files())
        try:
            session.start()
            session.stable("prompt")
            session.type("calibrat")
            session.key("Return")
            capture = session.stable("calibration")
            for key in self.tool("probe-keys").stdout.split():
                session.key(key)
                time.sleep(0.1)
            # Not a wait for a still screen: every capture would add Ctrl's
            # codes to the log on it.
            time.sleep(0.3)
            keys = session.capture("keys")
            session.key("Escape")
        finally:
            session.stop()
        cache_dir = os.path.join(self.args.work, "cache")
        os.makedirs(cache_dir, exist_ok=True)
        table = os.path.join(cache_dir, "screen-table-%s.txt" % re.sub(r"[^A-Za-z0-9.-]", "_", version))
        lines = []
        measure = True
        if os.path.exists(table):
            check = self.tool("verify-table", capture, table)
            measure = check.returncode != 0
            lines.append("  ok      glyph and palette table from the cache: " + table if not measure
                         else "  note    " + check.stdout.strip() + "; measuring it again")
        if measure:
            result = self.tool("calibrate", capture, version, table)
            if result.returncode != 0:
                raise SuiteError("measuring the glyph and palette table: " + (result.stderr or result.stdout).strip())
            lines += ["  ok      " + line for line in result.stdout.splitlines()]
        probe = self.tool("keys", table, keys)
        if probe.returncode == 2:
            raise SuiteError("the key probe: " + probe.stderr.strip())
        print("calibration and keys (DOSBox %s): %s" % (version, directory))
        print("\n".join(lines))
        print(probe.stdout.rstrip())
        self.record("calibration and keys", probe.returncode == 0, time.monotonic() - started, probe.stdout)
        return table

    def attempt(self, directory, table, path, plan):
        """One DOSBox run of the scenario and its comparison; the tool's result."""
        os.makedirs(directory)
        viewer, name = self.viewer_file(plan)
        session = Session(directory, self.session_files(viewer, name), name)
        try:
            session.start()
            session.stable("prompt")
            play(session, plan)
            time.sleep(0.3)
            session.video(start=False)
        finally:
            session.stop()
        check = self.tool("check", table, path, directory)
        print(check.stdout.rstrip())
        if check.stderr.strip():
            print("  FAIL    " + check.stderr.strip())
        return check

    def scenario(self, run_dir, table, path):
        name = os.path.basename(path)[:-len(".scn")]
        started = time.monotonic()
        plan = self.tool("plan", path)
        if plan.returncode != 0:
            raise SuiteError(plan.stderr.strip())
        directory = os.path.join(run_dir, name)
        check = self.attempt(directory, table, path, plan.stdout)
        seconds = time.monotonic() - started
        print("  (%.1f s; files in %s)" % (seconds, directory))
        self.record(name, check.returncode == 0, seconds, check.stdout)

    def run(self):
        missing = ["%s (Debian package %s)" % (program, package)
                   for program, package in REQUIRED_PROGRAMS.items() if not shutil.which(program)]
        if missing:
            print("FAIL: the DOSBox end-to-end suite cannot run without " + ", ".join(missing) + ".")
            return 1
        for path in [self.args.viewer, self.args.calibration, self.args.screens] + self.args.programs:
            if not os.path.isfile(path):
                print("FAIL: %s is missing; build the project first" % path)
                return 1
        version = dosbox_version()
        os.makedirs(self.args.work, exist_ok=True)
        runs = sorted(name for name in os.listdir(self.args.work) if name.startswith("run-"))
        for old in runs[:-KEPT_RUNS]:
            shutil.rmtree(os.path.join(self.args.work, old), ignore_errors=True)
        run_dir = tempfile.mkdtemp(prefix=time.strftime("run-%Y%m%d-%H%M%S-"), dir=self.args.work)
        scenarios = sorted(os.path.join(self.args.scenarios, name)
                           for name in os.listdir(self.args.scenarios) if name.endswith(".scn"))
        if self.args.only:
            scenarios = [path for path in scenarios if any(part in os.path.basename(path) for part in self.args.only)]
        started = time.monotonic()
        try:
            table = self.calibrate(run_dir, version)
            for path in scenarios:
                self.scenario(run_dir, table, path)
        except SuiteError as error:
            print("FAIL: " + str(error))
            self.results.append(("set-up", False, 0))
        total = time.monotonic() - started
        print("\nsummary (run directory %s)" % run_dir)
        for name, passed, seconds in self.results:
            print("  %-4s %-34s %5.1f s" % ("ok" if passed else "FAIL", name, seconds))
        for key, values in sorted(self.timings.items()):
            print("  %-22s %g-%g over %d measurements" % (key, min(values), max(values), len(values)))
        for difference in self.differences:
            print("  known DOSBox difference: " + difference)
        print("  whole suite %.1f s" % total)
        return 0 if self.results and all(passed for _, passed, _ in self.results) else 1


def main():
    # Ended from outside (a test timeout, Ctrl-C): unwind, so that every
    # session's DOSBox and Xvfb are stopped on the way out.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda signum, frame: sys.exit("ended by signal %d" % signum))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--viewer", required=True, help="TOLV_NFO.EXE")
    parser.add_argument("--calibration", required=True, help="CALIBRAT.EXE")
    parser.add_argument("--programs", nargs="*", default=[],
                        help="the suite's DOS programs the scenarios run at the prompt (SCRMODE.EXE, ...)")
    parser.add_argument("--screens", required=True, help="the dosbox_screens tool")
    parser.add_argument("--scenarios", required=True, help="directory of .scn files")
    parser.add_argument("--work", required=True, help="directory for the runs and the table cache")
    parser.add_argument("--only", nargs="*", help="run only scenarios whose file names contain these")
    return Suite(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
