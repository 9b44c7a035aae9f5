/*
 * Runs the tool's entry point inside the calling process and returns its status together with
 * everything it wrote to the two streams.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace sw::test {

struct CliResult {
    int Status = 0;
    std::string Out;
    std::string Err;
};

// Runs the command line tool in-process with these arguments.
inline CliResult RunCliWith(const std::vector<std::string>& arguments) {
    // Element 0 takes the program name's place; the other pointers borrow from `arguments`, which
    // outlives the call.
    std::vector<const char*> argv = {"sectorwise-cli"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    CliResult result;
    result.Status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

}  // namespace sw::test
