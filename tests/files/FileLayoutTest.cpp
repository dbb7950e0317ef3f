/*
 * Checks, on real folders under a temporary root, where packs are sought and where scores and
 * settings are kept. The fixture lays out an install prefix, a home, a system data folder and a
 * portable folder. A test puts packs there, then asks FindFileLayout for a layout from a program
 * folder, a made-up environment and a fixed answer to whether the folder can be written. Several
 * tests pass that layout on to StartGame, LoadTopScores and SaveOnQuit, which share one
 * SharedState, and then look at the disk to see what was written and what was left alone. Two
 * tests at the edges check single rules: what counts as a pack, and which file names may be one.
 */
#include "FileLayout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "PackFile.h"
#include "Session.h"
#include "Settings.h"
#include "TempFolder.h"
#include "Text.h"
#include "TopScores.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;

// Turns a message to the player into a test failure that shows its text, so a StartGame given this
// notifier must find its pack and scores without a complaint. The failure is not fatal: the test
// runs on to its other checks.
class NoMessages : public Notifier {
public:
    void ShowMessage(const std::string& text) override { ADD_FAILURE() << text; }
};

// Binary mode keeps the bytes as given. The stream is a temporary, so the file is flushed and
// closed when the statement ends and can be read straight after. The folder must exist already: a
// failed open is not reported here.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A pack as the game reads it, at a path of any folder.
void WritePackAt(const std::string& path, const std::vector<std::string>& decodedLines) {
    std::string bytes;
    // The line end is added after the shift, so CR LF stands in the file as it is and only the
    // text before it is shifted.
    for (const auto& line : decodedLines) bytes += *ShiftLine(line, true) + "\r\n";
    WriteFile(path, bytes);
}

// A title line and two puzzle lines, so a game started from it has a PuzzleCount of 2. Tests that
// must tell two packs apart write a second one with three puzzle lines and expect 3.
const std::vector<std::string> kSmallPack = {"Quorix v1.2 Puzzle File", "03Sbig,Slarge,Ahuge,", "03Shot,Acold,Schilly,"};

// A prefix as an install lays it out, a home, and a system data folder, all in one temporary folder.
class FileLayoutTest : public ::testing::Test {
protected:
    // The home is left empty, so a test can see whether the game made folders in it. The system
    // data folder is handed over as "system", while its packs lie in "system/quorix" below it.
    FileLayoutTest() {
        for (const char* dir : {"prefix/bin", "prefix/share/quorix", "home", "system/quorix", "portable"})
            fs::create_directories(root.file(dir));
    }
    // The separator matters twice: file names are appended to the result directly, and the
    // layout's folders are compared with it as plain strings.
    std::string Dir(const std::string& name) const { return WithTrailingSeparator(root.file(name)); }
    void Pack(const std::string& folder, const std::string& name, const std::vector<std::string>& lines) const {
        WritePackAt(Dir(folder) + name, lines);
    }
    // In order: the home, XDG_DATA_HOME and the system data folders; a fourth value, left out
    // here, is XDG_CONFIG_HOME. With the second one empty, the user folder falls back to
    // .local/share/Quorix in the home.
    LayoutEnvironment Environment() const { return {root.file("home"), "", root.file("system")}; }
    // Fixed answers in place of a real look at the folder's rights, so the results are the same
    // when the tests run as root, who may write anywhere.
    static bool Writable(const std::string&) { return true; }
    static bool ReadOnly(const std::string&) { return false; }

    testing::TempFolder root;
};

TEST_F(FileLayoutTest, TheProgramFolderTellsPortableFromInstalled) {
    Pack("portable", "PuzzlePack01.dat", kSmallPack);
    Pack("prefix/share/quorix", "PuzzlePack01.dat", kSmallPack);
    const std::string user = Dir("home/.local/share/Quorix");
    struct Case {
        const char* what;
        std::string program;
        LayoutEnvironment environment;
        // The first of the two is an input, the answer given for the program folder; the second is
        // expected of the layout, as are the members after it.
        bool writable, installed;
        std::vector<std::string> packFolders;
        std::string scores, seed;
    } cases[] = {
        {"portable", Dir("portable"), Environment(), true, false, {Dir("portable")}, Dir("portable"), ""},
        {"portable on a read-only medium", Dir("portable"), Environment(), false, false, {Dir("portable")}, user,
         Dir("portable")},
        {"read-only without a home", Dir("portable"), {"", "", ""}, false, false, {Dir("portable")}, Dir("portable"), ""},
        {"installed", Dir("prefix/bin"), Environment(), false, true,
         {user, Dir("prefix/bin"), Dir("prefix/share/quorix")}, user, ""},
        {"installed with XDG_DATA_HOME", Dir("prefix/bin"), {root.file("home"), root.file("data"), ""}, false, true,
         {Dir("data/Quorix"), Dir("prefix/bin"), Dir("prefix/share/quorix")}, Dir("data/Quorix"), ""},
        {"a relative XDG_DATA_HOME is not a base folder", Dir("prefix/bin"), {root.file("home"), "data", ""}, false,
         true, {user, Dir("prefix/bin"), Dir("prefix/share/quorix")}, user, ""},
        // nowhere to keep the table: not in the program folder either
        {"installed without a home", Dir("prefix/bin"), {"", "", ""}, true, true,
         {Dir("prefix/bin"), Dir("prefix/share/quorix")}, "", ""},
        {"packs from the system data folders", Dir("home"), Environment(), true, true,
         {user, Dir("home"), Dir("system/quorix")}, user, ""},
    };
    // This pack is there for all the cases, yet the "installed" row does not list its folder:
    // prefix/share/quorix, found from prefix/bin, already holds packs. The last row runs from
    // "home", which has no such share folder beside it, and so gets system/quorix.
    Pack("system/quorix", "PuzzlePack01.dat", kSmallPack);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileLayout layout = FindFileLayout(c.program, c.environment, c.writable ? Writable : ReadOnly);
        EXPECT_EQ(layout.Installed, c.installed);
        EXPECT_EQ(layout.PackFolders, c.packFolders);
        EXPECT_EQ(layout.ScoresFolder, c.scores);
        EXPECT_EQ(layout.ScoresSeedFolder, c.seed);
    }
}

// No pack is written here: two bare program folders are asked, and both must give the same path,
// so it follows from the environment alone. Without a home or an XDG_CONFIG_HOME the path is
// empty.
TEST_F(FileLayoutTest, TheSettingsFileIsWhereItAlwaysWas) {
    const struct {
        const char* what;
        LayoutEnvironment environment;
        std::string settings;
    } cases[] = {
        {"home", {root.file("home"), "", ""}, Dir("home/.config/Quorix") + "Quorix.conf"},
        {"XDG_CONFIG_HOME", {root.file("home"), "", "", root.file("config")}, Dir("config/Quorix") + "Quorix.conf"},
        {"a relative XDG_CONFIG_HOME is not a base folder", {root.file("home"), "", "", "config"},
         Dir("home/.config/Quorix") + "Quorix.conf"},
        {"no home", {"", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindFileLayout(Dir("portable"), c.environment, Writable).SettingsPath, c.settings);
        EXPECT_EQ(FindFileLayout(Dir("prefix/bin"), c.environment, Writable).SettingsPath, c.settings);
    }
}

TEST_F(FileLayoutTest, OnlyARegularFileIsAPackToTheLayoutAndTheSettings) {
    // Fault guarded: a pipe named like a pack counted as the chosen pack for the settings, which
    // the layout and the reader did not take for one.
    const std::string folder = Dir("shared");
    fs::create_directories(folder);
    // Opening a pipe for reading blocks until someone opens it for writing, so a pack's file type
    // has to be known before a plain open. The name itself fits the pattern, as does the
    // directory's below.
    ASSERT_EQ(::mkfifo((folder + "PuzzlePack02.dat").c_str(), 0600), 0);
    fs::create_directory(folder + "PuzzlePack03.dat");
    EXPECT_FALSE(HoldsPacks(folder));
    Pack("portable", "PuzzlePack04.dat", kSmallPack);
    fs::create_symlink(Dir("portable") + "PuzzlePack04.dat", folder + "PuzzlePack04.dat");  // links are followed
    EXPECT_TRUE(HoldsPacks(folder));

    const FileLayout layout = FileLayout::Portable(folder);
    for (const std::string name : {"PuzzlePack02.dat", "PuzzlePack03.dat", "PuzzlePack04.dat"}) {
        SCOPED_TRACE(name);
        const bool pack = name == "PuzzlePack04.dat";
        MemorySettingsStore store;
        SharedState state;
        state.PackName = name;
        EnsurePackFile(state, layout, store);
        EXPECT_EQ(state.PackName, pack ? name : std::string(kDefaultPackName));
        // The folder is the same for names that are no pack, so it is the PackName above, kept or
        // replaced by the default, that tells the three apart.
        EXPECT_EQ(layout.PackFolderFor(name), folder);
    }
}

TEST_F(FileLayoutTest, APlayersPackTakesThePlaceOfTheInstalledOneOfTheSameName) {
    Pack("prefix/share/quorix", "PuzzlePack01.dat", kSmallPack);
    Pack("prefix/share/quorix", "PuzzlePack02.dat", kSmallPack);
    const FileLayout layout = FindFileLayout(Dir("prefix/bin"), Environment(), ReadOnly);
    // FindFileLayout names the user folder without making it, so it must be made before a pack can
    // be written there.
    fs::create_directories(layout.UserFolder);
    WritePackAt(layout.UserFolder + "PuzzlePack02.dat",
                                    {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,", "03Sd,Se,Sf,", "03Sg,Sh,Si,"});
    WritePackAt(layout.UserFolder + "PuzzlePackMine.dat", kSmallPack);
    // These packs were written after the layout was found, so PackFolderFor has to look at the
    // disk when it is called.
    EXPECT_EQ(layout.PackFolderFor("PuzzlePack01.dat"), Dir("prefix/share/quorix"));
    EXPECT_EQ(layout.PackFolderFor("PuzzlePack02.dat"), layout.UserFolder);
    EXPECT_EQ(layout.PackFolderFor("PuzzlePackMine.dat"), layout.UserFolder);
    // A missing pack, or a name that leaves the folders, is looked for in the first folder alone.
    EXPECT_EQ(layout.PackFolderFor("PuzzlePack09.dat"), layout.UserFolder);
    // Joined to prefix/bin, this name would reach the shipped PuzzlePack01.dat, which does exist.
    // Getting the first folder back shows that the name was not followed.
    EXPECT_EQ(layout.PackFolderFor("../share/quorix/PuzzlePack01.dat"), layout.UserFolder);

    MemorySettingsStore store;
    SharedState state;
    state.SettingsSection = "Quorix";
    NoMessages notifier;
    // One state serves all three starts, so each StartGame must replace the pack and count left by
    // the one before. The 3 proves that the player's PuzzlePack02.dat was read, as the installed
    // one holds two puzzles.
    for (const auto& [pack, count] : {std::pair{"PuzzlePack01.dat", 2}, {"PuzzlePack02.dat", 3}, {"PuzzlePackMine.dat", 2}}) {
        SCOPED_TRACE(pack);
        store.Store("Quorix", "Quorix", "PuzzlePack", pack);
        StartGame(state, layout, store, notifier);
        EXPECT_EQ(state.PackName, pack);
        EXPECT_EQ(state.PuzzleCount, count);
    }
}

TEST_F(FileLayoutTest, APackBesideTheProgramJoinsThePacksOfEitherLayout) {
    // Fault guarded: a pack copied beside an installed program, as Help advises, made the game
    // portable: the shipped packs vanished and the board showed the fallback puzzle.
    const std::vector<std::string> mine = {"Quorix v1.2 Puzzle File", "03Sa,Sb,Sc,", "03Sd,Se,Sf,", "03Sg,Sh,Si,"};
    Pack("prefix/share/quorix", "PuzzlePack01.dat", kSmallPack);
    Pack("prefix/bin", "PuzzlePackMine.dat", mine);
    Pack("portable", "PuzzlePack01.dat", kSmallPack);
    Pack("portable", "PuzzlePackMine.dat", mine);
    const std::string user = Dir("home/.local/share/Quorix");
    struct Case {
        const char* what;
        std::string program;
        bool installed;
        std::string scores;
    } cases[] = {
        {"installed", Dir("prefix/bin"), true, user + "TopScores.ini"},
        {"portable", Dir("portable"), false, Dir("portable") + "TopScores.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program folder counts as writable in both cases, so the installed one must keep its
        // scores out of prefix/bin by rule and not for want of rights.
        const FileLayout layout = FindFileLayout(c.program, Environment(), Writable);
        EXPECT_EQ(layout.Installed, c.installed);
        MemorySettingsStore store;
        NoMessages notifier;
        for (const auto& [pack, count] : {std::pair{"PuzzlePack01.dat", 2}, {"PuzzlePackMine.dat", 3}}) {
            SCOPED_TRACE(pack);
            // A fresh state for each pack, while the scores file stays: the second save meets the
            // file that the first one wrote.
            SharedState state;
            state.SettingsSection = "Quorix";
            store.Store("Quorix", "Quorix", "PuzzlePack", pack);
            StartGame(state, layout, store, notifier);
            EXPECT_EQ(state.PackName, pack);
            EXPECT_EQ(state.PuzzleCount, count);
            EXPECT_EQ(state.TopScoresPath, c.scores);
            state.NewTopScores.push_back({" 1.", "Ann", "150"});
            ASSERT_EQ(SaveOnQuit(state, layout, store).topScores.outcome, SaveOutcome::Saved);
        }
        EXPECT_TRUE(fs::is_regular_file(c.scores));
    }
    EXPECT_FALSE(fs::exists(Dir("prefix/bin") + "TopScores.ini"));  // nothing written beside an install
}

TEST_F(FileLayoutTest, AnInstallWithoutAHomeKeepsTheTableForTheRunAlone) {
    Pack("prefix/share/quorix", "PuzzlePack01.dat", kSmallPack);
    const FileLayout layout = FindFileLayout(Dir("prefix/bin"), {"", "", ""}, Writable);
    MemorySettingsStore store;
    SharedState state;
    state.SettingsSection = "Quorix";
    NoMessages notifier;
    StartGame(state, layout, store, notifier);
    EXPECT_EQ(state.TopScoresPath, "");
    // Having no path is not the same as having an unreadable file: the game shows its default
    // table, and the saves below fail instead of being withheld.
    EXPECT_FALSE(state.TopScoresUnreadable);
    EXPECT_EQ(state.TopScoreTable[0].Name, "Get Your Name Here");
    state.NewTopScores.push_back({" 1.", "Ann", "150"});
    EXPECT_EQ(SaveOnQuit(state, layout, store).topScores.outcome, SaveOutcome::Failed);
    EXPECT_EQ(SaveTopScoresNow(state, layout).outcome, SaveOutcome::Failed);
    EXPECT_FALSE(fs::exists(Dir("prefix/bin") + "TopScores.ini"));
}

TEST_F(FileLayoutTest, InstalledScoresLiveInTheUserFolderMadeAtTheFirstSave) {
    Pack("prefix/share/quorix", "PuzzlePack01.dat", kSmallPack);
    const FileLayout layout = FindFileLayout(Dir("prefix/bin"), Environment(), ReadOnly);
    MemorySettingsStore store;
    SharedState state;
    state.SettingsSection = "Quorix";
    NoMessages notifier;
    StartGame(state, layout, store, notifier);
    EXPECT_EQ(state.TopScoresPath, Dir("home/.local/share/Quorix") + "TopScores.ini");
    EXPECT_FALSE(fs::exists(root.file("home/.local")));  // nothing is made before it is needed

    state.TopScoreTable[0].Name = "Ann";
    state.TopScoreTable[0].Score = "150";
    // The save takes its entries from this list; changing the row in the table shown is not
    // enough. The copy is made after the edits so that it carries them.
    state.NewTopScores.push_back(state.TopScoreTable[0]);
    ASSERT_EQ(SaveOnQuit(state, layout, store).topScores.outcome, SaveOutcome::Saved);
    struct stat info {};
    ASSERT_EQ(::stat(root.file("home/.local/share/Quorix").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_regular_file(state.TopScoresPath));
    EXPECT_FALSE(fs::exists(Dir("prefix/bin") + "TopScores.ini"));
    EXPECT_FALSE(fs::exists(Dir("prefix/share/quorix") + "TopScores.ini"));

    SharedState again;
    LoadTopScores(again, layout);
    EXPECT_EQ(again.TopScoreTable[0].Name, "Ann");
}

TEST_F(FileLayoutTest, ASaveThatCannotMakeItsFolderFailsAndNoProgramFolderIsMade) {
    MemorySettingsStore store;
    Pack("prefix/share/quorix", "PuzzlePack01.dat", kSmallPack);
    // A plain file at this name makes creating any folder below it fail with "not a directory",
    // which is the error expected further down.
    WriteFile(root.file("home/.local"), "a file where the data folder would go");
    const FileLayout installed = FindFileLayout(Dir("prefix/bin"), Environment(), ReadOnly);
    SharedState state;
    LoadTopScores(state, installed);
    state.TopScoresCleared = true;  // something to save
    const SaveResult saved = SaveOnQuit(state, installed, store).topScores;
    EXPECT_EQ(saved.outcome, SaveOutcome::Failed);
    // the folder that could not be made is the reason, not what the save met after it
    EXPECT_EQ(saved.error, std::errc::not_a_directory);

    // An installed layout's user folder is made by the save, but a missing portable folder is not:
    // the save fails and the folder stays missing.
    const FileLayout portable = FileLayout::Portable(Dir("gone"));
    LoadTopScores(state, portable);
    EXPECT_EQ(SaveOnQuit(state, portable, store).topScores.outcome, SaveOutcome::Failed);
    EXPECT_FALSE(fs::exists(root.file("gone")));
}

TEST_F(FileLayoutTest, AReadOnlyPortableCopyStartsFromTheTableBesideTheProgram) {
    Pack("portable", "PuzzlePack01.dat", kSmallPack);
    WriteFile(Dir("portable") + "TopScores.ini", "300~Beside\r\n");
    const FileLayout layout = FindFileLayout(Dir("portable"), Environment(), ReadOnly);
    SharedState state;
    LoadTopScores(state, layout);
    EXPECT_EQ(state.TopScoreTable[0].Name, "Beside");
    EXPECT_EQ(state.TopScoresPath, layout.UserFolder + "TopScores.ini");

    MemorySettingsStore store;
    // The row keeps the 300 it was loaded with, so "Mine" ties with "Beside". The reload below
    // expects the new entry above the old one of equal score.
    state.TopScoreTable[0].Name = "Mine";
    state.NewTopScores.push_back(state.TopScoreTable[0]);
    ASSERT_EQ(SaveOnQuit(state, layout, store).topScores.outcome, SaveOutcome::Saved);
    SharedState later;
    LoadTopScores(later, layout);
    EXPECT_EQ(later.TopScoreTable[0].Name, "Mine");  // the player's own table wins once it exists
    EXPECT_EQ(later.TopScoreTable[1].Name, "Beside");  // the save starts from the table the game started from
    // The seed must stay as it was. Reading stops at the line feed and binary mode keeps the
    // carriage return, hence the "\r" in the expected text.
    std::ifstream beside(Dir("portable") + "TopScores.ini", std::ios::binary);
    std::string first;
    std::getline(beside, first);
    EXPECT_EQ(first, "300~Beside\r");
}

TEST_F(FileLayoutTest, ASeedThatCannotBeReadIsNamedAndNothingIsSavedFromIt) {
    Pack("portable", "PuzzlePack01.dat", kSmallPack);
    ASSERT_EQ(::mkfifo((Dir("portable") + "TopScores.ini").c_str(), 0600), 0);
    const FileLayout layout = FindFileLayout(Dir("portable"), Environment(), ReadOnly);
    SharedState state;
    LoadTopScores(state, layout);
    EXPECT_TRUE(state.TopScoresUnreadable);
    // The path named is the seed's, the file that could not be read, and not TopScoresPath, where
    // the save would have gone.
    EXPECT_EQ(TopScoresReadPath(state), Dir("portable") + "TopScores.ini");
    EXPECT_EQ(state.TopScoreTable[0].Name, "Get Your Name Here");
    MemorySettingsStore store;
    // Withheld, because the table was already unreadable when it was loaded. A seed that goes bad
    // only after a good load gives Failed, as the next test shows.
    EXPECT_EQ(SaveOnQuit(state, layout, store).topScores.outcome, SaveOutcome::Withheld);
    EXPECT_FALSE(fs::exists(state.TopScoresPath));
}

TEST_F(FileLayoutTest, ASeedThatBecomesUnreadableBeforeTheSaveIsNotSavedFrom) {
    // Fault guarded: a seed that could no longer be read was taken as an empty table, and the save
    // wrote the player's file from it.
    Pack("portable", "PuzzlePack01.dat", kSmallPack);
    const std::string seed = Dir("portable") + "TopScores.ini";
    WriteFile(seed, "300~Beside\r\n");
    const FileLayout layout = FindFileLayout(Dir("portable"), Environment(), ReadOnly);
    SharedState state;
    LoadTopScores(state, layout);
    ASSERT_EQ(state.TopScoreTable[0].Name, "Beside");
    state.NewTopScores.push_back({" 2.", "Mine", "200"});
    // The load has succeeded by now, so the state holds a good table and only the save can notice
    // the change. The file has to go first, as mkfifo fails on a name already taken.
    fs::remove(seed);
    ASSERT_EQ(::mkfifo(seed.c_str(), 0600), 0);
    MemorySettingsStore store;
    EXPECT_EQ(SaveOnQuit(state, layout, store).topScores.outcome, SaveOutcome::Failed);
    EXPECT_FALSE(fs::exists(state.TopScoresPath));
}

// The name must start with "PuzzlePack" and end with ".dat", in this very case. The shortest match
// has 10 + 4 = 14 characters; "PuzzlePack" alone has the start but lacks the end, and
// "PuzzlePack01.dat.bak" has the ".dat" but not at its end.
TEST(PackFileNameTest, PuzzlePackAnythingDat) {
    struct Case {
        const char* name;
        bool pack;
    } cases[] = {
        {"PuzzlePack01.dat", true}, {"PuzzlePack.dat", true},  // "anything" may be nothing
        {"PuzzlePack Zoo.dat", true}, {"PuzzlePack.da", false}, {"PuzzlePack", false},
        {"PuzzlePac.dat", false},   {"xPuzzlePack01.dat", false}, {"PuzzlePack01.dat.bak", false},
        {"puzzlepack01.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPackFileName(c.name), c.pack);
    }
}

}  // namespace
}  // namespace quorix
