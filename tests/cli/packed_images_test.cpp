// Diskette images inside packed PC files on the command line: read by every command that
// reads a diskette, listed to choose from where there are several, saved unpacked by convert,
// and never changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "support/cli_runner.h"
#include "support/process_runner.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::CliResult;
using test::RunCliWith;
using test::TempDir;

TEST(CliPackedImageTest, ImagesInsideAZipAreReadListedAndNeverChanged) {
    if (!std::filesystem::exists("/usr/bin/zip")) {
        GTEST_SKIP() << "zip is not installed";
    }
    TempDir dir;
    const std::vector<std::uint8_t> demo = demo::DemoDisketteImage();
    const std::string image = dir.write("demo.dsk", demo);
    dir.write("forth.dsk", demo::DemoForthDisketteImage());
    ASSERT_EQ(test::RunProgram(dir, "/bin/sh",
                               {"-c", "cd '" + dir.path().string() +
                                          "' && zip -q one.zip demo.dsk && zip -q two.zip "
                                          "demo.dsk forth.dsk"})
                  .Status,
              0);
    const std::string one = dir.file("one.zip");
    const std::string two = dir.file("two.zip");
    const std::string catalog = RunCliWith({"catalog", image}).Out;
    const struct {
        const char* What;
        std::vector<std::string> Arguments;
        std::string Out;
    } cases[] = {
        {"the one image of a zip", {"catalog", one}, catalog},
        {"one of several, named", {"catalog", two + ":demo.dsk"}, catalog},
        {"several, listed to choose from",
         {"catalog", two},
         two + ":demo.dsk\t92160\n" + two + ":forth.dsk\t" +
             std::to_string(demo::DemoForthDisketteImage().size()) + "\n"},
        {"a file of an image in a zip",
         {"render", two + ":demo.dsk:NOTICE"},
         RunCliWith({"render", image + ":NOTICE"}).Out},
        {"its information", {"info", one}, RunCliWith({"info", image}).Out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const CliResult result = RunCliWith(c.Arguments);
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, c.Out);
    }
    EXPECT_EQ(RunCliWith({"check", two + ":forth.dsk"}).Status, 0);

    // A TI file kept in a packed file renders as the file itself does.
    const std::string letter = dir.file("LETTER.tfi");
    ASSERT_EQ(RunCliWith({"extract", image, "LETTER", letter}).Status, 0);
    ASSERT_EQ(test::RunProgram(dir, "/bin/sh",
                               {"-c", "cd '" + dir.path().string() +
                                          "' && zip -q files.zip LETTER.tfi demo.dsk"})
                  .Status,
              0);
    const CliResult inZip = RunCliWith({"render", dir.file("files.zip") + ":LETTER.tfi"});
    EXPECT_EQ(inZip.Status, 0) << inZip.Err;
    EXPECT_EQ(inZip.Out, RunCliWith({"render", letter}).Out);
    EXPECT_EQ(RunCliWith({"render", dir.file("files.zip") + ":demo.dsk"}).Status, 1);

    const std::vector<std::uint8_t> packed = test::ReadBytes(one);
    const std::string note = dir.write("note.txt", std::vector<std::uint8_t>{'h', 'i', '\n'});
    const CliResult refused = RunCliWith({"add", one, note, "--text"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "sectorwise-cli: " + one +
                               " is a packed file (zip), and Sectorwise changes unpacked images "
                               "only: save the image unpacked first (convert " +
                               one + " IMAGE.dsk) and change that\n");
    EXPECT_EQ(RunCliWith({"delete", two + ":demo.dsk", "HELLO"}).Status, 1);
    EXPECT_EQ(test::ReadBytes(one), packed);
    EXPECT_EQ(RunCliWith({"convert", one, one}).Status, 1);
    EXPECT_EQ(test::ReadBytes(one), packed);

    const CliResult saved = RunCliWith({"convert", two + ":demo.dsk", dir.file("unpacked.dsk")});
    ASSERT_EQ(saved.Status, 0) << saved.Err;
    EXPECT_EQ(test::ReadBytes(dir.file("unpacked.dsk")), demo);
    const CliResult several = RunCliWith({"info", two});
    EXPECT_EQ(several.Status, 1);
    EXPECT_EQ(several.Err, "sectorwise-cli: " + two + " holds 2 files: " + two + ":demo.dsk, " +
                               two + ":forth.dsk; name one\n");
}

// A card image inside a packed file lists, reports and saves its volumes as the card image
// does; every write to it is refused by the card's refusal check, the packed file unchanged.
// In a packing of one file a TI file is named at once (X.dsk.gz:NAME), or given after the
// packed file (extract X.dsk.gz NAME), as well as after the image's own name.
TEST(CliPackedImageTest, AFileOfTheOneImageOfAPackingIsNamedAtOnce) {
    if (!std::filesystem::exists("/usr/bin/gzip")) {
        GTEST_SKIP() << "gzip is not installed";
    }
    TempDir dir;
    const std::string image = dir.write("demo.dsk", demo::DemoDisketteImage());
    ASSERT_EQ(test::RunProgram(dir, "/bin/sh",
                               {"-c", "cd '" + dir.path().string() + "' && gzip -k demo.dsk"})
                  .Status,
              0);
    const std::string packed = dir.file("demo.dsk.gz");
    const std::string notice = RunCliWith({"render", image + ":NOTICE"}).Out;
    ASSERT_FALSE(notice.empty());
    for (const std::string& location : {packed + ":NOTICE", packed + ":demo.dsk:NOTICE"}) {
        SCOPED_TRACE(location);
        const CliResult rendered = RunCliWith({"render", location});
        EXPECT_EQ(rendered.Status, 0) << rendered.Err;
        EXPECT_EQ(rendered.Out, notice);
    }
    const CliResult extracted = RunCliWith({"extract", packed, "NOTICE", "-"});
    EXPECT_EQ(extracted.Status, 0) << extracted.Err;
    EXPECT_EQ(extracted.Out, RunCliWith({"extract", image, "NOTICE", "-"}).Out);
}

TEST(CliPackedImageTest, ACardImageInsideAPackedFileIsReadAndNeverWritten) {
    if (!std::filesystem::exists("/usr/bin/gzip")) {
        GTEST_SKIP() << "gzip is not installed";
    }
    TempDir dir;
    const std::string card = dir.write("DEMO.cf", demo::DemoCardImage());
    ASSERT_EQ(test::RunProgram(dir, "/bin/sh",
                               {"-c", "cd '" + dir.path().string() + "' && gzip -k DEMO.cf"})
                  .Status,
              0);
    const std::string packed = dir.file("DEMO.cf.gz");
    const std::vector<std::uint8_t> before = test::ReadBytes(packed);
    EXPECT_EQ(RunCliWith({"card", "list", packed}).Out, RunCliWith({"card", "list", card}).Out);
    const CliResult saved = RunCliWith({"card", "save", packed, "2", dir.file("vol2.dsk")});
    ASSERT_EQ(saved.Status, 0) << saved.Err;
    ASSERT_EQ(RunCliWith({"card", "save", card, "2", dir.file("vol2-plain.dsk")}).Status, 0);
    EXPECT_EQ(test::ReadBytes(dir.file("vol2.dsk")), test::ReadBytes(dir.file("vol2-plain.dsk")));
    EXPECT_EQ(RunCliWith({"check", packed + ":1"}).Status, 0);
    const std::string refusal = "sectorwise-cli: " + packed +
                                ":DEMO.cf is a card image inside a packed "
                                "file, and Sectorwise writes unpacked card images only: unpack it "
                                "first. Nothing was written.\n";
    for (const std::vector<std::string>& write :
         {std::vector<std::string>{"card", "write", packed, "3", dir.file("vol2.dsk"), "--yes"},
          std::vector<std::string>{"delete", packed + ":1", "HELLO", "--yes"}}) {
        SCOPED_TRACE(write[1]);
        const CliResult refused = RunCliWith(write);
        EXPECT_EQ(refused.Status, 1);
        EXPECT_NE(refused.Err.find(refusal), std::string::npos) << refused.Err;
    }
    EXPECT_EQ(test::ReadBytes(packed), before);
}

}  // namespace
}  // namespace sw
