#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "support/cli_runner.h"
#include "support/test_support.h"
#include "support/v9t9_writer.h"

namespace sw {
namespace {

using test::CliResult;
using test::RunCliWith;
using test::TempDir;

// googletest constructs the fixture anew for each test, so a test may cut or overwrite files in
// m_dir without affecting the next.
class CliTest : public testing::Test {
protected:
    // ALPHA's two short records fit one sector. MY-PROG's 300 bytes need two (256 + 44), and {1,
    // 1} splits them into two separate runs of one sector, so the tests also see a fragmented
    // file.
    CliTest() {
        m_image = m_dir.write(
            "demo.TIDisk",
            demo::DisketteBuilder("WORK", 360)
                .addFile("ALPHA", VariableRecordsFile({"ONE", "TWO"}, 80, false))
                .addFile("MY-PROG", ProtectedFile(ProgramFile(std::vector<std::uint8_t>(300, 7))),
                         {1, 1})
                .image());
    }

    TempDir m_dir;
    std::string m_image;
};

TEST_F(CliTest, InfoShowsTheVolumeInformation) {
    const CliResult result = RunCliWith({"info", m_image});
    EXPECT_EQ(result.Status, 0);
    // "used: 3" counts data sectors only, ALPHA's one and MY-PROG's two; descriptors and system
    // sectors are left out. The name keeps its padding to ten characters.
    EXPECT_EQ(result.Out,
              "name: WORK      \nsectors: 360\nsectors per track: 9\ntracks per side: 40\n"
              "sides: 1\ndensity: 1\nprotected: False\nfiles: 2\nused: 3\n");
    EXPECT_EQ(result.Err, "");
}

// A diskette over 1600 sectors names its allocation unit, and how its chains count where
// that differs; the extracted file is the same either way.
TEST_F(CliTest, InfoNamesTheAllocationUnitOfALargeDiskette) {
    // 18 sectors by 80 tracks by 2 sides give the 2880 sectors. The flag changes only how the
    // cluster numbers in the file's chain are counted, not what the file holds.
    const auto large = [](bool clustersInSectors) {
        demo::DisketteBuilder builder("LARGE", 2880, 18, 80, 2, 2);
        builder.addFile("ALPHA", VariableRecordsFile({"ONE", "TWO"}, 80, false));
        return builder.allocation(0, clustersInSectors ? 1 : 0).image();
    };
    const std::string inUnits = m_dir.write("units.dsk", large(false));
    const std::string inSectors = m_dir.write("sectors.dsk", large(true));
    const std::string tail = "files: 1\nused: 1\nallocation unit: 2 sectors";
    // The newline after the tail matters: it proves that nothing about the counting of clusters
    // follows on this diskette.
    EXPECT_NE(RunCliWith({"info", inUnits}).Out.find(tail + "\n"), std::string::npos);
    EXPECT_NE(RunCliWith({"info", inSectors}).Out.find(tail + ", clusters counted in sectors\n"),
              std::string::npos);
    // The run starts at 17, counted in units of two sectors: 17 * 2 is sector 34.
    EXPECT_EQ(RunCliWith({"catalog", inUnits}).Out, "ALPHA     \t1\tDV 80 U\t17,0 \t2\n");
    // Reading one image with the other's way of counting would land on the wrong sectors, so the
    // record's text must turn up in both.
    for (const std::string& image : {inUnits, inSectors}) {
        const CliResult extracted = RunCliWith({"extract", image, "ALPHA", "-"});
        EXPECT_EQ(extracted.Status, 0) << image << extracted.Err;
        EXPECT_NE(extracted.Out.find("ONE"), std::string::npos) << image;
    }
}

TEST_F(CliTest, CatalogJoinsTheFiveCellsWithTabs) {
    // A run is shown as its start sector and the offset, within the file, of its last sector.
    // "36,0 38,1" means file sector 0 lies at 36 and file sector 1 at 38. The last cell adds the
    // descriptor to the data sectors, so 2 becomes 3.
    const CliResult result = RunCliWith({"catalog", m_image});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "ALPHA     \t1\tDV 80 U\t34,0 \t2\n"
              "MY-PROG   \t2\tIMAGE P\t36,0 38,1 \t3\n");
}

// ALPHA's data is sector 34, MY-PROG's sectors 36 and 38: an image of 37 sectors holds ALPHA
// whole and half of MY-PROG.
TEST_F(CliTest, AShortImageSaysWhatIsMissing) {
    std::vector<std::uint8_t> bytes = test::ReadBytes(m_image);
    // 37 sectors are numbers 0 to 36, so the cut falls between MY-PROG's first sector, 36, and its
    // second, 38.
    bytes.resize(37 * 256);
    const std::string cut = m_dir.write("cut.dsk", bytes);
    const CliResult info = RunCliWith({"info", cut});
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("sectors: 360\n"), std::string::npos);
    EXPECT_NE(info.Out.find("\nshort image: 37 of 360 sectors present\n"), std::string::npos);
    // The note on a short image must not appear for a whole one.
    EXPECT_EQ(RunCliWith({"info", m_image}).Out.find("present"), std::string::npos);
    EXPECT_EQ(RunCliWith({"catalog", cut}).Out,
              "ALPHA     \t1\tDV 80 U\t34,0 \t2\n"
              "MY-PROG   \t2\tIMAGE P\t36,0 38,1 \t3\tpast the end of the image\n");

    // ALPHA lies wholly before the cut, so extracting it from the same short image gives no
    // warning.
    const CliResult whole = RunCliWith({"extract", cut, "ALPHA", m_dir.file("A.tfi")});
    EXPECT_EQ(whole.Err, "");
    // A partly missing file is still saved at its full length, with status 0, and the loss is told
    // on the error stream. The saved file is reused below.
    const CliResult half = RunCliWith({"extract", cut, "MY-PROG", m_dir.file("P.tfi")});
    ASSERT_EQ(half.Status, 0) << half.Err;
    EXPECT_EQ(half.Err, "sectorwise-cli: warning: MY-PROG reaches past the end of " + cut +
                            ": 1 of its 2 sectors are present, the rest are saved as zeros\n");

    // A TIFILES file whose header claims more sectors than follow it.
    std::vector<std::uint8_t> tifiles = test::ReadBytes(m_dir.file("P.tfi"));
    // 128 bytes of header and one sector of 256 remain, while the header goes on claiming two.
    tifiles.resize(128 + 256);
    const CliResult header = RunCliWith({"tifiles", m_dir.write("short.tfi", tifiles)});
    EXPECT_NE(header.Out.find("\nshort file: the header claims 2 sectors, the file holds 1\n"),
              std::string::npos)
        << header.Out;
}

TEST_F(CliTest, SectorShowsSixteenLinesOfHexAndCharacters) {
    const CliResult result = RunCliWith({"sector", m_image, "0"});
    EXPECT_EQ(result.Status, 0);
    std::istringstream lines(result.Out);
    std::vector<std::string> all;
    // getline drops the line ends and yields no extra empty line for the last one, so the count
    // below is that of the printed lines.
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    // A sector of 256 bytes at 16 a line makes 16 lines. The assertion also guards the two indexes
    // that follow.
    ASSERT_EQ(all.size(), 16u);
    // Bytes 10 and 11 are the sector count, high byte first: 0x0168 is 360. Byte 12 is the 9
    // sectors of a track, and a byte that is not printable shows as a dot.
    EXPECT_EQ(all[0], "0000  57 4F 52 4B 20 20 20 20 20 20 01 68 09 44 53 4B  WORK      .h.DSK");
    EXPECT_EQ(all[15].substr(0, 6), "00F0  ");
}

TEST_F(CliTest, SectorRefusesANumberOutsideTheDiskette) {
    // 360 is the first number past the end, as sectors count from 0. "-1" begins like an option,
    // yet must get the same message about the range.
    for (const char* number : {"360", "-1"}) {
        const CliResult result = RunCliWith({"sector", m_image, number});
        EXPECT_EQ(result.Status, 1) << number;
        EXPECT_NE(result.Err.find("0 to 359"), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "");
    }
}

TEST_F(CliTest, ExtractWritesUnderTheProposedNameByDefault) {
    const auto here = std::filesystem::current_path();
    // Without an output argument the file goes to the current directory, so the test moves into
    // its own. The old directory is restored before the first check, and the paths already held
    // must be absolute for this to work.
    std::filesystem::current_path(m_dir.path());
    const CliResult result = RunCliWith({"extract", m_image, "MY-PROG"});
    std::filesystem::current_path(here);
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The proposed name is the ten-character name on the diskette with its hyphen and its three
    // padding spaces turned into underscores.
    EXPECT_EQ(result.Out, "MY_PROG___ stored in 2 sectors\n");
    const std::vector<std::uint8_t> bytes = test::ReadBytes(m_dir.file("MY_PROG___"));
    ASSERT_EQ(bytes.size(), 128u + 512u);
    // Byte 10 of the header holds the flags: 0x01 for a program plus 0x08 for protection.
    EXPECT_EQ(bytes[10], 0x09);
    // The program's 300 bytes end at index 299; the rest of its second sector is zeros.
    EXPECT_EQ(bytes[128 + 299], 7);
    EXPECT_EQ(bytes[128 + 300], 0);
}

TEST_F(CliTest, ExtractToDashWritesTheFileToStandardOutput) {
    const auto here = std::filesystem::current_path();
    // A file wrongly created as "-" would land in the current directory, so the test goes to a
    // place where it can look for one.
    std::filesystem::current_path(m_dir.path());
    const CliResult result = RunCliWith({"extract", m_image, "MY-PROG", "-"});
    std::filesystem::current_path(here);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("-"))) << "no file named -";
    // The size is exact, so the usual "stored in" line must not be mixed into the bytes.
    ASSERT_EQ(result.Out.size(), 128u + 512u) << "only the file's bytes reach the output";
    EXPECT_EQ(result.Out.substr(0, 8), "\x07TIFILES");
    EXPECT_EQ(result.Out[128 + 299], 7);
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliTest, ExtractThenTifilesShowsTheHeader) {
    const std::string out = m_dir.file("alpha.tfi");
    // The name is given with its padding, as the catalog prints it, and must still be found.
    ASSERT_EQ(RunCliWith({"extract", m_image, "ALPHA     ", out}).Out,
              "alpha.tfi stored in 1 sectors\n");
    const CliResult result = RunCliWith({"tifiles", out});
    EXPECT_EQ(result.Status, 0);
    // The end-of-file offset is 8 because each record takes a length byte and three characters.
    // The file length is the 128-byte header and one sector of 256. For variable records the count
    // field holds sectors, hence 1 for two records.
    EXPECT_EQ(result.Out,
              "tifiles: True\nsectors: 1\nstatus: 0x80\nrecords per sector: 3\neof offset: 8\n"
              "record length: 80\nrecord count: 1\nprogram: False\ndata type: DIS\n"
              "data size: VAR\nprotected: False\nfile length: 384\n");
}

// A v9t9 file: `tifiles` names it, `--extended` adds what lies past the first 16 bytes,
// `convert` writes it as a TIFILES file that renders the same.
TEST_F(CliTest, AV9t9FileShowsConvertsAndRenders) {
    // The upper half of the stamp, 0x2318, packs the time in 5, 6 and 5 bits as 4, 24 and 24.
    // Seconds are stored halved, so it reads 04:24:48.
    const std::string v9 = m_dir.write(
        "alpha.v9",
        test::V9t9File("ALPHA", VariableRecordsFile({"ONE", "TWO"}, 80, false), 0x2318358F, 0));
    // These lines are common to both containers, so the listings below differ only in what
    // surrounds them.
    const std::string fields =
        "sectors: 1\nstatus: 0x80\nrecords per sector: 3\neof offset: 8\nrecord length: 80\n"
        "record count: 1\nprogram: False\ndata type: DIS\ndata size: VAR\nprotected: False\n"
        "file length: 384\n";
    EXPECT_EQ(RunCliWith({"tifiles", v9}).Out, "tifiles: False\nv9t9: True\n" + fields);
    EXPECT_EQ(RunCliWith({"tifiles", v9, "--extended"}).Out,
              "tifiles: False\nv9t9: True\n" + fields +
                  "stored name: ALPHA     \ncreated: 2026-12-15 04:24:48\n");

    const std::string tfi = m_dir.file("alpha.tfi");
    const CliResult converted = RunCliWith({"convert", v9, tfi});
    EXPECT_EQ(converted.Status, 0) << converted.Err;
    EXPECT_EQ(converted.Out, "alpha.tfi stored in 1 sectors\n");
    // The name and creation time must survive the conversion; the extended flags line belongs to
    // the TIFILES header alone.
    EXPECT_EQ(RunCliWith({"tifiles", tfi, "--extended"}).Out,
              "tifiles: True\n" + fields +
                  "stored name: ALPHA     \nextended flags: 0xFFFF\n"
                  "created: 2026-12-15 04:24:48\n");
    EXPECT_EQ(RunCliWith({"render", tfi}).Out, RunCliWith({"render", v9}).Out);
    // Two equal but empty outputs would pass the comparison above, so this looks for text from a
    // record.
    EXPECT_NE(RunCliWith({"render", v9}).Out.find("TWO"), std::string::npos);
}

// Out must match exactly, while ErrorContains needs only to occur in the message, since the paths
// before it change with the temporary directory.
struct FailureCase {
    const char* Name;
    std::vector<std::string> Arguments;  // "IMAGE" and "DIR" stand for the paths of the fixture
    const char* ErrorContains;
    const char* Out;
};

// googletest finds this by the argument's namespace and uses it to print the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliFailureTest : public CliTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailureTest, ExitsWithOneClearLine) {
    const std::string plain = m_dir.write("plain.txt", std::vector<std::uint8_t>(600, 'x'));
    const std::string pipe = m_dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::uint8_t> counted = demo::DemoDisketteImage();
    counted[10] = counted[11] = 0;  // a volume record that counts no sectors
    const std::string noSectors = m_dir.write("nosectors.dsk", counted);
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().Arguments) {
        arguments.push_back(argument == "IMAGE"        ? m_image
                            : argument == "PLAIN"      ? plain
                            : argument == "DIR"        ? m_dir.path().string()
                            : argument == "GONE"       ? m_dir.file("gone.dsk")
                            : argument == "LOCKED"     ? test::UnreadableFile(m_dir)
                            : argument == "FIFO"       ? pipe
                            : argument == "NOSECTORS"  ? noSectors
                            : argument == "IMAGE:NOPE" ? m_image + ":NOPE"
                                                       : argument);
    }
    const CliResult result = RunCliWith(arguments);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, GetParam().Out);
    EXPECT_NE(result.Err.find(GetParam().ErrorContains), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), result.Err.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    testing::Values(
        FailureCase{"MissingImage", {"info", "GONE"}, "gone.dsk: No such file or directory", ""},
        FailureCase{"Directory", {"catalog", "DIR"}, "not a regular file (a directory)", ""},
        // A named pipe would block the read for ever: it is refused at once, whatever asks.
        FailureCase{"PipeAsImage", {"info", "FIFO"}, "pipe: not a regular file (a named pipe)", ""},
        FailureCase{"PipeAsCatalog", {"catalog", "FIFO"}, "not a regular file (a named pipe)", ""},
        FailureCase{"PipeAsTIFile", {"tifiles", "FIFO"}, "not a regular file (a named pipe)", ""},
        FailureCase{"NoPermission", {"sector", "LOCKED", "0"}, "Permission denied", ""},
        FailureCase{"NotADiskette", {"catalog", "PLAIN"}, "not a TI diskette image: ", ""},
        FailureCase{"UnknownFile", {"extract", "IMAGE", "NOPE"}, "no file named NOPE", ""},
        FailureCase{
            "NotATIFile", {"tifiles", "PLAIN"}, "plain.txt:   Not a TI File?", "tifiles: False\n"},
        FailureCase{"MissingTIFile", {"tifiles", "GONE"}, "gone.dsk", ""},
        FailureCase{"RenderUnknownName", {"render", "IMAGE:NOPE"}, "no file named NOPE", ""},
        FailureCase{
            "RenderNoSuchSource", {"render", "GONE"}, "give a TIFILES file or IMAGE:NAME", ""},
        FailureCase{"RenderPlainFile", {"render", "PLAIN"}, "not a TIFILES or v9t9 file", ""},
        FailureCase{
            "ConvertPlainFile", {"convert", "PLAIN", "GONE"}, "not a TIFILES or v9t9 file", ""},
        FailureCase{"MissingCard", {"card", "list", "GONE"}, "gone.dsk: No such file", ""},
        FailureCase{"LockedCard", {"card", "list", "LOCKED"}, "Permission denied", ""},
        // A diskette image read as a card: its one volume start holds no volume.
        FailureCase{"VolumeNotFormatted",
                    {"card", "catalog", "IMAGE", "1"},
                    "volume 1 is not formatted",
                    ""},
        FailureCase{"VolumeNotListed",
                    {"card", "catalog", "IMAGE", "2"},
                    "volume 2 is not listed on this card (1 to 1)",
                    ""},
        FailureCase{"RepairNoSectors",
                    {"repair", "NOSECTORS", "--in-place"},
                    "counts 0 sectors, too few for a diskette",
                    ""},
        FailureCase{"CardSectorPastTheEnd",
                    {"card", "sector", "IMAGE", "180"},
                    "cannot read card sector 180",
                    ""}),
    [](const auto& info) { return info.param.Name; });

// Without --as, render picks what the window would enable for each file of the demo.
TEST(CliRenderTest, PicksTheFormatterTheWindowWouldOffer) {
    TempDir dir;
    const std::string image = dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    struct Case {
        const char* Name;
        const char* FirstLines;
    };
    // FirstLines is compared with the start of the output only. The first lines are enough to tell
    // the formatters apart: a numbered listing, a centred title, plain records, a laid-out
    // document.
    const Case cases[] = {
        {"HELLO", "100 REM SECTORWISE DEMO PROGRAM\n110 CALL CLEAR\n"},
        {"LETTER", "\n                THE SECTORWISE DEMONSTRATION DISKETTE\n"},
        {"NAMES", "ADA LOVELACE    "},
        {"MEMO", "A COMPANION DOCUMENT\n                                This memo"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCliWith({"render", image + ":" + c.Name});
        EXPECT_EQ(result.Status, 0) << c.Name << result.Err;
        EXPECT_EQ(result.Out.rfind(c.FirstLines, 0), 0u) << c.Name << "\n" << result.Out;
    }
    // With --as text the same file shows its formatting commands as typed, which proves that the
    // layout above came from a formatter and not from the file.
    const CliResult plain = RunCliWith({"render", image + ":LETTER", "--as", "text"});
    EXPECT_EQ(plain.Out.rfind(".LM 5\n.RM 75\n.CE 2\n", 0), 0u) << plain.Out;
}

TEST(CliRenderTest, RendersATIFilesFileAndWritesRichText) {
    TempDir dir;
    const std::string image = dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::string letter = dir.file("LETTER.tfi");
    ASSERT_EQ(RunCliWith({"extract", image, "LETTER", letter}).Status, 0);
    // The extension is deliberately not that of rich text: --rtf alone has to decide what is
    // written.
    const std::string rtf = dir.file("letter.txt");
    const CliResult fromFile = RunCliWith({"render", letter, "--rtf", rtf});
    EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
    // The text still goes to standard output beside the rich text, and is the same whether it
    // comes from an extracted file or straight from the diskette.
    EXPECT_EQ(fromFile.Out, RunCliWith({"render", image + ":LETTER"}).Out);
    const std::string written = test::ReadText(rtf);
    EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u) << "rich text whatever the extension";
    EXPECT_NE(written.find("\\b BASIC}"), std::string::npos);
    EXPECT_NE(written.find("\\pard\\ql"), std::string::npos);
}

TEST(CliRenderTest, ShowsAForthScreen) {
    TempDir dir;
    const std::string image = dir.write("FORTH.TIDisk", demo::DemoForthDisketteImage());
    const CliResult result = RunCliWith({"forth", image, "10"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // A screen line is 64 characters wide. The title is 35 characters and replaces as many spaces,
    // so the width is kept.
    std::string first(64, ' ');
    first.replace(0, 35, "( SECTORWISE DEMONSTRATION SCREEN )");
    EXPECT_EQ(result.Out.substr(0, 65), first + "\n");
    // Sixteen lines of 64 characters are 1024 bytes, or four sectors.
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 16);
    // At four sectors a screen, 360 sectors hold screens 0 to 89, so 90 is the first one outside.
    const CliResult outside = RunCliWith({"forth", image, "90"});
    EXPECT_EQ(outside.Status, 1);
    EXPECT_NE(outside.Err.find("screen 90 is outside the diskette"), std::string::npos);
}

// Names and text from a disk reach the terminal as Latin-1 characters, with every control byte
// as its picture: a crafted name can neither drive the terminal nor split a line or a cell.
// Rendered text keeps its tabs; files written for programs keep the bytes.
TEST(CliTextEdgeTest, ControlBytesShowAsTheirPictures) {
    TempDir dir;
    const std::string fileName = "A\x07\nB";
    // The control bytes are placed in three spots: the file name and the record here, and the
    // diskette name below.
    std::vector<std::uint8_t> image =
        demo::DisketteBuilder("X")
            .addFile(fileName, VariableRecordsFile({"ONE\rTWO\nTHREE\tX\x1b[2J"}, 80, false))
            .image();
    // One byte of each kind: a Latin-1 letter (0xC9), escape, delete, a low control code, a tab
    // and a carriage return. The tab counts as a control byte here, because in a name it would
    // look like the end of a cell.
    const std::uint8_t name[10] = {'C', 0xC9, 'T', 0x1B, 0x7F, 0x01, '\t', '\r', ' ', ' '};
    std::copy(std::begin(name), std::end(name), image.begin());
    const std::string path = dir.write("controls.dsk", image);
    std::vector<std::uint8_t> card;
    demo::PutVolume(card, 1, image);
    card.resize(card.size() + 512);  // a card lists the volumes a further sector follows
    const std::string cardPath = dir.write("controls.cf", card);
    ASSERT_EQ(RunCliWith({"extract", path, fileName, dir.file("A.tfi")}).Status, 0);

    // 0xC9 becomes the two UTF-8 bytes C3 89. Delete has its own picture, U+2421; the others are
    // U+2400 plus their code.
    const std::string diskName = "C\xC3\x89T\u241B\u2421\u2401\u2409\u240D  ";
    struct Case {
        std::vector<std::string> Args;
        std::string Shows;
    };
    // Screen 0 starts at sector 0, so the forth case prints the diskette name as part of its text.
    // The render case is the one that expects a raw tab.
    const Case cases[] = {
        {{"info", path}, "name: " + diskName + "\n"},
        {{"catalog", path}, "A\u2407\u240AB      \t1\tDV 80 U\t"},
        {{"card", "list", cardPath}, "1\t" + diskName + "\tSSSD\t"},
        {{"card", "catalog", cardPath, "1"}, "A\u2407\u240AB      \t1\t"},
        {{"report", "catalog", path}, "Disk Image Name: " + diskName + "\n"},
        {{"render", dir.file("A.tfi"), "--as", "text"}, "ONE\u240DTWO\u240ATHREE\tX\u241B[2J\n"},
        {{"forth", path, "0"}, "C\xC3\x89T\u241B\u2421\u2401\u2409\u240D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        const CliResult result = RunCliWith(c.Args);
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_NE(result.Out.find(c.Shows), std::string::npos) << result.Out;
        // Only the tool's own line ends and cell tabs, and the rendered text's tab.
        for (const char byte : result.Out) {
            // char may be signed, and then the UTF-8 bytes from 0x80 up would be negative and fail
            // the test for 0x20. The cast keeps them as 128 to 255.
            const auto code = static_cast<unsigned char>(byte);
            const bool allowed = code == '\n' || code == '\t';
            // Below 0x20 only a newline or a tab may pass; from there up only delete is refused.
            ASSERT_TRUE(code >= 0x20 ? code != 0x7F : allowed) << "raw byte " << int(code);
        }
    }
    // The dump goes another way: its character column prints a dot for 0xC9 as well as for the
    // control bytes, as the hex beside it gives the exact value.
    const CliResult dump = RunCliWith({"sector", path, "0"});
    EXPECT_EQ(dump.Out.substr(0, dump.Out.find('\n')),
              "0000  43 C9 54 1B 7F 01 09 0D 20 20 01 68 09 44 53 4B  C.T.....  .h.DSK");
    // The extracted file keeps the record's bytes.
    const std::vector<std::uint8_t> kept = test::ReadBytes(dir.file("A.tfi"));
    const std::string record = "ONE\rTWO\nTHREE\tX\x1b[2J";
    // The bytes are searched for as a block, since the record sits behind the header and its
    // length byte.
    EXPECT_NE(std::search(kept.begin(), kept.end(), record.begin(), record.end()), kept.end());
}

// A name is typed as the command line shows it: Latin-1 letters and control pictures in UTF-8
// stand for their bytes, and a name may hold colons.
TEST(CliTextEdgeTest, NamesAreFoundAsTheyAreShown) {
    TempDir dir;
    // The third name is written as two literals because a hex escape takes in as many hex digits
    // as follow: "\x01D" would be the single byte 0x1D and not 0x01 and a D.
    const std::string path =
        dir.write("names.dsk", demo::DisketteBuilder("NAMES")
                                   .addFile("A:B", VariableRecordsFile({"COLON"}, 60, false))
                                   .addFile("\xE9T\xE9", VariableRecordsFile({"LATIN"}, 60, false))
                                   .addFile("C\x01"
                                            "D",
                                            VariableRecordsFile({"CONTROL"}, 60, false))
                                   .image());
    // A lone 0xE9 followed by T is not valid UTF-8, so it has to be taken as the Latin-1 byte
    // itself. For "A:B" the argument holds a further colon after the one that ends the path.
    const std::pair<std::string, std::string> cases[] = {
        {"A:B", "COLON"},
        {"\xC3\xA9T\xC3\xA9", "LATIN"},  // as the catalog shows it, in UTF-8
        {"\xE9T\xE9", "LATIN"},          // typed on a Latin-1 terminal
        {"C\u2401D", "CONTROL"},
    };
    for (const auto& [typed, text] : cases) {
        SCOPED_TRACE(typed);
        // The name is tried both ways it can be given: here joined to the path by a colon, below
        // as an argument of its own to extract.
        const CliResult shown = RunCliWith({"render", path + ":" + typed, "--as", "text"});
        EXPECT_EQ(shown.Status, 0) << shown.Err;
        EXPECT_EQ(shown.Out, text + "\n");
        const CliResult saved = RunCliWith({"extract", path, typed, dir.file("out.tfi")});
        EXPECT_EQ(saved.Status, 0) << saved.Err;
    }
    const CliResult missing = RunCliWith({"render", path + ":NONE"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("no file named NONE"), std::string::npos) << missing.Err;
}

// The demo card: DEMODISK on volume 1 as DSK1, the FORTH demo on volume 2 as DSK2, volume 3
// unformatted and volume 4 freshly formatted.
class CliCardTest : public testing::Test {
protected:
    // The initializer of m_card already writes into m_dir, so m_dir must be declared before it:
    // members are initialized in the order of declaration.
    CliCardTest() : m_card(m_dir.write("DEMO.cf", demo::DemoCardImage())) {}

    TempDir m_dir;
    std::string m_card;
};

TEST_F(CliCardTest, ListShowsTheFourCellsOfEachVolumeThenTheMountTable) {
    const CliResult result = RunCliWith({"card", "list", m_card});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // An unformatted volume keeps its row with N/A in the last two cells, so row numbers match
    // volume numbers. In the mount table DSK3=0 is a drive with no volume.
    EXPECT_EQ(result.Out,
              "1\tDEMODISK  \tSSSD\tDSK1\n"
              "2\tDEMOFORTH \tSSSD\tDSK2\n"
              "3\tNO FORMAT\tN/A\tN/A\n"
              "4\tVOL4      \tSSSD\tN/A\n"
              "mount table: DSK1=1 DSK2=2 DSK3=0\n");
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliCardTest, VolumesReadLikeTheDiskettesWrittenIntoThem) {
    const std::string image = m_dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    for (const char* command : {"catalog", "info"}) {
        SCOPED_TRACE(command);
        const CliResult fromCard = RunCliWith({"card", command, m_card, "1"});
        ASSERT_EQ(fromCard.Status, 0) << fromCard.Err;
        // The expected text is whatever the diskette commands print for the same image, so the two
        // ways of reading cannot drift apart unnoticed.
        EXPECT_EQ(fromCard.Out, RunCliWith({command, image}).Out);
    }
    // Volume 3 is listed on the card but has never been formatted, so reading it must fail with
    // that reason.
    const CliResult unformatted = RunCliWith({"card", "info", m_card, "3"});
    EXPECT_EQ(unformatted.Status, 1);
    EXPECT_NE(unformatted.Err.find("volume 3 is not formatted"), std::string::npos);
}

TEST_F(CliCardTest, SectorShowsTheTIBytesOrAllOfTheCardSector) {
    // Card sectors hold 512 bytes but carry 256 TI bytes, each followed by a zero byte. TI byte n
    // is raw byte 2n, which gives 16 lines against 32 with --raw.
    const CliResult ti = RunCliWith({"card", "sector", m_card, "0"});
    const CliResult raw = RunCliWith({"card", "sector", m_card, "0", "--raw"});
    ASSERT_EQ(ti.Status, 0) << ti.Err;
    ASSERT_EQ(raw.Status, 0) << raw.Err;
    EXPECT_EQ(std::count(ti.Out.begin(), ti.Out.end(), '\n'), 16);
    EXPECT_EQ(std::count(raw.Out.begin(), raw.Out.end(), '\n'), 32);
    EXPECT_EQ(ti.Out.substr(0, ti.Out.find('\n')),
              "0000  44 45 4D 4F 44 49 53 4B 20 20 01 68 09 44 53 4B  DEMODISK  .h.DSK");
    // The same eight letters as above now fill the whole line, one in each pair of bytes.
    EXPECT_EQ(raw.Out.substr(0, raw.Out.find('\n')),
              "0000  44 00 45 00 4D 00 4F 00 44 00 49 00 53 00 4B 00  D.E.M.O.D.I.S.K.");
}

TEST_F(CliCardTest, SaveWritesTheVolumeAsADisketteImage) {
    const std::string out = m_dir.file("VOL4.TIDisk");
    const CliResult counted = RunCliWith({"card", "save", m_card, "4", out});
    ASSERT_EQ(counted.Status, 0) << counted.Err;
    EXPECT_EQ(counted.Out, "volume 4 saved to " + out + ": 1280 sectors\n");
    // 1280 sectors of 256 bytes are 327680 bytes, so the zero bytes between the TI bytes on the
    // card are not saved.
    EXPECT_EQ(std::filesystem::file_size(out), 1280u * 256);
    // The second save goes to the same path, where the earlier file is longer. Equality with the
    // demo image shows that nothing of it is left at the end.
    const CliResult forth = RunCliWith({"card", "save", m_card, "2", out, "--true-count"});
    ASSERT_EQ(forth.Status, 0) << forth.Err;
    EXPECT_EQ(test::ReadBytes(out), demo::DemoForthDisketteImage());
}

TEST_F(CliCardTest, CsvWritesTheReport) {
    const std::string out = m_dir.file("VolReport.CSV");
    const CliResult result = RunCliWith({"card", "csv", m_card, out});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::string report = test::ReadText(out);
    // Rows end in a carriage return and a newline. The searches below begin and end with that
    // pair, so they match whole rows and not parts of them.
    EXPECT_EQ(report.substr(0, report.find("\r\n")),
              "VolumeNum,Diskname,Diskformat,DiskSectors,UsedSectors,Filename,FileSize,Filetype");
    EXPECT_NE(report.find("\r\n1,DEMODISK  ,SSSD,360,11,HELLO     ,1,IMAGE U\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\r\n2,DEMOFORTH ,SSSD,360,8,SYS-SCRNS ,4,DF128 U\r\n"),
              std::string::npos);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 10);
}

TEST_F(CliCardTest, WriteAndFormatChangeOnlyTheirVolumes) {
    const std::string image = m_dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::vector<std::uint8_t> before = test::ReadBytes(m_card);
    const CliResult written = RunCliWith({"card", "write", m_card, "3", image, "--yes"});
    ASSERT_EQ(written.Status, 0) << written.Err;
    EXPECT_EQ(written.Out, image + " written to volume 3 of " + m_card + "\n");
    EXPECT_EQ(RunCliWith({"card", "catalog", m_card, "3"}).Out, RunCliWith({"catalog", image}).Out);
    const std::vector<std::uint8_t> after = test::ReadBytes(m_card);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t volumeBytes = 1600 * 512;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 2 * volumeBytes, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + 3 * volumeBytes, before.end(),
                           after.begin() + 3 * volumeBytes));

    const CliResult one = RunCliWith({"card", "format", m_card, "1", "--yes"});
    ASSERT_EQ(one.Status, 0) << one.Err;
    EXPECT_EQ(one.Out, "volume 1 of " + m_card + " formatted\n");
    EXPECT_EQ(RunCliWith({"card", "info", m_card, "1"}).Out.substr(0, 31),
              "name: VOL1      \nsectors: 1600\n");

    const CliResult all = RunCliWith({"card", "format", m_card, "all", "--true-count", "--yes"});
    ASSERT_EQ(all.Status, 0) << all.Err;
    EXPECT_EQ(all.Out, "4 volumes of " + m_card + " formatted\n");
    // The mount table lives in volume 1's information sector: formatting it keeps the table.
    EXPECT_EQ(RunCliWith({"card", "list", m_card}).Out,
              "1\tVOL1      \tSSSD\tDSK1\n"
              "2\tVOL2      \tSSSD\tDSK2\n"
              "3\tVOL3      \tSSSD\tN/A\n"
              "4\tVOL4      \tSSSD\tN/A\n"
              "mount table: DSK1=1 DSK2=2 DSK3=0\n");
    EXPECT_EQ(RunCliWith({"card", "info", m_card, "2"}).Out.substr(0, 31),
              "name: VOL2      \nsectors: 1280\n");
}

// Each refusal leaves every byte of the card as it was and says why on the error stream.
TEST_F(CliCardTest, RefusedWritesLeaveTheCardAlone) {
    const std::string image = m_dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::string plain = m_dir.write("plain.txt", std::vector<std::uint8_t>(600, 'x'));
    // One sector more than the 1600 a volume holds, so this tests the limit itself.
    const std::string big =
        m_dir.write("big.dsk", demo::DisketteBuilder("BIG", 1601, 20, 40, 2, 2).image());
    std::vector<std::uint8_t> cutBytes = demo::DemoDisketteImage();
    cutBytes.resize(50 * 256);
    const std::string cut = m_dir.write("cut.dsk", cutBytes);
    struct Case {
        std::vector<std::string> Args;
        const char* Says;
    };
    // The first three cases lack --yes and must be stopped by that. The others have it, so each is
    // refused for its own reason: the volume number, the word given for it, or the image.
    const Case cases[] = {
        {{"card", "write", m_card, "3", image}, "Add --yes to write to the card."},
        {{"card", "format", m_card, "3"}, "this erases volume 3 of"},
        {{"card", "format", m_card, "all", "--true-count"}, "this erases every volume of"},
        {{"card", "write", m_card, "5", image, "--yes"}, "volume 5 is not listed on this card"},
        {{"card", "format", m_card, "0", "--yes"}, "volume 0 is not listed on this card"},
        {{"card", "format", m_card, "two", "--yes"}, "VOL must be a volume number or \"all\""},
        {{"card", "write", m_card, "3", plain, "--yes"}, "is not a TI diskette image. Nothing"},
        {{"card", "write", m_card, "3", big, "--yes"}, "holds 1601 sectors, more than the 1600"},
        {{"card", "write", m_card, "3", cut, "--yes"},
         "is cut short: 50 of 360 sectors present. Nothing was written to the card.\n"
         "sectorwise-cli: add --pad to write it with zero bytes for the missing sectors\n"},
        {{"card", "write", m_card, "3", m_dir.file("gone.dsk"), "--yes"}, "gone.dsk"},
    };
    // Read once before the loop, so a change made by one case would also show in those after it.
    const std::vector<std::uint8_t> before = test::ReadBytes(m_card);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[1] + " " + c.Args[3]);
        const CliResult result = RunCliWith(c.Args);
        EXPECT_EQ(result.Status, 1);
        EXPECT_NE(result.Err.find(c.Says), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "");
        EXPECT_TRUE(test::ReadBytes(m_card) == before);
    }
}

// With --pad a short image is written as the window writes it after asking: what the image
// holds, then zero bytes.
TEST_F(CliCardTest, PadWritesAShortImageWithZeros) {
    std::vector<std::uint8_t> bytes = demo::DemoDisketteImage();
    // The vector now holds what is written to the card; after the save it is grown again to serve
    // as the expected result.
    bytes.resize(50 * 256);
    const std::string cut = m_dir.write("cut.dsk", bytes);
    const CliResult written = RunCliWith({"card", "write", m_card, "3", cut, "--yes", "--pad"});
    ASSERT_EQ(written.Status, 0) << written.Err;
    const std::string saved = m_dir.file("back.dsk");
    ASSERT_EQ(RunCliWith({"card", "save", m_card, "3", saved}).Status, 0);
    // resize leaves the first 50 sectors alone and adds zeros up to 360, exactly what --pad
    // promises.
    bytes.resize(360 * 256, 0);
    EXPECT_TRUE(test::ReadBytes(saved) == bytes);
}

// What cannot be read as a card fails with one line, whichever command asks, writes no file,
// and never waits: a named pipe is refused before it is opened.
TEST(CliCardInputTest, WhatIsNoCardFailsAtOnce) {
    TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Each entry is refused for a different nature: no bytes, one byte, a directory, and devices
    // that end at once or never. Reading /dev/zero to its end would not return.
    const std::vector<std::string> notCards = {
        dir.write("empty.cf", {}),
        dir.write("one-byte.cf", std::vector<std::uint8_t>{7}),
        dir.path().string(),
        "/dev/null",
        "/dev/zero",
        pipe,
    };
    for (const std::string& card : notCards) {
        // Skips a device this machine lacks. The pipe passes the test because exists() only asks
        // for its status and does not open it.
        if (!std::filesystem::exists(card)) {
            continue;
        }
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"card", "list", card},
                                                   {"card", "csv", card, dir.file("out.csv")},
                                                   {"report", "volumes", card},
                                                   {"card", "info", card, "1"}}) {
            SCOPED_TRACE(card + " " + args[1]);
            const CliResult result = RunCliWith(args);
            EXPECT_EQ(result.Status, 1);
            EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
            EXPECT_EQ(result.Out, "");
            // Checked after each command, so an output file left by the csv command shows up in
            // the case that made it.
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
        }
    }
}

// An output that is the file being read is refused before anything is read or written.
TEST_F(CliCardTest, NoOutputOverwritesItsInput) {
    const std::string image = m_dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::string letter = m_dir.file("LETTER.tfi");
    ASSERT_EQ(RunCliWith({"extract", image, "LETTER", letter}).Status, 0);
    // The link has another name but leads to the card, so comparing path texts would miss it. The
    // check must recognize the file behind the name.
    std::filesystem::create_symlink(m_card, m_dir.path() / "card-link");
    const std::vector<std::vector<std::string>> cases = {
        {"card", "save", m_card, "1", m_card},
        {"card", "save", m_card, "1", m_dir.file("card-link")},
        {"card", "csv", m_card, m_card},
        {"extract", image, "LETTER", image},
        {"convert", letter, letter},
        {"render", image + ":LETTER", "--rtf", image},
        {"render", letter, "--rtf", letter},
        {"report", "catalog", image, "--pdf", image},
        {"report", "volumes", m_card, "--pdf", m_card},
    };
    // All three inputs are kept and compared after each case, whichever one the command names, so
    // damage to a file that was not its target shows as well.
    const std::vector<std::uint8_t> card = test::ReadBytes(m_card);
    const std::vector<std::uint8_t> disk = test::ReadBytes(image);
    const std::vector<std::uint8_t> file = test::ReadBytes(letter);
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const CliResult result = RunCliWith(args);
        EXPECT_EQ(result.Status, 1);
        EXPECT_NE(result.Err.find("is the file being read"), std::string::npos) << result.Err;
        EXPECT_TRUE(test::ReadBytes(m_card) == card);
        EXPECT_TRUE(test::ReadBytes(image) == disk);
        EXPECT_TRUE(test::ReadBytes(letter) == file);
    }
}

TEST_F(CliCardTest, ReportsShowThePrintedLines) {
    const std::string image = m_dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const CliResult catalog = RunCliWith({"report", "catalog", image});
    ASSERT_EQ(catalog.Status, 0) << catalog.Err;
    // Only the part above the first ruled line is compared here; the rows below it are searched
    // for separately.
    EXPECT_EQ(catalog.Out.substr(0, catalog.Out.find("   ===")),
              "Disk Image Name: DEMODISK  \nSSSD -- Total Sectors: 360\n        Total Files: 6\n");
    // The two rows are matched together with their line ends, which fixes their order and the
    // widths of the columns.
    EXPECT_NE(catalog.Out.find("\n   HELLO        1 IMAGE U\n   LETTER       3 DV 80 U\n"),
              std::string::npos)
        << catalog.Out;

    const CliResult volumes = RunCliWith({"report", "volumes", m_card});
    ASSERT_EQ(volumes.Status, 0) << volumes.Err;
    // Trailing spaces are part of the expected report, so an editor that strips them would break
    // this test.
    EXPECT_EQ(volumes.Out,
              "CF Volume List             \n"
              "===========================\n"
              "vol# diskname    type  mnt \n"
              "---------------------------\n"
              "   1 DEMODISK    SSSD  DSK1  \n"
              "   2 DEMOFORTH   SSSD  DSK2  \n"
              "   3 NO FORMAT   N/A   N/A   \n"
              "   4 VOL4        SSSD  N/A   \n");
    EXPECT_EQ(RunCliWith({"report", "catalog", m_dir.file("gone.dsk")}).Status, 1);
}

TEST(CliUsageTest, EveryCommandHasHelp) {
    for (const char* command :
         {"info",  "catalog",          "sector", "extract", "tifiles", "render", "forth",
          "card",  "report",           "new",    "add",     "delete",  "rename", "protect",
          "label", "protect-diskette", "check",  "repair",  "index",   "find"}) {
        const CliResult result = RunCliWith({command, "--help"});
        EXPECT_EQ(result.Status, 0) << command;
        EXPECT_NE(result.Out.find("Usage"), std::string::npos) << command;
    }
    const CliResult none = RunCliWith({});
    EXPECT_NE(none.Status, 0);
    EXPECT_FALSE(none.Err.empty());
}

TEST(DemoDisketteTest, HoldsOneFileOfEachKind) {
    TempDir dir;
    const std::string image = dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const CliResult result = RunCliWith({"catalog", image});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The tabs around a type tie it to a whole cell, so "DV 80 U" cannot match inside another one.
    // Some rows leave out the size or the name, so only the kind of file is fixed there.
    for (const char* row :
         {"HELLO     \t1\tIMAGE U\t", "LETTER    \t", "\tDV 80 U\t", "NAMES     \t3\tDF 80 U\t",
          "NOTICE    \t1\tDF 80 P\t", "\tIV254 U\t"}) {
        EXPECT_NE(result.Out.find(row), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace sw
