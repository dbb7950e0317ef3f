#include "SafeSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "Text.h"
#include "TopScores.h"

namespace quorix {
namespace {

using testing::ChildOutcome;
using testing::RunInChild;

const std::string kFreeFile = [] {
    std::string text;
    for (int r = 0; r < kTopScoreRows; ++r) text += "0~Get Your Name Here\r\n";
    return text;
}();

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A solved puzzle's entry, placed as the game places it.
void Enter(SharedState& state, int score, const std::string& name) {
    const int row = FameRow(state.TopScoreTable, score);
    ASSERT_GE(row, 0);
    MakeFameRoom(state.TopScoreTable, row);
    state.TopScoreTable[row] = {RankLabel(row), name, std::to_string(score)};
    state.NewTopScores.push_back(state.TopScoreTable[row]);
}

// Ten lines of score~name, each ended by CR LF: a file one table wrote whole.
bool IsWholeTable(const std::string& text) {
    static const std::regex kTable("(-?[0-9]+~[^\r\n]*\r\n){10}");
    return std::regex_match(text, kTable);
}

class SafeSaveTest : public ::testing::Test {
protected:
    std::string Scores() const { return folder.file("TopScores.ini"); }
    void Load() { LoadTopScores(state, FileLayout::Portable(folder.path())); }

    testing::TempFolder folder;
    testing::TempFolder elsewhere;  // what a planted link points at
    SharedState state;
};

TEST_F(SafeSaveTest, SavingWritesTheTableAndLeavesNothingBeside) {
    Load();
    Enter(state, 250, "Ann");
    ASSERT_EQ(SaveTopScores(state), SaveOutcome::Saved);
    const std::string text = folder.Read("TopScores.ini");
    EXPECT_TRUE(IsWholeTable(text)) << text;
    EXPECT_EQ(text.substr(0, 9), "250~Ann\r\n");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"TopScores.ini"});  // no temporary file, no lock
}

TEST_F(SafeSaveTest, APlantedFileAtATemporaryNameNeitherRedirectsNorBlocksTheSave) {
    // Fault guarded: the save wrote through a link planted at the fixed name TopScores.ini.new,
    // and waited for ever on a pipe planted there.
    elsewhere.Write("bashrc", "precious\n");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"link", [&](const std::string& at) { std::filesystem::create_symlink(elsewhere.file("bashrc"), at); }},
        {"pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        // a stale temporary file of someone else's, which this user may not even open
        {"stale file", [](const std::string& at) {
             std::ofstream(at) << "stale";
             ::chmod(at.c_str(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder.file("TopScores.ini.new"));
        c.plant(folder.file("TopScores.ini.new"));
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            Enter(child, 250, c.what);
            return SaveTopScores(child) == SaveOutcome::Saved ? 0 : 1;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(elsewhere.Read("bashrc"), "precious\n");
        EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 5 + std::strlen(c.what)), "250~" + std::string(c.what) + "\r");
    }
}

TEST_F(SafeSaveTest, AScoreFileThatIsNotARegularFileIsNeitherReadNorSavedOver) {
    // Fault guarded: a link to a private file was shown and copied out; a pipe hung the game.
    elsewhere.Write("private", "999~secret\r\n");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"link", [&](const std::string& at) { std::filesystem::create_symlink(elsewhere.file("private"), at); }},
        {"pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Scores());
        c.plant(Scores());
        const mode_t planted = ModeOf(Scores());
        // in a child, so that a hang is a failure rather than a stuck test run
        const ChildOutcome outcome = RunInChild([&] {
            SharedState child;
            LoadTopScores(child, FileLayout::Portable(folder.path()));
            if (!child.TopScoresUnreadable) return 1;
            if (child.TopScoreTable[0].Name != kFreeRowName || child.TopScoreTable[9].Rank != " 10.") return 2;
            Enter(child, 500, "Ann");
            return SaveTopScores(child) == SaveOutcome::Withheld ? 0 : 3;
        }, 10);
        EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        EXPECT_EQ(ModeOf(Scores()), planted);
        EXPECT_EQ(elsewhere.Read("private"), "999~secret\r\n");
    }
}

TEST_F(SafeSaveTest, AFileThatTurnsIntoALinkBeforeTheSaveIsNotSavedOver) {
    folder.Write("TopScores.ini", kFreeFile);
    Load();
    Enter(state, 250, "Ann");
    elsewhere.Write("bashrc", "precious\n");
    std::filesystem::remove(Scores());
    std::filesystem::create_symlink(elsewhere.file("bashrc"), Scores());
    EXPECT_EQ(SaveTopScores(state), SaveOutcome::Failed);
    EXPECT_EQ(elsewhere.Read("bashrc"), "precious\n");
    EXPECT_TRUE(S_ISLNK(ModeOf(Scores())));
}

TEST_F(SafeSaveTest, APipeAtTheLockNameFailsTheSaveInsteadOfHangingIt) {
    folder.Write("TopScores.ini", kFreeFile);
    ASSERT_EQ(::mkfifo(folder.file("TopScores.ini.lock").c_str(), 0600), 0);
    const ChildOutcome outcome = RunInChild([&] {
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 250, "Ann");
        return SaveTopScores(child) == SaveOutcome::Failed ? 0 : 1;
    }, 10);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(folder.Read("TopScores.ini"), kFreeFile);
}

TEST_F(SafeSaveTest, AStaleLockOfAGameThatEndedDoesNotBlockTheSave) {
    // what QLockFile writes: the process id (of a process that has ended), the program, the host
    const pid_t gone = testing::StartChild([] { return 0; });
    ASSERT_TRUE(testing::WaitForChild(gone).Succeeded());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    folder.Write("TopScores.ini.lock", std::to_string(gone) + "\nquorix\n" + std::string(host) + "\n");
    Load();
    Enter(state, 250, "Ann");
    EXPECT_EQ(SaveTopScores(state), SaveOutcome::Saved);
}

TEST_F(SafeSaveTest, AFileThatCannotBeReadIsToldAndNeverSavedOver) {
    // Fault guarded: a mode-000 file read as ten free rows and was overwritten on Quit.
    folder.Write("TopScores.ini", "300~Ann\r\n");
    ::chmod(Scores().c_str(), 0);
    testing::GiveToPlainUser(folder.path());
    testing::GiveToPlainUser(Scores());
    const ChildOutcome outcome = RunInChild([&] {
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        if (!child.TopScoresUnreadable) return 1;
        Enter(child, 500, "Bo");
        return SaveTopScores(child) == SaveOutcome::Withheld ? 0 : 2;
    }, 10, true);
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(ModeOf(Scores()) & 0777, 0u);
    ::chmod(Scores().c_str(), 0600);
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
}

TEST_F(SafeSaveTest, TheSaveKeepsTheFilesPermissions) {
    // Fault guarded: a 0600 file became 0644 when it was saved.
    for (const mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        folder.Write("TopScores.ini", kFreeFile);
        ::chmod(Scores().c_str(), mode);
        state = SharedState{};
        Load();
        Enter(state, 250, "Ann");
        ASSERT_EQ(SaveTopScores(state), SaveOutcome::Saved);
        EXPECT_EQ(ModeOf(Scores()) & 07777, mode);
    }
    // a new file gets the mode any new file of the player gets
    std::filesystem::remove(Scores());
    const mode_t mask = ::umask(027);
    state = SharedState{};
    Load();
    EXPECT_EQ(SaveTopScores(state), SaveOutcome::Saved);
    ::umask(mask);
    EXPECT_EQ(ModeOf(Scores()) & 07777, 0640u);
}

TEST_F(SafeSaveTest, ASaveBeyondTheFileSizeLimitFailsAndLeavesTheOldFileAlone) {
    // Fault guarded: the file-size signal ended the game in the middle of its save.
    folder.Write("TopScores.ini", "300~Ann\r\n");
    const ChildOutcome outcome = RunInChild([&] {
        IgnoreFileSizeSignal();
        const rlimit limit{64, 64};  // the table is 200 bytes and more
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        SharedState child;
        LoadTopScores(child, FileLayout::Portable(folder.path()));
        Enter(child, 500, "Bo");
        return SaveTopScores(child) == SaveOutcome::Failed ? 0 : 2;
    });
    EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Ann\r\n");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"TopScores.ini"});
}

TEST_F(SafeSaveTest, NamesStayOneRowWhateverThePlayerPasted) {
    // Fault guarded: a pasted name kept its line feeds and read back as several forged rows.
    Load();
    Enter(state, 300, "Ann\r\n999~Forged\n999~Forged");
    Enter(state, 200, "\tBo\x7F");
    ASSERT_EQ(SaveTopScores(state), SaveOutcome::Saved);
    const std::string text = folder.Read("TopScores.ini");
    EXPECT_TRUE(IsWholeTable(text)) << text;
    SharedState reread;
    LoadTopScores(reread, FileLayout::Portable(folder.path()));
    EXPECT_EQ(reread.TopScoreTable[0].Name, "Ann 999~Forged 999~Forged");
    EXPECT_EQ(reread.TopScoreTable[1].Name, "Bo");
    EXPECT_EQ(reread.TopScoreTable[2].Name, kFreeRowName);
}

TEST_F(SafeSaveTest, TheSaveAppliesThisRunsChangesToTheFileAsItIsNow) {
    folder.Write("TopScores.ini", kFreeFile);
    Load();
    Enter(state, 300, "Ann");
    // another game saved meanwhile
    folder.Write("TopScores.ini", "400~Cy\r\n350~Di\r\n" + kFreeFile.substr(0, 8 * 22));
    ASSERT_EQ(SaveTopScores(state), SaveOutcome::Saved);
    EXPECT_EQ(folder.Read("TopScores.ini").substr(0, 27), "400~Cy\r\n350~Di\r\n300~Ann\r\n0~");

    // a Clear Scores clears what the file holds then, and the entries after it go on top
    ClearTopScores(state);
    Enter(state, 120, "Eve");
    ASSERT_EQ(SaveTopScores(state), SaveOutcome::Saved);
    EXPECT_EQ(folder.Read("TopScores.ini"), "120~Eve\r\n" + kFreeFile.substr(0, 9 * 22));
}

TEST(TwoGamesTest, QuittingTogetherKeepsBothEntriesAndEveryReadSeesAWholeFile) {
    // Fault guarded: of two games quitting at once, the second lost the first one's entry, saves
    // that worked were reported as failures, files mixed two tables and a reader saw an empty file.
    testing::TempFolder folder;
    const std::string path = folder.file("TopScores.ini");
    ASSERT_TRUE(WriteFileWhole(path, kFreeFile, std::nullopt));

    int stopReader[2];
    ASSERT_EQ(::pipe(stopReader), 0);
    const pid_t reader = testing::StartChild([&] {
        ::close(stopReader[1]);
        int broken = 0;
        for (pollfd stop{stopReader[0], POLLIN, 0}; ::poll(&stop, 1, 0) == 0;) {
            TopScoreArray table{};
            const RegularFile file = ReadTopScoresFile(path, table);
            if (file.status != FileRead::Read || !IsWholeTable(file.bytes)) ++broken;
        }
        return std::min(broken, 100);
    }, 120);
    ::close(stopReader[0]);

    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int loaded[2], go[2];
        ASSERT_EQ(::pipe(loaded), 0);
        ASSERT_EQ(::pipe(go), 0);
        pid_t games[2];
        for (int g = 0; g < 2; ++g) {
            games[g] = testing::StartChild([&, g] {
                SharedState state;
                state.TopScoresPath = path;
                ReadTopScores(state);
                Enter(state, 100 + round, std::string(1, static_cast<char>('A' + g)) + std::to_string(round));
                // both have read the file before either saves: the moment two games quit together
                char byte = 'x';
                if (::write(loaded[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) return 3;
                return SaveTopScores(state) == SaveOutcome::Saved ? 0 : 1;
            });
        }
        char byte;
        for (int g = 0; g < 2; ++g) ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        for (const pid_t game : games) {
            const ChildOutcome outcome = testing::WaitForChild(game);
            EXPECT_TRUE(outcome.Succeeded()) << outcome.exitCode << " signal " << outcome.signal;
        }
        for (const int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);

        const std::string text = ReadBytes(path);
        ASSERT_TRUE(IsWholeTable(text)) << text;
        const std::string score = std::to_string(100 + round);
        EXPECT_NE(text.find(score + "~A" + std::to_string(round) + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find(score + "~B" + std::to_string(round) + "\r\n"), std::string::npos) << text;
        ASSERT_TRUE(WriteFileWhole(path, kFreeFile, std::nullopt));
    }
    ::close(stopReader[1]);
    const ChildOutcome read = testing::WaitForChild(reader);
    EXPECT_TRUE(read.Succeeded()) << read.exitCode << " broken reads, signal " << read.signal;
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"TopScores.ini"});
}

}  // namespace
}  // namespace quorix
