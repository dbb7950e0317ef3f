#pragma once
// Puzzle pack files: a header line and one shifted record per line, CR LF line ends, single
// bytes. The file format is described for pack authors in docs/pack-format.md.

#include <optional>
#include <string>
#include <string_view>

#include "Notifier.h"
#include "SharedState.h"

namespace quorix {

// Decoding adds (kShiftBase - i / kShiftPeriod) to the code at 1-based position i. These values
// keep every code a record may hold (32..255) inside 16..254 when encoded on lines of up to 999
// characters, so an encoded line never holds a CR, an LF or a code outside a byte.
inline constexpr int kShiftBase = 16;
inline constexpr int kShiftPeriod = 64;

inline constexpr std::string_view kHeaderV11 = "Quorix v1.1 Puzzle File";
inline constexpr std::string_view kHeaderV12 = "Quorix v1.2 Puzzle File";
inline constexpr std::string_view kDefaultPackName = "PuzzlePack01.dat";

// The puzzle shown in place of any puzzle of a pack that cannot be used.
extern const std::string FallbackRecord;

// The code at 1-based `position` of a line, shifted; outside 0..255 when it cannot be.
int ShiftCode(int code, std::size_t position, bool encode);
// Shifts every character of `line`; nullopt when a code would leave 0..255 (a damaged or
// foreign file, or a character that cannot be encoded).
std::optional<std::string> ShiftLine(std::string_view line, bool encode);

// True when the first 23 characters of the decoded header are an accepted header. Refusal
// shows the bad-pack message through `notifier`.
bool CheckPackHeader(std::string_view decodedHeader, Notifier& notifier);
bool IsAcceptedHeader(std::string_view decodedHeader);
void ShowBadPackMessage(Notifier& notifier);
std::string BadPackMessage();

// Sets PuzzleCount and PuzzleIndex for the pack named by state.PackName in programFolder.
void BuildPuzzleIndex(SharedState& state, const std::string& programFolder, Notifier& notifier);

// The decoded record of state.CurrentPuzzle: FallbackRecord unless the pack holds more than one
// record, when the record cannot be decoded or is no longer there (the pack was cut short since
// it was indexed); an empty text when the pack has vanished.
std::string FetchPuzzleRecord(const SharedState& state, const std::string& programFolder);

// A pack or score file name must stay inside the program folder: no separator, no "..".
bool IsPlainFileName(std::string_view name);

}  // namespace quorix
