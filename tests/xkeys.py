#!/usr/bin/env python3
"""Presses keys and works the mouse through the X server (XTEST), as a real
keyboard and mouse do. Each argument is one step, done in order:
  an X key name (Down, Return, Escape)  the key pressed and released
  move:X,Y                              the pointer moved to the screen point
  down:B / up:B                         mouse button B pressed / released
                                        (1 left, 2 middle, 3 right)
  click:B                               button B pressed and released
The tests start it from Wine when the path an input takes through X matters
(the shell's notification area, a drag between programs): input given by
SendInput reaches Wine's own queues directly and goes round that path. The
Wine virtual desktop lies at the X screen's top left, so its points are the
X screen's."""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]


def step(display, arg):
    kind, _, value = arg.partition(":")
    if kind == "move" and value:
        x, y = (int(v) for v in value.split(","))
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    elif kind in ("down", "up", "click") and value:
        presses = {"down": (1,), "up": (0,), "click": (1, 0)}[kind]
        for press in presses:
            xtst.XTestFakeButtonEvent(display, int(value), press, 0)
    else:
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(arg.encode()))
        for down in (1, 0):
            xtst.XTestFakeKeyEvent(display, code, down, 0)


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
for arg in sys.argv[1:]:
    step(display, arg)
    x11.XFlush(display)
    time.sleep(0.05)  # one step after the other, as a hand makes them
x11.XCloseDisplay(display)
