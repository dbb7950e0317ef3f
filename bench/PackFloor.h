#pragma once
// The floor of quorix-pack decode and encode: a plain C loop that reads a line with getline,
// shifts its bytes and writes it with stdio, and checks nothing.

#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

#include "PackFile.h"

// Shifts every line of `in` to `out`, LF after each decoded line and CR LF after each encoded one.
inline void ShiftLinesFloor(FILE* in, FILE* out, bool encode) {
    char* line = nullptr;
    std::size_t room = 0;
    ssize_t length;
    while ((length = ::getline(&line, &room, in)) > 0) {
        if (line[length - 1] == '\n') --length;
        if (length > 0 && line[length - 1] == '\r') --length;
        for (ssize_t i = 1; i <= length; ++i) {
            const int step = static_cast<int>(i) / quorix::kShiftPeriod;
            line[i - 1] = static_cast<char>(static_cast<unsigned char>(line[i - 1]) +
                                            (encode ? step - quorix::kShiftBase : quorix::kShiftBase - step));
        }
        std::fwrite(line, 1, static_cast<std::size_t>(length), out);
        std::fputs(encode ? "\r\n" : "\n", out);
    }
    std::free(line);
}
