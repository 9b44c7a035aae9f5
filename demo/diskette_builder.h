#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/file_packing.h"
#include "model/ti_disk.h"

namespace sw::demo {

// A tokenised TI BASIC program image: line number table in descending order, then the
// line texts (length byte, tokens, 0), with the check word in front.
struct TBasicLine {
    int Number = 0;
    std::vector<std::uint8_t> Tokens;
};
std::vector<std::uint8_t> BasicProgramImage(const std::vector<TBasicLine>& lines);

// The same program in the long form, INT/VAR 254, as Extended BASIC saves it: the header
// record (>ABCD, the line number table's first and last addresses, the check word, the
// highest address), then the table and the texts in records of 254 bytes.
TFileToAdd LongFormProgram(const std::vector<TBasicLine>& lines);

// The lines in the merge form, DIS/VAR 163: a record a line in the order given (its number,
// its tokens, 0), then the end record >FFFF unless `endRecord` is false.
TFileToAdd MergeFormProgram(const std::vector<TBasicLine>& lines, bool endRecord = true);

// An internal-format field: a length byte and the bytes.
std::string InternalField(const std::string& value);

// Writes diskette images of the odd layouts tests need, which a controller would not write:
// descriptor records from sector 2 in the order files are added, the index in that order too,
// the data from sector 34 on with a free sector after every run, runs split as asked, and
// bitmap and cluster units that may differ. Records, descriptors and the volume record are
// filled by the same code the writer uses; a diskette as a controller writes it comes from
// TWritableDiskette.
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
    DisketteBuilder& addFile(const std::string& name, const TFileToAdd& contents,
                             const std::vector<int>& runLengths = {});
    std::vector<std::uint8_t> image() const;

private:
    struct TPlacedFile {
        std::string Name;
        TFileToAdd Contents;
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

}  // namespace sw::demo
