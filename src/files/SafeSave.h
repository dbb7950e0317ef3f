#pragma once
// Writing the player's files whole or not at all. Uses Qt: the rest of the file logic does not.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "SharedState.h"

namespace quorix {

// Replaces the file at `path` with `bytes`: written to a new file of a unique name beside it
// (created exclusively, so nothing planted there is followed or reused), flushed and synced,
// given `mode` (or the usual mode of a new file), then renamed over the old one and the folder
// synced. On any failure the new file is removed and the old one is as it was. A link at `path`
// is replaced, never followed.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

enum class SaveOutcome {
    Saved,
    Failed,    // the file is as it was
    Withheld,  // the file could not be read at start (the player was told then), so it is left alone
};

// Saves this run's Hall of Fame changes. Under a lock beside the file (TopScores.ini.lock), so
// that games quitting together take turns, it reads the file again, applies this run's changes
// to what it holds now, and replaces it whole, keeping its permissions.
SaveOutcome SaveTopScores(const SharedState& state);

}  // namespace quorix
