// The programs as a user runs them: separate processes, real standard streams, exit codes,
// and no display where there is none.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "format/basic_lister.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TempDir;

using test::ProgramResult;

ProgramResult run(const TempDir& dir, const std::string& program,
                  const std::vector<std::string>& arguments, bool display = true,
                  const std::string& stdoutPath = {}) {
    return test::RunProgram(dir, program, arguments, display, stdoutPath);
}

ProgramResult cli(const TempDir& dir, const std::vector<std::string>& arguments) {
    return run(dir, SW_CLI_PATH, arguments);
}

// The image is taken by value, so the caller's copy keeps its length. The volume information in
// sector 0 survives the cut and still states the full sector count.
std::vector<std::uint8_t> cutTo(std::vector<std::uint8_t> image, std::size_t sectors) {
    image.resize(sectors * kSectorSize);
    return image;
}

// The command line starts without the window's libraries; only --pdf opens its PDF writer.
TEST(CliProgramTest, StartsWithoutTheWindowsLibrariesAndSaysItsVersion) {
    TempDir dir;
    const ProgramResult version = cli(dir, {"--version"});
    EXPECT_EQ(version.Status, 0);
    // rfind with position 0 tries only the start of the text, so this is a prefix test.
    EXPECT_EQ(version.Out.rfind("sectorwise-cli 0.", 0), 0u) << version.Out;
    // ldd lists the libraries loaded at start, not those a program opens later by itself. Where
    // ldd is absent or fails, Status is not 0 and the check is left out.
    const ProgramResult libraries = run(dir, "/usr/bin/ldd", {SW_CLI_PATH});
    if (libraries.Status == 0) {
        EXPECT_EQ(libraries.Out.find("libQt6"), std::string::npos) << libraries.Out;
    }
}

// A PDF that cannot be written whole (a full device; a file limit that cuts every write past
// its first blocks, as a full disk does) is an error, and a file it would replace stays.
TEST(CliProgramTest, APdfNotWrittenWholeFailsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string image = dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::string old = dir.file("old.pdf");
    const ProgramResult probe = cli(dir, {"report", "catalog", image, "--pdf", old});
    if (probe.Status != 0 && probe.Err.find("sectorwise-pdf.so") != std::string::npos) {
        GTEST_SKIP() << "built without the PDF writer";
    }
    test::WriteText(old, "the report drawn before");
    const std::string limited = "ulimit -f 2; trap '' XFSZ; exec \"$0\" \"$@\"";
    struct Case {
        std::string Name;
        std::string Program;
        std::vector<std::string> Arguments;
        std::string Target;
    };
    const Case cases[] = {
        {"full device",
         SW_CLI_PATH,
         {"report", "catalog", image, "--pdf", "/dev/full"},
         "/dev/full"},
        {"full disk",
         "/bin/sh",
         {"-c", limited, SW_CLI_PATH, "report", "catalog", image, "--pdf", old},
         old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProgramResult drawn = run(dir, c.Program, c.Arguments);
        EXPECT_EQ(drawn.Status, 1) << drawn.Out;
        EXPECT_EQ(drawn.Out, "");
        EXPECT_NE(drawn.Err.find(c.Target), std::string::npos) << drawn.Err;
    }
    EXPECT_EQ(test::ReadText(old), "the report drawn before");
    const ProgramResult whole = cli(dir, {"report", "catalog", image, "--pdf", old});
    EXPECT_EQ(whole.Status, 0) << whole.Err;
    EXPECT_EQ(test::ReadText(old).rfind("%PDF", 0), 0u);
}

// A cut image is still readable, so info succeeds and reports the gap in its output and not as an
// error.
TEST(CliProgramTest, AShortImageSaysHowManySectorsArePresent) {
    TempDir dir;
    const std::string cut = dir.write("cut.dsk", cutTo(demo::DemoDisketteImage(), 50));
    const ProgramResult info = cli(dir, {"info", cut});
    EXPECT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("50 of 360 sectors present"), std::string::npos) << info.Out;
}

TEST(CliProgramTest, CardWriteRefusesAShortImageUnlessPadded) {
    TempDir dir;
    const std::string card = dir.write("DEMO.cf", demo::DemoCardImage());
    const std::string cut = dir.write("cut.dsk", cutTo(demo::DemoDisketteImage(), 50));
    const std::vector<std::uint8_t> before = test::ReadBytes(card);
    // --yes is given, so the short image is the only ground left for a refusal. The message must
    // also name --pad, the option that lifts it.
    const ProgramResult refused = cli(dir, {"card", "write", card, "4", cut, "--yes"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("is cut short: 50 of 360 sectors present"), std::string::npos)
        << refused.Err;
    EXPECT_NE(refused.Err.find("--pad"), std::string::npos);
    EXPECT_TRUE(test::ReadBytes(card) == before);

    const ProgramResult padded = cli(dir, {"card", "write", card, "4", cut, "--yes", "--pad"});
    EXPECT_EQ(padded.Status, 0) << padded.Err;
    EXPECT_FALSE(test::ReadBytes(card) == before);
    // Volume 4 now carries the diskette's name, which lies in sector 0 and so within the 50
    // sectors that were present.
    EXPECT_NE(cli(dir, {"card", "info", card, "4"}).Out.find("name: DEMODISK"), std::string::npos);
}

// A card another program holds (here this test, locking it as flock(1) does) is written by
// no command, and each says why.
TEST(CliProgramTest, ACardAnotherProgramHoldsIsNotWritten) {
    TempDir dir;
    const std::string card = dir.write("DEMO.cf", demo::DemoCardImage());
    const std::string image = dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::vector<std::uint8_t> before = test::ReadBytes(card);
    // A read-only descriptor is enough for flock. O_CLOEXEC keeps it out of the programs started
    // below, so the lock ends when this test closes it.
    const int holder = ::open(card.c_str(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes a lock that cannot be had fail here at once instead of leaving the test
    // waiting.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"card", "write", card, "4", image, "--yes"},
                                               {"card", "format", card, "4", "--yes"},
                                               {"card", "format", card, "all", "--yes"}}) {
        SCOPED_TRACE(args[1] + " " + args[3]);
        const ProgramResult result = cli(dir, args);
        EXPECT_EQ(result.Status, 1);
        EXPECT_NE(result.Err.find("the card is in use by another program"), std::string::npos)
            << result.Err;
        EXPECT_TRUE(test::ReadBytes(card) == before);
    }
    ::close(holder);
    // With the lock gone one of the refused commands succeeds unchanged, which shows that the lock
    // alone stood in its way.
    EXPECT_EQ(cli(dir, {"card", "format", card, "4", "--yes"}).Status, 0);
}

// Two edits of one image, or of one card volume, at once: each either lands or is refused
// (the card's as in use, never as a volume to format), and one that says it landed did, for
// many pairs of processes started together.
TEST(CliProgramTest, TwoEditsAtOnceNeverLoseOne) {
    TempDir dir;
    const std::string card = dir.write("BUSY.cf", demo::DemoCardImage());
    const std::string script =
        "\"$0\" add \"$1\" \"$2\" --text --yes & a=$!; "
        "\"$0\" add \"$1\" \"$3\" --text --yes & b=$!; "
        "wait $a; echo $? > \"$4\"; wait $b; echo $? >> \"$4\"";
    const std::string disk = dir.write("BUSY.dsk", demo::DemoDisketteImage());
    for (const auto& [image, listing] :
         {std::pair{disk, std::vector<std::string>{"catalog", disk}},
          std::pair{card + ":1", std::vector<std::string>{"card", "catalog", card, "1"}}}) {
        SCOPED_TRACE(image);
        int landed = 0;
        for (int pair = 0; pair < 10; ++pair) {
            std::vector<std::string> names;
            for (const char side : {'A', 'B'}) {
                names.push_back(std::string(1, side) + std::to_string(pair));
                test::WriteText(dir.file(names.back()), "LINE OF " + names.back() + "\n");
            }
            const std::string statuses = dir.file("statuses");
            const ProgramResult both = run(dir, "/bin/sh",
                                           {"-c", script, SW_CLI_PATH, image, dir.file(names[0]),
                                            dir.file(names[1]), statuses});
            ASSERT_EQ(both.Status, 0) << both.Err;
            const std::string codes = test::ReadText(statuses);
            const std::string catalog = cli(dir, listing).Out;
            for (std::size_t k = 0; k < 2; ++k) {
                const bool succeeded = codes.substr(2 * k, 1) == "0";
                landed += succeeded ? 1 : 0;
                EXPECT_EQ(catalog.find(names[k] + " ") != std::string::npos, succeeded)
                    << names[k] << " exit " << codes.substr(2 * k, 1) << "\n"
                    << catalog << both.Err;
            }
            EXPECT_EQ(both.Err.find("format"), std::string::npos) << both.Err;
            EXPECT_EQ(cli(dir, {"check", image}).Status, 0);
        }
        EXPECT_GE(landed, 10);
    }
}

// An image another program holds locked is not edited; the refusal names who holds it.
TEST(CliProgramTest, AnImageAnotherProgramIsEditingIsNotWritten) {
    TempDir dir;
    const std::string image = dir.write("HELD.dsk", demo::DemoDisketteImage());
    const std::vector<std::uint8_t> before = test::ReadBytes(image);
    const int holder = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const ProgramResult refused = cli(dir, {"delete", image, "MEMO"});
    ::close(holder);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("is being changed by "), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << refused.Err;
    EXPECT_TRUE(test::ReadBytes(image) == before);
    // The next edit clears away what a killed edit left beside the image.
    const std::string left = dir.write("HELD.dsk.sw-99.tmp", before);
    EXPECT_EQ(cli(dir, {"delete", image, "MEMO"}).Status, 0);
    EXPECT_FALSE(std::filesystem::exists(left));
}

// Two index runs of one collection at once: the second is told that another runs, never a
// constraint of the database; what finds cannot write is an error, not "none found".
TEST(CliProgramTest, TwoIndexRunsAtOnceAndAFindThatCannotWrite) {
    TempDir dir;
    const std::string folder = dir.file("disks");
    std::filesystem::create_directories(folder);
    for (int n = 0; n < 20; ++n) {
        dir.write("disks/d" + std::to_string(n) + ".dsk", demo::DemoDisketteImage());
    }
    const std::string db = dir.file("index.sqlite");
    const std::string script =
        "\"$0\" index \"$1\" --db \"$2\" 2>\"$3.a\" & a=$!; "
        "\"$0\" index \"$1\" --db \"$2\" 2>\"$3.b\" & b=$!; "
        "wait $a; echo $? > \"$3\"; wait $b; echo $? >> \"$3\"";
    for (int round = 0; round < 5; ++round) {
        std::filesystem::remove(db);
        const std::string statuses = dir.file("statuses");
        ASSERT_EQ(run(dir, "/bin/sh", {"-c", script, SW_CLI_PATH, folder, db, statuses}).Status, 0);
        const std::string codes = test::ReadText(statuses);
        for (const char* side : {".a", ".b"}) {
            const std::string err = test::ReadText(statuses + side);
            EXPECT_EQ(err.find("UNIQUE"), std::string::npos) << err;
            EXPECT_TRUE(err.empty() || err.find("another index of") != std::string::npos) << err;
        }
        EXPECT_NE(codes.find('0'), std::string::npos) << codes;
        const ProgramResult found = cli(dir, {"find", "HELLO", "--db", db});
        EXPECT_EQ(std::count(found.Out.begin(), found.Out.end(), '\n'), 20) << found.Out;
    }
    const ProgramResult full =
        run(dir, SW_CLI_PATH, {"find", "HELLO", "--db", db}, true, "/dev/full");
    EXPECT_EQ(full.Status, 2);
    EXPECT_NE(full.Err.find("standard output could not be written"), std::string::npos) << full.Err;
    EXPECT_EQ(cli(dir, {"find", "NOSUCH", "--db", db}).Status, 1);
}

// An index that fills its disk says so, not that it had no transaction to roll back. The disk
// is a small memory file system, where the machine lets the test mount one.
TEST(CliProgramTest, AnIndexThatFillsTheDiskSaysSo) {
    TempDir dir;
    const std::string small = dir.file("small");
    std::filesystem::create_directories(small);
    if (run(dir, "/bin/mount", {"-t", "tmpfs", "-o", "size=160k", "tmpfs", small}).Status != 0) {
        GTEST_SKIP() << "no small file system to fill here";
    }
    const std::string folder = dir.file("disks");
    std::filesystem::create_directories(folder);
    for (int n = 0; n < 30; ++n) {
        dir.write("disks/d" + std::to_string(n) + ".dsk", demo::DemoDisketteImage());
    }
    const ProgramResult indexed = cli(dir, {"index", folder, "--db", small + "/index.sqlite"});
    run(dir, "/bin/umount", {small});
    EXPECT_EQ(indexed.Status, 1);
    EXPECT_NE(indexed.Err.find("disk is full"), std::string::npos) << indexed.Err;
    EXPECT_EQ(indexed.Err.find("rollback"), std::string::npos) << indexed.Err;
}

TEST(CliProgramTest, BasicListsQuotationMarksDoubled) {
    TempDir dir;
    using namespace basic_token;
    // 14 is the length of the quoted string: SAY, a space, "HI" with its two marks, a space and
    // TWICE are 3 + 1 + 4 + 1 + 5 bytes. The marks inside are plain bytes of the string; only the
    // listing doubles them.
    const std::vector<std::uint8_t> tokens = {kPrint, kQuoted, 14,  'S', 'A', 'Y', ' ', '"', 'H',
                                              'I',    '"',     ' ', 'T', 'W', 'I', 'C', 'E'};
    const std::string image = dir.write(
        "basic.dsk", demo::DisketteBuilder("BASIC")
                         .addFile("PROG", ProgramFile(demo::BasicProgramImage({{10, tokens}})))
                         .image());
    const ProgramResult listed = cli(dir, {"render", image + ":PROG"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(listed.Out, "10 PRINT \"SAY \"\"HI\"\" TWICE\"\n");
}

// The name holds the escape sequence that clears a terminal, then a bell and a carriage return,
// and is padded with spaces to ten bytes.
TEST(CliProgramTest, ControlBytesInNamesNeverReachTheTerminal) {
    TempDir dir;
    std::vector<std::uint8_t> image = demo::DemoDisketteImage();
    const std::uint8_t name[10] = {'D', 0x1B, '[', '2', 'J', 0x07, '\r', 'X', ' ', ' '};
    // The diskette name is the first ten bytes of sector 0, so copying to the start of the image
    // replaces just the name.
    std::copy(std::begin(name), std::end(name), image.begin());
    const std::string path = dir.write("crafted.dsk", image);
    for (const char* command : {"info", "catalog"}) {
        const ProgramResult result = cli(dir, {command, path});
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out.find('\x1B'), std::string::npos) << command;
        EXPECT_EQ(result.Out.find('\x07'), std::string::npos) << command;
        EXPECT_EQ(result.Out.find('\r'), std::string::npos) << command;
    }
    // A control byte c is shown as the character U+2400 + c: 0x1B becomes U+241B and 0x0D becomes
    // U+240D. Printable bytes and the two padding spaces stay as they are.
    EXPECT_NE(cli(dir, {"info", path}).Out.find("name: D\u241B[2J\u2407\u240DX  \n"),
              std::string::npos);
}

// Output that cannot be written (a full disk behind standard output) is a failure with the
// system's reason, whatever the command.
TEST(CliProgramTest, OutputThatCannotBeWrittenFails) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    TempDir dir;
    const std::string image = dir.write("DEMO.TIDisk", demo::DemoDisketteImage());
    const std::string card = dir.write("DEMO.cf", demo::DemoCardImage());
    // Each command writes to standard output, among them extract with "-". Output this short may
    // sit in a buffer until the end, so the failure can surface as late as the last flush.
    const std::vector<std::vector<std::string>> commands = {
        {"info", image},
        {"catalog", image},
        {"extract", image, "LETTER", "-"},
        {"render", image + ":LETTER"},
        {"card", "list", card},
        {"sector", image, "0"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        // The `true` keeps the display variables as they are; it is passed only to reach the
        // output path after it.
        const ProgramResult full = run(dir, SW_CLI_PATH, command, true, "/dev/full");
        EXPECT_EQ(full.Status, 1);
        EXPECT_NE(full.Err.find("standard output could not be written: No space left on device"),
                  std::string::npos)
            << full.Err;
    }
}

#ifdef SW_WINDOW_PATH
// The window program answers --version and --help without a display, and says plainly that
// it cannot show its window where there is none.
TEST(WindowProgramTest, AnswersWithoutADisplay) {
    TempDir dir;
    const ProgramResult version = run(dir, SW_WINDOW_PATH, {"--version"}, false);
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_NE(version.Out.find("0."), std::string::npos) << version.Out;
    const ProgramResult help = run(dir, SW_WINDOW_PATH, {"--help"}, false);
    EXPECT_EQ(help.Status, 0) << help.Err;
    EXPECT_NE(help.Out.find("--version"), std::string::npos) << help.Out;
    // Given a diskette and no option that merely prints, the program has to open its window, and
    // so reaches the missing display.
    const ProgramResult window =
        run(dir, SW_WINDOW_PATH, {dir.write("DEMO.TIDisk", demo::DemoDisketteImage())}, false);
    EXPECT_EQ(window.Status, 1);
    EXPECT_NE(window.Err.find("there is no display"), std::string::npos) << window.Err;
    const ProgramResult wrong = run(dir, SW_WINDOW_PATH, {"--no-such-option"}, false);
    EXPECT_NE(wrong.Status, 0);
    // run() reports death by a signal as 128 or more, so a refusal must stay below that.
    EXPECT_LT(wrong.Status, 128) << "no crash";
}
#endif

// Diskettes the tool writes read the same in an independent reader: MAME's imgtool lists
// every file, and the TIFILES files it takes off hold the header fields and data sectors
// the tool's own extract gives. Each geometry, with a file split over freed holes.
TEST(CliProgramTest, WrittenDiskettesReadTheSameInAnIndependentReader) {
    const std::string kImgtool =
        std::filesystem::exists("/usr/bin/imgtool") ? "/usr/bin/imgtool" : "/usr/games/imgtool";
    if (!std::filesystem::exists(kImgtool)) {
        GTEST_SKIP() << "imgtool (package mame-tools) is not installed";
    }
    TempDir dir;
    // The variable hides the namespace `demo` only as a plain name. Before "::" the compiler looks
    // for namespaces and types, so demo::DemoDisketteImage() still resolves.
    const std::string demo = dir.write("DEMO.dsk", demo::DemoDisketteImage());
    const std::vector<std::string> names = {"HELLO", "LETTER", "MEMO", "NAMES", "NOTICE", "SCORES"};
    std::vector<std::string> files;
    for (const std::string& name : names) {
        files.push_back(dir.file(name + ".tfi"));
        ASSERT_EQ(cli(dir, {"extract", demo, name, files.back()}).Status, 0);
    }
    std::string lines;
    // Forty lines of 79 characters are 3160 bytes, over twelve sectors. HELLO and NAMES free only
    // 1 and 3 data sectors, so BIG cannot fit in their holes.
    for (int n = 0; n < 40; ++n) {
        lines += std::string(79, static_cast<char>('A' + n % 26)) + "\n";
    }
    const std::string text = dir.file("big.txt");
    test::WriteText(text, lines);
    const std::vector<std::vector<std::string>> geometries = {
        {"--sides", "1", "--density", "sd"},
        {},
        {"--tracks", "80"},
        {"--tracks", "80", "--density", "hd"},
    };
    for (const std::vector<std::string>& geometry : geometries) {
        const std::string image = dir.file("written.dsk");
        // Each geometry reuses the same path, so --force is needed from the second round on to
        // replace the earlier diskette.
        std::vector<std::string> create = {"new", image, "--force"};
        create.insert(create.end(), geometry.begin(), geometry.end());
        ASSERT_EQ(cli(dir, create).Status, 0);
        std::vector<std::string> add = {"add", image};
        add.insert(add.end(), files.begin(), files.end());
        ASSERT_EQ(cli(dir, add).Status, 0);
        // BIG goes over the holes HELLO and NAMES leave, and on past the last file.
        ASSERT_EQ(cli(dir, {"delete", image, "HELLO", "NAMES"}).Status, 0);
        ASSERT_EQ(cli(dir, {"add", image, "--text", text}).Status, 0);
        // The catalog is attached to whatever fails later in this round, showing how the files
        // were laid out.
        SCOPED_TRACE(cli(dir, {"catalog", image}).Out);

        const ProgramResult listing = run(dir, kImgtool, {"dir", "v9t9", image});
        ASSERT_EQ(listing.Status, 0) << listing.Err;
        // These are the demo's six files without the two deleted ones, plus BIG, the name the text
        // file big.txt was added under.
        for (const char* name : {"BIG", "LETTER", "MEMO", "NOTICE", "SCORES"}) {
            SCOPED_TRACE(name);
            EXPECT_NE(listing.Out.find(name), std::string::npos);
            const std::string theirs = dir.file(std::string(name) + ".imgtool");
            const std::string ours = dir.file(std::string(name) + ".ours");
            ASSERT_EQ(run(dir, kImgtool, {"get", "v9t9", image, name, theirs}).Status, 0);
            ASSERT_EQ(cli(dir, {"extract", image, name, ours}).Status, 0);
            const std::vector<std::uint8_t> a = test::ReadBytes(theirs);
            const std::vector<std::uint8_t> b = test::ReadBytes(ours);
            // std::equal below gets no end for `b`, so unequal sizes must stop the test here or it
            // could read past that vector.
            ASSERT_EQ(a.size(), b.size());
            // Sectors, flags, records a sector, end-of-file offset, record length; the two
            // write the record count in opposite byte orders.
            EXPECT_TRUE(std::equal(a.begin() + 8, a.begin() + 14, b.begin() + 8));
            // The header takes the first 128 bytes and the sectors follow. Bytes 14 to 127 are not
            // compared.
            EXPECT_TRUE(std::equal(a.begin() + 128, a.end(), b.begin() + 128));
        }
        // The same diskette as a PC99 track dump reads the same. A track dump holds no high
        // density, and imgtool reads no 80-track track dumps ("Not implemented").
        if (std::find(geometry.begin(), geometry.end(), "80") != geometry.end()) {
            continue;
        }
        const std::string track = dir.file("written.pc99");
        ASSERT_EQ(cli(dir, {"convert", image, track}).Status, 0);
        // The size is tested first because the default geometry is an empty list, where index 3
        // would be out of range. Only the first geometry, ending in "sd", selects the FM reader.
        const bool fm = geometry.size() == 4 && geometry[3] == "sd";
        const std::string viaTrack = dir.file("BIG.track");
        const ProgramResult got =
            run(dir, kImgtool, {"get", fm ? "pc99fm" : "pc99mfm", track, "BIG", viaTrack});
        ASSERT_EQ(got.Status, 0) << got.Err;
        // imgtool takes BIG from both containers, so its own header choices are alike on both
        // sides and the files can be compared whole.
        ASSERT_EQ(run(dir, kImgtool, {"get", "v9t9", image, "BIG", dir.file("BIG.dump")}).Status,
                  0);
        EXPECT_EQ(test::ReadBytes(viaTrack), test::ReadBytes(dir.file("BIG.dump")));
    }
}

}  // namespace
}  // namespace sw
