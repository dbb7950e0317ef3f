"""What the scripts that watch the game over the accessibility bus share: running the bus's
events while waiting, and finding an object in the game's accessible tree."""

import time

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
