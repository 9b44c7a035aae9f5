// Writes the demo diskette image to the path given first, the FORTH demo diskette to the path
// given second and the demo card image to the third.
#include <cstdio>
#include <exception>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "files/safe_file_writer.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IMAGE FORTH-IMAGE CARD-IMAGE\n", argv[0]);
        return 2;
    }
    try {
        sw::WriteFileReplacing(argv[1], sw::demo::DemoDisketteImage());
        sw::WriteFileReplacing(argv[2], sw::demo::DemoForthDisketteImage());
        sw::WriteFileReplacing(argv[3], sw::demo::DemoCardImage());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
