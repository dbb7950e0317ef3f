"""Solves the first puzzle over the accessibility bus by its letter buttons (the answers of its
lines are the arguments), types part of a name into the Hall of Fame's name dialog, and then writes "typed"
to the file named by the first argument, for the caller to take the compositor away. Exits 0
once the name is typed."""

import sys


from bus import application, find, press, pump, showing, wait_for as bus_wait_for

TIMEOUT = 20.0


def wait_for(what, lookup):
    return bus_wait_for(what, lookup, "wayland_name_typed", TIMEOUT, 0.2)

signal_file, answers = sys.argv[1], sys.argv[2:]


def frame(app, title, more=lambda o: True):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == title and showing(window) and more(window):
            return window
    return None


def control(root, role, name=None):
    return find(root, lambda o: o.getRoleName() == role and (name is None or o.name == name) and showing(o))


def type_into(field, text):
    editable = field.queryEditableText()
    editable.setTextContents(text)


app = wait_for("game on the accessibility bus", application)
intro = wait_for("intro window", lambda: frame(app, "Quorix", lambda f: control(f, "push button", "Play Game")))
press(wait_for("Play Game button", lambda: control(intro, "push button", "Play Game")))
game = wait_for("game window", lambda: frame(app, "Quorix", lambda f: control(f, "push button", "Game Options")))
for answer in answers:
    # Each letter of the line once; a letter already shown (a starter letter) has no button left.
    for letter in sorted(set(c for c in answer.lower() if "a" <= c <= "z")):
        button = control(game, "push button", f"Letter {letter}")
        if button is not None:
            press(button)
            pump(0.2)
dialog = wait_for("name dialog", lambda: frame(app, "Hall of Fame"))
type_into(wait_for("name field", lambda: control(dialog, "text")), "Half Typed")
pump(0.5)
with open(signal_file, "w") as done:
    done.write("typed\n")
