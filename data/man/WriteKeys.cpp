// Writes the manual page with its KEYS section filled in from the game's table of keys:
//     quorix-manual-keys PAGE.in PAGE
// Everything from the line after ".SH KEYS" up to the next section heading is replaced.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "KeyTable.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quorix-manual-keys PAGE.in PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "quorix-manual-keys: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ostringstream out;
    std::string line;
    bool inKeys = false;
    bool found = false;
    while (std::getline(in, line)) {
        if (inKeys && line.rfind(".SH ", 0) == 0) inKeys = false;
        if (inKeys) continue;
        out << line << '\n';
        if (line == ".SH KEYS") {
            out << quorix::screens::ManualKeys();
            inKeys = found = true;
        }
    }
    if (!found) {
        std::cerr << "quorix-manual-keys: " << argv[1] << " has no .SH KEYS section\n";
        return 1;
    }
    std::ofstream written(argv[2], std::ios::binary | std::ios::trunc);
    written << out.str();
    return written.flush() ? 0 : 1;
}
