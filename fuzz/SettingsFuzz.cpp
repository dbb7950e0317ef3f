// Any three texts as the stored "Options", "LastPuzzle" and "PuzzlePack": the start-up reads
// them as a small model says, the save on Quit and a second start-up give the same choices back,
// and the real settings store keeps every byte of each text through its file.
//
// Input: for each of the three, one length byte (taken modulo 64) and that many bytes.

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "QtSettingsStore.h"
#include "Settings.h"

namespace {

using namespace quorix;
using quorix::fuzz::Bytes;
using quorix::fuzz::Require;

std::string ModelTrim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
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

    const std::string folder = quorix::fuzz::ScratchFolder();
    quorix::fuzz::WriteBytes(folder + "PuzzlePack01.dat", "");
    quorix::fuzz::WriteBytes(folder + "PuzzlePack02.dat", "");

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
    std::error_code error;
    const bool present = ModelPlainName(trimmedPack) && std::filesystem::exists(folder + trimmedPack, error);
    Require(state.PackName == (present ? trimmedPack : "PuzzlePack01.dat"), "a missing pack falls back to the first");
    Require(present == (store.Read("Quorix", "Quorix", "PuzzlePack") == packName),
            "the fallback pack name is stored at once, and only then");

    // Quit, then play again: the same choices.
    const QuitSave saved = SaveOnQuit(state, FileLayout::Portable(folder), store);
    Require(saved.settingsSaved, "the memory store always saves");
    SharedState again;
    again.SettingsSection = "Quorix";
    LoadSettings(again, FileLayout::Portable(folder), store);
    Require(again.GameType == state.GameType && again.ShowStarterLetters == state.ShowStarterLetters,
            "the options come back");
    Require(again.CurrentPuzzle == state.CurrentPuzzle, "the puzzle comes back");
    Require(again.PackName == state.PackName, "the pack comes back");
    std::filesystem::remove(folder + "TopScores.ini", error);

    // The real store keeps every byte of every text through its file.
    const QString ini = QString::fromStdString(folder + "Quorix.conf");
    std::filesystem::remove(folder + "Quorix.conf", error);
    {
        QtSettingsStore real(ini);
        for (int k = 0; k < 3; ++k) real.Store("Quorix", "Quorix", k == 0 ? "Options" : k == 1 ? "LastPuzzle" : "PuzzlePack", values[k]);
        Require(real.Sync(), "the settings file is written");
    }
    QtSettingsStore reread(ini);
    Require(reread.Read("Quorix", "Quorix", "Options") == options, "Options kept byte for byte");
    Require(reread.Read("Quorix", "Quorix", "LastPuzzle") == lastPuzzle, "LastPuzzle kept byte for byte");
    Require(reread.Read("Quorix", "Quorix", "PuzzlePack") == packName, "PuzzlePack kept byte for byte");
    return 0;
}
