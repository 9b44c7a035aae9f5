// Writes the demo diskette image to the path given as the only argument.
#include <cstdio>
#include <exception>

#include "demo/demo_diskette.h"
#include "files/safe_file_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s IMAGE\n", argv[0]);
        return 2;
    }
    try {
        sw::WriteFileReplacing(argv[1], sw::demo::DemoDisketteImage());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
