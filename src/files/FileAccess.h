#pragma once
// Reading the player's files without being turned against the player: only a regular file is
// read, never waiting on a pipe, and never more than a bounded amount of it at a time. Every
// failure carries its reason, so that what the player is told can end with it.

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

namespace quorix {

// Reasons of the game's own, for what the system has no error number.
enum class FileError {
    NotRegularFile = 1,  // a folder, a pipe, a device
    LinkAtName,          // a link stands where only the file itself is taken
    WriteProtected,      // the player took away the right to write it
    LockTimedOut,        // another game kept the file locked
    AnotherUsersPlace,   // root, in a folder of another user's, follows no link and makes nothing
    NoHomeFolder,        // no HOME: there is no per-user place for the file
    WaitEnded,           // the game was ended while it waited for the lock
};
const std::error_category& FileErrorCategory();
std::error_code MakeError(FileError error);
// The reason of the last failed system call.
std::error_code LastSystemError();

enum class FileRead {
    Read,      // a regular file, read whole
    Missing,   // no such file
    Unusable,  // there is something at the name, but not a regular file that could be read whole
};

// Whether a link at the file's own name is followed. The player's own files (the scores) are
// refused behind a link; the settings follow one, as dotfiles are often kept as links, but only
// ever to a regular file.
enum class Links { Refuse, Follow };

struct RegularFile {
    FileRead status = FileRead::Missing;
    std::string bytes;
    struct stat info {};   // of the file read, when read
    std::error_code error;  // why it is Missing or Unusable
};

// The whole file at `path` if it is a regular file of at most `limit` bytes. Anything but a
// regular file (a folder, a pipe, a device), a link unless `links` follows it, and every error
// but "no such file" are Unusable.
RegularFile ReadRegularFile(const std::string& path, std::size_t limit, Links links = Links::Refuse);

// The one rule for "this file is there": a regular file, found through any link. Pipes,
// devices and folders at the name are not files the game can use.
bool RegularFileExists(const std::string& path);

// True when this user may write a file of this status, judged from its permission bits alone
// (for root too: a player who takes away the write bit means it).
bool WritableByMe(const struct stat& info);

// A regular file opened for reading, without blocking, as a stream; a link is followed to a
// regular file only. Used for the packs, which are read a line at a time.
class RegularFileStream {
public:
    explicit RegularFileStream(const std::string& path);
    ~RegularFileStream();
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    FileRead status() const { return status_; }
    const std::error_code& error() const { return error_; }
    // Moves to `offset` from the start; false when that cannot be done.
    bool Seek(std::uint64_t offset);
    std::istream& stream() { return stream_; }

private:
    class Buffer : public std::streambuf {
    public:
        int fd = -1;
        std::error_code error;
        void Drop() { setg(one_, one_, one_); }  // what was read ahead is not at the new place

    protected:
        int_type underflow() override;
        std::streamsize xsgetn(char* to, std::streamsize count) override;

    private:
        char one_[4096];
    };
    FileRead status_ = FileRead::Missing;
    std::error_code error_;
    Buffer buffer_;
    std::istream stream_;
};

// Makes a finished rename in `folder` lasting. Best effort: some file systems cannot sync a folder.
void SyncFolder(const std::string& folder);

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);
// The last part of a path.
std::string NameOf(const std::string& path);

// A write beyond the file-size limit, or to a pipe nobody reads (standard error into a closed
// pipe), then fails with an error instead of ending the program before its last save.
void IgnoreWriteSignals();

// Run as root (su without -, sudo -E), a path below another user's folder must not be written
// through: that user's links would lead root's save anywhere, and a folder root made there would
// shut its owner out. AnotherUsersPlace when the process runs as root and a part of `path` that
// exists belongs to another user; no error otherwise.
std::error_code AnotherUsersPlace(const std::string& path);

// Reads a stream line by line, keeping at most `limit` bytes of a line: a longer line is read
// to its end but only its length and first `limit` bytes are kept, so memory stays bounded
// whatever the file holds.
class LineReader {
public:
    enum class Ends {
        LineFeed,    // the game's: a line ends at LF, and a CR just before it is not part of it
        AnyLineEnd,  // the pack tool's: CR LF, LF and a lone CR each end a line
    };
    LineReader(std::istream& in, std::size_t limit, Ends ends);

    // The next line; false at the end of the stream. A final line end adds no line.
    bool Next();
    // Reads no byte at or beyond `offset` of the stream (counted from where the reader began):
    // a line that reaches it is cut there (cut()), and the stream ends for this reader.
    void StopAt(std::uint64_t offset) { stopAt_ = offset; }

    const std::string& text() const { return text_; }
    std::uint64_t length() const { return length_; }  // without its line end
    bool tooLong() const { return length_ > limit_; }
    // The line was cut by StopAt before it ended: its length and end are unknown.
    bool cut() const { return cut_; }
    // What closed the line: "\r\n", "\n", "\r" (under LineFeed only at the very end), or "" for a
    // last line without a line end.
    std::string_view end() const { return end_; }
    std::uint64_t number() const { return number_; }  // 1-based
    // Bytes of the stream consumed so far, line ends included.
    std::uint64_t consumed() const { return consumed_ - (filled_ - at_); }

private:
    static constexpr std::size_t kChunk = 8 * 1024;
    bool Fill();
    void Keep(const char* from, std::size_t count);

    std::streambuf* in_;
    std::size_t limit_;
    Ends ends_;
    std::vector<char> buffer_;  // read ahead of the line: the reader owns the stream from here on
    std::size_t at_ = 0, filled_ = 0;
    std::uint64_t consumed_ = 0;  // bytes taken from the stream into the buffer
    std::uint64_t stopAt_ = UINT64_MAX;
    bool cut_ = false;
    std::string text_;
    std::uint64_t length_ = 0;
    std::string_view end_;
    std::uint64_t number_ = 0;
};

// The longest line of a pack that is read: far above any playable record (the shift itself is
// only safe up to 999 characters), so that nothing a player can play is refused, while a damaged
// file with one enormous line costs no more memory than this.
inline constexpr std::size_t kMaxPackLine = 64 * 1024;
// The most of a pack that is ever read: the header and 999 records of the longest line read,
// each with its line end. What lies beyond could never be played.
inline constexpr std::uint64_t kMaxPackBytes = 1000 * static_cast<std::uint64_t>(kMaxPackLine + 2);

}  // namespace quorix
