#include "files/tifiles_reader.h"

#include <algorithm>

#include "files/content_rules.h"
#include "files/file_gathering.h"
#include "model/io_error.h"
#include "model/pc_file.h"
#include "model/stages.h"

namespace sw {

namespace {

// The data sectors are read straight into their places in as few system calls as the list's
// storage allows; each sector's text comes before its read. After the end of the file the
// sectors stay zero. A read that fails ends the reading: the sectors not read stay zero.
void readDataSectors(PcFileReader& pcFile, TTIFile& file, const Tellem& tellem) {
    TCountingText progress("Reading TI Sector #...");
    const std::size_t count = file.SectorList.size();
    if (tellem) {
        for (std::size_t n = 1; n <= count; ++n) {
            tellem(progress.textFor(static_cast<long long>(n)));
        }
    }
    std::size_t filled = 0;
    try {
        filled =
            pcFile.readScattered(tifiles::kHeaderSize, file.SectorList.runsForFilling(0, count));
    } catch (const TIoError&) {
        filled = 0;
    }
    file.SectorList.finishFilling(0, count, filled);
    file.SectorsHeld = static_cast<int>(filled / kSectorSize);
}

// Sizes the sector list to the decoded header's Sectors and names the PC file; not yet read.
void prepareTIFilesFile(const std::string& path, TTIFile& file) {
    file.SectorList.assignZeroed(static_cast<std::size_t>(file.Header.Sectors));
    file.SectorsRead = false;
    file.PCName = path;
}

}  // namespace

bool ReadTIFilesSectors(TTIFile& file, TSectorViewState& view, const Tellem& tellem,
                        const TFileStages& stages) {
    PcFileReader pcFile(file.PCName);
    if (!file.Header.isTIFile()) {
        tell(tellem, "Not a TI Header");
        return false;
    }
    TExportHeader header{};
    if (pcFile.readAt(0, header) < header.size()) {
        tell(tellem, "Error Reading TI Header");
        return false;
    }
    // A header may claim up to 65,535 sectors: the list keeps those the file has (the last
    // perhaps cut short); the rest are missing, as SectorsHeld says.
    const std::uint64_t dataBytes =
        std::max<std::uint64_t>(pcFile.size(), tifiles::kHeaderSize) - tifiles::kHeaderSize;
    const std::uint64_t sectorsInFile = (dataBytes + kSectorSize - 1) / kSectorSize;
    if (sectorsInFile < file.SectorList.size()) {
        file.SectorList.assignZeroed(static_cast<std::size_t>(sectorsInFile));
    }
    readDataSectors(pcFile, file, tellem);
    pcFile.close();
    RunContentTests(file);
    Report(stages.ContentTested);
    CompleteFileRead(file, file.Header.Sectors, view, tellem);
    Report(stages.SectorsRead);
    return true;
}

bool ReadTIFileBytes(std::span<const std::uint8_t> bytes, const std::string& name, TTIFile& file) {
    file = TTIFile();
    if (!DecodeTIFilesHeader(bytes.first(std::min(bytes.size(), tifiles::kHeaderSize)),
                             file.Header) &&
        !DecodeV9t9Header(bytes, bytes.size(), file.Header)) {
        file = TTIFile();
        return false;
    }
    if (bytes.size() < tifiles::kHeaderSize) {
        file = TTIFile();
        return false;
    }
    const std::span<const std::uint8_t> data = bytes.subspan(tifiles::kHeaderSize);
    constexpr auto kSector = static_cast<std::size_t>(kSectorSize);
    const std::size_t inBytes = (data.size() + kSector - 1) / kSector;
    const std::size_t kept =
        std::min(inBytes, static_cast<std::size_t>(std::max(file.Header.Sectors, 0)));
    file.SectorList.assignZeroed(kept);
    for (std::size_t n = 0; n < kept; ++n) {
        const std::size_t count = std::min(kSector, data.size() - n * kSector);
        std::copy_n(data.data() + n * kSector, count, file.SectorList[n].Contents.begin());
    }
    file.SectorsHeld = static_cast<int>(std::min(data.size() / kSector, kept));
    file.PCName = name;
    file.SectorsRead = true;
    file.StandAlone = true;
    RunContentTests(file);
    return true;
}

bool OpenTIFileBytes(std::span<const std::uint8_t> bytes, const std::string& name, TTIDisk& disk,
                     TTIFile& file, TSectorViewState& view, const Tellem& tellem,
                     const TFileStages& stages) {
    tell(tellem, "");
    ClearCurrentFile(file, view);
    ClearCurrentDiskette(disk, view);
    Report(stages.Cleared);
    if (!ReadTIFileBytes(bytes, name, file)) {
        tell(tellem, kNotATIFile);
        view.CurrentSector = 0;
        view.LastSector = -1;
        return false;
    }
    view.FileSectorsShown = true;
    view.LastSector = file.Header.Sectors - 1;
    const std::span<const std::uint8_t> probe =
        file.Header.hasMark() ? bytes.first(tifiles::kProbeSize) : std::span<const std::uint8_t>();
    // The stages come in the order opening a PC file reports them: the header shown before
    // the content tests.
    file.SectorsRead = false;
    Report(stages.HeaderDecoded, probe);
    tell(tellem, name);
    RunContentTests(file);
    Report(stages.ContentTested);
    CompleteFileRead(file, file.Header.Sectors, view, tellem);
    Report(stages.SectorsRead);
    tell(tellem, file.Header.V9t9 ? "v9t9 PC File in memory" : "TIFILES PC File in memory");
    return true;
}

bool OpenTIFilesFile(const std::string& path, TTIDisk& disk, TTIFile& file, TSectorViewState& view,
                     const Tellem& tellem, const TFileStages& stages) {
    tell(tellem, "");
    ClearCurrentFile(file, view);
    ClearCurrentDiskette(disk, view);
    Report(stages.Cleared);
    THeaderProbe probe{};
    const bool hasMark = ReadTIFilesHeader(path, file.Header, &probe);
    if (hasMark) {
        view.FileSectorsShown = true;
        view.LastSector = file.Header.Sectors - 1;
    }
    prepareTIFilesFile(path, file);
    Report(stages.HeaderDecoded,
           hasMark ? std::span<const std::uint8_t>(probe) : std::span<const std::uint8_t>());
    tell(tellem, path);
    if (!hasMark) {
        tell(tellem, kNotATIFile);
        // Nothing is left to page through: the file and diskette shown before are gone.
        view.CurrentSector = 0;
        view.LastSector = -1;
        return false;
    }
    if (ReadTIFilesSectors(file, view, tellem, stages) && file.SectorsRead) {
        tell(tellem, file.Header.V9t9 ? "v9t9 PC File in memory" : "TIFILES PC File in memory");
        file.StandAlone = true;
    }
    return file.StandAlone;
}

}  // namespace sw
