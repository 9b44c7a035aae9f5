#include "model/disk_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

#include "demo/diskette_builder.h"
#include "files/file_gathering.h"
#include "model/catalog.h"
#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

using demo::DisketteBuilder;
using test::TellemLog;
using test::TempDir;

// Several tests depend on this layout: sector 0 holds the volume information, sector 1 the index,
// and sectors 2 and 3 the two descriptors. Three fixed records of 80 bytes fit in a sector of 256,
// so BETA's four records take two data sectors, while ALPHA's two short records fit in one.
std::vector<std::uint8_t> twoFileImage() {
    return DisketteBuilder("WORK", 360)
        .addFile("ALPHA", VariableRecordsFile({"ONE", "TWO"}, 80, false))
        .addFile("BETA", FixedRecordsFile({"X", "Y", "Z", "W"}, 80, false))
        .image();
}

class DiskLoaderTest : public testing::Test {
protected:
    // A second image within one test needs a name of its own if the first file is still wanted,
    // because both go to the same directory.
    std::string write(const std::vector<std::uint8_t>& image,
                      const std::string& name = "disk.dsk") {
        return m_dir.write(name, image);
    }

    bool load(const std::string& path) { return ReadImageFile(path, m_disk, m_log.sink()); }

    TempDir m_dir;
    TTIDisk m_disk;
    TellemLog m_log;
};

TEST_F(DiskLoaderTest, LoadsEverySectorAndEveryFile) {
    const std::vector<std::uint8_t> image = twoFileImage();
    ASSERT_EQ(image.size(), 92160u);
    const std::string path = write(image);
    ASSERT_TRUE(load(path));

    EXPECT_EQ(m_disk.Info.Diskname, "WORK      ");
    EXPECT_EQ(m_disk.Info.SectorCount, 360);
    EXPECT_EQ(m_disk.Info.SectorsPerTrack, 9);
    EXPECT_EQ(m_disk.Info.DSRMark, "DSK");
    EXPECT_EQ(m_disk.Info.TracksPerSide, 40);
    EXPECT_EQ(m_disk.Info.Sides, 1);
    EXPECT_EQ(m_disk.Info.Density, 1);
    EXPECT_FALSE(m_disk.Info.DiskProtected);
    EXPECT_FALSE(m_disk.Info.CFVolume);
    // The bitmap has one bit per sector and one byte more than the division gives: 360 / 8 + 1 =
    // 46.
    EXPECT_EQ(m_disk.Info.Bitmap.size(), 46u);
    EXPECT_EQ(m_disk.Info.FileCount, 2);
    EXPECT_TRUE(m_disk.SectorsRead);
    EXPECT_EQ(m_disk.PCName, path) << "the diskette remembers the file it came from";
    ASSERT_EQ(m_disk.SectorList.size(), 360u);
    for (std::size_t n = 0; n < 360; ++n) {
        ASSERT_EQ(m_disk.SectorList[n].EndOffset, 256) << "sector " << n;
        ASSERT_TRUE(std::equal(m_disk.SectorList[n].Contents.begin(),
                               m_disk.SectorList[n].Contents.end(), image.begin() + 256 * n));
    }
    ASSERT_EQ(m_disk.Directory.size(), 2u);
    // Address is the sector of the file's descriptor, taken from the index, not the sector where
    // its data starts.
    EXPECT_EQ(m_disk.Directory[0].Address, 2);
    EXPECT_EQ(m_disk.Directory[0].Filename, "ALPHA     ");
    EXPECT_EQ(m_disk.Directory[1].Address, 3);
    EXPECT_EQ(m_disk.Directory[1].Filename, "BETA      ");
    // For this file of fixed records the field counts records, so it is 4 although the data takes
    // two sectors.
    EXPECT_EQ(m_disk.Directory[1].NumberRecordsSectors, 4);
}

TEST_F(DiskLoaderTest, ReportsProgressInOrder) {
    ASSERT_TRUE(load(write(twoFileImage())));
    // One text comes before the sectors, then one for each of the 360 sectors, then one per index
    // entry, 363 in all. The entry number starts at 0 while the count in brackets includes the
    // entry just read.
    std::vector<std::string> expected = {""};
    for (int n = 0; n < 360; ++n) {
        expected.push_back("Reading Sector " + std::to_string(n));
    }
    expected.push_back("FDR array entry 0 (1 files)");
    expected.push_back("FDR array entry 1 (2 files)");
    EXPECT_EQ(m_log.Texts, expected);
}

TEST_F(DiskLoaderTest, AShortFileLoadsWithZeroFilledSectors) {
    std::vector<std::uint8_t> image = twoFileImage();
    // The 100 bytes come off sector 359, which keeps 256 - 100 = 156; sector 358 stays whole.
    // EndOffset tells how many bytes of a sector the file supplied.
    image.resize(image.size() - 100);
    ASSERT_TRUE(load(write(image)));
    ASSERT_EQ(m_disk.SectorList.size(), 360u);
    EXPECT_EQ(m_disk.SectorList[358].EndOffset, 256);
    const TTISector last = m_disk.SectorList[359];
    EXPECT_EQ(last.EndOffset, 156);
    EXPECT_TRUE(std::all_of(last.Contents.begin() + 156, last.Contents.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

// An image larger than one read, cut short in the middle of a sector: every sector the file
// holds arrives in place, the rest are zero, and the progress counts every sector in order.
TEST_F(DiskLoaderTest, ALargeImageCutShortLoadsEveryPresentSectorInPlace) {
    constexpr int kClaimed = 3000;
    constexpr std::size_t kPresent = 2500 * 256 + 77;
    std::vector<std::uint8_t> image = DisketteBuilder("BIG", kClaimed, 20, 40, 2, 2).image();
    image.resize(kPresent);
    // Sectors 0 and 1 are left alone because the load needs the mark, the count and the index.
    // From sector 2 on, a sector is filled with one value from 1 to 251: sector 250 gets 251 and
    // sector 251 gets 1. No value is 0, so file bytes cannot be mistaken for zero fill, and as 251
    // is odd, a shift by 256 sectors changes the value.
    for (std::size_t at = 512; at < image.size(); ++at) {
        image[at] = static_cast<std::uint8_t>(at / 256 % 251 + 1);
    }
    ASSERT_TRUE(load(write(image)));
    ASSERT_EQ(m_disk.SectorList.size(), static_cast<std::size_t>(kClaimed));
    for (std::size_t n = 2; n < kClaimed; ++n) {
        const auto sector = m_disk.SectorList[n];
        // Clamping the start keeps the unsigned subtraction on the next line from wrapping. Sector
        // 2500 starts at 640000 and has 77 bytes; sector 2501 would start past the end, so its
        // start becomes 640077 and its length 0.
        const std::size_t start = std::min(n * 256, kPresent);
        const std::size_t filled = std::min<std::size_t>(256, kPresent - start);
        ASSERT_EQ(sector.EndOffset, static_cast<int>(filled)) << "sector " << n;
        SectorBytes expected{};
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), filled, expected.begin());
        ASSERT_EQ(sector.Contents, expected) << "sector " << n;
    }
    // The first text precedes the sector texts and is skipped. The sectors the file lacks are
    // announced too, so there are 3000 texts and not 2501.
    std::vector<std::string> progress(m_log.Texts.begin() + 1, m_log.Texts.begin() + 1 + kClaimed);
    for (int n = 0; n < kClaimed; ++n) {
        ASSERT_EQ(progress[static_cast<std::size_t>(n)], "Reading Sector " + std::to_string(n));
    }
}

TEST_F(DiskLoaderTest, SectorsBeyondTheEndOfTheFileAreEmpty) {
    std::vector<std::uint8_t> image = twoFileImage();
    // Sectors 0 to 39 remain. The list still has the 360 entries that sector 0 promises, and those
    // past the cut have an EndOffset of 0.
    image.resize(40 * 256);
    ASSERT_TRUE(load(write(image)));
    ASSERT_EQ(m_disk.SectorList.size(), 360u);
    EXPECT_EQ(m_disk.SectorList[39].EndOffset, 256);
    EXPECT_EQ(m_disk.SectorList[40].EndOffset, 0);
    EXPECT_EQ(m_disk.SectorList[359].EndOffset, 0);
}

TEST_F(DiskLoaderTest, BytesAFileLacksNeverComeFromAnEarlierLoad) {
    ASSERT_TRUE(load(write(twoFileImage(), "full.dsk")));
    // Sector 0 of the second image is complete, but the file ends 10 bytes into sector 1.
    const std::vector<std::uint8_t> full = twoFileImage();
    std::vector<std::uint8_t> shortImage(full.begin(), full.begin() + 266);
    shortImage[0] = 'S';
    TSectorViewState view;
    ClearCurrentDiskette(m_disk, view);
    ASSERT_TRUE(ReadImageFile(write(shortImage, "short.dsk"), m_disk, {}));
    EXPECT_EQ(m_disk.Info.Diskname, "SORK      ");
    EXPECT_EQ(m_disk.Info.FileCount, 2) << "the words after the 10th byte read as 0";
    EXPECT_EQ(m_disk.SectorList[1].EndOffset, 10);
    EXPECT_EQ(m_disk.SectorList[2].EndOffset, 0);
    EXPECT_EQ(m_disk.SectorList[2].Contents, SectorBytes{});
    EXPECT_EQ(m_disk.Directory[0].Filename, std::string(10, '\0'));
    EXPECT_EQ(m_disk.Directory[1].SectorCount, 0);
}

struct RejectedCase {
    const char* Name;
    std::vector<std::uint8_t> Image;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << c.Name;
}

std::vector<std::uint8_t> withMark(const char* mark) {
    std::vector<std::uint8_t> image = twoFileImage();
    // Exactly three characters are copied, so the mark passed in must have at least that many.
    std::copy(mark, mark + 3, image.begin() + 13);
    return image;
}

class RejectedImageTest : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedImageTest, KeepsOnlyTheVolumeInformation) {
    TempDir dir;
    const std::string path = dir.write("image", GetParam().Image);
    TTIDisk disk;
    TSectorViewState view;
    TellemLog log;
    EXPECT_FALSE(ReadImageFile(path, disk, log.sink()));
    EXPECT_EQ(log.Texts, std::vector<std::string>{""});
    EXPECT_TRUE(disk.SectorList.empty());
    EXPECT_TRUE(disk.Directory.empty());
    EXPECT_EQ(disk.Info.FileCount, 0);
    EXPECT_FALSE(disk.SectorsRead);
    EXPECT_FALSE(view.DiskSectorsShown);
    EXPECT_TRUE(disk.PCName.empty());
    EXPECT_EQ(disk.Info.Bitmap.size(), static_cast<std::size_t>(disk.Info.SectorCount / 8 + 1));
}

// FifteenBytes carries a sector count of 1 x 256 + 104 = 360 but stops after the second letter of
// the mark. The names become part of the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Marks, RejectedImageTest,
    testing::Values(RejectedCase{"LowerCase", withMark("dsk")},
                    RejectedCase{"Other", withMark("DSX")},
                    RejectedCase{"ZeroSector0", std::vector<std::uint8_t>(92160, 0)},
                    RejectedCase{"EmptyFile", {}},
                    RejectedCase{"FifteenBytes",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 104, 9, 'D', 'S'}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(DiskLoaderTest, AnEmptyIndexLoadsAllSectorsAndNoFiles) {
    std::vector<std::uint8_t> image = twoFileImage();
    // The first word is cleared while the second still points to BETA's descriptor: a zero word
    // ends the index, and what follows it is not looked at.
    image[256] = image[257] = 0;
    ASSERT_TRUE(load(write(image)));
    EXPECT_EQ(m_disk.SectorList.size(), 360u);
    EXPECT_EQ(m_disk.Info.FileCount, 0);
    EXPECT_TRUE(m_disk.Directory.empty());
    EXPECT_TRUE(m_disk.SectorsRead);
}

TEST_F(DiskLoaderTest, AnIndexWordBeyondTheDisketteKeepsAnEmptyEntry) {
    std::vector<std::uint8_t> image = twoFileImage();
    image[256] = 0x01;  // first word 0x0168 = 360, one past the last sector
    image[257] = 0x68;
    image[258] = 0xFF;  // second word 0xFFFF
    image[259] = 0xFF;
    ASSERT_TRUE(load(write(image)));
    ASSERT_EQ(m_disk.Info.FileCount, 2);
    ASSERT_EQ(m_disk.Directory.size(), 2u);
    EXPECT_EQ(m_disk.Directory[0].Address, 360);
    EXPECT_EQ(m_disk.Directory[0].Filename, std::string(10, '\0'));
    EXPECT_EQ(m_disk.Directory[0].SectorCount, 0);
    EXPECT_EQ(m_disk.Directory[1].Address, 0xFFFF);
    EXPECT_EQ(m_disk.Directory[1].SegmentList[0].StartSeg, 0);
}

TEST_F(DiskLoaderTest, ALargeVolumeKeepsBitmapEntriesPastSectorZeroAtZero) {
    std::vector<std::uint8_t> image = DisketteBuilder("BIG", 1600, 20, 40, 2, 2).image();
    std::fill(image.begin() + 56, image.begin() + 256, 0xFF);
    ASSERT_TRUE(load(write(image)));
    ASSERT_EQ(m_disk.Info.Bitmap.size(), 201u);
    EXPECT_EQ(m_disk.Info.Bitmap[199], 0xFF);
    EXPECT_EQ(m_disk.Info.Bitmap[200], 0) << "only 200 bytes come from sector 0";
    EXPECT_EQ(m_disk.Info.AllocationUnit, 1);
}

TEST_F(DiskLoaderTest, AZeroSectorCountLoadsNothingButTheIndex) {
    std::vector<std::uint8_t> image = twoFileImage();
    image[10] = image[11] = 0;
    ASSERT_TRUE(load(write(image)));
    EXPECT_TRUE(m_disk.SectorList.empty());
    ASSERT_EQ(m_disk.Directory.size(), 2u) << "the index entries stay, decoded as empty records";
    EXPECT_EQ(m_disk.Directory[0].Filename, std::string(10, '\0'));
}

TEST_F(DiskLoaderTest, ProtectionIsTheLetterPInByte16) {
    std::vector<std::uint8_t> image = DisketteBuilder("LOCKED").protect().image();
    ASSERT_TRUE(load(write(image)));
    EXPECT_TRUE(m_disk.Info.DiskProtected);
    // The second load goes into the same disk, so it also has to take back the flag set by the
    // first.
    image[16] = 'p';
    ASSERT_TRUE(load(write(image, "lower.dsk")));
    EXPECT_FALSE(m_disk.Info.DiskProtected);
}

TEST_F(DiskLoaderTest, AMemoryImageLoadsLikeTheSameFile) {
    const std::vector<std::uint8_t> image = twoFileImage();
    TMemoryImageSource source(image);
    TTIDisk fromMemory;
    ASSERT_TRUE(LoadDiskette(source, fromMemory, {}));
    ASSERT_TRUE(load(write(image)));
    ASSERT_EQ(fromMemory.SectorList.size(), m_disk.SectorList.size());
    for (std::size_t n = 0; n < m_disk.SectorList.size(); ++n) {
        ASSERT_EQ(fromMemory.SectorList[n].Contents, m_disk.SectorList[n].Contents);
        ASSERT_EQ(fromMemory.SectorList[n].EndOffset, m_disk.SectorList[n].EndOffset);
    }
    EXPECT_EQ(fromMemory.Directory.size(), m_disk.Directory.size());
}

// An image file cut short: ALPHA's descriptor is sector 2 and its data sector 34, BETA's
// descriptor sector 3 and its data sectors 36 and 37.
struct ShortImageCase {
    const char* Name;
    std::size_t Bytes;
    // Whole sectors in the file, never more than the 360 that sector 0 counts: 400 sectors still
    // give 360, and 37 sectors and 100 bytes give 37.
    int Present;
    bool AlphaPastEnd;
    bool BetaPastEnd;
    int BetaHeld;  // of its 2 data sectors
};

void PrintTo(const ShortImageCase& c, std::ostream* os) {
    *os << c.Name;
}

class ShortImageTest : public testing::TestWithParam<ShortImageCase> {};

TEST_P(ShortImageTest, CountsThePresentSectorsAndMarksTheFilesPastTheEnd) {
    const ShortImageCase& c = GetParam();
    std::vector<std::uint8_t> image = twoFileImage();
    image.resize(c.Bytes);
    TempDir dir;
    TMemoryImageSource memory(image);
    TImageFileSource file(dir.write("short.dsk", image));
    for (TSectorSource* source : std::initializer_list<TSectorSource*>{&memory, &file}) {
        TTIDisk disk;
        TSectorViewState view;
        ASSERT_TRUE(LoadDiskette(*source, disk, {}));
        ASSERT_EQ(disk.SectorList.size(), 360u) << "the information sector's count is kept";
        EXPECT_EQ(disk.SectorsPresent, c.Present);
        EXPECT_EQ(IsShortImage(disk), c.Present < 360);
        EXPECT_EQ(SectorsPresentText(disk), std::to_string(c.Present) + " of 360 sectors present");
        const std::vector<TCatalogRow> rows = MakeCatalogRows(disk);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].PastEnd, c.AlphaPastEnd);
        EXPECT_EQ(rows[1].PastEnd, c.BetaPastEnd);
        TTIFile beta;
        ExtractDisketteFile(disk, 1, beta, view, {});
        EXPECT_EQ(beta.SectorsHeld, c.BetaHeld);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortImageTest,
    testing::Values(ShortImageCase{"Whole", 360 * 256, 360, false, false, 2},
                    ShortImageCase{"LongerThanCounted", 400 * 256, 360, false, false, 2},
                    ShortImageCase{"EndsBeforeBeta", 36 * 256, 36, false, true, 0},
                    // A sector cut short is not present; the bytes it has are kept.
                    ShortImageCase{"EndsInsideBeta", 37 * 256 + 100, 37, false, true, 1},
                    ShortImageCase{"EndsAfterTheDescriptors", 4 * 256, 4, true, true, 0},
                    // BETA's own descriptor record is missing: it decodes as empty.
                    ShortImageCase{"EndsInsideTheDescriptors", 3 * 256 + 10, 3, true, true, 0}),
    [](const auto& info) { return info.param.Name; });

TEST(DiskLoaderFailureTest, AnUnreadableFileRaisesAnErrorNamingIt) {
    TempDir dir;
    const std::string missing = dir.file("missing.dsk");
    const std::string directory = dir.path().string();
    for (const std::string& path : {missing, directory}) {
        TTIDisk disk;
        try {
            ReadImageFile(path, disk, {});
            ADD_FAILURE() << "no error for " << path;
        } catch (const TIoError& error) {
            EXPECT_EQ(error.fileName(), path);
            EXPECT_FALSE(error.reason().empty());
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
        }
    }
}

TEST(DiskLoaderFailureTest, ANamedPipeIsRefusedAtOnce) {
    TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TTIDisk disk;
    try {
        ReadImageFile(pipe, disk, {});
        FAIL() << "no error for a named pipe";
    } catch (const TIoError& error) {
        EXPECT_EQ(error.fileName(), pipe);
        EXPECT_EQ(error.reason(), "not a regular file (a named pipe)");
    }
}

TEST(DiskLoaderFailureTest, AFileWithoutReadPermissionRaisesAnError) {
    TempDir dir;
    const std::string path = test::UnreadableFile(dir);
    TTIDisk disk;
    try {
        ReadImageFile(path, disk, {});
        FAIL() << "no error for " << path;
    } catch (const TIoError& error) {
        EXPECT_EQ(error.fileName(), path);
        EXPECT_EQ(error.reason(), "Permission denied");
    }
}

// A memory image that reads sectors alone and remembers which it was asked for.
class TRecordingSource : public TMemoryImageSource {
public:
    explicit TRecordingSource(std::span<const std::uint8_t> image)
        : TMemoryImageSource(image), m_bytes(image) {}

    bool readsSectorsAlone() const override { return true; }
    bool readSectorRun(SectorNumber first, std::span<SectorBytes> out) override {
        Runs.push_back({first, out.size()});
        const auto at = static_cast<std::size_t>(first) * kSectorSize;
        if (at + out.size() * kSectorSize > m_bytes.size()) {
            return false;
        }
        for (std::size_t n = 0; n < out.size(); ++n) {
            std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(at + n * kSectorSize),
                        kSectorSize, out[n].begin());
        }
        return true;
    }

    std::vector<std::pair<SectorNumber, std::size_t>> Runs;  // first sector, count

private:
    std::span<const std::uint8_t> m_bytes;
};

// A catalog reading takes only the descriptor records besides sectors 0 and 1, and decodes
// the same volume information and files as a whole reading; a source that cannot read sectors
// alone is read whole.
TEST_F(DiskLoaderTest, ACatalogReadingReadsOnlyTheDescriptorRecords) {
    const std::vector<std::uint8_t> image = twoFileImage();
    TRecordingSource source(image);
    TTIDisk catalog;
    ASSERT_TRUE(LoadDisketteCatalog(source, catalog, m_log.sink()));
    EXPECT_EQ(source.Runs, (std::vector<std::pair<SectorNumber, std::size_t>>{{2, 2}}))
        << "the two records in one transfer";
    TTIDisk whole;
    TMemoryImageSource wholeSource(image);
    ASSERT_TRUE(LoadDiskette(wholeSource, whole, m_log.sink()));
    EXPECT_EQ(catalog.Info.Diskname, whole.Info.Diskname);
    EXPECT_EQ(catalog.Info.Bitmap, whole.Info.Bitmap);
    ASSERT_EQ(catalog.Directory.size(), whole.Directory.size());
    for (std::size_t n = 0; n < whole.Directory.size(); ++n) {
        EXPECT_EQ(catalog.Directory[n].Filename, whole.Directory[n].Filename);
        EXPECT_EQ(catalog.Directory[n].SectorCount, whole.Directory[n].SectorCount);
    }
    EXPECT_EQ(catalog.SectorsPresent, 4);
    EXPECT_EQ(catalog.SectorList[34].EndOffset, 0) << "no data sector read";

    TTIDisk fromSequential;
    TMemoryImageSource sequential(image);
    ASSERT_TRUE(LoadDisketteCatalog(sequential, fromSequential, m_log.sink()));
    EXPECT_EQ(fromSequential.SectorsPresent, 360);
}

// A catalog reading finds the files of subdirectories too: their indexes first, then the
// records those name.
TEST_F(DiskLoaderTest, ACatalogReadingFindsTheFilesOfSubdirectories) {
    SW_SKIP_WITHOUT_FIXTURES();
    const std::string path = (test::FixturesDir() / "harddisks" / "hfdcfl-dsdd.dsk").string();
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    const std::vector<std::uint8_t> image = test::ReadBytes(path);
    TRecordingSource source(image);
    TTIDisk catalog;
    ASSERT_TRUE(LoadDisketteCatalog(source, catalog, m_log.sink()));
    TTIDisk whole;
    TMemoryImageSource wholeSource(image);
    ASSERT_TRUE(LoadDiskette(wholeSource, whole, m_log.sink()));
    ASSERT_EQ(whole.Directory.size(), 10u);
    ASSERT_EQ(catalog.Directory.size(), whole.Directory.size());
    for (std::size_t n = 0; n < whole.Directory.size(); ++n) {
        EXPECT_EQ(ListedName(catalog.Directory[n]), ListedName(whole.Directory[n]));
        EXPECT_EQ(catalog.Directory[n].SectorCount, whole.Directory[n].SectorCount);
    }
    EXPECT_EQ(ListedName(whole.Directory[2]), "BASIC.LONGPROG");
    EXPECT_EQ(UsedDataSectors(catalog), UsedDataSectors(whole));
}

}  // namespace
}  // namespace sw
