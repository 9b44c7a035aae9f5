// Writing diskettes as a TI disk controller does: every operation on every geometry, read back
// by the project's own loader and checked against the controller's layout rules.
#include "edit/writable_diskette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>

#include "check/diskette_check.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "edit/file_packing.h"
#include "files/file_gathering.h"
#include "files/tifiles_export.h"
#include "format/dv80_formatter.h"
#include "model/allocation.h"
#include "model/disk_loader.h"
#include "support/test_support.h"

namespace sw {
namespace {

struct Geometry {
    const char* Name;
    int Sides;
    int Tracks;
    int Density;
    int Sectors;
};

const Geometry kGeometries[] = {
    {"SSSD", 1, 40, 1, 360},
    {"DSDD", 2, 40, 2, 1440},
    {"DSDD80", 2, 80, 2, 2880},
    {"DSHD80", 2, 80, 3, 5760},
};

TTIDisk load(const std::vector<std::uint8_t>& image) {
    TMemoryImageSource source(image);
    TTIDisk disk;
    EXPECT_TRUE(LoadDiskette(source, disk, {}));
    return disk;
}

TTIFile extract(const TTIDisk& disk, const std::string& name) {
    TTIFile file;
    TSectorViewState view;
    const int index = FindFile(disk, name);
    EXPECT_GE(index, 0) << name;
    if (index >= 0) {
        ExtractDisketteFile(disk, index, file, view, {});
    }
    return file;
}

// A file of `sectors` sectors, each filled with a byte of its own.
TFileToAdd programOf(int sectors, std::uint8_t seed) {
    TFileToAdd file;
    file.Header.StatusFlag = status::kProgram;
    file.Header.EOFOffset = 17;
    DecodeHeaderFlags(file.Header);
    for (int n = 0; n < sectors; ++n) {
        SectorBytes sector{};
        sector.fill(static_cast<std::uint8_t>(seed + n));
        file.Sectors.push_back(sector);
    }
    file.Header.Sectors = sectors;
    return file;
}

// Checks the rules a controller's diskette keeps: the index sorted by name and ending in 0,
// every file's descriptor and data marked in the bitmap, nothing else marked but sectors 0
// and 1 and the bits past the end, no sector used twice.
void expectControllerLayout(const std::vector<std::uint8_t>& image) {
    const TTIDisk disk = load(image);
    const int unit = disk.Info.AllocationUnit;
    const int units = UnitCount(disk.Info.SectorCount, unit);
    std::vector<int> owner(static_cast<std::size_t>(units), 0);
    owner[0] = 1;
    owner[static_cast<std::size_t>(1 / unit)] = 1;
    std::vector<std::string> names;
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        names.push_back(record.Filename);
        // A unit counts once for the file that holds it, however many of its sectors it uses.
        std::vector<int> units = {record.Address / unit};
        for (const TFileRun& run : FileRuns(disk, record, record.SectorCount)) {
            for (int k = 0; k < run.Count; ++k) {
                units.push_back((run.DiskSector + k) / unit);
            }
        }
        std::sort(units.begin(), units.end());
        units.erase(std::unique(units.begin(), units.end()), units.end());
        for (const int u : units) {
            ++owner[static_cast<std::size_t>(u)];
        }
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "the index is sorted by name";
    const std::size_t entries = disk.Directory.size();
    if (entries < 128) {
        EXPECT_EQ(image[kSectorSize + 2 * entries], 0);
        EXPECT_EQ(image[kSectorSize + 2 * entries + 1], 0);
    }
    for (int u = 0; u < static_cast<int>(vib::kBitmapBytes) * 8; ++u) {
        const bool marked =
            (image[vib::kBitmap + static_cast<std::size_t>(u / 8)] >> (u % 8) & 1) != 0;
        if (u >= units) {
            EXPECT_TRUE(marked) << "unit " << u << " past the end";
            continue;
        }
        EXPECT_LE(owner[static_cast<std::size_t>(u)], 1) << "unit " << u << " used twice";
        EXPECT_EQ(marked, owner[static_cast<std::size_t>(u)] == 1) << "unit " << u;
    }
}

// The descriptor fields each kind of file gets, as the controller sets them when a program
// saves it or a file is closed.
TEST(FilePackingTest, FieldsAreSetAsTheControllerSetsThem) {
    struct Case {
        const char* Name;
        TFileToAdd File;
        int Status;
        int Sectors;
        int RecordsPerSector;
        int EofOffset;
        int RecordLength;
        int RecordCount;
    };
    const Case cases[] = {
        {"program of 300 bytes", ProgramFile(std::vector<std::uint8_t>(300, 1)), 0x01, 2, 0, 44, 0,
         0},
        {"program filling its sectors", ProgramFile(std::vector<std::uint8_t>(512, 1)), 0x01, 2, 0,
         0, 0, 0},
        {"DIS/VAR 80",
         VariableRecordsFile(std::vector<std::string>(7, std::string(80, 'A')), 80, false), 0x80, 3,
         3, 81, 80, 3},
        {"empty DIS/VAR 80", VariableRecordsFile({}, 80, false), 0x80, 0, 3, 0, 80, 0},
        {"INT/VAR 254", VariableRecordsFile({"A", "B"}, 254, true), 0x82, 1, 1, 4, 254, 1},
        {"DIS/FIX 80", FixedRecordsFile(std::vector<std::string>(7, "X"), 80, false), 0x00, 3, 3, 0,
         80, 7},
        {"INT/FIX 128", FixedRecordsFile({"A", "B", "C"}, 128, true), 0x02, 2, 2, 0, 128, 3},
        {"protected program", ProtectedFile(ProgramFile(std::vector<std::uint8_t>(1, 1))), 0x09, 1,
         0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTIFilesHeader& h = c.File.Header;
        EXPECT_EQ(h.StatusFlag, c.Status);
        EXPECT_EQ(static_cast<int>(c.File.Sectors.size()), c.Sectors);
        EXPECT_EQ(h.Sectors, c.Sectors);
        EXPECT_EQ(h.RecordsPerSec, c.RecordsPerSector);
        EXPECT_EQ(h.EOFOffset, c.EofOffset);
        EXPECT_EQ(h.RecSize, c.RecordLength);
        EXPECT_EQ(h.RecCount, c.RecordCount);
    }
    // Each variable-record sector ends its records with 0xFF; no record is split.
    const TFileToAdd text =
        VariableRecordsFile(std::vector<std::string>(7, std::string(80, 'A')), 80, false);
    EXPECT_EQ(text.Sectors[0][3 * 81], 0xFF);
    EXPECT_EQ(text.Sectors[2][81], 0xFF);
    EXPECT_THROW(VariableRecordsFile({"TOO LONG"}, 4, false), TEditRefusal);
}

class WritableDisketteTest : public testing::TestWithParam<Geometry> {};

TEST_P(WritableDisketteTest, ABlankDisketteIsWhatAControllerFormats) {
    const Geometry& g = GetParam();
    const TWritableDiskette blank =
        TWritableDiskette::Blank(TGeometry::of(g.Sides, g.Tracks, g.Density), "NEWDISK");
    const std::vector<std::uint8_t>& image = blank.image();
    ASSERT_EQ(image.size(), static_cast<std::size_t>(g.Sectors) * kSectorSize);
    const TTIDisk disk = load(image);
    EXPECT_EQ(disk.Info.Diskname, "NEWDISK   ");
    EXPECT_EQ(disk.Info.SectorCount, g.Sectors);
    EXPECT_EQ(disk.Info.SectorsPerTrack, g.Sectors / g.Sides / g.Tracks);
    EXPECT_EQ(disk.Info.TracksPerSide, g.Tracks);
    EXPECT_EQ(disk.Info.Sides, g.Sides);
    EXPECT_EQ(disk.Info.Density, g.Density);
    EXPECT_FALSE(disk.Info.DiskProtected);
    EXPECT_EQ(image[vib::kProtection], ' ');
    EXPECT_EQ(disk.Info.AllocationUnit, AllocationUnitFor(g.Sectors));
    EXPECT_TRUE(disk.Directory.empty());
    expectControllerLayout(image);
}

// Files added, renamed, protected and deleted read back through the loader as they were
// given, and the diskette keeps the controller's layout after each step.
TEST_P(WritableDisketteTest, EveryOperationReadsBackAndKeepsTheLayout) {
    const Geometry& g = GetParam();
    TWritableDiskette diskette =
        TWritableDiskette::Blank(TGeometry::of(g.Sides, g.Tracks, g.Density), "WORK");
    const int before = diskette.freeSectors();
    std::map<std::string, TFileToAdd> added = {
        {"ZETA", programOf(5, 0x10)},
        {"ALPHA", DisVar80FromText("FIRST LINE\nSECOND\n\nFOURTH\n")},
        {"MIDDLE", programOf(1, 0x40)},
        {"EMPTY", programOf(0, 0)},
    };
    for (const auto& [name, file] : added) {
        diskette.addFile(name, file);
        expectControllerLayout(diskette.image());
    }
    EXPECT_EQ(diskette.fileNames(), (std::vector<std::string>{"ALPHA", "EMPTY", "MIDDLE", "ZETA"}));
    TTIDisk disk = load(diskette.image());
    for (const auto& [name, file] : added) {
        SCOPED_TRACE(name);
        const TTIFile read = extract(disk, name);
        ASSERT_EQ(read.SectorList.size(), file.Sectors.size());
        for (std::size_t n = 0; n < file.Sectors.size(); ++n) {
            EXPECT_EQ(read.SectorList[n].Contents, file.Sectors[n]) << "sector " << n;
        }
        EXPECT_EQ(read.Header.StatusFlag, file.Header.StatusFlag);
        EXPECT_EQ(read.Header.EOFOffset, file.Header.EOFOffset);
        EXPECT_EQ(read.Header.RecSize, file.Header.RecSize);
        EXPECT_EQ(read.Header.RecCount, file.Header.RecCount);
        // The first descriptor records stand in sectors 2 to 33, the data from sector 34 on.
        const TTIFileDescriptorRecord& record =
            disk.Directory[static_cast<std::size_t>(FindFile(disk, name))];
        EXPECT_GE(record.Address, 2);
        EXPECT_LT(record.Address, 34);
        for (const TFileRun& run : FileRuns(disk, record, record.SectorCount)) {
            EXPECT_GE(run.DiskSector, 34);
        }
    }
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        for (const TFormattedLine& line : FormatDV80(extract(disk, "ALPHA"), false, {})) {
            out.push_back(line.Text);
        }
        return out;
    }();
    EXPECT_EQ(lines, (std::vector<std::string>{"FIRST LINE", "SECOND", "", "FOURTH"}));

    diskette.renameFile("ZETA", "BETA");
    diskette.setProtected("BETA", true);
    expectControllerLayout(diskette.image());
    disk = load(diskette.image());
    EXPECT_EQ(diskette.fileNames(), (std::vector<std::string>{"ALPHA", "BETA", "EMPTY", "MIDDLE"}));
    EXPECT_TRUE(extract(disk, "BETA").Header.ProtectBit);
    EXPECT_EQ(extract(disk, "BETA").SectorList[4].Contents, added["ZETA"].Sectors[4]);
    diskette.setProtected("BETA", false);
    EXPECT_FALSE(extract(load(diskette.image()), "BETA").Header.ProtectBit);

    for (const char* name : {"ALPHA", "BETA", "EMPTY", "MIDDLE"}) {
        diskette.deleteFile(name);
        expectControllerLayout(diskette.image());
    }
    EXPECT_TRUE(diskette.fileNames().empty());
    EXPECT_EQ(diskette.freeSectors(), before);
    diskette.setLabel("RELABELED");
    EXPECT_EQ(load(diskette.image()).Info.Diskname, "RELABELED ");
}

// A file added where earlier files left holes fills them first, in several runs, and reads
// back whole.
TEST_P(WritableDisketteTest, AFileInTheHolesOfDeletedFilesReadsBack) {
    const Geometry& g = GetParam();
    TWritableDiskette diskette =
        TWritableDiskette::Blank(TGeometry::of(g.Sides, g.Tracks, g.Density), "HOLES");
    const int unit = AllocationUnitFor(g.Sectors);
    for (int f = 0; f < 8; ++f) {
        diskette.addFile("F" + std::to_string(f), programOf(unit, static_cast<std::uint8_t>(f)));
    }
    for (int f = 0; f < 8; f += 2) {
        diskette.deleteFile("F" + std::to_string(f));
    }
    const TFileToAdd big = programOf(10 * unit, 0x80);
    diskette.addFile("BIG", big);
    expectControllerLayout(diskette.image());
    const TTIDisk disk = load(diskette.image());
    const TTIFileDescriptorRecord& record =
        disk.Directory[static_cast<std::size_t>(FindFile(disk, "BIG"))];
    EXPECT_EQ(FileRuns(disk, record, record.SectorCount).size(), 5u) << "four holes and the rest";
    const TTIFile read = extract(disk, "BIG");
    for (std::size_t n = 0; n < big.Sectors.size(); ++n) {
        ASSERT_EQ(read.SectorList[n].Contents, big.Sectors[n]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Geometries, WritableDisketteTest, testing::ValuesIn(kGeometries),
                         [](const auto& info) { return std::string(info.param.Name); });

// What cannot be done is refused, and the diskette stays byte for byte as it was.
TEST(WritableDisketteRefusalTest, EveryRefusalLeavesTheBytesAsTheyWere) {
    TWritableDiskette diskette = TWritableDiskette::Blank(TGeometry::of(1, 40, 1), "FULL");
    diskette.addFile("KEEP", programOf(3, 1));
    struct Case {
        const char* Name;
        std::function<void(TWritableDiskette&)> Edit;
        const char* Says;
    };
    const Case cases[] = {
        {"too large", [](TWritableDiskette& d) { d.addFile("HUGE", programOf(400, 1)); },
         "HUGE needs 401 sectors"},
        {"duplicate", [](TWritableDiskette& d) { d.addFile("KEEP", programOf(1, 1)); },
         "already on this diskette"},
        {"empty name", [](TWritableDiskette& d) { d.addFile("", programOf(1, 1)); }, "1 to 10"},
        {"long name", [](TWritableDiskette& d) { d.addFile("ELEVENCHARS", programOf(1, 1)); },
         "1 to 10"},
        {"subdirectory not there", [](TWritableDiskette& d) { d.addFile("A.B", programOf(1, 1)); },
         "no subdirectory named A"},
        {"period in a subdirectory's file",
         [](TWritableDiskette& d) { d.addFile("A.B.C", programOf(1, 1)); }, "no period"},
        {"blank", [](TWritableDiskette& d) { d.addFile("A B", programOf(1, 1)); }, "no blank"},
        {"delete missing", [](TWritableDiskette& d) { d.deleteFile("GONE"); }, "no file named"},
        {"rename missing", [](TWritableDiskette& d) { d.renameFile("GONE", "NEW"); },
         "no file named"},
        {"rename onto another",
         [](TWritableDiskette& d) {
             d.addFile("OTHER", programOf(1, 1));
             d.renameFile("OTHER", "KEEP");
         },
         "already on this diskette"},
        {"protect missing", [](TWritableDiskette& d) { d.setProtected("GONE", true); },
         "no file named"},
        {"label with period", [](TWritableDiskette& d) { d.setLabel("A.B"); }, "no period"},
        {"sector past the end",
         [](TWritableDiskette& d) {
             const std::uint8_t byte = 1;
             d.writeSectorBytes(360, 0, std::span(&byte, 1));
         },
         "outside the image (sectors 0 to 359"},
        {"bytes past the sector",
         [](TWritableDiskette& d) {
             const std::vector<std::uint8_t> bytes(2, 1);
             d.writeSectorBytes(3, 255, bytes);
         },
         "sector 3 byte 255 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWritableDiskette copy = diskette;
        const std::vector<std::uint8_t> before = copy.image();
        try {
            c.Edit(copy);
            ADD_FAILURE() << "not refused";
        } catch (const TEditRefusal& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.Says), std::string::npos)
                << refusal.what();
        }
        if (std::string(c.Name) != "rename onto another") {
            EXPECT_EQ(copy.image(), before);
        }
    }
    EXPECT_THROW(DisVar80FromText("SHORT\n" + std::string(81, 'X') + "\n"), TEditRefusal);
    try {
        DisVar80FromText("A\nB\n" + std::string(81, 'X'));
    } catch (const TEditRefusal& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("line 3 has 81 characters"), std::string::npos);
    }
}

// A damaged diskette never lets an edit overwrite a file: a unit a file lies in counts as used
// whatever the bitmap says, and deleting one of two files that share sectors keeps them for
// the other.
TEST(WritableDisketteRefusalTest, ADamagedBitmapNeverLetsAFileBeOverwritten) {
    TWritableDiskette written = TWritableDiskette::Blank(TGeometry::of(1, 40, 1), "DAMAGED");
    const TFileToAdd kept = programOf(5, 0x30);
    written.addFile("KEPT", kept);
    std::vector<std::uint8_t> image = written.image();
    // The bitmap loses KEPT's data (sectors 34 to 38), and a second entry, SHARER, names the
    // same data from its own descriptor record in sector 3.
    image[vib::kBitmap + 34 / 8] &= static_cast<std::uint8_t>(~(0xFC));
    image[vib::kBitmap + 38 / 8] &= static_cast<std::uint8_t>(~(0x7F));
    std::copy_n(image.begin() + 2 * kSectorSize, kSectorSize, image.begin() + 3 * kSectorSize);
    std::copy_n("SHARER    ", 10, image.begin() + 3 * kSectorSize);
    image[kSectorSize + 2] = 0;
    image[kSectorSize + 3] = 3;
    image[vib::kBitmap] |= 0x08;

    TWritableDiskette damaged(image);
    damaged.deleteFile("SHARER");
    damaged.addFile("NEW", programOf(8, 0x70));
    const TTIDisk disk = load(damaged.image());
    const TTIFile read = extract(disk, "KEPT");
    for (std::size_t n = 0; n < kept.Sectors.size(); ++n) {
        EXPECT_EQ(read.SectorList[n].Contents, kept.Sectors[n]) << n;
    }
    const TTIFileDescriptorRecord& added =
        disk.Directory[static_cast<std::size_t>(FindFile(disk, "NEW"))];
    for (const TFileRun& run : FileRuns(disk, added, added.SectorCount)) {
        EXPECT_TRUE(run.DiskSector + run.Count <= 34 || run.DiskSector >= 39)
            << "NEW lies in sectors " << run.DiskSector << " to " << run.DiskSector + run.Count - 1;
    }

    // An index entry naming sector 1, the index itself, may be deleted but not renamed or
    // protected, and sectors 0 and 1 keep their bytes but for the entry.
    std::vector<std::uint8_t> pointsAtIndex = written.image();
    pointsAtIndex[kSectorSize + 1] = 1;
    TWritableDiskette odd(pointsAtIndex);
    ASSERT_EQ(odd.fileNames().size(), 1u);
    const std::string name = odd.fileNames().front();
    EXPECT_THROW(odd.renameFile(name, "OTHER"), TEditRefusal);
    EXPECT_THROW(odd.setProtected(name, true), TEditRefusal);
    EXPECT_EQ(odd.image(), pointsAtIndex);
    odd.deleteFile(name);
    EXPECT_TRUE(odd.fileNames().empty());
    EXPECT_TRUE(
        std::equal(odd.image().begin(), odd.image().begin() + kSectorSize, pointsAtIndex.begin()));
}

// The free sectors the window shows for a loaded diskette are those an edit of its image
// counts: on every geometry (units of 1 to 4 sectors), with files, with a bitmap that lost a
// file's bits (the file's sectors stay used), and none for an image cut short.
TEST(WritableDisketteTest, FreeSectorsOfALoadedDisketteAreThoseAnEditCounts) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.Name);
        TWritableDiskette diskette =
            TWritableDiskette::Blank(TGeometry::of(g.Sides, g.Tracks, g.Density), "FREE");
        const std::vector<std::uint8_t> blank = diskette.image();
        diskette.addFile("ONE", programOf(5, 0x10));
        diskette.addFile("TWO", programOf(9, 0x20));
        const std::vector<std::uint8_t> withFiles = diskette.image();
        // Every bit from unit 8 on cleared: the files' data (from sector 34) lose theirs.
        std::vector<std::uint8_t> lostBits = withFiles;
        std::fill(lostBits.begin() + vib::kBitmap + 1, lostBits.begin() + kSectorSize,
                  std::uint8_t{0});
        for (const auto* image : {&blank, &withFiles}) {
            EXPECT_EQ(TWritableDiskette::FreeSectorsOf(load(*image)),
                      TWritableDiskette(*image).freeSectors());
        }
        if (g.Sectors > 1600) {
            // Counted in allocation units, a bitmap that lost the files' bits makes the
            // diskette's reading a guess: no edit, and no free count to offer one.
            EXPECT_EQ(TWritableDiskette::FreeSectorsOf(load(lostBits)), std::nullopt);
            EXPECT_THROW(TWritableDiskette{lostBits}, TEditRefusal);
            continue;
        }
        EXPECT_EQ(TWritableDiskette::FreeSectorsOf(load(lostBits)),
                  TWritableDiskette(lostBits).freeSectors());
        EXPECT_LT(TWritableDiskette(lostBits).freeSectors(),
                  TWritableDiskette(blank).freeSectors() - 14);
    }
    std::vector<std::uint8_t> cut =
        TWritableDiskette::Blank(TGeometry::of(1, 40, 1), "CUT").image();
    cut.resize(100 * kSectorSize);
    EXPECT_EQ(TWritableDiskette::FreeSectorsOf(load(cut)), std::nullopt);
}

// The index lists 127 files at most; a file needing more runs than a descriptor record lists
// is refused, not cut short.
TEST(WritableDisketteRefusalTest, TheIndexAndTheChainHaveTheirLimits) {
    TWritableDiskette diskette = TWritableDiskette::Blank(TGeometry::of(2, 40, 2), "MANY");
    for (int f = 0; f < 127; ++f) {
        diskette.addFile("F" + std::to_string(f), programOf(1, static_cast<std::uint8_t>(f)));
    }
    std::vector<std::uint8_t> before = diskette.image();
    EXPECT_THROW(diskette.addFile("ONEMORE", programOf(1, 0)), TEditRefusal);
    EXPECT_EQ(diskette.image(), before);
    expectControllerLayout(diskette.image());

    // Every other file deleted leaves single holes all over; a file filling all of them would
    // need more runs than its record can list.
    for (int f = 0; f < 127; f += 2) {
        diskette.deleteFile("F" + std::to_string(f));
    }
    before = diskette.image();
    const int free = diskette.freeSectors();
    try {
        diskette.addFile("SCATTERED", programOf(free - 1, 0));
        ADD_FAILURE() << "not refused";
    } catch (const TEditRefusal& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("more than the 76 a descriptor record can list"),
                  std::string::npos)
            << refusal.what();
    }
    EXPECT_EQ(diskette.image(), before);
}

// A TI file taken off a diskette, put on a new one and taken off again is the same TIFILES
// file, its header fields and time stamps included.
TEST(WritableDisketteTest, ATIFilesFileGoesOnAndComesOffUnchanged) {
    const TTIDisk demo = load(demo::DemoDisketteImage());
    TWritableDiskette diskette = TWritableDiskette::Blank(TGeometry::of(2, 40, 2), "COPY");
    for (const TTIFileDescriptorRecord& record : demo.Directory) {
        TTIFile file = extract(demo, record.Filename);
        file.SectorsHeld = file.Header.Sectors;
        diskette.addFile(record.Filename.substr(0, record.Filename.find(' ')), FileToAddFrom(file));
    }
    const TTIDisk copy = load(diskette.image());
    for (const TTIFileDescriptorRecord& record : demo.Directory) {
        SCOPED_TRACE(record.Filename);
        const TTIFile original = extract(demo, record.Filename);
        const TTIFile again = extract(copy, record.Filename);
        EXPECT_EQ(TIFilesBytes(BuildExportHeader(again.Header), again),
                  TIFilesBytes(BuildExportHeader(original.Header), original));
    }
}

// Images written by other tools take an add and a delete, and their other files read as
// before, byte for byte.
TEST(WritableDisketteFixturesTest, ImagesOfOtherToolsKeepTheirOtherFiles) {
    SW_SKIP_WITHOUT_FIXTURES();
    int tried = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::FixturesDir())) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".dsk" && ext != ".DSK" && ext != ".TIDisk")) {
            continue;
        }
        const std::vector<std::uint8_t> bytes = test::ReadBytes(entry.path().string());
        TMemoryImageSource source(bytes);
        TTIDisk original;
        if (!LoadDiskette(source, original, {}) || IsShortImage(original) ||
            original.Directory.size() < 2) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TWritableDiskette diskette(bytes);
        const std::string removed = original.Directory.front().Filename;
        try {
            diskette.deleteFile(removed);
            diskette.addFile("SWADDED", programOf(2, 0x5A));
        } catch (const TEditRefusal& refusal) {
            continue;  // a full diskette, say: refusals are tested elsewhere
        }
        ++tried;
        const TTIDisk edited = load(diskette.image());
        for (std::size_t i = 1; i < original.Directory.size(); ++i) {
            const std::string name = ListedName(original.Directory[i]);
            const TTIFile before = extract(original, name);
            const TTIFile after = extract(edited, name);
            ASSERT_EQ(after.SectorList.size(), before.SectorList.size()) << name;
            for (std::size_t n = 0; n < before.SectorList.size(); ++n) {
                ASSERT_EQ(after.SectorList[n].Contents, before.SectorList[n].Contents) << name;
            }
        }
        EXPECT_EQ(FindFile(edited, removed), -1);
        EXPECT_GE(FindFile(edited, "SWADDED"), 0);
    }
    EXPECT_GT(tried, 0);
}

// A DSSD diskette whose files EVEN and ODD lie in 76 pieces each, as full as a descriptor
// record's chain can be: EVEN in sectors 34, 36, ... 184, ODD in 35, 37, ... 185.
std::vector<std::uint8_t> seventySixPieces() {
    std::vector<std::uint8_t> image =
        TWritableDiskette::Blank(TGeometry::of(2, 40, 1), "PIECES").image();
    const auto mark = [&image](int sector) {
        image[vib::kBitmap + static_cast<std::size_t>(sector / 8)] |=
            static_cast<std::uint8_t>(1 << (sector % 8));
    };
    for (const auto& [name, record, first] :
         {std::tuple{"EVEN", 2, 34}, std::tuple{"ODD", 3, 35}}) {
        const TFileToAdd file = programOf(76, static_cast<std::uint8_t>(first));
        std::vector<TChainEntry> chain;
        for (int k = 0; k < 76; ++k) {
            const int sector = first + 2 * k;
            chain.push_back(EncodeCluster(sector, k));
            std::copy(file.Sectors[static_cast<std::size_t>(k)].begin(),
                      file.Sectors[static_cast<std::size_t>(k)].end(),
                      image.begin() + static_cast<std::ptrdiff_t>(sector) * 256);
            mark(sector);
        }
        WriteDescriptorRecord(image.data() + static_cast<std::size_t>(record) * 256, name, file,
                              chain);
        mark(record);
        image[256 + 2 * static_cast<std::size_t>(record - 2) + 1] =
            static_cast<std::uint8_t>(record);
    }
    return image;
}

// All 76 chain entries of a descriptor record are read, checked, kept by repair and written:
// a file in 76 pieces reads whole, checks clean, and an add that needs 76 pieces makes them.
TEST(WritableDisketteTest, AFileInSeventySixPiecesIsReadAndWrittenWhole) {
    const std::vector<std::uint8_t> image = seventySixPieces();
    const TTIDisk disk = load(image);
    const TTIFile even = extract(disk, "EVEN");
    const TFileToAdd expected = programOf(76, 34);
    ASSERT_EQ(even.SectorList.size(), 76u);
    EXPECT_EQ(even.SectorList[75].Contents, expected.Sectors[75]) << "the 76th piece";
    EXPECT_FALSE(CheckDiskette(disk).hasProblems());
    std::vector<std::string> changes;
    EXPECT_EQ(RepairDiskette(image, changes), image);

    TWritableDiskette diskette(image);
    diskette.deleteFile("EVEN");
    diskette.addFile("NEW", programOf(76, 100));
    expectControllerLayout(diskette.image());
    const TTIDisk written = load(diskette.image());
    const TTIFile added = extract(written, "NEW");
    const int index = FindFile(written, "NEW");
    ASSERT_GE(index, 0);
    EXPECT_EQ(written.Directory[static_cast<std::size_t>(index)].SegmentList[75].StartSeg, 184);
    ASSERT_EQ(added.SectorList.size(), 76u);
    for (std::size_t n = 0; n < 76; ++n) {
        EXPECT_EQ(added.SectorList[n].Contents, programOf(76, 100).Sectors[n]) << n;
    }
    EXPECT_FALSE(CheckDiskette(written).hasProblems());
}

// A 5,760-sector diskette whose bitmap was cleared: adding to it would take the allocation
// unit from the new bitmap and read every file from other sectors. The add is refused with
// the image as it was; once repaired, adds work and the files read as before.
TEST(WritableDisketteRefusalTest, AnEditIsRefusedWhileTheBitmapContradictsTheFiles) {
    TWritableDiskette diskette = TWritableDiskette::Blank(TGeometry::of(2, 80, 3), "LARGE");
    diskette.addFile("ONE", programOf(40, 0x10));
    diskette.addFile("TWO", programOf(90, 0x40));
    std::vector<std::uint8_t> cleared = diskette.image();
    std::fill(cleared.begin() + vib::kBitmap, cleared.begin() + kSectorSize, std::uint8_t{0});
    try {
        TWritableDiskette edited(cleared);
        edited.addFile("THREE", programOf(5, 0x90));
        ADD_FAILURE() << "not refused";
    } catch (const TEditRefusal& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("repair it first"), std::string::npos)
            << refusal.what();
    }
    std::vector<std::string> changes;
    TWritableDiskette repaired(RepairDiskette(cleared, changes));
    repaired.addFile("THREE", programOf(5, 0x90));
    const TTIDisk after = load(repaired.image());
    for (const auto& [name, sectors, seed] :
         {std::tuple{"ONE", 40, 0x10}, std::tuple{"TWO", 90, 0x40}, std::tuple{"THREE", 5, 0x90}}) {
        SCOPED_TRACE(name);
        const TTIFile file = extract(after, name);
        const TFileToAdd expected = programOf(sectors, static_cast<std::uint8_t>(seed));
        ASSERT_EQ(file.SectorList.size(), expected.Sectors.size());
        for (std::size_t n = 0; n < expected.Sectors.size(); ++n) {
            EXPECT_EQ(file.SectorList[n].Contents, expected.Sectors[n]) << n;
        }
    }
    EXPECT_FALSE(CheckDiskette(after).hasProblems());
}

// An empty diskette of 2,880 sectors whose bitmap marks runs no file owns (as a fuzzer found
// it): the first file's chain, written in sectors, would read back in units of two, so the add
// is refused rather than leave a file whose data reads wrong.
TEST(WritableDisketteRefusalTest, AFileIsNeverWrittenWhereItsChainWouldReadOtherwise) {
    std::vector<std::uint8_t> image =
        TWritableDiskette::Blank(TGeometry::of(2, 80, 2), "LARGE").image();
    const std::vector<std::uint8_t> bitmap = {0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0xFE, 0xF7,
                                              0xFF, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F};
    std::copy(bitmap.begin(), bitmap.end(), image.begin() + vib::kBitmap);
    TWritableDiskette diskette(image);
    try {
        diskette.addFile("FUZZADD", programOf(1, 0x22));
        const TTIFile file = extract(load(diskette.image()), "FUZZADD");
        ASSERT_EQ(file.SectorList.size(), 1u);
        EXPECT_EQ(file.SectorList[0].Contents, programOf(1, 0x22).Sectors[0]);
    } catch (const TEditRefusal& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("allocation units are read"), std::string::npos)
            << refusal.what();
        EXPECT_EQ(diskette.image(), image);
    }
}

}  // namespace
}  // namespace sw
