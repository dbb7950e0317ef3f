"""Plays the current line of a puzzle by its letters from the keyboard only, the keys sent through
the X server by xdotool, and counts the key presses the line took. The game is watched over the
accessibility bus, as a screen reader watches it: where the focus is, and what the lines say.

    keyboard_play.py ROW|WALK PUZZLE ANSWER [MAX_PRESSES]

ROW types each letter into the letter row, entered once with Tab from Your Guess. WALK is the
only way a game without the row offers: Tab from Your Guess along the letter buttons to the
letter, then Space, the focus going back to Your Guess after every letter. PUZZLE counts from 1;
the game starts on puzzle 1 and goes on with Ctrl+Page Down. ANSWER is the current line's word,
whose letters are pressed in order, each once, leaving out those whose buttons are hidden (the
starter letters a line shows). Prints the count; exits 1 when the line is not solved, or
not within MAX_PRESSES."""

import subprocess
import sys
import time

import pyatspi

from bus import application, find, has_selector, pump, showing, wait_for as bus_wait_for

TIMEOUT = 20.0


def describe_application():
    """The game's windows with their states, on standard error, when a wait fails."""
    app = application()
    for i in range(app.childCount if app is not None else 0):
        frame = app.getChildAtIndex(i)
        print(" ", frame.getRoleName(), repr(frame.name), frame.childCount,
              [pyatspi.stateToString(s) for s in frame.getState().getStates()], file=sys.stderr)
    return ""


def wait_for(what, lookup):
    return bus_wait_for(what, lookup, "keyboard_play", TIMEOUT, 0.1, more=describe_application)


def active(node):
    return node.getState().contains(pyatspi.STATE_ACTIVE)


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def active_window_title():
    done = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True, text=True)
    return done.stdout.strip() or None


mode, puzzle, answer = sys.argv[1].upper(), int(sys.argv[2]), sys.argv[3]
limit = int(sys.argv[4]) if len(sys.argv) > 4 else None

app = wait_for("game on the accessibility bus", application)
# Keys go to the active window: each window is waited for until the window manager made it so.
wait_for("intro window", lambda: find(app, lambda o: o.getRoleName() == "push button" and o.name == "Play Game"))
wait_for("active intro window", lambda: active_window_title() == "Quorix" or None)
pump(0.3)
key("alt+p")
game = wait_for("active game window", lambda: find(app, lambda o: o.getRoleName() == "frame" and o.name == "Quorix"
                                                   and has_selector(o) and active(o), 0))
for _ in range(puzzle - 1):
    key("ctrl+Next")


def on_puzzle(node):
    if node.getRoleName() == "label" and node.name == f"Puzzle # {puzzle}":
        return True
    if node.getRoleName() == "slider":  # the puzzle selector counts from 1
        return round(node.queryValue().currentValue) == puzzle
    return False


wait_for(f"puzzle {puzzle}", lambda: find(game, on_puzzle, 0) and True or None)


def children():
    """The window's objects, the letter buttons among them in their row."""
    found = []
    for i in range(game.childCount):
        child = game.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "filler":
            found += [child.getChildAtIndex(k) for k in range(child.childCount)]
        else:
            found.append(child)
    return found


def focused():
    end = time.time() + TIMEOUT
    while time.time() < end:
        for child in children():
            if child is not None and child.getState().contains(pyatspi.STATE_FOCUSED):
                return child.name
        pump(0.05)
    sys.exit("keyboard_play: nothing on the game window has the focus")


def current_line():
    line = next((c for c in children() if c is not None and c.getRoleName() == "label"
                 and ", current line," in c.name), None)
    return line.name if line is not None else None


def line_number(name):  # "Line 2 of 3, current line, ..." -> "Line 2 of 3"
    return name.split(",")[0] if name else None


def name_dialog():
    return find(app, lambda o: o.getRoleName() == "dialog" and o.name == "Hall of Fame" and showing(o), 0)


# A key has landed when the focus or the current line shows its effect; a short wait covers the rest.
def settle():
    pump(0.15)


line = wait_for("current line", current_line)
print(f"keyboard_play: puzzle {puzzle}, {line}")
if focused() != "Your Guess":
    sys.exit(f"keyboard_play: the game starts with the focus on {focused()!r}, not Your Guess")

presses = {"Tab": 0, "Space": 0, "letter": 0}
solved = False


# A letter the line already shows (a starter letter) has its button hidden, like a used one.
def unused(letter):
    return any(c is not None and c.getRoleName() == "push button" and c.name == f"Letter {letter}" and showing(c)
               for c in children())


for letter in dict.fromkeys(answer):  # each letter once, in the order of the word
    if not unused(letter):
        continue
    if mode == "WALK":
        while focused() != f"Letter {letter}":
            if presses["Tab"] > 200:
                sys.exit(f"keyboard_play: Tab never reached Letter {letter}")
            key("Tab")
            presses["Tab"] += 1
            settle()
        key("space")
        presses["Space"] += 1
    else:
        if not focused().startswith("Letter "):
            key("Tab")
            presses["Tab"] += 1
            settle()
            if not focused().startswith("Letter "):
                sys.exit(f"keyboard_play: Tab from Your Guess went to {focused()!r}, not the letter row")
        key(letter)
        presses["letter"] += 1
    settle()
    if name_dialog() is not None or line_number(current_line()) != line_number(line):
        solved = True
        break

total = sum(presses.values())
parts = " + ".join(f"{count} {what}{'s' if what == 'letter' and count != 1 else ''}"
                   for what, count in presses.items() if count)
print(f"keyboard_play: {mode.lower()}: the line took {total} key presses ({parts})")
if not solved:
    sys.exit("keyboard_play: the letters did not solve the line")
if limit is not None and total > limit:
    sys.exit(f"keyboard_play: more than {limit} key presses")
