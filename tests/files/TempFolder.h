/*
 * Gives a test a uniquely named folder under the system's temporary directory, tied to the life of
 * one object, with helpers that write and read its files byte for byte.
 */
#pragma once
// A program folder of its own for each test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PackFile.h"
#include "Text.h"

namespace quorix::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-test-XXXXXX").string();
        // mkdtemp replaces the six X in the pattern's own buffer and returns a pointer into it, so
        // the name is copied to path_ before the pattern goes.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return WithTrailingSeparator(path_) + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, closed at the end of this statement, so the bytes can be read
        // back as soon as Write returns.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A pack as the game reads it: every line encoded, CR LF after each.
    void WritePack(const std::string& name, const std::vector<std::string>& decodedLines) const {
        std::string bytes;
        for (const auto& line : decodedLines) bytes += *ShiftLine(line, true) + "\r\n";
        Write(name, bytes);
    }

private:
    std::string path_;
};

}  // namespace quorix::testing
