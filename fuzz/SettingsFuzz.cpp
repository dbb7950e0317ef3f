// Any three texts as the stored "Options", "LastPuzzle" and "PuzzlePack": the start-up reads
// them as a small model says, the save on Quit and a second start-up give the same choices back,
// and the real settings store keeps every byte of each text through its file, whatever stood at
// the file's name before: nothing, a file with a line of the player's own (a malformed one), a
// link to a regular file, a pipe, a link to a device, or a stale lock beside it.
//
// Input: for each of the three, one length byte (taken modulo 64) and that many bytes; then one
// byte choosing what stands at the name, and the player's own line.

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FuzzSupport.h"
#include "SettingsFileStore.h"
#include "Session.h"
#include "Settings.h"

namespace {

using namespace quorix;
using quorix::fuzz::Bytes;
using quorix::fuzz::Require;

std::string ModelTrim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// White space off both ends, as Qt takes it from around a key: vertical tabs and form feeds too.
std::string ModelBlankTrim(const std::string& text) {
    constexpr const char* kSpace = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(kSpace);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A whole number of 0 or more at the start, digits only after an optional sign; anything else is 0.
int ModelLastPuzzle(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
    if (i == digits || (negative && value != 0)) return 0;
    const bool fraction = i + 1 < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E') &&
                          text[i + 1] >= '0' && text[i + 1] <= '9';
    if (fraction) return 0;
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

bool ModelPlainName(const std::string& name) {
    return !name.empty() && name != "." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    std::string values[3];
    for (auto& value : values) value = in.Take(in.Next() % 64);
    const std::string& options = values[0];
    const std::string& lastPuzzle = values[1];
    const std::string& packName = values[2];

    // Each input starts from an empty folder, so that it fails or passes alone as in any run.
    const std::string folder = quorix::fuzz::ScratchFolder();
    std::error_code cleared;
    for (const auto& entry : std::filesystem::directory_iterator(folder, cleared)) std::filesystem::remove_all(entry.path(), cleared);
    quorix::fuzz::WriteBytes(folder + "PuzzlePack01.dat", "");
    quorix::fuzz::WriteBytes(folder + "PuzzlePack02.dat", "");

    // What stands at the settings file's name, planted before the game starts: it is in the
    // program folder, so a pack may be named after it too.
    enum Planted { kNothing, kOwnLine, kLinkToFile, kPipe, kLinkToDevice, kStaleLock, kKinds };
    const int planted = in.Next() % kKinds;
    std::string ownLine = in.Take(64);
    for (char& c : ownLine)
        if (c == '\n' || c == '\r' || c == '[') c = ' ';  // one line, and no section of its own
    const std::string conf = folder + "Quorix.conf";
    const std::string target = folder + "target.conf";
    std::error_code error;
    for (const std::string& path : {conf, target, conf + ".lock", folder + "pipe"}) std::filesystem::remove(path, error);
    switch (planted) {
        case kOwnLine: quorix::fuzz::WriteBytes(conf, "[Quorix]\n" + ownLine + "\n"); break;
        case kLinkToFile:
            quorix::fuzz::WriteBytes(target, "");
            Require(::symlink(target.c_str(), conf.c_str()) == 0, "link planted");
            break;
        case kPipe: Require(::mkfifo(conf.c_str(), 0600) == 0, "pipe planted"); break;
        case kLinkToDevice:
            // root must never aim a save at a real device: it gets a link to a pipe instead
            if (::geteuid() == 0) {
                Require(::mkfifo((folder + "pipe").c_str(), 0600) == 0, "pipe planted");
                Require(::symlink((folder + "pipe").c_str(), conf.c_str()) == 0, "link planted");
            } else {
                Require(::symlink("/dev/null", conf.c_str()) == 0, "link planted");
            }
            break;
        case kStaleLock: quorix::fuzz::WriteBytes(conf + ".lock", ownLine); break;
        default: break;
    }
    MemorySettingsStore store;
    store.Store("Quorix", "Quorix", "Options", options);
    store.Store("Quorix", "Quorix", "LastPuzzle", lastPuzzle);
    store.Store("Quorix", "Quorix", "PuzzlePack", packName);
    SharedState state;
    state.SettingsSection = "Quorix";
    LoadSettings(state, FileLayout::Portable(folder), store);

    const std::string trimmedOptions = ModelTrim(options);
    const bool hidden = trimmedOptions.empty() || trimmedOptions[0] == 'h';
    const bool starters = !(trimmedOptions.size() > 1 && trimmedOptions[1] == 'n');
    Require(state.GameType == (hidden ? kHidden : kScrambled), "the game type follows the first letter");
    Require(state.ShowStarterLetters == starters, "starter letters unless the second letter is n");
    Require(state.CurrentPuzzle == ModelLastPuzzle(ModelTrim(lastPuzzle)), "the last puzzle reads as a whole number");
    const std::string trimmedPack = ModelTrim(packName);
    // a pack is a regular file, found through a link: a pipe or a device named like one is none
    const bool present = ModelPlainName(trimmedPack) && std::filesystem::is_regular_file(folder + trimmedPack, error);
    Require(state.PackName == (present ? trimmedPack : "PuzzlePack01.dat"), "a missing pack falls back to the first");
    Require(present == (store.Read("Quorix", "Quorix", "PuzzlePack") == packName),
            "the fallback pack name is stored at once, and only then");

    // Quit, then play again: the same choices.
    const QuitSave saved = SaveOnQuit(state, FileLayout::Portable(folder), store);
    Require(saved.settings.outcome == SaveOutcome::Saved, "the memory store always saves");
    SharedState again;
    again.SettingsSection = "Quorix";
    LoadSettings(again, FileLayout::Portable(folder), store);
    Require(again.GameType == state.GameType && again.ShowStarterLetters == state.ShowStarterLetters,
            "the options come back");
    Require(again.CurrentPuzzle == state.CurrentPuzzle, "the puzzle comes back");
    Require(again.PackName == state.PackName, "the pack comes back");
    std::filesystem::remove(folder + "TopScores.ini", error);

    // The real store keeps every byte of every text through its file.

    const bool usable = planted != kPipe && planted != kLinkToDevice;
    {
        SettingsFileStore real(conf);
        Require(!real.ReadError() == usable, "only a regular file is read, and anything else is told");
        for (int k = 0; k < 3; ++k) real.Store("Quorix", "Quorix", k == 0 ? "Options" : k == 1 ? "LastPuzzle" : "PuzzlePack", values[k]);
        Require(real.Sync().outcome == (usable ? SaveOutcome::Saved : SaveOutcome::Withheld),
                "a regular file is saved, anything else is never saved over");
    }
    struct stat info {};
    Require(::lstat(conf.c_str(), &info) == 0, "something stays at the name");
    if (!usable) {
        Require(S_ISFIFO(info.st_mode) || S_ISLNK(info.st_mode), "what was planted is left as it was");
        return 0;
    }
    Require(S_ISLNK(info.st_mode) == (planted == kLinkToFile), "a link stays a link, and nothing else becomes one");
    SettingsFileStore reread(conf);
    Require(reread.Read("Quorix", "Quorix", "Options") == options, "Options kept byte for byte");
    Require(reread.Read("Quorix", "Quorix", "LastPuzzle") == lastPuzzle, "LastPuzzle kept byte for byte");
    Require(reread.Read("Quorix", "Quorix", "PuzzlePack") == packName, "PuzzlePack kept byte for byte");
    // unless it is one of the three lines the game owns, which the save rewrites
    const auto equals = ownLine.find('=');
    const std::string ownKey = equals == std::string::npos ? std::string() : ModelBlankTrim(ownLine.substr(0, equals));
    const bool comment = !ModelBlankTrim(ownLine).empty() && (ModelBlankTrim(ownLine)[0] == ';' || ModelBlankTrim(ownLine)[0] == '#');
    const bool owned = !comment && (ownKey == "Options" || ownKey == "LastPuzzle" || ownKey == "PuzzlePack");
    if (planted == kOwnLine && !owned) {
        const std::string text = quorix::fuzz::ReadBytes(conf);
        Require(text.starts_with("[Quorix]\n" + ownLine + "\n") || text.find("\n" + ownLine + "\n") != std::string::npos,
                "the player's own line is kept as it was");
    }
    return 0;
}
