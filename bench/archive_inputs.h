#pragma once

#include <string>
#include <utility>
#include <vector>

#include "edit/file_packing.h"

namespace sw::bench {

// A single-sided single-density diskette's worth of files, as owners archive them: texts of
// varied lines, a program image, fixed records.
inline std::vector<std::pair<std::string, TFileToAdd>> ArchiveBenchFiles() {
    std::vector<std::pair<std::string, TFileToAdd>> files;
    for (int f = 0; f < 25; ++f) {
        std::vector<std::string> lines;
        for (int n = 0; n < 70; ++n) {
            lines.push_back(
                "LINE " + std::to_string(n * 37 % 1000) + " OF FILE " + std::to_string(f) +
                std::string(static_cast<std::size_t>(n % 40), static_cast<char>('A' + n % 26)));
        }
        files.emplace_back("TEXT" + std::to_string(f), VariableRecordsFile(lines, 80, false));
    }
    std::vector<std::uint8_t> program(40 * 256);
    for (std::size_t n = 0; n < program.size(); ++n) {
        program[n] = static_cast<std::uint8_t>(n * 13 ^ n >> 5);
    }
    files.emplace_back("PROG", ProgramFile(program));
    files.emplace_back("TABLE", FixedRecordsFile(std::vector<std::string>(60, "RECORD"), 32, true));
    return files;
}

}  // namespace sw::bench
