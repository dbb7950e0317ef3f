"""Opens each of the game's windows over the accessibility bus, as on a Wayland desktop, and
checks that each stands at its fixed size. Exits 0 when every window had its size and the game
ended through Quit."""

import sys
import time

import pyatspi

from bus import find, pump

TIMEOUT = 20.0
# The client sizes, in pixels at 1x, that the windows are laid out in.
SIZES = {
    "intro": (560, 362),
    "game": (562, 357),
    "Game Options": (428, 139),
    "Top-Ten Scores in the Hall of Fame...": (302, 238),
    "Help": (521, 309),
}
faults = []


def wait_for(what, lookup):
    end = time.time() + TIMEOUT
    while time.time() < end:
        try:
            found = lookup()
        except Exception:  # an object of a window that has just gone
            found = None
        if found is not None:
            return found
        pump(0.2)
    sys.exit(f"wayland_windows: no {what} within {TIMEOUT:.0f} s")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "quorix":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window(app, title, more=lambda o: True):
    for i in range(app.childCount):
        frame = app.getChildAtIndex(i)
        if frame is not None and frame.name == title and showing(frame) and more(frame):
            return frame
    return None


def button(root, name):
    return find(root, lambda o: o.getRoleName() == "push button" and o.name == name and showing(o))


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press", "click"):
            actions.doAction(i)
            return
    actions.doAction(0)


def check_size(frame, which):
    extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    wanted = SIZES[which]
    if (extents.width, extents.height) != wanted:
        faults.append(f"{which}: {extents.width} x {extents.height}, not {wanted[0]} x {wanted[1]}")
    else:
        print(f"wayland_windows: {which} stands at {extents.width} x {extents.height}")


app = wait_for("game on the accessibility bus", application)
intro = wait_for("intro window", lambda: window(app, "Quorix", lambda f: button(f, "Play Game") is not None))
check_size(intro, "intro")
press(wait_for("Play Game button", lambda: button(intro, "Play Game")))
game = wait_for("game window", lambda: window(app, "Quorix", lambda f: button(f, "Game Options") is not None))
check_size(game, "game")
for opener, title, closer in (("Game Options", "Game Options", "Cancel"),
                              ("Top Scores", "Top-Ten Scores in the Hall of Fame...", "Return"),
                              ("Help", "Help", "Return")):
    press(wait_for(f"{opener} button", lambda: button(game, opener)))
    dialog = wait_for(f"{title} window", lambda: window(app, title))
    check_size(dialog, title)
    press(wait_for(f"{closer} button of {title}", lambda: button(dialog, closer)))
    wait_for(f"{title} to close", lambda: None if window(app, title) else True)
press(wait_for("Quit button", lambda: button(game, "Quit")))

if faults:
    sys.exit("wayland_windows: " + "; ".join(faults))
