/*
 * Hands the process's arguments and standard streams to RunCli and exits with its status.
 */
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    return sw::cli::RunCli(argc, argv, std::cout, std::cerr);
}
