#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

RegularFile ReadRegularFile(const std::string& path, std::size_t limit) {
    RegularFile file;
    // O_NOFOLLOW: a link planted at the name would show, and then copy out, a file that is not
    // ours; O_NONBLOCK: a pipe at the name would wait for a writer for ever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOTDIR: a folder on the way is a file, so there is no such file either
        file.status = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unusable;
        return file;
    }
    file.status = FileRead::Unusable;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return file;
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) return file;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);  // one more: a file that grew is seen
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return file;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    if (have > limit) return file;
    bytes.resize(have);
    file.bytes = std::move(bytes);
    file.mode = info.st_mode & 07777;
    file.status = FileRead::Read;
    return file;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

LineReader::LineReader(std::istream& in, std::size_t limit, Ends ends)
    : in_(in.rdbuf()), limit_(limit), ends_(ends), buffer_(kChunk) {}

bool LineReader::Fill() {
    if (in_ == nullptr) return false;
    at_ = 0;
    filled_ = static_cast<std::size_t>(std::max<std::streamsize>(in_->sgetn(buffer_.data(), kChunk), 0));
    return filled_ > 0;
}

void LineReader::Keep(const char* from, std::size_t count) {
    if (text_.size() < limit_) text_.append(from, std::min(count, limit_ - text_.size()));
    length_ += count;
}

bool LineReader::Next() {
    text_.clear();
    length_ = 0;
    end_ = {};
    if (at_ == filled_ && !Fill()) return false;
    ++number_;
    char last = 0;  // the line's last byte so far
    for (;;) {
        if (at_ == filled_ && !Fill()) break;
        const char* from = buffer_.data() + at_;
        const std::size_t count = filled_ - at_;
        const void* lineFeed = std::memchr(from, '\n', count);
        const void* stop = lineFeed;
        if (ends_ == Ends::AnyLineEnd) {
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
            if (at_ == filled_) Fill();
            const bool pair = at_ < filled_ && buffer_[at_] == '\n';
            if (pair) ++at_;
            end_ = pair ? "\r\n" : "\r";
            return true;
        }
        end_ = "\n";
        break;
    }
    // Under LineFeed a CR just before the LF, or at the very end of the file, closes the line with it.
    if (ends_ == Ends::LineFeed && length_ > 0 && last == '\r') {
        if (text_.size() == length_) text_.pop_back();
        --length_;
        end_ = end_.empty() ? "\r" : "\r\n";
    }
    return true;
}

}  // namespace quorix
