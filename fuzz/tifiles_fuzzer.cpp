// Feeds arbitrary bytes to the TIFILES reader as a PC file: header test, sectors, content tests.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "files/tifiles_reader.h"

namespace {

const std::string& scratchFile() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("sectorwise-fuzz-" + std::to_string(getpid())))
            .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sw::TTIFilesHeader probeOnly;
    sw::TSectorViewState view;
    sw::DecodeTIFilesHeader({data, size}, probeOnly, view);

    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    sw::TTIFile file;
    sw::OpenTIFilesFile(scratchFile(), file, view, [](const std::string&) {});
    return 0;
}
