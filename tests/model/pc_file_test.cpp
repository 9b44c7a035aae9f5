#include "model/pc_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/io_error.h"
#include "support/test_support.h"

namespace sw {
namespace {

using test::TempDir;

struct SpecialFileCase {
    const char* Name;
    const char* Reason;
};

void PrintTo(const SpecialFileCase& c, std::ostream* os) {
    *os << c.Name;
}

// Makes the special file a case names; yields its path.
std::string makeSpecialFile(const TempDir& dir, const std::string& kind) {
    if (kind == "NamedPipe") {
        const std::string path = dir.file("pipe");
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    if (kind == "Directory") {
        return dir.path().string();
    }
    return "/dev/null";
}

class SpecialFileTest : public testing::TestWithParam<SpecialFileCase> {};

// Reading a pipe or a terminal could wait for ever; anything but a regular file or a block
// device is refused when opened, naming the file and what it is.
TEST_P(SpecialFileTest, IsRefusedWhenOpened) {
    TempDir dir;
    const std::string path = makeSpecialFile(dir, GetParam().Name);
    try {
        PcFileReader reader(path);
        FAIL() << "opened " << path;
    } catch (const TIoError& error) {
        EXPECT_EQ(error.fileName(), path);
        EXPECT_EQ(error.reason(), GetParam().Reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileTest,
    testing::Values(SpecialFileCase{"NamedPipe", "not a regular file (a named pipe)"},
                    SpecialFileCase{"Directory", "not a regular file (a directory)"},
                    SpecialFileCase{"CharacterDevice", "not a regular file (a character device)"}),
    [](const auto& info) { return info.param.Name; });

TEST(PcFileReaderTest, ReadsAtAnOffsetAndShortAtTheEnd) {
    TempDir dir;
    const std::string path =
        dir.write("ten", std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    PcFileReader reader(path);
    EXPECT_EQ(reader.size(), 10u);
    std::array<std::uint8_t, 4> out{};
    EXPECT_EQ(reader.readAt(3, out), 4u);
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{3, 4, 5, 6}));
    EXPECT_EQ(reader.readAt(8, out), 2u);
    EXPECT_EQ(reader.readAt(20, out), 0u);
}

}  // namespace
}  // namespace sw
