#include "check/diskette_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "demo/demo_diskette.h"
#include "edit/writable_diskette.h"
#include "files/file_gathering.h"
#include "files/tifiles_export.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "model/sector_source.h"
#include "support/hard_disk_builder.h"
#include "support/test_support.h"

namespace sw {
namespace {

using TImage = std::vector<std::uint8_t>;

TTIDisk load(const TImage& image) {
    TMemoryImageSource source(image);
    TTIDisk disk;
    EXPECT_TRUE(LoadDiskette(source, disk, {}));
    return disk;
}

// The demo diskette (SSSD, 360 sectors): HELLO, LETTER (two runs), MEMO, NAMES, NOTICE,
// SCORES, each file's sectors found through the loader so that damage lands where meant.
struct TDemo {
    // The image has to stay declared before the disk: members are set up in order of declaration,
    // and the disk is loaded from the image.
    TImage Image = demo::DemoDisketteImage();
    TTIDisk Disk = load(Image);

    const TTIFileDescriptorRecord& file(const std::string& name) const {
        // FindFile gives a negative index for an unknown name. The cast makes that a huge number,
        // so at() throws instead of reading outside the directory.
        return Disk.Directory.at(static_cast<std::size_t>(FindFile(Disk, name)));
    }
    std::vector<SectorNumber> dataOf(const std::string& name) const {
        std::vector<SectorNumber> sectors;
        // The limit of 1000 is above the 360 sectors of the diskette, so it cuts no file short.
        for (const TFileRun& run : FileRuns(Disk, file(name), 1000)) {
            for (int k = 0; k < run.Count; ++k) {
                // The sectors come in file order, so element 0 is where the file starts.
                sectors.push_back(run.DiskSector + k);
            }
        }
        return sectors;
    }
};

void setBit(TImage& image, int sector, bool used) {
    // Eight sectors to a byte, the lowest bit first: sector 100 is bit 4 of byte 12. A set bit
    // means used.
    std::uint8_t& byte = image[vib::kBitmap + static_cast<std::size_t>(sector / 8)];
    byte = static_cast<std::uint8_t>(used ? byte | 1 << (sector % 8) : byte & ~(1 << (sector % 8)));
}

void putWord(TImage& image, std::size_t at, int value) {
    // High byte first, as the diskette stores its words: 400 (0x0190) becomes 01 90.
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Points the first chain entry of `record` at cluster `start`, ending at file sector `end`.
void setFirstRun(TImage& image, const TTIFileDescriptorRecord& record, int start, int end) {
    // Two 12-bit numbers packed into three bytes: the low byte of `start`, then its high four bits
    // with the low four of `end` above them, then the rest of `end`. A start of 400 (0x190) with
    // end 0 gives 90 01 00. File sectors count from 0, so end 0 is a run of one sector.
    const std::size_t at = static_cast<std::size_t>(record.Address) * kSectorSize + fdr::kChain;
    image[at] = static_cast<std::uint8_t>(start & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>((start >> 8 & 0x0F) | (end & 0x0F) << 4);
    image[at + 2] = static_cast<std::uint8_t>(end >> 4 & 0xFF);
}

// What a finding must hold, without its wording. The tests compare these by position, so the order
// of a list matters as well.
struct TExpected {
    TFindingKind Kind;
    std::vector<SectorNumber> Sectors;
    std::vector<std::string> Files;
};

// Both functions get the undamaged demo, so they can look up sectors and records that the damaged
// image would no longer lead to.
struct TDamage {
    const char* Name;
    std::function<void(const TDemo&, TImage&)> Damage;
    std::function<std::vector<TExpected>(const TDemo&)> Expected;
};

const TDamage kDamages[] = {
    {"clean", [](const TDemo&, TImage&) {}, [](const TDemo&) { return std::vector<TExpected>{}; }},
    {"file sector free in the bitmap",
     [](const TDemo& d, TImage& image) { setBit(image, d.dataOf("LETTER")[1], false); },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::NotMarked, {d.dataOf("LETTER")[1]}, {"LETTER"}}};
     }},
    {"descriptor record free in the bitmap",
     [](const TDemo& d, TImage& image) { setBit(image, d.file("MEMO").Address, false); },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::NotMarked, {d.file("MEMO").Address}, {"MEMO"}}};
     }},
    {"used sectors nobody owns",
     [](const TDemo&, TImage& image) {
         setBit(image, 100, true);
         setBit(image, 101, true);
     },
     [](const TDemo&) {
         return std::vector<TExpected>{{TFindingKind::Lost, {100, 101}, {}}};
     }},
    {"index out of order",
     [](const TDemo&, TImage& image) {
         const std::size_t index = fdi::kSector * kSectorSize;
         std::swap(image[index], image[index + 2]);
         std::swap(image[index + 1], image[index + 3]);
     },
     [](const TDemo&) {
         return std::vector<TExpected>{{TFindingKind::IndexOrder, {1}, {}}};
     }},
    {"sector count disagrees with the chain",
     [](const TDemo& d, TImage& image) {
         putWord(
             image,
             static_cast<std::size_t>(d.file("HELLO").Address) * kSectorSize + fdr::kSectorCount,
             3);
     },
     [](const TDemo& d) {
         return std::vector<TExpected>{{TFindingKind::Size, {d.file("HELLO").Address}, {"HELLO"}}};
     }},
    {"two files share a sector",
     [](const TDemo& d, TImage& image) {
         setFirstRun(image, d.file("SCORES"), d.dataOf("NAMES")[0], 0);
     },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::Shared, {d.dataOf("NAMES")[0]}, {"NAMES", "SCORES"}},
             {TFindingKind::Lost, {d.dataOf("SCORES")[0]}, {}}};
     }},
    {"a run past the last sector",
     [](const TDemo& d, TImage& image) { setFirstRun(image, d.file("SCORES"), 400, 0); },
     [](const TDemo& d) {
         return std::vector<TExpected>{{TFindingKind::PastEnd, {400}, {"SCORES"}},
                                       {TFindingKind::Lost, {d.dataOf("SCORES")[0]}, {}}};
     }},
    {"index entries naming sector 1 and one record twice",
     [](const TDemo& d, TImage& image) {
         const std::size_t index = fdi::kSector * kSectorSize;
         putWord(image, index + 12, d.file("SCORES").Address);  // a seventh entry
         putWord(image, index + 14, 1);
     },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::BadIndex, {1}, {}},
             {TFindingKind::DuplicateIndex, {d.file("SCORES").Address}, {"SCORES"}}};
     }},
    {"end-of-file offset not where the records end",
     [](const TDemo& d, TImage& image) {
         image[static_cast<std::size_t>(d.file("LETTER").Address) * kSectorSize + fdr::kEofOffset] =
             5;
     },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::Note, {d.file("LETTER").Address}, {"LETTER"}}};
     }},
    {"image cut short", [](const TDemo&, TImage& image) { image.resize(40 * kSectorSize); },
     [](const TDemo&) {
         std::vector<SectorNumber> missing;
         for (SectorNumber s = 40; s < 360; ++s) {
             missing.push_back(s);
         }
         return std::vector<TExpected>{
             {TFindingKind::Short, missing, {"MEMO", "NAMES", "NOTICE", "SCORES"}}};
     }},
    {"record counts with their bytes swapped",
     [](const TDemo& d, TImage& image) {
         for (const char* name : {"NAMES", "LETTER"}) {
             const std::size_t at =
                 static_cast<std::size_t>(d.file(name).Address) * kSectorSize + fdr::kRecordCount;
             std::swap(image[at], image[at + 1]);
         }
     },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::RecordCount, {d.file("LETTER").Address}, {"LETTER"}},
             {TFindingKind::RecordCount, {d.file("NAMES").Address}, {"NAMES"}}};
     }},
    {"bitmap bits past the end clear",
     [](const TDemo&, TImage& image) { image[vib::kBitmap + 100] = 0; },
     [](const TDemo&) {
         return std::vector<TExpected>{{TFindingKind::Note, {}, {}}};
     }},
    {"two at once: a sector free and the index out of order",
     [](const TDemo& d, TImage& image) {
         setBit(image, d.dataOf("NOTICE")[0], false);
         const std::size_t index = fdi::kSector * kSectorSize;
         std::swap(image[index + 1], image[index + 3]);
     },
     [](const TDemo& d) {
         return std::vector<TExpected>{
             {TFindingKind::IndexOrder, {1}, {}},
             {TFindingKind::NotMarked, {d.dataOf("NOTICE")[0]}, {"NOTICE"}}};
     }},
};

class CheckDamageTest : public ::testing::TestWithParam<TDamage> {};

TEST_P(CheckDamageTest, FindsExactlyTheDamageDone) {
    const TDemo demo;
    TImage image = demo.Image;
    GetParam().Damage(demo, image);
    const TDisketteCheck check = CheckDiskette(load(image));
    const std::vector<TExpected> expected = GetParam().Expected(demo);
    // Stops the test when the counts differ, so the loop cannot read past the shorter list.
    ASSERT_EQ(check.Findings.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(FindingLine(check.Findings[k]));
        EXPECT_EQ(check.Findings[k].Kind, expected[k].Kind);
        EXPECT_EQ(check.Findings[k].Sectors, expected[k].Sectors);
        EXPECT_EQ(check.Findings[k].Files, expected[k].Files);
    }
}

// Repair mends every kind it can, and every file the damage did not touch extracts as before;
// what it cannot mend it leaves, saying so.
TEST_P(CheckDamageTest, RepairMendsWhatItCanAndKeepsEveryUndamagedFile) {
    const TDemo demo;
    TImage image = demo.Image;
    GetParam().Damage(demo, image);
    const TDisketteCheck before = CheckDiskette(load(image));
    std::vector<std::string> changes;
    const TImage mended = RepairDiskette(image, changes);
    const TTIDisk repaired = load(mended);
    const TDisketteCheck after = CheckDiskette(repaired);
    // Sectors no chain names stay marked used while a damaged chain may own them.
    const bool keptLost = std::any_of(changes.begin(), changes.end(), [](const std::string& c) {
        return c.rfind("left marked used: ", 0) == 0;
    });
    for (const TFinding& finding : after.Findings) {
        SCOPED_TRACE(FindingLine(finding));
        EXPECT_TRUE((keptLost && finding.Kind == TFindingKind::Lost) ||
                    finding.Kind == TFindingKind::Shared || finding.Kind == TFindingKind::PastEnd ||
                    finding.Kind == TFindingKind::DuplicateIndex ||
                    finding.Kind == TFindingKind::BadIndex || finding.Kind == TFindingKind::Short ||
                    finding.Kind == TFindingKind::RecordCount ||
                    finding.Kind == TFindingKind::Note);
    }
    for (const TFinding& finding : before.Findings) {
        if (finding.Kind == TFindingKind::Shared || finding.Kind == TFindingKind::PastEnd ||
            finding.Kind == TFindingKind::RecordCount) {
            bool said = false;
            for (const std::string& change : changes) {
                said = said || change.rfind("left as it is: ", 0) == 0;
            }
            EXPECT_TRUE(said);
        }
    }
    const TTIDisk damaged = load(image);
    for (const TTIFileDescriptorRecord& record : damaged.Directory) {
        const std::string name = record.Filename;
        bool touched = false;
        for (const TFinding& finding : before.Findings) {
            for (const std::string& file : finding.Files) {
                touched = touched || file + std::string(10 - file.size(), ' ') == name;
            }
        }
        if (touched || FindFile(repaired, name) < 0) {
            continue;
        }
        SCOPED_TRACE(name);
        TTIFile was;
        TTIFile is;
        TSectorViewState view;
        ExtractDisketteFile(damaged, FindFile(damaged, name), was, view, {});
        ExtractDisketteFile(repaired, FindFile(repaired, name), is, view, {});
        EXPECT_EQ(TIFilesBytes(BuildExportHeader(is.Header), is),
                  TIFilesBytes(BuildExportHeader(was.Header), was));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<TDamage>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so other characters become underscores: "index out of order" turns
                             // into index_out_of_order. Two table names must not become equal this
                             // way, as test names have to be unique.
                             std::string name;
                             for (const char c : std::string(info.param.Name)) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can have.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(RepairTest, SaysWhatItChangedAndMendsTheBytesAsAControllerWould) {
    const TDemo demo;
    TImage image = demo.Image;
    setBit(image, demo.dataOf("LETTER")[0], false);
    setBit(image, 200, true);
    putWord(image,
            static_cast<std::size_t>(demo.file("HELLO").Address) * kSectorSize + fdr::kSectorCount,
            0);
    const std::size_t index = fdi::kSector * kSectorSize;
    std::swap(image[index + 1], image[index + 5]);
    std::vector<std::string> changes;
    const TImage mended = RepairDiskette(image, changes);
    EXPECT_EQ(changes,
              (std::vector<std::string>{
                  "set the sector count of HELLO to 1 (it said 0)",
                  "marked used: sector " + std::to_string(demo.dataOf("LETTER")[0]),
                  "freed: sector 200 (no file owns it)", "sorted the file index by name"}));
    // Every byte is what the undamaged diskette holds.
    EXPECT_EQ(mended, demo.Image);
}

// One damaged chain byte sends SCORES past the end of the diskette: repair keeps its real data
// sector marked used (and says why) rather than freeing it for the next add, and with the byte
// mended SCORES reads as before, however full the diskette was made since.
TEST(RepairTest, SectorsADamagedChainMayOwnAreNotFreed) {
    const TDemo demo;
    TImage image = demo.Image;
    const SectorNumber data = demo.dataOf("SCORES")[0];
    const std::size_t chainByte =
        static_cast<std::size_t>(demo.file("SCORES").Address) * kSectorSize + fdr::kChain;
    setFirstRun(image, demo.file("SCORES"), 400, 0);
    const std::array<std::uint8_t, 3> damaged = {image[chainByte], image[chainByte + 1],
                                                 image[chainByte + 2]};
    std::vector<std::string> changes;
    const TImage mended = RepairDiskette(image, changes);
    EXPECT_TRUE(load(mended).Info.unitUsed(data));
    EXPECT_NE(std::find(changes.begin(), changes.end(),
                        "left marked used: sector " + std::to_string(data) +
                            " (no file's chain names them, but the damaged chain of SCORES may: "
                            "they may hold its data; extract it before freeing them)"),
              changes.end())
        << ::testing::PrintToString(changes);

    TWritableDiskette diskette(mended);
    diskette.addFile("FILLER",
                     ProgramFile(std::vector<std::uint8_t>(
                         static_cast<std::size_t>(diskette.freeSectors() - 1) * 256, 0xEE)));
    TImage filled = diskette.image();
    EXPECT_TRUE(std::equal(damaged.begin(), damaged.end(),
                           filled.begin() + static_cast<std::ptrdiff_t>(chainByte)));
    std::copy_n(demo.Image.begin() + static_cast<std::ptrdiff_t>(chainByte), 3,
                filled.begin() + static_cast<std::ptrdiff_t>(chainByte));
    const TTIDisk restored = load(filled);
    TTIFile was;
    TTIFile is;
    TSectorViewState view;
    ExtractDisketteFile(demo.Disk, FindFile(demo.Disk, "SCORES"), was, view, {});
    ExtractDisketteFile(restored, FindFile(restored, "SCORES"), is, view, {});
    EXPECT_EQ(is.SectorList[0].Contents, was.SectorList[0].Contents);
}

TEST(RepairTest, ACleanDiskIsLeftByteForByte) {
    const TImage image = demo::DemoDisketteImage();
    std::vector<std::string> changes;
    EXPECT_EQ(RepairDiskette(image, changes), image);
    EXPECT_TRUE(changes.empty());
}

// A 2,880-sector diskette counts its bitmap in units of two sectors: a unit is free or used
// whole.
TEST(CheckTest, OnAllocationUnitsAUnitIsUsedWhenAnySectorOfItIs) {
    TWritableDiskette diskette = TWritableDiskette::Blank(TGeometry::of(2, 80, 2), "BIG");
    // Three sectors need two units of two, so the second unit is half empty.
    diskette.addFile("ODD", ProgramFile(std::vector<std::uint8_t>(3 * kSectorSize, 7)));
    TImage image = diskette.image();
    const TTIDisk disk = load(image);
    ASSERT_EQ(disk.Info.AllocationUnit, 2);
    // The spare sector in the half-empty unit must not be reported as lost.
    EXPECT_FALSE(CheckDiskette(disk).hasProblems());
    const std::vector<TFileRun> runs =
        FileRuns(disk, disk.Directory[0], disk.Directory[0].SectorCount);
    ASSERT_EQ(runs.size(), 1u);
    // The third sector of the file, the first one in its second unit.
    const int last = runs[0].DiskSector + 2;  // alone in its unit
    // The bitmap has a bit for each unit here, so the sector is halved first: sector 70 would be
    // unit 35, which is bit 3 of byte 4.
    image[vib::kBitmap + static_cast<std::size_t>(last / 2 / 8)] &=
        static_cast<std::uint8_t>(~(1 << (last / 2 % 8)));
    const TDisketteCheck check = CheckDiskette(load(image));
    ASSERT_EQ(check.Findings.size(), 1u);
    EXPECT_EQ(check.Findings[0].Kind, TFindingKind::NotMarked);
    // The finding names the file's sector and not the unused one that shares its unit.
    EXPECT_EQ(check.Findings[0].Sectors, std::vector<SectorNumber>{last});
    std::vector<std::string> changes;
    EXPECT_EQ(RepairDiskette(image, changes), diskette.image());
}

TEST(CheckTest, FindingLinesNameKindSectorsAndFiles) {
    // The numbers are sorted, the second 44 is dropped and neighbours are joined, so 40, 41 and 42
    // become 40-42.
    EXPECT_EQ(SectorRangesText({44, 40, 41, 42, 50, 44}), "40-42,44,50");
    EXPECT_EQ(FindingLine({TFindingKind::Shared, {51, 50}, {"A", "B"}, "both files use these"}),
              "shared sectors 50-51 A B: both files use these");
    // With no sectors and no files, those parts drop out of the line together with their spaces.
    EXPECT_EQ(FindingLine({TFindingKind::IndexOrder, {}, {}, "unsorted"}), "index-order: unsorted");
}

// The images other tools wrote check clean, in every container they come in.
TEST(CheckFixturesTest, ImagesOfOtherToolsCheckClean) {
    SW_SKIP_WITHOUT_FIXTURES();
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::FixturesDir())) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (extension != ".dsk" && extension != ".DSK" && extension != ".TIDisk" &&
             extension != ".pc99" && extension != ".hfe")) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TTIDisk disk;
        ASSERT_TRUE(ReadImageFile(entry.path().string(), disk, {}));
        const TDisketteCheck check = CheckDiskette(disk);
        for (const TFinding& finding : check.Findings) {
            EXPECT_EQ(finding.Kind, TFindingKind::Note) << FindingLine(finding);
        }
        ++checked;
    }
    EXPECT_GE(checked, 11);
}

// A hard disk whose bitmap lost the bits of a file and of a directory's records, marks units
// nothing owns, and whose directory's index is out of order: the check names each, and repair
// marks what the directory and the file own (never freeing them), frees the rest, sorts the
// index, and leaves a disk that checks clean with its files read as before.
TEST(HardDiskRepairTest, TheBitmapAndIndexesAreMendedAndDirectoriesKeepWhatTheyOwn) {
    test::THardDiskBuilder builder(3000, 2);
    test::THardDiskFile file;
    file.Sectors.assign(4, SectorBytes{});
    file.Sectors[0].fill(0x41);
    builder.addFile("DOCS.ALPHA", file);
    builder.addFile("DOCS.BETA", file);
    std::vector<std::uint8_t> image = builder.image();
    TTIDisk disk = load(image);
    const auto clearUnit = [&image](int unit) {
        image[kSectorSize + static_cast<std::size_t>(unit / 8)] &=
            static_cast<std::uint8_t>(~(0x80 >> (unit % 8)));
    };
    const TTIFileDescriptorRecord& alpha =
        disk.Directory[static_cast<std::size_t>(FindFile(disk, "DOCS.ALPHA"))];
    clearUnit(alpha.UnitRuns.front().First);
    clearUnit(disk.Subdirectories.front().IndexSector / 2);
    clearUnit(disk.Subdirectories.front().RecordSector / 2);
    image[kSectorSize + 1400 / 8] |= 0x80 >> (1400 % 8);  // a unit nothing owns
    // The index lists BETA before ALPHA.
    std::uint8_t* index =
        image.data() +
        static_cast<std::size_t>(disk.Subdirectories.front().IndexSector) * kSectorSize;
    std::swap_ranges(index, index + 2, index + 2);
    // The directory's record counts 5 files where its index lists 2.
    image[static_cast<std::size_t>(disk.Subdirectories.front().RecordSector) * kSectorSize +
          win::kFileCount] = 5;
    const TDisketteCheck before = CheckDiskette(load(image));
    std::set<std::string> kinds;
    for (const TFinding& finding : before.Findings) {
        kinds.insert(FindingKindName(finding.Kind));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"directory-count", "index-order", "lost", "not-marked",
                                            "note"}));

    std::vector<std::string> changes;
    const std::vector<std::uint8_t> mended = RepairDiskette(image, changes);
    // Units of 2 sectors: the directory's record and index (units 33 and 34), ALPHA's first
    // data unit, and the unit nothing owned.
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "marked used: sectors 66-69,512-513",
                           "freed: sectors 2800-2801 (nothing owns them)",
                           "sorted the file index of DOCS by name",
                           "set the counts of DOCS's record to its lists' 2 files and 0 "
                           "subdirectories"}));
    EXPECT_EQ(disk.Subdirectories.front().RecordSector, 66);
    EXPECT_EQ(alpha.UnitRuns.front().First * 2, 512);
    const TTIDisk after = load(mended);
    EXPECT_FALSE(CheckDiskette(after).hasProblems());
    EXPECT_EQ(ListedName(after.Directory[0]), "DOCS.ALPHA");
    EXPECT_EQ(
        after.SectorList[static_cast<std::size_t>(alpha.UnitRuns.front().First * 2)].Contents[0],
        0x41);
}

}  // namespace
}  // namespace sw
