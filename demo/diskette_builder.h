#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/ti_disk.h"

namespace sw::demo {

// The data sectors of one TI file and the descriptor fields that describe them.
struct TFileContents {
    std::vector<SectorBytes> Sectors;
    int StatusFlag = 0;
    int RecordLength = 0;
    int RecordsPerSector = 0;
    int EofOffset = 0;
    int RecordCount = 0;
};

// A program image: the bytes cut into sectors; the end-of-file offset is where they stop.
TFileContents ProgramImage(const std::vector<std::uint8_t>& bytes, bool isProtected = false);

// Variable-length records: a length byte before each, 0xFF after the last of each sector.
TFileContents VariableRecords(const std::vector<std::string>& records, int recordLength,
                              bool internal);

// Fixed-length records, padded with blanks, as many whole records per sector as fit.
TFileContents FixedRecords(const std::vector<std::string>& records, int recordLength, bool internal,
                           bool isProtected = false);

// A tokenised TI BASIC program image: line number table in descending order, then the
// line texts (length byte, tokens, 0), with the check word in front.
struct TBasicLine {
    int Number = 0;
    std::vector<std::uint8_t> Tokens;
};
std::vector<std::uint8_t> BasicProgramImage(const std::vector<TBasicLine>& lines);

// An internal-format field: a length byte and the bytes.
std::string InternalField(const std::string& value);

// Writes a diskette image: volume information, file index, one descriptor record per file
// (from sector 2) and the data from sector 34 on. A diskette over 1600 sectors gets a bitmap
// of allocation units and runs that start on a unit. A file may be split into several runs with
// a free sector between them, to make a fragmented chain.
class DisketteBuilder {
public:
    explicit DisketteBuilder(std::string name, int sectorCount = 360, int sectorsPerTrack = 9,
                             int tracksPerSide = 40, int sides = 1, int density = 1);

    DisketteBuilder& protect();
    // Counts `bitmapUnit` sectors a bitmap bit and `clusterUnit` sectors a cluster number,
    // as some PC tools write diskettes over 1600 sectors; by default both are the diskette's
    // allocation unit.
    DisketteBuilder& allocation(int bitmapUnit, int clusterUnit);
    // `runLengths` splits the data into runs of those lengths; empty means one run.
    DisketteBuilder& addFile(const std::string& name, const TFileContents& contents,
                             const std::vector<int>& runLengths = {});
    std::vector<std::uint8_t> image() const;

private:
    struct TPlacedFile {
        std::string Name;
        TFileContents Contents;
        std::vector<int> RunLengths;
    };

    std::string m_name;
    int m_sectorCount;
    int m_sectorsPerTrack;
    int m_tracksPerSide;
    int m_sides;
    int m_density;
    bool m_protected = false;
    int m_bitmapUnit = 0;  // 0: the allocation unit
    int m_clusterUnit = 0;
    std::vector<TPlacedFile> m_files;
};

// The three chain bytes of a run starting at `start` and ending at file sector `endOffset`.
std::vector<std::uint8_t> EncodeCluster(int start, int endOffset);

}  // namespace sw::demo
