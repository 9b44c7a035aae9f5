#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sw::test {

struct ProgramResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs `program` with `arguments`, standard output (unless `stdoutPath` names another file)
// and error into files of `dir`; with `display` false, with no display in its environment.
ProgramResult RunProgram(const TempDir& dir, const std::string& program,
                         const std::vector<std::string>& arguments, bool display = true,
                         const std::string& stdoutPath = {});

// The public TI toolkit beside the fixtures, as a second opinion on what we read and write.
std::filesystem::path Xdt99Dir();
// Runs one of its tools ("xdm99.py") with python3.
ProgramResult RunXdt99(const TempDir& dir, const std::string& tool,
                       const std::vector<std::string>& arguments);

}  // namespace sw::test

// Skips a test when the toolkit is not there.
#define SW_SKIP_WITHOUT_XDT99()                                                \
    do {                                                                       \
        if (!std::filesystem::exists(::sw::test::Xdt99Dir() / "xdm99.py") ||   \
            !std::filesystem::exists("/usr/bin/python3")) {                    \
            GTEST_SKIP() << "no xdt99 at " << ::sw::test::Xdt99Dir().string(); \
        }                                                                      \
    } while (false)
