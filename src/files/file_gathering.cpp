#include "files/file_gathering.h"

#include <string>

#include "model/byte_reader.h"

namespace sw {

int GatherFileSectors(const TTIDisk& disk, const TTIFileDescriptorRecord& record, TTIFile& file,
                      const Tellem& tellem) {
    const int fileSectors = static_cast<int>(file.SectorList.size());
    const int diskSectors = static_cast<int>(disk.SectorList.size());
    int i = 0;
    for (const TTISegmentGroup& run : record.SegmentList) {
        if (run.StartSeg == 0 || run.EndOffset < i) {
            break;
        }
        for (int j = run.StartSeg; i <= run.EndOffset; ++i, ++j) {
            if (i >= fileSectors || j >= diskSectors) {
                return i;
            }
            tell(tellem,
                 "Reading Sector " + std::to_string(j) + " into File Sector " + std::to_string(i));
            file.SectorList[i].Contents = disk.SectorList[j].Contents;
        }
    }
    return i;
}

namespace {

const SectorBytes* firstSector(const TTIFile& file) {
    return file.SectorList.empty() ? nullptr : &file.SectorList.front().Contents;
}

bool typeStartsWith(const TTIFile& file, const char* prefix) {
    return file.Header.FileType.rfind(prefix, 0) == 0;
}

}  // namespace

bool IsBasicFile(const TTIFile& file) {
    const SectorBytes* sector = firstSector(file);
    if (sector == nullptr) {
        return false;
    }
    // A program image starts with a check word: the XOR of the two words after it.
    const ByteReader reader(*sector);
    return reader.wordBE(0) == (reader.wordBE(2) ^ reader.wordBE(4));
}

bool IsCompanionFile(const TTIFile& file) {
    const SectorBytes* sector = firstSector(file);
    return sector != nullptr && (*sector)[0] == (*sector)[1] + 1 && typeStartsWith(file, "IV254");
}

bool IsTIWriterFile(const TTIFile& file) {
    return firstSector(file) != nullptr && typeStartsWith(file, "DV 80");
}

void RunContentTests(TTIFile& file) {
    if (file.Header.ProgType) {
        file.BasicFlag = IsBasicFile(file);
    } else {
        file.CompanionFlag = IsCompanionFile(file);
        file.TIWriterFlag = IsTIWriterFile(file);
    }
}

void PrepareDisketteFile(const TTIDisk& disk, int index, TTIFile& file, TSectorViewState& view) {
    const TTIFileDescriptorRecord& record = disk.Directory.at(static_cast<std::size_t>(index));
    file.Name = record.Filename;
    file.StandAlone = false;
    file.SectorsRead = false;
    MakeTIFilesHeader(record, file, view);
    file.SectorList.assign(static_cast<std::size_t>(file.Header.Sectors), TTISector{});
    file.PCName.clear();
}

void CompleteFileRead(TTIFile& file, int sectorsRead, TSectorViewState& view,
                      const Tellem& tellem) {
    file.SectorsRead = true;
    tell(tellem, "Read " + std::to_string(sectorsRead) + " Sectors");
    view.DiskSectorsShown = false;
    view.FileSectorsShown = true;
    view.CurrentSector = 0;
}

int ExtractDisketteFile(const TTIDisk& disk, int index, TTIFile& file, TSectorViewState& view,
                        const Tellem& tellem) {
    ClearCurrentFile(file, view);
    PrepareDisketteFile(disk, index, file, view);
    const int gathered =
        GatherFileSectors(disk, disk.Directory.at(static_cast<std::size_t>(index)), file, tellem);
    RunContentTests(file);
    CompleteFileRead(file, gathered, view, tellem);
    return gathered;
}

}  // namespace sw
