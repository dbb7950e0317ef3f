"""What the scripts that watch the game over the accessibility bus share: running the bus's
events while waiting, waiting for an object, finding the game and an object in its accessible
tree, and pressing a button."""

import sys
import time

import pyatspi
from gi.repository import GLib


def pump(seconds, until=lambda: False):
    """Runs the bus's events for `seconds`, or until `until()` holds; answers `until()`."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end and not until():
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)
    return until()


def find(node, wanted, depth=0):
    """The first object below `node`, itself included, for which `wanted` holds; None if none."""
    if node is None or depth > 6:
        return None
    if wanted(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), wanted, depth + 1)
        if found is not None:
            return found
    return None


def has_selector(frame):
    """Whether `frame` is the game window, which the intro window, also titled Quorix, is not:
    the game window holds the puzzle selector."""
    return any(frame.getChildAtIndex(i) is not None and frame.getChildAtIndex(i).getRoleName() == "slider"
               for i in range(frame.childCount))


def wait_for(what, lookup, script, timeout=20.0, step=0.1, more=lambda: "", found_when=lambda found: found is not None):
    """What `lookup()` finds, once `found_when` holds of it; else `script` exits naming `what`,
    with `more()` after it (what the script has to add to the story). An accessible object with
    no children is falsy: None, not falsehood, means not found yet."""
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = lookup()
        except Exception:  # an object of a window that has just gone
            found = None
        if found_when(found):
            return found
        pump(step)
    sys.exit(f"{script}: no {what} within {timeout:.0f} s{more()}")


def application():
    """The game on the bus, or None while it is not there yet."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "quorix":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def press(node):
    """Presses a button through its action, whatever the toolkit names it."""
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press", "click"):
            actions.doAction(i)
            return
    actions.doAction(0)
