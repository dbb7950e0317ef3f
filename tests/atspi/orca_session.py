"""Drives a game from the keyboard while the screen reader listens, and checks what it said.

Run by scripts/orca-session.sh, which sets up the X server, the buses, the speech server and the
screen reader. Each step sends keys through xdotool, waits for the speech it must cause and then
for the screen reader to fall silent, and keeps what was spoken in between. The checks: each thing
is heard, and heard once; no announcement is prefixed with its role.

The game plays the pack that scripts/orca-session.sh writes: new, old, young; hire, fire, sack,
plunder; dark, light, heavy.

Usage: orca_session.py ORCA_LOG [TRANSCRIPT]"""

import os
import re
import subprocess
import sys
import time

LOG, TRANSCRIPT = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else "")
WAIT = 30.0    # for the speech a step must cause
QUIET = 1.5    # silence that ends a step
# "12:00:00.000000 - SPEECH OUTPUT: 'text'{'voice': ...}": the text may hold quotes and line breaks.
MARKER = "SPEECH OUTPUT: '"
SPOKEN = re.compile(r"^(.*)' ?(\{.*\})?$", re.S)

failures = []
transcript = []


class Log:
    """The screen reader's log, read as it grows."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.partial = ""
        self.open = None  # a spoken text whose closing quote is on a later line

    def spoken(self):
        said = []
        chunk = self.file.read()
        if not chunk:
            return said
        lines = (self.partial + chunk).split("\n")
        self.partial = lines.pop()
        for line in lines:
            if MARKER in line:
                self.open = line.split(MARKER, 1)[1]
            elif self.open is not None:
                self.open += "\n" + line
            else:
                continue
            match = SPOKEN.match(self.open)
            if match:
                self.open = None
                if match.group(1).strip():
                    said.append(match.group(1))
        return said


log = Log(LOG)


def listen(until, seconds=WAIT, quiet=QUIET):
    """Collects speech until `until(said)` holds and then `quiet` seconds pass without any."""
    said = []
    end = time.time() + seconds
    last = time.time()
    met = False
    while time.time() < end:
        new = log.spoken()
        if new:
            said += new
            last = time.time()
        if not met and until(said):
            met = True
        if met and time.time() - last >= quiet:
            break
        time.sleep(0.05)
    return said, met


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "60", name], check=True, timeout=10)
        time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "80", text], check=True, timeout=20)


def contains(*parts):
    return lambda said: all(any(p in s for s in said) for p in parts)


def step(name, action, until, checks=(), seconds=WAIT):
    if game.poll() is not None and name != "quit":
        failures.append(f"{name}: the game had ended (exit status {game.returncode})")
        return []
    action()
    said, met = listen(until, seconds)
    transcript.append((name, said))
    # As it goes, so that a session stopped by its time limit still shows how far it came.
    print(f"== {name}", *[f"SPEECH OUTPUT: '{s}'" for s in said], sep="\n", flush=True)
    write_transcript()
    if not met:
        failures.append(f"{name}: the expected speech was not heard")
    for check in (never("notification"), *checks):
        problem = check(said)
        if problem:
            failures.append(f"{name}: {problem}")
    return said


def write_transcript():
    """The spoken lines so far, each step with the words it cost."""
    if not TRANSCRIPT:
        return
    lines = []
    for name, said in transcript:
        words = sum(len(s.split()) for s in said)
        lines.append(f"== {name} ({words} words)")
        lines += [f"SPEECH OUTPUT: '{s}'" for s in said]
    with open(TRANSCRIPT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def once(part):
    def check(said):
        count = sum(s.count(part) for s in said)
        return None if count == 1 else f"{part!r} heard {count} times"
    return check


def never(part):
    def check(said):
        hits = [s for s in said if part.lower() in s.lower()]
        return None if not hits else f"{part!r} heard: {hits}"
    return check


# The screen reader is ready once it has said so.
_, ready = listen(contains("Screen reader on"), seconds=60, quiet=0.5)
if not ready:
    sys.exit("orca_session: the screen reader did not start")

game_env = dict(os.environ, XDG_CONFIG_HOME=os.environ["QUORIX_GAME_CONFIG"], QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                QT_ACCESSIBILITY="1")
with open(os.environ["QUORIX_GAME_LOG"], "w") as game_log:
    game = subprocess.Popen([os.environ["QUORIX_GAME"]], env=game_env, stdout=game_log, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL)
try:
    step("intro window", lambda: None, contains("Welcome to the Quorix Word Puzzle Game", "Play Game"),
         [once("Welcome to the Quorix Word Puzzle Game")])
    step("More", lambda: keys("alt+m"), contains("additional puzzle packs"), [once("additional puzzle packs")])
    step("Play Game", lambda: keys("alt+p"), contains("Puzzle 1 of", "Your Guess"), [once("Puzzle 1 of")])
    step("where am I", lambda: keys("F2"), contains("Line 2 of", "antonym of new"), [once("Line 2 of")])
    step("every line", lambda: keys("shift+F2"), contains("Line 3 of"), [once("Line 2 of")])
    # Tab goes into the letter row, where a letter's key presses its button; Esc goes back. The
    # row's keys are told once, as the row is entered, and not again along it.
    step("into the letter row", lambda: keys("Tab"), contains("Letter a"), [once("Escape: back to Your Guess")])
    step("a letter by its key", lambda: keys("a"), contains("a: not in the word"), [once("a: not in the word")])
    step("along the row", lambda: keys("Right"), contains("Letter c"), [never("Escape: back to Your Guess")])
    step("the end of the row", lambda: keys("End", "Right"), contains("End of the row"), [once("End of the row")])
    step("the letters not yet used", lambda: keys("F3"), contains("Not yet used"), [once("Not yet used")])
    step("an empty guess", lambda: (keys("Escape"), keys("alt+g")), contains("No guess"), [once("No guess")])
    step("a wrong guess", lambda: (type_text("bad"), keys("alt+g")), contains("Wrong guess"),
         [once("Wrong guess: bad")])
    # The wrong guess stays selected, so the next one typed replaces it.
    step("a right guess", lambda: (type_text("old"), keys("Return")),
         contains("Right! old", "Please enter your name"), [once("Right! old"), once("Please enter your name")])
    # The free rows are said as one, not nine times over.
    step("the Hall of Fame entry", lambda: (type_text("Ann"), keys("Return")),
         contains("Hall of Fame entry", "Places 2 to 10 are free"),
         [once("Hall of Fame entry: place 1, Ann"), once("Places 2 to 10 are free"), never("Get Your Name Here")])
    step("Clear Scores", lambda: keys("alt+c"), contains("Clear all ten scores?"))
    step("the scores cleared", lambda: keys("alt+y"), contains("All ten scores cleared"),
         [once("All ten scores cleared"), never("Get Your Name Here")])
    step("back to the game", lambda: keys("Escape"), contains("Your Guess"))
    step("a guess on a solved puzzle", lambda: keys("alt+g"), contains("solved"), [once("solved")])
    step("a reveal on a solved puzzle", lambda: keys("alt+w"), contains("solved"), [once("solved")])
    step("a move", lambda: keys("ctrl+Next"), contains("Puzzle 2 of"), [once("Puzzle 2 of")])
    # Puzzle 1 was solved above: going back to it says so, once.
    step("back to a puzzle solved before", lambda: keys("ctrl+Prior"), contains("Puzzle 1 of", "Solved before, best"),
         [once("Solved before, best")])
    step("on again", lambda: keys("ctrl+Next"), contains("Puzzle 2 of"), [once("Puzzle 2 of")])
    # A whole puzzle by the letter row: hire, fire, sack, plunder.
    step("the row in a new line", lambda: keys("Tab"), contains("Letter a"), [once("Escape: back to Your Guess")])
    step("f", lambda: keys("f"), contains("f: 1 found"))
    step("i", lambda: keys("i"), contains("i: 1 found"))
    step("r", lambda: keys("r"), contains("r: 1 found"))
    step("e", lambda: keys("e"), contains("Right! fire"), [once("Right! fire")])
    step("where am I, line 3", lambda: keys("F2"), contains("synonym of fire"), [once("Line 3 of")])
    step("s", lambda: keys("s"), contains("s: 1 found"))
    step("a", lambda: keys("a"), contains("a: 1 found"))
    step("c", lambda: keys("c"), contains("c: 1 found"))
    step("k", lambda: keys("k"), contains("Puzzle solved", "Please enter your name"), [once("Puzzle solved")])
    step("the second entry", lambda: (type_text("Bo"), keys("Return")), contains("Hall of Fame entry", "are free"),
         [once("Hall of Fame entry: place 1, Bo"), never("Get Your Name Here")])
    step("back again", lambda: keys("Escape"), contains("Your Guess"))
    step("the selector, one step", lambda: keys("shift+Tab", "Right"), contains("Puzzle 3 of"),
         [once("Puzzle 3 of")])
    step("the selector, one more", lambda: keys("Left"), contains("Puzzle 2 of"), [once("Puzzle 2 of")])
    step("the selector, to the end", lambda: keys("End"), contains("Puzzle 3 of"), [once("Puzzle 3 of")])
    step("past the end of the selector", lambda: keys("Right"), contains("Last puzzle"), [once("Last puzzle")])
    step("past the last puzzle", lambda: keys("ctrl+Next"), contains("You have completed"),
         [once("You have completed")])
    step("the notice closed", lambda: keys("Return"), contains("Puzzle"))
    # Game Options names the chosen pack as it opens, and Escape closes it as Cancel.
    step("Game Options", lambda: keys("alt+o"), contains("Game Options", "Chosen: PuzzlePack01.dat"),
         [once("Chosen: PuzzlePack01.dat")])
    step("Game Options closed by Escape", lambda: keys("Escape"), contains("Quorix"))
    step("Help", lambda: keys("alt+h"), contains("Welcome to the Quorix Game"), [once("Welcome to the Quorix Game")])
    step("a Help topic", lambda: keys("Down"), contains("The basic idea", "Each puzzle in the game"),
         [once("Each puzzle in the game")])
    step("the keys topics", lambda: keys("End", "Up", "Up", "Up", "Up", "Up"), contains("Keys and screen readers"),
         [once("Keys and screen readers")])
    step("Help closed by Escape", lambda: keys("Escape"), contains("Quorix"))
    # The Progress window is read line by line as it opens, each line once.
    step("Progress", lambda: keys("ctrl+p"), contains("Progress", "2 of 3 solved", "Streak", "Puzzle of the day"),
         [once("2 of 3 solved"), once("Streak"), once("Puzzle of the day")])
    step("Progress closed", lambda: keys("Escape"), contains("Your Guess"))
    step("quit", lambda: keys("alt+q"), lambda said: game.poll() is not None, seconds=10)
finally:
    if game.poll() is None:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()

write_transcript()
for failure in failures:
    print("orca_session: " + failure, file=sys.stderr)
sys.exit(1 if failures else 0)
