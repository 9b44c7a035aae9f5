#include "edit/name_clash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sw {
namespace {

// The name kept beside a taken one: a number after a hyphen, the next one free, cut to ten
// characters with the number whole; in a directory only the file's own name changes.
TEST(KeepBothNameTest, NumbersTheNameWithinTenCharacters) {
    struct Case {
        std::string Name;
        std::set<std::string> Taken;
        std::string Kept;
    };
    const Case cases[] = {
        {"LETTER", {"LETTER"}, "LETTER-2"},
        {"LETTER", {"LETTER", "LETTER-2", "LETTER-3"}, "LETTER-4"},
        {"LONGERNAME", {"LONGERNAME"}, "LONGERNA-2"},
        {"ABCDEFGH",
         {"ABCDEFGH", "ABCDEFGH-2", "ABCDEFGH-3", "ABCDEFGH-4", "ABCDEFGH-5", "ABCDEFGH-6",
          "ABCDEFGH-7", "ABCDEFGH-8", "ABCDEFGH-9"},
         "ABCDEFG-10"},
        {"PROGS.GAMES.TETRIS", {"PROGS.GAMES.TETRIS"}, "PROGS.GAMES.TETRIS-2"},
        {"PROGS.LONGERNAME", {"PROGS.LONGERNAME"}, "PROGS.LONGERNA-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(
            KeepBothName(c.Name, [&c](const std::string& name) { return c.Taken.contains(name); }),
            c.Kept);
    }
}

}  // namespace
}  // namespace sw
