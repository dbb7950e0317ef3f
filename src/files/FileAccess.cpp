/*
 * Opens, checks and reads files through POSIX calls, and splits a byte stream into lines of
 * bounded memory. OpenRegular is the one gate to a file's content: ReadRegularFile takes a small
 * file whole through it, while RegularFileStream keeps the descriptor open and serves it through
 * its own stream buffer. LineReader works on a stream's buffer directly, refilling a fixed chunk
 * and carrying a line across refills. Failures travel as std::error_code, holding either errno or
 * a FileError of the game's own category.
 */
#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace quorix {

namespace {

class FileErrorCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "quorix-file"; }
    // The switch has no default, so a compiler can warn of a new FileError left without a text; a
    // value outside the enum falls through to the last return.
    std::string message(int value) const override {
        switch (static_cast<FileError>(value)) {
            case FileError::NotRegularFile: return "Not a regular file";
            case FileError::LinkAtName: return "A link stands at its name";
            case FileError::WriteProtected: return "The file is write-protected";
            case FileError::LockTimedOut: return "Another game kept the file locked";
            case FileError::AnotherUsersPlace:
                return "It belongs to another user, and a game run as root writes nothing there";
            case FileError::NoHomeFolder: return "There is no home folder";
            case FileError::WaitEnded: return "The game was ended while it waited for the file";
        }
        return "Unknown error";
    }
};

// Sole owner of one descriptor, closed on every return path. A negative value means nothing is
// held.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it; the -1 left behind keeps the
    // destructor from closing it too.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Opens `path` for reading as a regular file, never blocking: a pipe at the name would wait for
// a writer for ever, and a device or folder is no file of ours. -1 with `status` and `error`
// set when it cannot be used.
int OpenRegular(const std::string& path, Links links, FileRead& status, std::error_code& error, struct stat& info) {
    // O_NOFOLLOW concerns only the last part of the path; links among the folders before it are
    // still followed.
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    Descriptor fd(::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // Copied at once, because later calls may overwrite errno.
        const int code = errno;
        // ENOTDIR: a folder on the way is a file, so there is no such file either
        status = code == ENOENT || code == ENOTDIR ? FileRead::Missing : FileRead::Unusable;
        // With O_NOFOLLOW, ELOOP tells of a link at the name; when links are followed it means a
        // real loop of links and stays a system error.
        error = code == ELOOP && links == Links::Refuse ? MakeError(FileError::LinkAtName)
                                                        : std::error_code(code, std::generic_category());
        return -1;
    }
    status = FileRead::Unusable;
    if (::fstat(fd.get(), &info) != 0) {
        error = LastSystemError();
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                      : MakeError(FileError::NotRegularFile);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag only mattered for the open.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    status = FileRead::Read;
    error.clear();
    return fd.release();
}

}  // namespace

const std::error_category& FileErrorCategory() {
    // One instance for the whole process: error categories compare by address, so a second one
    // would make equal errors differ.
    static const FileErrorCategoryImpl category;
    return category;
}

std::error_code MakeError(FileError error) { return {static_cast<int>(error), FileErrorCategory()}; }

// Call it directly after the failed call, before anything else can change errno.
std::error_code LastSystemError() { return {errno, std::generic_category()}; }

RegularFile ReadRegularFile(const std::string& path, std::size_t limit, Links links) {
    RegularFile file;
    Descriptor fd(OpenRegular(path, links, file.status, file.error, file.info));
    if (fd.get() < 0) return file;
    // OpenRegular has set Read, which so far only means opened; it is set again once every byte is
    // in.
    file.status = FileRead::Unusable;
    const auto tooLarge = std::make_error_code(std::errc::file_too_large);
    if (file.info.st_size < 0 || static_cast<std::uint64_t>(file.info.st_size) > limit) {
        file.error = tooLarge;
        return file;
    }
    std::string bytes;
    // With a size of 100, 101 bytes are asked for; the loop ends at end of file or when all 101
    // have come.
    bytes.resize(static_cast<std::size_t>(file.info.st_size) + 1);  // one more: a file that grew is seen
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file.error = LastSystemError();
            return file;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    // The size check above saw the file as it was at opening; growth since then can still pass the
    // limit by one byte.
    if (have > limit) {
        file.error = tooLarge;
        return file;
    }
    bytes.resize(have);
    file.bytes = std::move(bytes);
    file.status = FileRead::Read;
    return file;
}

bool RegularFileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first class that matches decides alone, as in the system's own check: the owner of a file
// with mode 0464 may not write it, even as a member of its group.
bool WritableByMe(const struct stat& info) {
    const uid_t me = ::geteuid();
    if (me == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid == me) return (info.st_mode & S_IWUSR) != 0;
    bool inGroup = info.st_gid == ::getegid();
    if (!inGroup) {
        // The first getgroups call only asks for the number of groups, the second fills the list.
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
        inGroup = count > 0 && std::find(groups.begin(), groups.begin() + count, info.st_gid) != groups.begin() + count;
    }
    return (info.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

RegularFileStream::RegularFileStream(const std::string& path) : stream_(&buffer_) {
    struct stat info {};
    buffer_.fd = OpenRegular(path, Links::Follow, status_, error_, info);
    // With no file behind it the stream starts out failed, so formatted reads stop at once.
    if (buffer_.fd < 0) stream_.setstate(std::ios::failbit);
}

RegularFileStream::~RegularFileStream() {
    if (buffer_.fd >= 0) ::close(buffer_.fd);
}

bool RegularFileStream::Seek(std::uint64_t offset) {
    if (buffer_.fd < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    if (::lseek(buffer_.fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = LastSystemError();
        return false;
    }
    // Dropped only after lseek succeeded, so a failed seek leaves the read-ahead bytes matching
    // the file position.
    buffer_.Drop();
    return true;
}

// Runs when one_ is used up, so xsgetn finds nothing held there and reads from the descriptor
// straight into one_.
RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::streamsize got = xsgetn(one_, sizeof one_);
    if (got <= 0) return traits_type::eof();
    setg(one_, one_, one_ + got);
    return traits_type::to_int_type(*gptr());
}

// Loops over short reads until count bytes, end of file or an error; a smaller result therefore
// means one of the last two.
std::streamsize RegularFileStream::Buffer::xsgetn(char* to, std::streamsize count) {
    std::streamsize have = 0;
    // what underflow already holds goes first
    if (gptr() < egptr()) {
        have = std::min<std::streamsize>(count, egptr() - gptr());
        std::memcpy(to, gptr(), static_cast<std::size_t>(have));
        gbump(static_cast<int>(have));
    }
    while (have < count && fd >= 0) {
        const ssize_t got = ::read(fd, to + have, static_cast<std::size_t>(count - have));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = LastSystemError();
        if (got <= 0) break;
        have += got;
    }
    return have;
}

// "a.dat" gives ".", "/a.dat" gives "/", and "/x/a.dat" gives "/x".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// Signal dispositions belong to the whole process, so one call covers every later write.
void IgnoreWriteSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

std::error_code AnotherUsersPlace(const std::string& path) {
    if (::geteuid() != 0 || path.empty() || path.front() != '/') return {};
    // Walked without following links: each part is judged as it stands at its name.
    std::string part;
    // For "/home/ann/x" the parts are "/home", "/home/ann" and the whole path; min turns a find
    // without result into the path's end.
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t next = std::min(path.find('/', at + 1), path.size());
        part = path.substr(0, next);
        at = next;
        // A doubled slash yields a part ending in one, such as "/a/" from "/a//b". lstat would
        // follow a link there, so it is skipped; "/a" was judged already.
        if (part.size() > 1 && part.back() == '/') continue;
        struct stat info {};
        if (::lstat(part.c_str(), &info) != 0) return {};  // nothing further exists to be led through
        if (info.st_uid != 0) return MakeError(FileError::AnotherUsersPlace);
    }
    return {};
}

LineReader::LineReader(std::istream& in, std::size_t limit, Ends ends)
    : in_(in.rdbuf()), limit_(limit), ends_(ends), buffer_(kChunk) {}

// Overwrites the buffer, so call it only when at_ equals filled_. With stopAt_ at 10000 it asks
// for 8192 bytes, then 1808, then nothing.
bool LineReader::Fill() {
    if (in_ == nullptr) return false;
    at_ = 0;
    filled_ = 0;
    const std::uint64_t room = stopAt_ > consumed_ ? stopAt_ - consumed_ : 0;
    const auto wanted = static_cast<std::streamsize>(std::min<std::uint64_t>(kChunk, room));
    if (wanted == 0) return false;
    filled_ = static_cast<std::size_t>(std::max<std::streamsize>(in_->sgetn(buffer_.data(), wanted), 0));
    consumed_ += filled_;
    return filled_ > 0;
}

// length_ counts every byte even when text_ is full; tooLong() rests on that difference.
void LineReader::Keep(const char* from, std::size_t count) {
    if (text_.size() < limit_) text_.append(from, std::min(count, limit_ - text_.size()));
    length_ += count;
}

bool LineReader::Next() {
    text_.clear();
    length_ = 0;
    end_ = {};
    cut_ = false;
    // A line exists only if a byte is left, which is why a final line end adds none.
    if (at_ == filled_ && !Fill()) return false;
    ++number_;
    char last = 0;  // the line's last byte so far
    for (;;) {
        if (at_ == filled_ && !Fill()) {
            cut_ = consumed_ >= stopAt_;
            break;
        }
        const char* from = buffer_.data() + at_;
        const std::size_t count = filled_ - at_;
        const void* lineFeed = std::memchr(from, '\n', count);
        const void* stop = lineFeed;
        if (ends_ == Ends::AnyLineEnd) {
            // Searched only up to the line feed, so whichever end comes first closes the line.
            const void* cr = std::memchr(from, '\r', lineFeed ? static_cast<const char*>(lineFeed) - from : count);
            if (cr) stop = cr;
        }
        const std::size_t taken = stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - from) : count;
        Keep(from, taken);
        if (taken > 0) last = from[taken - 1];
        at_ += taken;
        if (!stop) continue;
        const char closing = buffer_[at_++];
        if (closing == '\r') {  // AnyLineEnd only: a CR LF or a lone CR
            // The CR may be the chunk's last byte. Without this refill, the LF of a split pair
            // would count as an empty line of its own.
            if (at_ == filled_) Fill();
            const bool pair = at_ < filled_ && buffer_[at_] == '\n';
            if (pair) ++at_;
            end_ = pair ? "\r\n" : "\r";
            return true;
        }
        end_ = "\n";
        break;
    }
    // The last byte before a cut may be a CR in mid-line, so it is not taken for a line end.
    if (cut_) return true;
    // Under LineFeed a CR just before the LF, or at the very end of the file, closes the line with it.
    if (ends_ == Ends::LineFeed && length_ > 0 && last == '\r') {
        // text_ holds the CR only if nothing was left off. With a limit of 4, "abcd" and CR LF
        // keep "abcd", and length_ drops from 5 to 4, so the line is not too long.
        if (text_.size() == length_) text_.pop_back();
        --length_;
        end_ = end_.empty() ? "\r" : "\r\n";
    }
    return true;
}

}  // namespace quorix
