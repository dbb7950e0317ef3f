"""Checks over the accessibility bus what a keyboard player meets beside the letters: Escape closes
the Hall of Fame, Game Options and Help; Help's Return has an access key and Help teaches the keys;
Game Options names the chosen pack; the Hall of Fame tells its free rows as one; the letter row's
hint stands only where the focus enters the row; F2, F3, an empty guess and the first puzzle's end
of the selector each say something. Keys go through the X server (xdotool), as a player's do.

Run by scripts/keyboard-play.sh (mode dialogs), with a fresh Hall of Fame and the shipped packs."""

import re
import subprocess
import sys

import pyatspi

from bus import application, find, has_selector, pump, wait_for as bus_wait_for

TIMEOUT = 20.0


def wait_for(what, lookup):
    return bus_wait_for(what, lookup, "dialog_keys", TIMEOUT, 0.1, more=lambda: f"; failures so far: {failures}",
                        found_when=bool)


failures = []


def check(what, ok):
    if not ok:
        failures.append(what)
    print(f"dialog_keys: {'ok' if ok else 'FAILED'}: {what}")


def state(node, wanted):
    return node.getState().contains(wanted)


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        pump(0.2)


def window(role, name):
    """The active window of that role and name, or None."""
    return find(app, lambda o: o.getRoleName() == role and o.name == name and state(o, pyatspi.STATE_ACTIVE), 0)


def gone(role, name):
    return find(app, lambda o: o.getRoleName() == role and o.name == name and state(o, pyatspi.STATE_SHOWING), 0) is None


def focused():
    return find(app, lambda o: state(o, pyatspi.STATE_FOCUSED))


def said(start):
    """The announcer's text once it begins with `start`."""
    def lookup():
        note = find(game, lambda o: o.getRoleName() == "notification")
        return note.name if note is not None and note.name.startswith(start) else None
    return lookup


app = wait_for("game on the accessibility bus", application)
wait_for("intro window", lambda: find(app, lambda o: o.getRoleName() == "push button" and o.name == "Play Game"))
pump(0.5)
key("alt+p")
game = wait_for("active game window",
                lambda: find(app, lambda o: o.getRoleName() == "frame" and o.name == "Quorix" and has_selector(o)
                             and state(o, pyatspi.STATE_ACTIVE), 0))
wait_for("the focus in Your Guess", lambda: (focused() is not None and focused().name == "Your Guess") or None)

# The row's hint stands only on the button the focus enters by.
row = find(game, lambda o: o.getRoleName() == "filler") or game
letters = [b for b in (row.getChildAtIndex(k) for k in range(row.childCount))
           if b is not None and b.getRoleName() == "push button" and b.name.startswith("Letter ")]
described = [b.name for b in letters if b.description]
entry = next(b.name for b in letters if state(b, pyatspi.STATE_SHOWING))
check("one letter button carries the row's hint, the one Tab enters by", described == [entry])
key("Tab")
wait_for(f"focus on {entry}", lambda: focused() is not None and focused().name == entry)
key("Right")
now = wait_for("focus along the row", lambda: (focused() is not None and focused().name != entry) and focused())
check("the hint is not told again along the row", now.description == "")
key("Escape")

def unused_letters():
    """What F3 must say: the shown letter buttons (a starter letter's is hidden), runs by their ends."""
    shown = [state(b, pyatspi.STATE_SHOWING) for b in letters]
    runs, k = [], 0
    while k < len(shown):
        if not shown[k]:
            k += 1
            continue
        end = k
        while end + 1 < len(shown) and shown[end + 1]:
            end += 1
        first, last = chr(ord("a") + k), chr(ord("a") + end)
        runs += [f"{first} to {last}"] if end - k >= 2 else [first, last] if end > k else [first]
        k = end + 1
    return "Not yet used: " + ", ".join(runs) + "."


for keys, start, what, ok in [
    (["F2"], "Line 2 of ", "F2 names the word the relation is to",
     lambda text: re.search(r", (antonym|synonym) of [a-z][a-z' -]*,", text) is not None),
    (["F3"], "Not yet used", "F3 says the letters not yet used", lambda text: text == unused_letters()),
    (["alt+g"], "No guess", "an empty guess says so", lambda text: text == "No guess to check."),
    (["shift+Tab", "Left"], "First puzzle", "the selector's first end says so", lambda text: text == "First puzzle."),
]:
    key(*keys)
    text = wait_for(what, said(start))
    check(f"{what} ({text!r})", ok(text))

key("alt+s")
fame = wait_for("Hall of Fame", lambda: window("dialog", "Top-Ten Scores in the Hall of Fame..."))
rows = [fame.getChildAtIndex(i).name for i in range(fame.childCount)]
check("the free rows are told as one", rows[:3] == ["Places 1 to 10 are free.", "Clear Scores", "Return"])
key("Escape")
check("Escape closes the Hall of Fame", wait_for("Hall of Fame closed",
                                                 lambda: gone("dialog", "Top-Ten Scores in the Hall of Fame...")))

key("alt+o")
options = wait_for("Game Options", lambda: window("dialog", "Game Options"))
packs = find(options, lambda o: o.getRoleName() == "list" and o.name == "Puzzle Pack")
check("Game Options names the chosen pack", packs is not None and packs.description == "Chosen: PuzzlePack01.dat.")
key("Escape")
check("Escape closes Game Options", wait_for("Game Options closed", lambda: gone("dialog", "Game Options")))

key("alt+h")
help_window = wait_for("Help", lambda: window("dialog", "Help"))
topics = find(help_window, lambda o: o.getRoleName() == "list")
titles = [topics.getChildAtIndex(i).name for i in range(topics.childCount)] if topics is not None else []
check("Help has the topic Keys and screen readers", " Keys and screen readers" in titles)
back = find(help_window, lambda o: o.getRoleName() == "push button" and o.name == "Return")
bindings = back.queryAction().getKeyBinding(0) if back is not None else ""
check(f"Help's Return has an access key ({bindings!r})", "r" in bindings.lower() and "alt" in bindings.lower())
key("Escape")
check("Escape closes Help", wait_for("Help closed", lambda: gone("dialog", "Help")))

sys.exit(1 if failures else 0)
