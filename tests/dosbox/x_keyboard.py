"""Key taps for DOSBox's X window that reach it as one batch of events.

`xdotool key` sends a key's press and its release as two requests with a
round trip to the X server between them; when DOSBox's once-a-millisecond
look at its events falls between the two, or the machine is busy, the key
stays down in DOSBox for a millisecond or more, and a Down tap whose make
code is seen just before a retrace is still down after the row move made
there: it moves the view two rows. Here every press and release of a tap is
queued first and sent to the server in one write, so that DOSBox takes the
whole tap in one look, as the simulated keyboard has it.

Only libX11 and libXtst are needed, the libraries xdotool itself runs on.
"""

import ctypes
import ctypes.util

# xdotool's names for the modifiers a tap may hold.
MODIFIERS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}


class XKeyboardError(Exception):
    """The X display or a key name could not be used."""


def _library(name):
    path = ctypes.util.find_library(name) or "lib%s.so.6" % name
    try:
        return ctypes.CDLL(path)
    except OSError as error:
        raise XKeyboardError("cannot load %s (%s)" % (path, error))


class XKeyboard:
    """Sends taps through the XTEST extension of one X display."""

    def __init__(self, display):
        self.x11 = _library("X11")
        self.xtst = _library("Xtst")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise XKeyboardError("cannot open X display %s" % display)
        self.codes = {}

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def keycode(self, name):
        """The keycode of an X key name ("Down", "Next", "c", "ctrl")."""
        if name not in self.codes:
            keysym = self.x11.XStringToKeysym(MODIFIERS.get(name.lower(), name).encode())
            code = self.x11.XKeysymToKeycode(self.display, keysym) if keysym else 0
            if not code:
                raise XKeyboardError("the X server's keyboard has no key \"%s\"" % name)
            self.codes[name] = code
        return self.codes[name]

    def press(self, combination):
        """Holds the keys of a combination down, in order."""
        self._queue(combination, 1)
        self.x11.XSync(self.display, 0)

    def release(self, combination):
        """Lets the keys of a combination go, in the order they went down."""
        self._queue(combination, 0)
        self.x11.XSync(self.display, 0)

    def tap(self, *combinations):
        """Taps each combination ("Down", "ctrl+c") in turn, as `xdotool key`
        does: the keys of a combination pressed in order and let go in the
        same order; all of it sent in one write and processed by the server
        before this returns."""
        for combination in combinations:
            self._queue(combination, 1)
            self._queue(combination, 0)
        self.x11.XSync(self.display, 0)

    # Queues a press (1) or release (0) of each key of `combination`; Xlib
    # sends the queue with the next XSync.
    def _queue(self, combination, press):
        for name in combination.split("+"):
            self.xtst.XTestFakeKeyEvent(self.display, self.keycode(name), press, 0)
