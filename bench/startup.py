#!/usr/bin/env python3
"""Start-up of the game against an empty Qt Widgets window, side by side under Xvfb.

Starts each program in turn on a private Xvfb server (no window manager), times the launch to the
moment its first window is mapped, waits a little, reads its resident memory and ends it. Prints
the medians of several runs and the ratios game / floor. The floor is an empty window; "text" is
the same window with one line of text, for what fonts alone cost any program that shows text.

    bench/startup.py [--build build] [--runs 11] [--display :N] [--game other/bin/quorix]

Needs Xvfb (Debian package xvfb) and libX11; uses a private session bus when dbus-daemon is there.
Never part of the test run.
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

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapWatcher:
    """Reports when any top-level window of the display is mapped."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XSelectInput(self.display, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.display)
        self.fd = self.x11.XConnectionNumber(self.display)
        self.event = (ctypes.c_long * 24)()  # an XEvent is 24 longs

    def drain(self):
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, self.event)

    def wait_for_map(self, timeout):
        """The time.monotonic() of the next MapNotify, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, self.event)
                if ctypes.cast(self.event, ctypes.POINTER(ctypes.c_int))[0] == MAP_NOTIFY:
                    return time.monotonic()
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
    watcher.drain()
    start = time.monotonic()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = watcher.wait_for_map(timeout=20)
        if mapped is None:
            raise RuntimeError(f"{program} showed no window")
        time.sleep(settle)
        rss = resident_kib(child.pid)
    finally:
        child.terminate()
        try:
            child.wait(timeout=5)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
    return (mapped - start) * 1000.0, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=11, help="runs of each program (default: 11)")
    parser.add_argument("--display", help="display for the private Xvfb (default: a free one)")
    parser.add_argument("--game", help="the game program to measure (default: BUILD/bin/quorix)")
    parser.add_argument("--settle", type=float, default=0.5,
                        help="seconds between the window's map and reading the memory (default: 0.5)")
    args = parser.parse_args()

    bin_dir = os.path.join(args.build, "bin")
    floor = os.path.join(bin_dir, "empty_window")
    programs = {"floor": [floor], "text": [floor, "--text"], "game": [args.game or os.path.join(bin_dir, "quorix")]}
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
                watcher = MapWatcher(args.display)
                break
            except RuntimeError:
                time.sleep(0.05)
        if watcher is None:
            sys.exit(f"Xvfb did not come up on {args.display}")

        # A home of its own, so that the game's settings are the same fresh ones every run.
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
        env.update(DISPLAY=args.display, HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, ".config"),
                   XDG_RUNTIME_DIR=home.name, QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS=bus_address)

        results = {name: {"ms": [], "kib": []} for name in programs}
        for command in programs.values():  # warm the file cache
            run_once(command, env, watcher, args.settle)
        for _ in range(args.runs):
            for name, command in programs.items():  # in turn, so that drift touches all alike
                ms, kib = run_once(command, env, watcher, args.settle)
                results[name]["ms"].append(ms)
                results[name]["kib"].append(kib)
        watcher.close()
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait()
        xvfb.terminate()
        xvfb.wait()
        home.cleanup()

    median = {name: {k: statistics.median(v) for k, v in r.items()} for name, r in results.items()}
    print(f"runs of each: {args.runs}; medians; session bus: {'private' if bus else 'none'}")
    print(f"{'':8}{'time to window':>16}{'resident memory':>18}")
    for name in programs:
        print(f"{name:8}{median[name]['ms']:>13.1f} ms{median[name]['kib'] / 1024:>15.1f} MiB")
    for reference, note in (("floor", "(goal: at most 1.15x and 1.20x)"), ("text", "(against one line of text)")):
        time_ratio = median["game"]["ms"] / median[reference]["ms"]
        rss_ratio = median["game"]["kib"] / median[reference]["kib"]
        print(f"{'game/' + reference:11}{time_ratio:>12.2f}x{rss_ratio:>17.2f}x   {note}")


if __name__ == "__main__":
    main()
