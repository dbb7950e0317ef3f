"""Opens each of the game's windows over the accessibility bus, as on a Wayland desktop, and
checks that each stands at its fixed size. Exits 0 when every window had its size and the game
ended through Quit."""

import sys

import pyatspi

from bus import application, find, press, pump, showing, wait_for as bus_wait_for

TIMEOUT = 20.0


def wait_for(what, lookup):
    return bus_wait_for(what, lookup, "wayland_windows", TIMEOUT, 0.2)

# The client sizes, in pixels at 1x, that the windows are laid out in.
SIZES = {
    "intro": (560, 362),
    "game": (562, 357),
    "Game Options": (428, 139),
    "Top-Ten Scores in the Hall of Fame...": (302, 238),
    "Help": (521, 309),
}
faults = []


def window(app, title, more=lambda o: True):
    for i in range(app.childCount):
        frame = app.getChildAtIndex(i)
        if frame is not None and frame.name == title and showing(frame) and more(frame):
            return frame
    return None


def button(root, name):
    return find(root, lambda o: o.getRoleName() == "push button" and o.name == name and showing(o))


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
