#include "format/visible_text.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Every byte shows as a character of its own, and that character gives the byte back: the
// window's text can be turned back into the bytes it shows.
TEST(VisibleTextTest, EveryByteShowsAsACharacterThatGivesItBack) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char32_t shown = VisibleCharacter(byte);
        const bool control = b < 0x20 || b == 0x7F;
        EXPECT_EQ(shown >= 0x2400 && shown <= 0x2421, control) << b;
        if (!control) {
            EXPECT_EQ(shown, static_cast<char32_t>(b)) << b;
        }
        std::uint8_t back = 0;
        ASSERT_TRUE(VisibleCharacterByte(shown, back)) << b;
        EXPECT_EQ(back, byte);
    }
    std::uint8_t none = 0;
    EXPECT_FALSE(VisibleCharacterByte(0x2422, none));
    EXPECT_FALSE(VisibleCharacterByte(0x100, none));
}

TEST(VisibleTextTest, GivesUtf8WithPicturesAndKeepsTabsWhereAsked) {
    struct Case {
        std::string Bytes;
        TTabs Tabs;
        std::string Shown;
    };
    const Case cases[] = {
        {"AB", TTabs::Pictured, "AB"},
        {std::string("A\0B", 3), TTabs::Pictured, "A\u2400B"},
        {"\x1b[2J\r\n\x7f", TTabs::Pictured, "\u241B[2J\u240D\u240A\u2421"},
        {"A\tB", TTabs::Pictured, "A\u2409B"},
        {"A\tB", TTabs::Kept, "A\tB"},
        {"\xE9\xFF", TTabs::Pictured, "\xC3\xA9\xC3\xBF"},  // Latin-1 letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleUtf8(c.Bytes, c.Tabs), c.Shown) << c.Shown;
        EXPECT_EQ(VisibleUtf16(c.Bytes, c.Tabs).size(), c.Bytes.size());
    }
}

}  // namespace
}  // namespace sw
