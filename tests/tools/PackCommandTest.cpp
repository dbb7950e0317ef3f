// The pack tool's command line, run as a program of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"

namespace quorix::packtool {
namespace {

struct ToolRun {
    int exitCode = -1;
    long maxResidentKiB = 0;
};

// Runs quorix-pack with `arguments`, its output and faults thrown away.
ToolRun RunTool(const std::vector<std::string>& arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(QUORIX_PACK_TOOL)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::alarm(60);
        ::execv(QUORIX_PACK_TOOL, argv.data());
        ::_exit(127);
    }
    ToolRun run;
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.maxResidentKiB = usage.ru_maxrss;
    return run;
}

TEST(PackCommandTest, EncodeReadsItsInputALineAtATime) {
    // Fault guarded: encode read its input whole, twice its size in memory (300 MB: 624 MB).
    testing::TempFolder folder;
    folder.Write("small.txt", "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n03Sup,Adown,Sbelow,\n");
    const ToolRun small = RunTool({"encode", folder.file("small.txt"), folder.file("small.dat")});
    ASSERT_EQ(small.exitCode, 0);
    folder.Write("plain.txt", "Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n");
    std::filesystem::resize_file(folder.file("plain.txt"), std::uintmax_t(256) << 20);  // then one huge line
    const ToolRun run = RunTool({"encode", folder.file("plain.txt"), folder.file("out.dat")});
    EXPECT_EQ(run.exitCode, 1);  // the huge line is longer than any the game reads
    // what the tool needs beyond what it needs for a pack of two lines
    EXPECT_LT(run.maxResidentKiB - small.maxResidentKiB, 64 * 1024);
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.dat")));
    // no temporary file left
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

}  // namespace
}  // namespace quorix::packtool
