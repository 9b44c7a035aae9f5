// Feeds arbitrary bytes to the TIFILES reader as a PC file: what a file given to the window
// is opened as, the header test, the sectors and the content tests.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/pc_file_kind.h"
#include "files/tifiles_reader.h"

namespace {

// One file in memory for the whole run, rewritten for each input and opened by its path as
// a PC file: the reader runs as it does on a disk file, without the cost of a disk file.
class TScratchFile {
public:
    TScratchFile() : m_fd(memfd_create("sectorwise-fuzz", 0)) {
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }

    const std::string& write(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size)) {
            __builtin_trap();
        }
        return m_path;
    }

private:
    int m_fd;
    std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TScratchFile scratch;
    const std::string& path = scratch.write(data, size);
    sw::ClassifyPCFile(path);
    sw::TTIDisk disk;
    sw::TTIFile file;
    sw::TSectorViewState view;
    // No progress sink: the texts carry sector numbers, never the input's bytes, and building
    // one per announced sector took most of each run; the unit tests check them.
    sw::OpenTIFilesFile(path, disk, file, view, sw::Tellem());
    return 0;
}
