// Writes the demo diskette image to the path given first, and the FORTH demo diskette to the
// path given second.
#include <cstdio>
#include <exception>

#include "demo/demo_diskette.h"
#include "files/safe_file_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IMAGE FORTH-IMAGE\n", argv[0]);
        return 2;
    }
    try {
        sw::WriteFileReplacing(argv[1], sw::demo::DemoDisketteImage());
        sw::WriteFileReplacing(argv[2], sw::demo::DemoForthDisketteImage());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
