#include "archive/archive.h"

#include <gtest/gtest.h>

#include <random>

#include "archive/ark_lzw.h"
#include "edit/file_packing.h"
#include "edit/writable_diskette.h"
#include "support/test_support.h"

namespace sw {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte =
            static_cast<std::uint8_t>(generator() % 7 == 0 ? generator() : 'A' + generator() % 4);
    }
    return bytes;
}

TEST(LzwTest, PacksAsTheArchiverAndUnpacksWhatItPacks) {
    // The other tool's packing of these bytes: the clear code, nine-bit codes from the high
    // bit down, the end code, zero bits to the byte.
    EXPECT_EQ(LzwPack(bytesOf(std::string("ABABABABAB\0\0\0\0", 14))),
              (std::vector<std::uint8_t>{0x80, 0x10, 0x48, 0x50, 0x28, 0x24, 0x0c, 0x84, 0x00, 0x84,
                                         0x00, 0x20, 0x20}));
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"nothing", {}},
        {"one byte", {0x41}},
        {"a string followed by its own first byte", bytesOf("AAAAAAAAAAAAAAAAAAAAAAAA")},
        {"every byte value",
         [] {
             std::vector<std::uint8_t> all(256);
             for (int b = 0; b < 256; ++b)
                 all[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
             return all;
         }()},
        {"codes widening to 12 bits and the table cleared again", randomBytes(200000, 7)},
        {"a long run of one byte", std::vector<std::uint8_t>(100000, 0xE5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TLzwUnpacked unpacked = LzwUnpack(LzwPack(c.Bytes), 1 << 20);
        EXPECT_EQ(unpacked.Problem, "");
        EXPECT_EQ(unpacked.Bytes, c.Bytes);
    }
}

TEST(LzwTest, SaysWhereABrokenStreamStopsAndKeepsWhatCameBefore) {
    const std::vector<std::uint8_t> text = randomBytes(5000, 3);
    const std::vector<std::uint8_t> packed = LzwPack(text);
    const std::vector<std::uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 2);
    // The clear code, then code 300 (1 0010 1100) where only byte codes may come.
    const std::vector<std::uint8_t> badCode = {0x80, 0x4B, 0x00};
    const struct {
        const char* What;
        std::vector<std::uint8_t> Stream;
        std::size_t Limit;
        std::string Problem;
    } cases[] = {
        {"cut short", cut, 1 << 20, "the stream ends without its end code"},
        {"a code the table lacks", badCode, 1 << 20, "code 300 at bit 9 names no string yet"},
        {"more than the limit", LzwPack(std::vector<std::uint8_t>(5000, 0)), 1000,
         "it unpacks to more than 1,000 bytes"},
        {"no bytes", {}, 1 << 20, "the stream ends without its end code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TLzwUnpacked unpacked = LzwUnpack(c.Stream, c.Limit);
        EXPECT_EQ(unpacked.Problem, c.Problem);
        EXPECT_LE(unpacked.Bytes.size(), c.Limit);
    }
    const TLzwUnpacked partly = LzwUnpack(cut, 1 << 20);
    ASSERT_GT(partly.Bytes.size(), 1000U);
    EXPECT_TRUE(std::equal(partly.Bytes.begin(), partly.Bytes.end(), text.begin()));
}

// Members of every type: display and internal, fixed and variable, a program, protected.
std::vector<TArchiveMember> everyType() {
    std::vector<std::string> lines;
    for (int n = 0; n < 40; ++n) {
        lines.push_back("LINE " + std::to_string(n) +
                        std::string(static_cast<std::size_t>(n), '*'));
    }
    std::vector<std::uint8_t> program(700);
    for (std::size_t n = 0; n < program.size(); ++n) {
        program[n] = static_cast<std::uint8_t>(n * 7);
    }
    return {
        ArchiveMemberFrom("TEXT", VariableRecordsFile(lines, 80, false)),
        ArchiveMemberFrom("RECORDS", FixedRecordsFile(lines, 64, false)),
        ArchiveMemberFrom("DATA", VariableRecordsFile(lines, 254, true)),
        ArchiveMemberFrom("TABLE", ProtectedFile(FixedRecordsFile(lines, 32, true))),
        ArchiveMemberFrom("PROG", ProgramFile(program)),
        ArchiveMemberFrom("EMPTY", VariableRecordsFile({}, 80, false)),
    };
}

void expectSameMembers(const std::vector<TArchiveMember>& read,
                       const std::vector<TArchiveMember>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t m = 0; m < read.size(); ++m) {
        SCOPED_TRACE(written[m].Record.Filename);
        const TTIFileDescriptorRecord& a = read[m].Record;
        const TTIFileDescriptorRecord& b = written[m].Record;
        EXPECT_EQ(a.Filename, b.Filename);
        EXPECT_EQ(a.StatusFlag, b.StatusFlag);
        EXPECT_EQ(a.RecordsPerSector, b.RecordsPerSector);
        EXPECT_EQ(a.SectorCount, b.SectorCount);
        EXPECT_EQ(a.LastByteInLastSector, b.LastByteInLastSector);
        EXPECT_EQ(a.Recordlength, b.Recordlength);
        EXPECT_EQ(a.NumberRecordsSectors, b.NumberRecordsSectors);
        EXPECT_EQ(read[m].Sectors, written[m].Sectors);
        EXPECT_EQ(read[m].SectorsHeld, b.SectorCount);
    }
}

TEST(ArchiveTest, ReadsBackEveryMemberInEitherForm) {
    std::vector<TArchiveMember> many;
    for (int n = 0; n < 31; ++n) {
        many.push_back(ArchiveMemberFrom("F" + std::to_string(n),
                                         VariableRecordsFile({std::to_string(n)}, 80, false)));
    }
    // Names of every sign a TI name may hold (neither period nor blank), and the largest
    // member a double-sided 80-track diskette holds.
    std::vector<TArchiveMember> signs;
    for (const char* name :
         {"A!B#C$D%E&", "(1)*2+3,-", "/:;<=>?@[\\", "]^_`{|}~", "\x01\x7F\xE9"}) {
        signs.push_back(ArchiveMemberFrom(name, ProgramFile(bytesOf(name))));
    }
    const TArchiveMember largest =
        ArchiveMemberFrom("LARGEST", ProgramFile(randomBytes(2876 * kSectorSize, 11)));
    const struct {
        const char* What;
        std::vector<TArchiveMember> Members;
    } cases[] = {
        {"no member", {}},
        {"one member", {everyType().front()}},
        {"members of every type", everyType()},
        {"three directory sectors", many},
        {"names with signs", signs},
        {"the largest member", {largest}},
    };
    for (const auto& c : cases) {
        for (const TArchiveForm form : {TArchiveForm::Packed, TArchiveForm::Plain}) {
            SCOPED_TRACE(std::string(c.What) +
                         (form == TArchiveForm::Packed ? ", packed" : ", plain"));
            const TTIFile file = TIFileFrom(ArchiveFile(c.Members, form));
            EXPECT_EQ(file.Header.DataType, form == TArchiveForm::Packed ? "INT" : "DIS");
            EXPECT_EQ(file.Header.DataSize, "FIX");
            EXPECT_EQ(file.Header.RecSize, 128);
            EXPECT_EQ(file.Header.ProtectBit, form == TArchiveForm::Plain);
            ASSERT_EQ(ArchiveFormOf(file), form);
            const TArchive archive = ReadArchiveFile(file);
            EXPECT_EQ(archive.Problems, std::vector<std::string>{});
            expectSameMembers(archive.Members, c.Members);
        }
    }
}

TEST(ArchiveTest, LaysOutFourteenEntriesASectorAndTheEndMarkLast) {
    std::vector<TArchiveMember> members;
    for (int n = 0; n < 15; ++n) {
        members.push_back(ArchiveMemberFrom("M" + std::to_string(n), ProgramFile(bytesOf("X"))));
    }
    const std::vector<std::uint8_t> bytes = ArchiveBytes(members);
    ASSERT_EQ(bytes.size(), 2 * kSectorSize + 15 * kSectorSize);
    EXPECT_EQ(std::string(bytes.begin() + 13 * 18, bytes.begin() + 13 * 18 + 3), "M13");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 252, bytes.begin() + 256),
              std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(std::string(bytes.begin() + 256, bytes.begin() + 259), "M14");
    EXPECT_EQ(std::string(bytes.begin() + 508, bytes.begin() + 512), "END!");
    // The descriptor fields: flags, records a sector, sectors (high byte first), end of
    // file, record length, records (low byte first).
    const std::vector<std::uint8_t> fields(bytes.begin() + 10, bytes.begin() + 18);
    EXPECT_EQ(fields, (std::vector<std::uint8_t>{0x01, 0, 0, 1, 1, 0, 0, 0}));
}

TEST(ArchiveTest, ADamagedArchiveListsWhatCanBeReadAndSaysWhereItBreaks) {
    const std::vector<std::uint8_t> whole = ArchiveBytes(everyType());
    std::vector<std::uint8_t> noMark = whole;
    std::fill(noMark.begin() + 252, noMark.begin() + 256, 0);
    std::vector<std::uint8_t> badName = whole;
    badName[2 * 18 + 1] = '.';
    const std::vector<std::uint8_t> packed = LzwPack(whole);
    const struct {
        const char* What;
        std::vector<std::uint8_t> Data;
        TArchiveForm Form;
        std::size_t Members;
        std::vector<std::string> Problems;
    } cases[] = {
        // A directory sector, TEXT's 5 sectors and RECORDS' 10, then 2 of DATA's 5.
        {"data cut inside the third member",
         {whole.begin(), whole.begin() + 256 * 18},
         TArchiveForm::Plain,
         6,
         {"DATA: its data stops after 2 of its 5 sectors",
          "TABLE: its data stops after 0 of its 5 sectors",
          "PROG: its data stops after 0 of its 3 sectors"}},
        {"no end mark", noMark, TArchiveForm::Plain, 0, {"no directory: no sector ends in END!"}},
        {"an entry that is no file name",
         badName,
         TArchiveForm::Plain,
         2,
         {"the directory entry at byte 36 holds no TI file name; the directory is read up to it"}},
        {"a packed stream cut short",
         {packed.begin(), packed.begin() + 400},
         TArchiveForm::Packed,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TArchive archive = ReadArchive(c.Data, c.Form);
        if (c.Form == TArchiveForm::Plain) {
            EXPECT_EQ(archive.Problems, c.Problems);
            EXPECT_EQ(archive.Members.size(), c.Members);
        } else {
            ASSERT_FALSE(archive.Problems.empty());
            EXPECT_NE(archive.Problems.front().find("the stream ends without its end code"),
                      std::string::npos)
                << archive.Problems.front();
        }
    }
}

TEST(ArchiveTest, TellsAnArchiveByItsTypeAndFirstBytes) {
    const TFileToAdd packed = ArchiveFile(everyType(), TArchiveForm::Packed);
    const TFileToAdd plain = ArchiveFile(everyType(), TArchiveForm::Plain);
    TFileToAdd notPacked = packed;
    notPacked.Sectors[0][0] = 0x81;
    TFileToAdd plainAsText = plain;
    plainAsText.Header.RecSize = 80;
    const struct {
        const char* What;
        TFileToAdd File;
        std::optional<TArchiveForm> Form;
    } cases[] = {
        {"packed", packed, TArchiveForm::Packed},
        {"plain", plain, TArchiveForm::Plain},
        {"INT/FIX 128 not opening with the clear code", notPacked, std::nullopt},
        {"DIS/FIX 80 holding an archive's bytes", plainAsText, std::nullopt},
        {"a text file", VariableRecordsFile({"END!"}, 80, false), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ArchiveFormOf(TIFileFrom(c.File)), c.Form);
    }
}

TEST(ArchiveTest, AMemberOpensAsATIFileWithItsContentTestsRun) {
    const TArchive archive =
        ReadArchiveFile(TIFileFrom(ArchiveFile(everyType(), TArchiveForm::Packed)));
    const int index = FindArchiveMember(archive, "TEXT");
    ASSERT_EQ(index, 0);
    EXPECT_EQ(FindArchiveMember(archive, "TEXT      "), 0);
    EXPECT_EQ(FindArchiveMember(archive, "NONE"), -1);
    const TTIFile file = ArchiveMemberFile(archive, 0);
    EXPECT_EQ(file.Name, "TEXT      ");
    EXPECT_EQ(file.Header.DataType, "DIS");
    EXPECT_EQ(file.Header.RecSize, 80);
    EXPECT_EQ(file.Header.StoredName, "TEXT      ");
    EXPECT_TRUE(file.TIWriterFlag);
    EXPECT_EQ(file.SectorsHeld, file.Header.Sectors);
}

}  // namespace
}  // namespace sw
