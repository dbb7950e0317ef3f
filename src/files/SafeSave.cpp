#include "SafeSave.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "FileAccess.h"
#include "TopScores.h"

namespace quorix {

namespace {

// A game holds the lock for the few milliseconds of its save; waiting longer than this means
// something is wrong, and the save fails rather than hang the Quit.
constexpr int kLockWaitMs = 10000;

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
    QTemporaryFile file(QFile::decodeName(QByteArray::fromStdString(path)) + QStringLiteral(".XXXXXX"));
    if (!file.open()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) return false;
    if (::fchmod(file.handle(), mode.value_or(NewFileMode())) != 0) return false;
    if (::fsync(file.handle()) != 0) return false;
    file.close();
    if (file.error() != QFileDevice::NoError) return false;
    // rename() replaces whatever is at the name, a link included, in one step; Qt's own rename
    // refuses an existing name and QSaveFile writes through a link.
    const QByteArray temporary = QFile::encodeName(file.fileName());
    if (std::rename(temporary.constData(), path.c_str()) != 0) return false;
    file.setAutoRemove(false);
    SyncFolder(FolderOf(path));
    return true;
}

SaveOutcome SaveTopScores(const SharedState& state) {
    if (state.TopScoresPath.empty()) return SaveOutcome::Failed;
    if (state.TopScoresUnreadable) return SaveOutcome::Withheld;

    // QLockFile reads a lock it finds to see whether it is stale: a pipe planted at its name
    // would hang that read.
    const std::string lockPath = state.TopScoresPath + ".lock";
    struct stat info {};
    if (::lstat(lockPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return SaveOutcome::Failed;
    QLockFile lock(QFile::decodeName(QByteArray::fromStdString(lockPath)));
    if (!lock.tryLock(kLockWaitMs)) return SaveOutcome::Failed;

    TopScoreArray table{};
    const RegularFile now = ReadTopScoresFile(state.TopScoresPath, table);
    if (now.status == FileRead::Unusable) return SaveOutcome::Failed;
    if (now.status == FileRead::Missing) {
        // still not made: start from what the game started from, the seed's table or free rows
        const RegularFile seed = state.TopScoresSeedPath.empty() ? RegularFile{}
                                                                 : ReadTopScoresFile(state.TopScoresSeedPath, table);
        if (seed.status == FileRead::Unusable) return SaveOutcome::Failed;
        if (seed.status == FileRead::Missing) FreeTopScores(table);
    }
    ApplyRunChanges(state, table);
    const std::optional<mode_t> mode = now.status == FileRead::Read ? std::optional<mode_t>(now.mode) : std::nullopt;
    return WriteFileWhole(state.TopScoresPath, TopScoresText(table), mode) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace quorix
