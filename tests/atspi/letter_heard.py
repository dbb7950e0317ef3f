"""Presses a letter of the game through its accessible action and listens, as a screen reader
does, for the announcement of what the letter did. Exits 0 when it was heard."""

import sys

import pyatspi

from bus import application, find, has_selector, press, pump, wait_for as bus_wait_for

TIMEOUT = 20.0


def wait_for(what, lookup):
    return bus_wait_for(what, lookup, "letter_heard", TIMEOUT, 0.2)

heard = []


def listen(event):
    try:
        role = event.source.getRoleName()
        name = event.source.name
    except Exception:  # the object may be gone already
        role, name = "?", ""
    heard.append((event.type, role, name, event.any_data if isinstance(event.any_data, str) else ""))


def button(root, name):
    return find(root, lambda o: o.getRoleName() == "push button" and o.name == name
                and o.getState().contains(pyatspi.STATE_SHOWING))


for kind in ("object:text-changed:insert", "object:state-changed:showing",
             "object:property-change:accessible-name"):
    pyatspi.Registry.registerEventListener(listen, kind)

app = wait_for("game on the accessibility bus", application)
press(wait_for("Play Game button", lambda: button(app, "Play Game")))
game = wait_for("game window", lambda: find(app, lambda o: o.getRoleName() == "frame" and o.name == "Quorix"
                                            and has_selector(o), 0))
current = find(game, lambda o: o.getRoleName() == "label" and ", current line," in o.name)
if current is None or not current.name.startswith("Line 2 of "):
    sys.exit("letter_heard: the game window marks no current line 2")

# The first puzzle of the shipped pack is big, large, small: z is in none of its lines.
letter = wait_for("letter button z", lambda: button(game, "Letter z"))
heard.clear()
press(letter)

def announced():
    texts = [text for kind, role, _, text in heard if kind == "object:text-changed:insert" and role == "notification"]
    shown = [name for kind, role, name, _ in heard if kind == "object:state-changed:showing" and role == "notification"]
    return any(t.startswith("z: not in the word, score ") for t in texts) and any(shown)

if not pump(TIMEOUT, announced):
    print("letter_heard: the announcement of the letter was not heard; heard instead:", file=sys.stderr)
    for entry in heard:
        print("  ", entry, file=sys.stderr)
    sys.exit(1)
text = next(t for kind, role, _, t in heard if kind == "object:text-changed:insert" and role == "notification")
print(f"letter_heard: pressed Letter z, heard: {text}")
