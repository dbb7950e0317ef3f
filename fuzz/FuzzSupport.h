#pragma once
// What the file fuzz targets share: a failed check aborts with its reason, a scratch folder of
// the fuzzing process (in memory when the machine has /dev/shm), and a small model of the pack
// line shift written apart from the game's, so that each target checks the code against
// something other than itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quorix::fuzz {

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

// One folder for the whole run, emptied by the caller as it needs and removed at the end.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::error_code error;
        const char* base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/quorix-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern + "/";
    }();
    return folder;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out.flush()), "scratch file written");
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shift: decoding adds 16 - i/64 at 1-based position i, encoding takes it away again.
inline std::optional<std::string> ModelShift(std::string_view line, bool encode) {
    std::string out(line);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int step = 16 - static_cast<int>((i + 1) / 64);
        const int code = static_cast<unsigned char>(out[i]) + (encode ? -step : step);
        if (code < 0 || code > 255) return std::nullopt;
        out[i] = static_cast<char>(code);
    }
    return out;
}

// Reads the fuzzer's bytes front to back; past the end every read is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Take(std::size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::string text(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return text;
    }
    std::string Rest() { return Take(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace quorix::fuzz
