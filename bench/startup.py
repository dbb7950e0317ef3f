#!/usr/bin/env python3
"""Start-up of the game against a one-line-text Qt Widgets window, side by side under Xvfb.

Starts each program in turn on a private Xvfb server (no window manager) and times the launch to
the first paint of its first window: the X Damage extension reports the first drawing into the
window, which comes after its map. Then it waits a little, reads the resident memory and ends the
program. Runs interleave the programs, so that drift touches all alike; it prints the median and
the range of each, and the ratios game / floor. The floor is the same window with one line of
text, what any program that shows text pays for its fonts; "empty" is that window without text.

    bench/startup.py [--build build] [--runs 11] [--display :N] [--game other/bin/quorix]

Needs Xvfb (Debian package xvfb), libX11 and libXdamage; uses a private session bus when
dbus-daemon is there. Never part of the test run.
"""

import argparse
import ctypes
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CREATE_NOTIFY = 16
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3  # XDamageReportNonEmpty: one event when the damage first appears
DAMAGE_NOTIFY = 0  # XDamageNotify, after the extension's event base


class PaintWatcher:
    """Reports when a top-level window of the display is first drawn into after its map.

    Every new top-level window gets a damage object as soon as it is created, before the program
    can map or draw it; the first damage event of a mapped window is its first paint."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xdamage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window may be gone again before its damage object is made: such errors are expected.
        self.error_handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x11.XSetErrorHandler(self.error_handler)
        self.xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                       ctypes.POINTER(ctypes.c_int)]
        self.xdamage.XDamageCreate.restype = ctypes.c_ulong
        self.xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xdamage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.xdamage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise SystemExit("the X server has no Damage extension")
        self.damage_notify = event_base.value + DAMAGE_NOTIFY
        root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XSelectInput(self.display, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.display)
        self.fd = self.x11.XConnectionNumber(self.display)
        self.event = (ctypes.c_long * 24)()  # an XEvent is 24 longs
        self.damages = {}  # window -> damage object
        self.mapped = {}  # window -> time of its map

    def reset(self):
        """Forgets the windows of the program before."""
        self.x11.XSync(self.display, 0)
        self.drain()
        for damage in self.damages.values():
            self.xdamage.XDamageDestroy(self.display, damage)
        self.damages.clear()
        self.mapped.clear()
        self.x11.XSync(self.display, 0)
        self.drain()

    def drain(self):
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, self.event)

    def wait_for_paint(self, timeout):
        """(time of the map, time of the first paint) of the next window drawn after its map, as
        time.monotonic(); None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        longs = ctypes.cast(self.event, ctypes.POINTER(ctypes.c_ulong))
        while True:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, self.event)
                now = time.monotonic()
                kind = ctypes.cast(self.event, ctypes.POINTER(ctypes.c_int))[0]
                # Every event begins type, serial, send_event, display; then the window fields.
                if kind == CREATE_NOTIFY:
                    window = longs[5]  # after the parent
                    self.damages[window] = self.xdamage.XDamageCreate(self.display, window,
                                                                      DAMAGE_REPORT_NON_EMPTY)
                    self.x11.XFlush(self.display)
                elif kind == MAP_NOTIFY:
                    self.mapped.setdefault(longs[5], now)  # after the event window
                elif kind == self.damage_notify:
                    window = longs[4]  # the drawable
                    if window in self.mapped:
                        return self.mapped[window], now
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], min(left, 0.05))

    def close(self):
        self.x11.XCloseDisplay(self.display)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def run_once(command, env, watcher, settle):
    program = command[0]
    watcher.reset()
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        seen = watcher.wait_for_paint(timeout=20)
        if seen is None:
            raise RuntimeError(f"{program} painted no window")
        mapped, painted = seen
        time.sleep(settle)
        rss = resident_kib(child.pid)
    finally:
        child.terminate()
        try:
            child.wait(timeout=5)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
    return (painted - start) * 1000.0, (painted - mapped) * 1000.0, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=11, help="runs of each program (default: 11)")
    parser.add_argument("--display", help="display for the private Xvfb (default: a free one)")
    parser.add_argument("--game", help="the game program to measure (default: BUILD/bin/quorix)")
    parser.add_argument("--settle", type=float, default=0.5,
                        help="seconds between the first paint and reading the memory (default: 0.5)")
    args = parser.parse_args()

    bin_dir = os.path.join(args.build, "bin")
    window = os.path.join(bin_dir, "empty_window")
    programs = {"empty": [window], "text": [window, "--text"], "game": [args.game or os.path.join(bin_dir, "quorix")]}
    for name, (path, *_) in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build with -DQUORIX_GUI=ON -DQUORIX_BENCH=ON")
    if shutil.which("Xvfb") is None:
        sys.exit("Xvfb is missing (Debian package xvfb)")

    if args.display:
        xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        # The server picks a free display number and tells it.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as told:
            number = told.readline().strip()
        if not number:
            sys.exit("Xvfb did not start")
        args.display = ":" + number
    home = tempfile.TemporaryDirectory(prefix="quorix-bench-")
    # A session bus of its own, as a desktop has. Without one, the first program that asks for the
    # accessibility bus (any that shows text) would launch a bus itself and be timed doing so.
    bus = None
    bus_address = "disabled:"
    if shutil.which("dbus-daemon"):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        bus_address = bus.stdout.readline().strip() or "disabled:"
    try:
        watcher = None
        for _ in range(100):
            try:
                watcher = PaintWatcher(args.display)
                break
            except RuntimeError:
                time.sleep(0.05)
        if watcher is None:
            sys.exit(f"Xvfb did not come up on {args.display}")

        # A home of its own, so that the game's settings are the same fresh ones every run.
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
        env.update(DISPLAY=args.display, HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, ".config"),
                   XDG_RUNTIME_DIR=home.name, QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS=bus_address)

        results = {name: {"ms": [], "after_map": [], "kib": []} for name in programs}
        for command in programs.values():  # warm the file cache
            run_once(command, env, watcher, args.settle)
        for _ in range(args.runs):
            for name, command in programs.items():  # in turn, so that drift touches all alike
                ms, after_map, kib = run_once(command, env, watcher, args.settle)
                results[name]["ms"].append(ms)
                results[name]["after_map"].append(after_map)
                results[name]["kib"].append(kib)
        watcher.close()
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait()
        xvfb.terminate()
        xvfb.wait()
        home.cleanup()

    def spread(values, scale=1.0, digits=1):
        return (f"{statistics.median(values) / scale:.{digits}f} "
                f"[{min(values) / scale:.{digits}f}-{max(values) / scale:.{digits}f}]")

    median = {name: {k: statistics.median(v) for k, v in r.items()} for name, r in results.items()}
    print(f"runs of each: {args.runs}, interleaved; median [min-max]; session bus: {'private' if bus else 'none'}")
    print(f"{'':8}{'to first paint, ms':>24}{'paint after map, ms':>24}{'resident memory, MiB':>26}")
    for name in programs:
        r = results[name]
        print(f"{name:8}{spread(r['ms']):>24}{spread(r['after_map']):>24}{spread(r['kib'], 1024):>26}")
    for reference, note in (("text", "(the floor; goal: at most 1.10x and 1.05x)"), ("empty", "(an empty window)")):
        time_ratio = median["game"]["ms"] / median[reference]["ms"]
        rss_ratio = median["game"]["kib"] / median[reference]["kib"]
        print(f"{'game/' + reference:11}{time_ratio:>21.2f}x{rss_ratio:>49.2f}x   {note}")


if __name__ == "__main__":
    main()
