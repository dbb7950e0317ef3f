#include "FileAccess.h"

#include <cerrno>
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
        file.status = errno == ENOENT ? FileRead::Missing : FileRead::Unusable;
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

LineReader::LineReader(std::istream& in, std::size_t limit, Ends ends) : in_(in.rdbuf()), limit_(limit), ends_(ends) {}

bool LineReader::Next() {
    using Traits = std::char_traits<char>;
    text_.clear();
    length_ = 0;
    end_ = {};
    if (in_ == nullptr || Traits::eq_int_type(in_->sgetc(), Traits::eof())) return false;
    ++number_;
    // Under LineFeed a CR is held back until the next byte shows whether it closes the line.
    bool heldCr = false;
    auto keep = [this](char c) {
        if (text_.size() < limit_) text_.push_back(c);
        ++length_;
    };
    for (;;) {
        const auto next = in_->sbumpc();
        if (Traits::eq_int_type(next, Traits::eof())) {
            if (heldCr) end_ = "\r";  // a CR at the very end is a line end cut short, as before
            return true;
        }
        const char c = Traits::to_char_type(next);
        if (c == '\n') {
            end_ = heldCr ? "\r\n" : "\n";
            return true;
        }
        if (c == '\r') {
            if (ends_ == Ends::AnyLineEnd) {
                if (Traits::eq_int_type(in_->sgetc(), Traits::to_int_type('\n'))) {
                    in_->sbumpc();
                    end_ = "\r\n";
                } else {
                    end_ = "\r";
                }
                return true;
            }
            if (heldCr) keep('\r');
            heldCr = true;
            continue;
        }
        if (heldCr) {
            keep('\r');
            heldCr = false;
        }
        keep(c);
    }
}

}  // namespace quorix
