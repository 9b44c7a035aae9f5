// Archives on the command line: made on a diskette or as a PC file, in either form; their
// members listed, extracted and rendered wherever the archive is; refusals that write nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive.h"
#include "archive/ark_lzw.h"
#include "demo/demo_diskette.h"
#include "edit/pc_file_to_add.h"
#include "edit/writable_diskette.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::CliResult;
using test::RunCliWith;
using test::TempDir;

const std::vector<std::string> kNames = {"HELLO", "LETTER", "NAMES", "SCORES"};

// The demo diskette, and some of its files extracted as TIFILES files.
struct TArchiveInputs {
    TempDir Dir;
    std::string Image;
    std::vector<std::string> Files;
    TArchiveInputs() {
        Image = Dir.write("demo.dsk", demo::DemoDisketteImage());
        for (const std::string& name : kNames) {
            Files.push_back(Dir.file(name + ".tfi"));
            EXPECT_EQ(RunCliWith({"extract", Image, name, Files.back()}).Status, 0);
        }
    }
};

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(CliArchiveTest, MembersAreListedExtractedAndRenderedWhereverTheArchiveIs) {
    TArchiveInputs in;
    const std::string pcArchive = in.Dir.file("pack.tfi");
    const std::string pcPlain = in.Dir.file("plain.tfi");
    ASSERT_EQ(RunCliWith(with({"archive", in.Image, "PACKED"}, in.Files)).Status, 0);
    // Members named on a diskette are archived as TIFILES files of them are.
    const CliResult plain =
        RunCliWith({"archive", in.Image, "PLAIN", in.Image + ":HELLO", in.Image + ":LETTER",
                    in.Image + ":NAMES", in.Image + ":SCORES", "--plain"});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_NE(plain.Out.find("PLAIN: an archive of 4 members in "), std::string::npos) << plain.Out;
    const CliResult written = RunCliWith(with({"archive", pcArchive}, in.Files));
    ASSERT_EQ(written.Status, 0) << written.Err;
    EXPECT_EQ(written.Out.rfind("PACK: an archive of 4 members in ", 0), 0u) << written.Out;
    ASSERT_EQ(RunCliWith(with({"archive", pcPlain, "--plain", "--name", "FLAT"}, in.Files)).Status,
              0);
    EXPECT_EQ(RunCliWith({"check", in.Image}).Status, 0);

    const std::string catalog = RunCliWith({"catalog", in.Image}).Out;
    EXPECT_NE(catalog.find("PACKED    \t"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("PLAIN     \t"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("\tDF128 P\t"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("\tIF128 U\t"), std::string::npos) << catalog;

    const std::string expectedCatalog = [&] {
        std::string rows;
        for (const std::string& line : {std::string("HELLO"), std::string("LETTER"),
                                        std::string("NAMES"), std::string("SCORES")}) {
            const std::string disk = RunCliWith({"catalog", in.Image}).Out;
            const std::size_t at = disk.find(line + std::string(10 - line.size(), ' ') + "\t");
            const std::size_t typeEnd =
                disk.find('\t', disk.find('\t', disk.find('\t', at) + 1) + 1);
            rows += disk.substr(at, typeEnd - at) + "\n";
        }
        return rows;
    }();
    const struct {
        const char* What;
        std::string Archive;               // as catalog takes it
        std::string Member;                // as render takes it, NAME standing for the member
        std::vector<std::string> Extract;  // extract's IMAGE and NAME
    } cases[] = {
        {"packed, on a diskette",
         in.Image + ":PACKED",
         in.Image + ":PACKED.NAME",
         {in.Image, "PACKED.NAME"}},
        {"plain, on a diskette",
         in.Image + ":PLAIN",
         in.Image + ":PLAIN.NAME",
         {in.Image + ":PLAIN", "NAME"}},
        {"packed, a PC file", pcArchive, pcArchive + ":NAME", {pcArchive, "NAME"}},
        {"plain, a PC file", pcPlain, pcPlain + ":NAME", {pcPlain, "NAME"}},
    };
    const auto named = [](std::string text, const std::string& name) {
        return text.replace(text.find("NAME"), 4, name);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const CliResult listed = RunCliWith({"catalog", c.Archive});
        ASSERT_EQ(listed.Status, 0) << listed.Err;
        EXPECT_EQ(listed.Out, expectedCatalog);
        EXPECT_EQ(listed.Err, "");
        for (std::size_t n = 0; n < kNames.size(); ++n) {
            SCOPED_TRACE(kNames[n]);
            const CliResult extracted =
                RunCliWith({"extract", c.Extract[0], named(c.Extract[1], kNames[n]), "-"});
            ASSERT_EQ(extracted.Status, 0) << extracted.Err;
            const std::vector<std::uint8_t> original = test::ReadBytes(in.Files[n]);
            EXPECT_EQ(extracted.Out, std::string(original.begin(), original.end()));
            EXPECT_EQ(RunCliWith({"render", named(c.Member, kNames[n])}).Out,
                      RunCliWith({"render", in.Files[n]}).Out);
        }
        const std::string folder = in.Dir.file(std::string("all-") + c.What);
        const CliResult all = RunCliWith({"extract", c.Archive, "--all", folder});
        ASSERT_EQ(all.Status, 0) << all.Err;
        // Named as extracting a diskette's files names them, trailing blanks included.
        EXPECT_EQ(test::ReadBytes(folder + "/SCORES____"), test::ReadBytes(in.Files[3]));
    }
}

TEST(CliArchiveTest, ADamagedArchiveListsWhatItCanAndSaysWhereItBreaks) {
    TArchiveInputs in;
    const std::string whole = in.Dir.file("whole.tfi");
    ASSERT_EQ(RunCliWith(with({"archive", whole, "--plain"}, in.Files)).Status, 0);
    std::vector<std::uint8_t> bytes = test::ReadBytes(whole);
    bytes.resize(128 + 3 * 256);  // the header, the directory and two data sectors
    const std::string cut = in.Dir.write("cut.tfi", bytes);
    const CliResult listed = RunCliWith({"catalog", cut});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(std::count(listed.Out.begin(), listed.Out.end(), '\n'), 4) << listed.Out;
    EXPECT_NE(listed.Err.find("sectorwise-cli: warning: " + cut +
                              ": LETTER: its data stops after 1 of its"),
              std::string::npos)
        << listed.Err;
    const CliResult extracted = RunCliWith({"extract", cut, "NAMES", in.Dir.file("names.tfi")});
    EXPECT_EQ(extracted.Status, 0);
    EXPECT_NE(extracted.Err.find("NAMES reaches past the end of " + cut + ": 0 of its"),
              std::string::npos)
        << extracted.Err;
}

TEST(CliArchiveTest, RefusalsSayWhyAndWriteNothing) {
    TArchiveInputs in;
    const std::string existing = in.Dir.write("exists.tfi", std::vector<std::uint8_t>{1, 2, 3});
    const std::vector<std::uint8_t> before = test::ReadBytes(in.Image);
    const struct {
        const char* What;
        std::vector<std::string> Arguments;
        std::string Error;
    } cases[] = {
        {"a PC file that exists",
         {"archive", existing, in.Files[0]},
         existing + " already exists and is no diskette image; add --force to replace it"},
        {"one name twice",
         {"archive", in.Image, "TWICE", in.Files[0], in.Image + ":HELLO"},
         "two members would be named HELLO"},
        {"no files for the diskette's archive",
         {"archive", in.Image, "NONE"},
         "give the files to archive"},
        {"a bad archive name",
         {"archive", in.Image, "A.B", in.Files[0]},
         "a TI file name holds no period and no blank: \"A.B\""},
        {"a member not there",
         {"extract", in.Image + ":NONE", "X"},
         in.Image + ": no file named NONE on this diskette"},
        {"a file that is no archive",
         {"render", in.Files[0] + ":HELLO"},
         in.Files[0] + ": not an archive, so it has no member HELLO"},
    };
    ASSERT_EQ(RunCliWith(with({"archive", in.Image, "ARK"}, in.Files)).Status, 0);
    const std::vector<std::uint8_t> withArchive = test::ReadBytes(in.Image);
    ASSERT_NE(withArchive, before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const CliResult refused = RunCliWith(c.Arguments);
        EXPECT_EQ(refused.Status, 1);
        EXPECT_EQ(refused.Err, "sectorwise-cli: " + c.Error + "\n");
        EXPECT_EQ(test::ReadBytes(in.Image), withArchive);
    }
    EXPECT_EQ(test::ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
    const CliResult missing = RunCliWith({"extract", in.Image, "ARK.NONE", "-"});
    EXPECT_EQ(missing.Err,
              "sectorwise-cli: " + in.Image + ":ARK: no member named NONE in this archive\n");
}

TEST(CliArchiveTest, MembersAreAddedDeletedAndRenamedWhereverTheArchiveIs) {
    TArchiveInputs in;
    const std::string pcArchive = in.Dir.file("pack.tfi");
    ASSERT_EQ(RunCliWith(with({"archive", in.Image, "PACKED"}, in.Files)).Status, 0);
    ASSERT_EQ(RunCliWith(with({"archive", in.Image, "PLAIN", "--plain"}, in.Files)).Status, 0);
    ASSERT_EQ(RunCliWith(with({"archive", pcArchive}, in.Files)).Status, 0);
    // The bare packed stream another toolkit keeps on the PC.
    const std::string bare = [&] {
        std::vector<TArchiveMember> members;
        for (std::size_t n = 0; n < kNames.size(); ++n) {
            members.push_back(ArchiveMemberFrom(
                kNames[n], FileToAddFrom(TIFileFrom(ReadPCFileToAdd(in.Files[n], false).File))));
        }
        return in.Dir.write("BARE", LzwPack(ArchiveBytes(members)));
    }();
    const struct {
        const char* What;
        std::string Image;   // what the edit commands take
        std::string Prefix;  // before a member's name
        std::string Listed;  // what catalog takes
    } cases[] = {
        {"packed, on a diskette", in.Image, "PACKED.", in.Image + ":PACKED"},
        {"plain, on a diskette", in.Image, "PLAIN.", in.Image + ":PLAIN"},
        {"a TIFILES file", pcArchive, "", pcArchive},
        {"a bare packed stream", bare, "", bare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<std::uint8_t> diskette = test::ReadBytes(in.Image);
        const auto run = [](const std::vector<std::string>& arguments) {
            const CliResult result = RunCliWith(arguments);
            EXPECT_EQ(result.Status, 0) << result.Err;
            return result;
        };
        run({"delete", c.Image, c.Prefix + "LETTER"});
        run({"rename", c.Image, c.Prefix + "NAMES", "LIST"});
        const std::vector<std::string> add =
            c.Prefix.empty()
                ? std::vector<std::string>{"add", c.Image, in.Files[1], "--name", "NOTE"}
                : std::vector<std::string>{"add", c.Image, in.Files[1], "--name",
                                           c.Prefix + "NOTE"};
        run(add);
        const std::string listed = run({"catalog", c.Listed}).Out;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < listed.size(); at = listed.find('\n', at) + 1) {
            names.push_back(listed.substr(at, listed.find(' ', at) - at));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"HELLO", "LIST", "SCORES", "NOTE"})) << listed;
        const CliResult note = run({"extract", c.Prefix.empty() ? c.Image : in.Image,
                                    c.Prefix.empty() ? "NOTE" : c.Prefix + "NOTE", "-"});
        const std::vector<std::uint8_t> letter = test::ReadBytes(in.Files[1]);
        EXPECT_EQ(note.Out.substr(128), std::string(letter.begin() + 128, letter.end()));
        if (!c.Prefix.empty()) {
            EXPECT_EQ(RunCliWith({"check", in.Image}).Status, 0);
            // The archive keeps its form and protection.
            const std::string catalog = RunCliWith({"catalog", in.Image}).Out;
            EXPECT_NE(catalog.find("PLAIN     \t"), std::string::npos);
            EXPECT_NE(catalog.find("\tDF128 P\t"), std::string::npos) << catalog;
        } else {
            EXPECT_EQ(test::ReadBytes(in.Image), diskette);
            // Each kept in the form it had: a TIFILES file, or the bare stream.
            EXPECT_EQ(test::ReadBytes(c.Image)[0], c.Image == bare ? 0x80 : 0x07);
        }

        const std::vector<std::uint8_t> before =
            test::ReadBytes(c.Prefix.empty() ? c.Image : in.Image);
        for (const std::vector<std::string>& refused :
             {std::vector<std::string>{"rename", c.Image, c.Prefix + "LIST", "HELLO"},
              std::vector<std::string>{"delete", c.Image, c.Prefix + "NONE"},
              std::vector<std::string>{"rename", c.Image, c.Prefix + "LIST", "A.B.C"}}) {
            EXPECT_EQ(RunCliWith(refused).Status, 1) << refused[1];
        }
        EXPECT_EQ(test::ReadBytes(c.Prefix.empty() ? c.Image : in.Image), before);
    }
    // A damaged archive is left as it is.
    std::vector<std::uint8_t> cut = test::ReadBytes(pcArchive);
    cut.resize(cut.size() - 256);
    const std::string damaged = in.Dir.write("damaged.tfi", cut);
    const CliResult refused = RunCliWith({"delete", damaged, "HELLO"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find(damaged + " is damaged (the packed stream breaks after "),
              std::string::npos)
        << refused.Err;
    EXPECT_EQ(test::ReadBytes(damaged), cut);
}

}  // namespace
}  // namespace sw
