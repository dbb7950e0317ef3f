"""Starts the screen reader for a scripted session.

Two things of the screen reader's own launcher stand in the way of a session that a script drives
and reads back: it refuses to start while any other process of the same user is named "orca"
(another session on the same machine, or the player's own screen reader), and it opens its debug
log with full buffering, so that a script reading the log sees nothing until the buffer fills or
the screen reader exits. This launcher starts the same main loop without the first check, under
its own process name, with the log written line by line.

Usage: orca_launch.py DEBUG_LOG PREFS_DIR"""

import sys

from orca import debug
from orca import settings

log_path, prefs_dir = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log_path, "w", buffering=1, encoding="utf-8")

from orca import orca  # noqa: E402  (the debug settings must be in place before it loads)

manager = orca.getSettingsManager()
if not manager:
    sys.exit("orca_launch: no settings manager")
# The session's own preferences: speech on, nothing of a real user's set-up. Keys are not echoed,
# so that the transcript holds what the game says and not the names of the keys the script sent.
manager.activate(prefs_dir, {"enableSpeech": True, "enableKeyEcho": False, "enableBraille": False,
                             "enableSound": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
