#!/usr/bin/python3
"""Asks an X window to close, as a window manager's close button does.

Usage: close-window.py WINDOW_ID

It sends WM_DELETE_WINDOW, so the program runs its own close handling (the lab
window quits through its quit action) instead of having its window destroyed
under it; a bare virtual display has no window manager to do this.
"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: close-window.py WINDOW_ID")
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    screen.flush()


if __name__ == "__main__":
    main()
