#pragma once
// Reading the player's files without being turned against the player: only a regular file is
// read, never through a link at its own name and never waiting on a pipe, and never more than a
// bounded amount of it at a time.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace quorix {

enum class FileRead {
    Read,      // a regular file, read whole
    Missing,   // no such file
    Unusable,  // there is something at the name, but not a regular file that could be read whole
};

struct RegularFile {
    FileRead status = FileRead::Missing;
    std::string bytes;
    mode_t mode = 0;  // its permission bits, when read
};

// The whole file at `path` if it is a regular file of at most `limit` bytes. A link at that name
// and anything but a regular file (a folder, a pipe, a device) are Unusable, as is every error
// but "no such file".
RegularFile ReadRegularFile(const std::string& path, std::size_t limit);

// Makes a finished rename in `folder` lasting. Best effort: some file systems cannot sync a folder.
void SyncFolder(const std::string& folder);

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

// A write beyond the file-size limit then fails with an error, which the saves report, instead
// of ending the program.
void IgnoreFileSizeSignal();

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

    const std::string& text() const { return text_; }
    std::uint64_t length() const { return length_; }  // without its line end
    bool tooLong() const { return length_ > limit_; }
    // What closed the line: "\r\n", "\n", "\r" (under LineFeed only at the very end), or "" for a
    // last line without a line end.
    std::string_view end() const { return end_; }
    std::uint64_t number() const { return number_; }  // 1-based

private:
    static constexpr std::size_t kChunk = 8 * 1024;
    bool Fill();
    void Keep(const char* from, std::size_t count);

    std::streambuf* in_;
    std::size_t limit_;
    Ends ends_;
    std::vector<char> buffer_;  // read ahead of the line: the reader owns the stream from here on
    std::size_t at_ = 0, filled_ = 0;
    std::string text_;
    std::uint64_t length_ = 0;
    std::string_view end_;
    std::uint64_t number_ = 0;
};

// The longest line of a pack that is read: far above any playable record (the shift itself is
// only safe up to 999 characters), so that nothing a player can play is refused, while a damaged
// file with one enormous line costs no more memory than this.
inline constexpr std::size_t kMaxPackLine = 64 * 1024;

}  // namespace quorix
