// The floor of quorix-pack decode and encode as a program: bench/pack-speed.sh times the tool
// against it (and check against wc -l).
//   pack_floor decode PACK.dat          the decoded lines to standard output
//   pack_floor encode PLAIN OUT.dat     the encoded lines to OUT.dat

#include <cstring>

#include "PackFloor.h"

int main(int argc, char** argv) {
    const bool encode = argc == 4 && std::strcmp(argv[1], "encode") == 0;
    if (!encode && !(argc == 3 && std::strcmp(argv[1], "decode") == 0)) {
        std::fprintf(stderr, "usage: %s decode PACK.dat | encode PLAIN OUT.dat\n", argv[0]);
        return 2;
    }
    FILE* in = std::fopen(argv[2], "rb");
    FILE* out = encode ? std::fopen(argv[3], "wb") : stdout;
    if (in == nullptr || out == nullptr) {
        std::perror(argv[0]);
        return 1;
    }
    ShiftLinesFloor(in, out, encode);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
}
