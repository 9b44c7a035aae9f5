// The PC names each profile gives TI names, and the TI names it reads back from them: the TI
// profile's escapes undone exactly, TIPI's "/" as "."; and the form a file is written in when
// the one asked for cannot hold it.
#include "files/export_profile.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

struct TNameCase {
    const char* TIName;
    TNameProfile Profile;
    const char* PCName;
    bool ReadsBack;  // the profile gives the TI name back from the PC name
};

class ProfileNameTest : public testing::TestWithParam<TNameCase> {};

TEST_P(ProfileNameTest, ATINameHasItsPCNameAndComesBackWhereTheProfileKeepsIt) {
    const TNameCase& c = GetParam();
    EXPECT_EQ(PCNameUnder(c.Profile, c.TIName), c.PCName);
    std::string trimmed = c.TIName;
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    if (c.ReadsBack) {
        EXPECT_EQ(TINameUnder(c.Profile, c.PCName), trimmed);
    } else {
        EXPECT_NE(TINameUnder(c.Profile, c.PCName), trimmed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileNameTest,
    testing::Values(TNameCase{"LOAD      ", TNameProfile::TI, "LOAD", true},
                    TNameCase{"A/B%C", TNameProfile::TI, "A%2FB%25C", true},
                    TNameCase{"X\x01\x7F\xE9", TNameProfile::TI, "X%01%7F%E9", true},
                    TNameCase{"MY-FILE;S", TNameProfile::TI, "MY-FILE;S", true},
                    TNameCase{"          ", TNameProfile::TI, "%20",
                              false},  // blanks come back trimmed
                    TNameCase{"A/B", TNameProfile::Tipi, "A.B", true},
                    TNameCase{"LETTER    ", TNameProfile::Tipi, "LETTER", true},
                    TNameCase{"CAF\xC9", TNameProfile::Tipi, "CAF\xC3\x89", true},
                    TNameCase{"WHAT?/<*>", TNameProfile::Classic99, "WHAT~~~~~", false},
                    TNameCase{"GAME_C", TNameProfile::Classic99, "GAME_C", true},
                    TNameCase{"A/B", TNameProfile::Proposed, "A_B", false}));

TEST(ExportFormTest, AFormThatCannotHoldAFileGivesOneThatDoes) {
    struct TCase {
        int Status;
        TExportForm Wanted;
        TExportForm Taken;
    };
    const TCase cases[] = {
        {status::kProgram, TExportForm::Plain, TExportForm::Plain},
        {status::kProgram, TExportForm::Text, TExportForm::TIFiles},
        {status::kVariable, TExportForm::Plain, TExportForm::Text},  // DIS/VAR
        {status::kVariable, TExportForm::Text, TExportForm::Text},
        {status::kVariable | status::kInternal, TExportForm::Plain, TExportForm::TIFiles},
        {0, TExportForm::Plain, TExportForm::Plain},  // DIS/FIX
        {0, TExportForm::Text, TExportForm::TIFiles},
        {status::kInternal, TExportForm::V9t9, TExportForm::V9t9},
    };
    for (const TCase& c : cases) {
        TTIFilesHeader header;
        header.StatusFlag = c.Status;
        EXPECT_EQ(ExportFormFor(header, c.Wanted), c.Taken) << c.Status;
    }
}

TEST(ExportFormTest, ADirectoryPathIsAFolderOfEachProfileButProposed) {
    EXPECT_EQ(ExportFolderOf(TNameProfile::Tipi, "PROGS.A/B"), "PROGS/A.B");
    EXPECT_EQ(ExportFolderOf(TNameProfile::TI, "PROGS.A/B"), "PROGS/A%2FB");
    EXPECT_EQ(ExportFolderOf(TNameProfile::Proposed, "PROGS"), "");
    EXPECT_EQ(ExportFolderOf(TNameProfile::Classic99, ""), "");
}

}  // namespace
}  // namespace sw
