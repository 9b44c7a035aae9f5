#include "files/tifiles_reader.h"

#include "files/file_gathering.h"
#include "model/io_error.h"
#include "model/pc_file.h"

namespace sw {

namespace {

// A failing sector read is skipped: the sector keeps what it holds and the next one is
// read from its own place in the file.
void readDataSectors(PcFileReader& pcFile, TTIFile& file, const Tellem& tellem) {
    bool repositionNext = false;
    for (std::size_t n = 1; n <= file.SectorList.size(); ++n) {
        tell(tellem, "Reading TI Sector #..." + std::to_string(n));
        TTISector& sector = file.SectorList[n - 1];
        try {
            if (repositionNext) {
                pcFile.seek(tifiles::kHeaderSize + (n - 1) * kSectorSize);
                repositionNext = false;
            }
            sector.EndOffset = static_cast<int>(pcFile.read(sector.Contents));
        } catch (const TIoError&) {
            repositionNext = true;
        }
    }
}

}  // namespace

bool ReadTIFilesData(TTIFile& file, const Tellem& tellem) {
    PcFileReader pcFile(file.PCName);
    if (!file.Header.hasMark()) {
        tell(tellem, "Not a TI Header");
        return false;
    }
    TExportHeader header{};
    if (pcFile.read(header) < header.size()) {
        tell(tellem, "Error Reading TI Header");
        return false;
    }
    readDataSectors(pcFile, file, tellem);
    pcFile.close();
    RunContentTests(file);
    return true;
}

bool ReadTIFilesSectors(TTIFile& file, TSectorViewState& view, const Tellem& tellem) {
    if (!ReadTIFilesData(file, tellem)) {
        return false;
    }
    CompleteFileRead(file, file.Header.Sectors, view, tellem);
    return true;
}

void PrepareTIFilesFile(const std::string& path, TTIFile& file) {
    file.SectorList.assign(static_cast<std::size_t>(file.Header.Sectors), TTISector{});
    file.SectorsRead = false;
    file.PCName = path;
}

bool OpenTIFilesFile(const std::string& path, TTIFile& file, TSectorViewState& view,
                     const Tellem& tellem) {
    tell(tellem, "");
    ClearCurrentFile(file, view);
    ReadTIFilesHeader(path, file.Header, view);
    PrepareTIFilesFile(path, file);
    tell(tellem, path);
    if (!file.Header.hasMark()) {
        tell(tellem, "  Not a TI File?");
        return false;
    }
    if (ReadTIFilesSectors(file, view, tellem) && file.SectorsRead) {
        tell(tellem, "TIFILES PC File in memory");
        file.StandAlone = true;
    }
    return file.StandAlone;
}

}  // namespace sw
