// Writing to a card: a diskette image into a volume, formatting one volume or all, and the
// writes that must not happen.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "card/card_fixture.h"
#include "card/card_source.h"
#include "card/device_use.h"
#include "card/volume_format.h"
#include "card/volume_store.h"
#include "card/volume_transfer.h"
#include "demo/card_builder.h"
#include "demo/demo_diskette.h"
#include "demo/diskette_builder.h"
#include "edit/diskette_store.h"
#include "model/disk_loader.h"
#include "model/image_sources.h"
#include "support/hfe_writer.h"
#include "support/numbered_dump.h"
#include "support/pc99_writer.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using demo::DisketteBuilder;
using test::CardTest;
using test::kCardSector;

// A card whose every byte tells where it is, so that any write shows.
std::vector<std::uint8_t> patternedCard(std::size_t cardSectors) {
    // The pattern runs 0, 2, 4, 7 from the first byte on, cut to eight bits. The sector number is
    // added in, so a sector written to the wrong place differs from the one it replaces.
    std::vector<std::uint8_t> card(cardSectors * kCardSector);
    for (std::size_t at = 0; at < card.size(); ++at) {
        card[at] = static_cast<std::uint8_t>(at * 7 / 3 + at / kCardSector);
    }
    return card;
}

// Adds two helpers to the shared card fixture. One compares the card with a copy taken before the
// write; the other turns image bytes into a file, because ImageFiletoCF takes a path.
class CardWriteTest : public CardTest {
protected:
    // Every byte of the card outside volume `volume` is as in `before`.
    void expectOnlyVolumeChanged(const std::vector<std::uint8_t>& before, int volume) {
        // The bytes inside the volume are not looked at here, so a test has to check those itself.
        const std::vector<std::uint8_t> after = cardBytes();
        // A write that lengthened or shortened the card fails here, before the loop indexes both
        // vectors with one counter.
        ASSERT_EQ(after.size(), before.size());
        // Volumes count from 1 and lie end to end: volume 2 covers card sectors 1600 to 3199, so
        // `first` is the first byte of 1600 and `end` the first byte of 3200.
        const std::size_t first = static_cast<std::size_t>(CardSectorOf(volume, 0)) * kCardSector;
        const std::size_t end = first + cf::kSectorsPerVolume * kCardSector;
        for (std::size_t at = 0; at < after.size(); ++at) {
            if (at < first || at >= end) {
                ASSERT_EQ(after[at], before[at]) << "card byte " << at;
            }
        }
    }
    std::string image(const std::vector<std::uint8_t>& bytes, const std::string& name = "IN.dsk") {
        return m_dir.write(name, bytes);
    }
};

// Volume 2 of three is the target, so a slip in either direction would hit a neighbour. The 360
// diskette sectors land in card sectors 1600 to 1959, one to one, and the remaining 1240 sectors
// of the volume are filled with 0xCF.
TEST_F(CardWriteTest, AnImageGoesIntoTheEvenBytesAndTheRestOfTheVolumeIsCF) {
    const std::vector<std::uint8_t> before = patternedCard(3 * 1600 + 1);
    useCard(before);
    select();
    std::vector<std::uint8_t> disk = demo::DemoDisketteImage();
    // Sectors 0 and 1 stay as they are, since the volume information and the file index there must
    // still load. The bytes after them run from 1 to 253; byte 512, for example, becomes 512 % 253
    // + 1 = 7.
    for (std::size_t at = 512; at < disk.size(); ++at) {
        disk[at] = static_cast<std::uint8_t>(at % 253 + 1);  // no zero to hide a byte
    }
    TTIDisk loaded;
    // With the log emptied here, the last text checked below can only come from the write.
    m_log.Texts.clear();
    ASSERT_TRUE(ImageFiletoCF(m_card, 2, image(disk), loaded));
    EXPECT_EQ(loaded.Info.SectorCount, 360);
    for (CardSectorNumber n = 0; n < 360; ++n) {
        const std::vector<std::uint8_t> card = cardSector(1600 + n);
        for (std::size_t j = 0; j < kSectorSize; ++j) {
            // Diskette byte j sits at card byte 2j with a zero after it: byte 5 of diskette sector
            // 1 is byte 10 of card sector 1601.
            ASSERT_EQ(card[2 * j], disk[static_cast<std::size_t>(n) * kSectorSize + j]) << n;
            ASSERT_EQ(card[2 * j + 1], 0) << n;
        }
    }
    // The first sector after the image (1600 + 360), one in the middle and the last of the volume.
    for (const CardSectorNumber n : {1960, 2500, 3199}) {
        EXPECT_EQ(cardSector(n), std::vector<std::uint8_t>(kCardSector, 0xCF)) << n;
    }
    expectOnlyVolumeChanged(before, 2);
    EXPECT_TRUE(told("Writing CF Sector #1600 to drive #0"));
    EXPECT_EQ(m_log.Texts.back(), "Writing CF Sector #3199 to drive #0");
    EXPECT_TRUE(m_notices.empty());

    // Read back, the volume is the diskette written.
    m_state.CurrentCFSector = 1600;
    // The sector number goes into the state first, then the volume's first sector is read, and
    // DisplayCFVolume follows that read.
    ASSERT_TRUE(m_card.ReadCFSector());
    TTIDisk back;
    TSectorViewState view;
    ASSERT_TRUE(DisplayCFVolume(m_card, back, view, {}));
    EXPECT_EQ(back.Directory.size(), loaded.Directory.size());
    // Sector 359 is the last of the 360, so a read or write that ended early would show here.
    EXPECT_EQ(back.SectorList[359].Contents, loaded.SectorList[359].Contents);
}

// A PC99 track dump and an HFE image go into a volume as the sector dump they hold.
TEST_F(CardWriteTest, ATrackContainerIsWrittenAsItsSectors) {
    // Both containers are made from this one dump, 40 tracks of 9 sectors on one side, which is
    // 360 sectors. The expected bytes come from the dump and not from the container, so track
    // headers or encoding left in the volume would fail.
    const std::vector<std::uint8_t> dump = test::NumberedDump(360);
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    } containers[] = {
        {"DEMO.pc99", test::MakePC99(dump, 40, 1, 9, true)},
        {"DEMO.hfe", test::MakeHFE(dump, 40, 1, 9, false)},
    };
    for (const auto& c : containers) {
        // A fresh card for each container, so that the second cannot pass on bytes the first one
        // wrote.
        useCard(patternedCard(3 * 1600 + 1));
        select();
        TTIDisk loaded;
        ASSERT_TRUE(ImageFiletoCF(m_card, 2, image(c.Bytes, c.Name), loaded)) << c.Name;
        for (CardSectorNumber n = 0; n < 360; ++n) {
            const std::vector<std::uint8_t> card = cardSector(1600 + n);
            for (std::size_t j = 0; j < kSectorSize; ++j) {
                ASSERT_EQ(card[2 * j], dump[static_cast<std::size_t>(n) * kSectorSize + j])
                    << c.Name << " sector " << n;
            }
        }
    }
}

// The last whole volume ends one card sector before the card does; the volume that starts
// in that sector is listed, but neither written nor formatted.
TEST_F(CardWriteTest, TheVolumeAtTheCardsEndIsWrittenWithoutGoingPastIt) {
    const std::vector<std::uint8_t> before = patternedCard(2 * 1600 + 1);
    useCard(before);
    ASSERT_EQ(select().size(), 3u);
    EXPECT_EQ(m_state.WholeCFVolumes, 2);
    TTIDisk refused;
    EXPECT_FALSE(ImageFiletoCF(m_card, 3, image(demo::DemoForthDisketteImage()), refused));
    EXPECT_FALSE(FormatCFVol(m_card, 3, true, true));
    EXPECT_EQ(cardBytes(), before);
    TTIDisk loaded;
    ASSERT_TRUE(ImageFiletoCF(m_card, 2, image(demo::DemoForthDisketteImage()), loaded));
    expectOnlyVolumeChanged(before, 2);
    EXPECT_EQ(cardSector(3199), std::vector<std::uint8_t>(kCardSector, 0xCF));
    ASSERT_TRUE(FormatCFVol(m_card, 2, true, true));
    expectOnlyVolumeChanged(before, 2);
    EXPECT_EQ(cardSector(1600)[0], 'V');
}

// Each case must be refused with one notice and an untouched card. The image cases aim at volume
// 1, which is there to be written, so the image alone can be the reason; the other cases use a
// good image with a wrong volume or no selected card.
TEST_F(CardWriteTest, RefusesWhatWouldWriteWrongBytesOrOutsideTheVolume) {
    // One sector more than the 1600 a volume takes, the smallest image that is too large.
    std::vector<std::uint8_t> tooLarge = DisketteBuilder("HUGE", 1601, 20, 40, 2, 2).image();
    std::vector<std::uint8_t> cutShort = demo::DemoDisketteImage();
    // Fifty whole sectors are kept while the volume information still claims 360; the notice must
    // give both counts.
    cutShort.resize(50 * kSectorSize);
    std::vector<std::uint8_t> noSectors = DisketteBuilder("EMPTY", 360).image();
    // The sector count is a two-byte word, so both bytes are cleared to make it 0.
    noSectors[vib::kSectorCount] = 0;
    noSectors[vib::kSectorCount + 1] = 0;
    // `Select` tells whether the card is selected before the write, and `Says` is a part of the
    // expected notice, not its whole text.
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Image;
        int Volume;
        bool Select;
        const char* Says;
    };
    const Case cases[] = {
        {"not a diskette", std::vector<std::uint8_t>(4096, 'x'), 1, true,
         "is not a TI diskette image. Nothing was written"},
        {"more than a volume", tooLarge, 1, true, "holds 1601 sectors, more than the 1600"},
        {"no sectors", noSectors, 1, true, "is not a TI diskette image"},
        {"cut short", cutShort, 1, true,
         "is cut short: 50 of 360 sectors present. Nothing was written"},
        {"no card selected", demo::DemoDisketteImage(), 1, false, "No CF card is selected"},
        {"volume past the card", demo::DemoDisketteImage(), 3, true,
         "Volume #3 does not lie wholly on the card"},
        {"volume 0", demo::DemoDisketteImage(), 0, true, "Volume #0 does not lie wholly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // 3300 sectors hold two volumes and 100 sectors more. Volume 3 would start at 3200, on the
        // card, but end at 4799, past it, so a check of the start alone would let it through.
        const std::vector<std::uint8_t> before = patternedCard(2 * 1600 + 100);
        useCard(before);
        if (c.Select) {
            select();
        }
        // Whatever selecting may have reported is dropped, so the count below is that of the
        // write.
        m_notices.clear();
        TTIDisk loaded;
        EXPECT_FALSE(ImageFiletoCF(m_card, c.Volume, image(c.Image), loaded)) << c.Name;
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_NE(m_notices[0].find(c.Says), std::string::npos) << m_notices[0];
        EXPECT_EQ(cardBytes(), before);
        m_notices.clear();
        // Formatting takes no image, so the four cases with a bad image do not apply to it. Those
        // left are volume 3, volume 0 and the card not selected.
        if (c.Volume != 1 || !c.Select) {
            EXPECT_FALSE(FormatCFVol(m_card, c.Volume, true, true));
            EXPECT_EQ(cardBytes(), before);
            EXPECT_EQ(m_notices.size(), 1u);
        }
    }
}

// An image cut short is written only when the caller agrees, with zeros for what it lacks;
// the caller learns the counts before anything is written.
TEST_F(CardWriteTest, AShortImageIsWrittenPaddedOnlyWhenAgreed) {
    std::vector<std::uint8_t> disk = demo::DemoDisketteImage();
    // Sector 50 is there in part, with 100 of its bytes. The count given to the caller takes in
    // whole sectors, hence 50 and not 51.
    disk.resize(50 * kSectorSize + 100);
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        const std::vector<std::uint8_t> before = patternedCard(2 * 1600 + 1);
        useCard(before);
        select();
        std::vector<std::string> asked;
        TTIDisk loaded;
        // The callback gets the loaded diskette and its answer decides: false leaves the card as
        // it was, true lets the write go on with padding. It must be called once per write, which
        // the one-element list below checks.
        const bool written = ImageFiletoCF(m_card, 2, image(disk), loaded, [&](const TTIDisk& d) {
            asked.push_back(SectorsPresentText(d));
            return agree;
        });
        EXPECT_EQ(written, agree);
        EXPECT_EQ(asked, std::vector<std::string>{"50 of 360 sectors present"});
        if (!agree) {
            EXPECT_EQ(cardBytes(), before);
            continue;
        }
        expectOnlyVolumeChanged(before, 2);
        // Sector 49 is the last whole one, 50 the partial one, 51 the first that is missing and
        // 359 the last of the diskette.
        for (const CardSectorNumber n : {0, 49, 50, 51, 359}) {
            const std::vector<std::uint8_t> card = cardSector(1600 + n);
            for (std::size_t j = 0; j < kSectorSize; ++j) {
                const std::size_t at = static_cast<std::size_t>(n) * kSectorSize + j;
                // The file ends at byte 50 * 256 + 100 = 12900, so in sector 50 the bytes up to j
                // = 99 come from the image and those from j = 100 on are zero.
                ASSERT_EQ(card[2 * j], at < disk.size() ? disk[at] : 0) << n << " " << j;
            }
        }
    }
}

// A card another program holds (locked as flock(1) locks it) is not written, by any write.
TEST_F(CardWriteTest, ACardAnotherProgramHoldsIsNotWritten) {
    const std::vector<std::uint8_t> before = patternedCard(3 * 1600 + 1);
    useCard(before);
    select();
    // A lock taken with flock belongs to the open file, not to the process. This second open
    // therefore stands in for another program, though the test runs in one process.
    const int holder = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // LOCK_NB makes the call fail at once instead of waiting if the lock cannot be had.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // The local name hides the helper of the same name, so the helper is called through `this`.
    const std::string image = this->image(demo::DemoDisketteImage());
    // The three ways to write, each brought to a bool. FormatAllCFVols returns how many volumes it
    // formatted, so here a count above 0 means that something was written.
    const std::function<bool()> writes[] = {
        [&] {
            TTIDisk loaded;
            return ImageFiletoCF(m_card, 2, image, loaded);
        },
        [&] { return FormatCFVol(m_card, 2, true, false); },
        [&] { return FormatAllCFVols(m_card, 3, false) > 0; },
    };
    for (const auto& write : writes) {
        m_notices.clear();
        EXPECT_FALSE(write());
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_EQ(m_notices[0], m_path +
                                    ": the card is in use by another program. Nothing was "
                                    "written.");
        EXPECT_EQ(cardBytes(), before);
    }
    ::close(holder);
    m_notices.clear();
    // Closing the holder's descriptor gives up its lock. The same format call that was refused
    // above now goes through, which shows that the lock was the reason.
    EXPECT_TRUE(FormatCFVol(m_card, 2, true, false)) << "free again once the other lets go";
}

// The first volume that cannot be formatted says why, once, and ends the run.
TEST_F(CardWriteTest, FormattingAllStopsAtTheFirstVolumeThatFails) {
    useLyingCard(2 * 1600 + 700, 4 * 1600 + 1);
    select();
    m_notices.clear();
    EXPECT_EQ(FormatAllCFVols(m_card, 4, false), 2);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_NE(m_notices[0].find("Card sector #3900 of volume #3 could not be written (No space "
                                "left on device)"),
              std::string::npos)
        << m_notices[0];
    EXPECT_FALSE(told("Writing CF Sector #4800 to drive #0")) << "volume 4 is not tried";
    EXPECT_EQ(names(select()),
              (std::vector<std::string>{"VOL1      ", "VOL2      ", "UNFINISHED"}));
    const CardSectorBytes unfinished = UnfinishedVolumeSector();
    EXPECT_EQ(cardSector(3200), std::vector<std::uint8_t>(unfinished.begin(), unfinished.end()))
        << "volume 3, cut short, says so";
}

// Runs `work` on the card image `path` in a child process that is killed when the card tells
// its `killAt`th status text after selecting the card (never, past the last), and waits.
void RunKilledAt(const std::string& path, int killAt, const std::function<void(TCard&)>& work) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TDriveTable drives;
        TCardState state;
        int told = -1;  // counting starts once the card is selected
        TCard writer(
            drives, state,
            [&](const std::string&) {
                if (told >= 0 && ++told == killAt) {
                    ::raise(SIGKILL);
                }
            },
            [](const std::string&) {});
        state.CurrentCFDrive = static_cast<std::uint8_t>(drives.addPath(path));
        writer.SelectCFDrive(state.CurrentCFDrive);
        told = 0;
        work(writer);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A write killed anywhere leaves the volume as it was, unfinished (and listed so), or whole:
// never a volume that reads as a diskette with part of the new one over the old one. The
// write runs in a child process, killed when it reports its Nth status text.
TEST_F(CardWriteTest, AWriteKilledAnywhereLeavesTheVolumeOldUnfinishedOrNew) {
    std::vector<std::uint8_t> old = demo::DemoForthDisketteImage();
    std::vector<std::uint8_t> card;
    demo::PutVolume(card, 1, demo::DemoDisketteImage());
    demo::PutVolume(card, 2, old);
    card.resize(3 * 1600 * kCardSector + kCardSector);
    std::vector<std::uint8_t> fresh = demo::DisketteBuilder("FRESH", 720, 18, 40, 2, 1)
                                          .addFile("NEW", VariableRecordsFile({"N"}, 80, false))
                                          .image();
    const std::string image = this->image(fresh);
    useCard(card);
    const auto volumeTwoName = [&]() {
        TDriveTable drives;
        TCardState state;
        TCard reader(drives, state, {}, [](const std::string&) {});
        state.CurrentCFDrive = static_cast<std::uint8_t>(drives.addPath(m_path));
        return reader.SelectCFDrive(state.CurrentCFDrive).at(1).Cells[TVolumeRow::kName];
    };
    std::set<std::string> seen;
    for (const int killAt : {1, 2, 3, 5, 200, 800, 1500, 1602, 1700, 1800, 100000}) {
        SCOPED_TRACE(killAt);
        test::WriteBytes(m_path, card);
        RunKilledAt(m_path, killAt, [&image](TCard& writer) {
            TTIDisk loaded;
            ImageFiletoCF(writer, 2, image, loaded);
        });
        const std::string name = volumeTwoName();
        seen.insert(name);
        EXPECT_TRUE(name == "DEMOFORTH " || name == kUnfinished || name == "FRESH     ") << name;
        if (name == "FRESH     ") {
            // Whole: every sector of the new diskette is there.
            for (const CardSectorNumber n : {1600, 1601, 1634, 1700, 2319}) {
                const std::vector<std::uint8_t> sector = cardSector(n);
                const std::size_t at = static_cast<std::size_t>(n - 1600) * kSectorSize;
                for (std::size_t j = 0; j < kSectorSize; ++j) {
                    ASSERT_EQ(sector[2 * j], fresh[at + j]) << n;
                }
            }
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"DEMOFORTH ", kUnfinished, "FRESH     "}))
        << "the kills fell before, during and after the write";
}

// An edit of a card volume writes only the sectors it changes, data first and the volume
// record last, with no "unfinished" mark: killed at any of its writes, or before them, the
// volume reads as before the edit or as after it, and volume 1 keeps the card's mount table.
TEST_F(CardWriteTest, AVolumeEditKilledAnywhereLeavesTheVolumeReadable) {
    const std::vector<std::uint8_t> card = demo::DemoCardImage();
    useCard(card);
    const auto edit = [&](TCard& writer) {
        TCardVolumeStore store(writer, 1, m_path);
        EditDiskette(store, [](TWritableDiskette& diskette) {
            diskette.addFile("ADDED", ProgramFile(std::vector<std::uint8_t>(3 * 256, 0x5A)));
        });
    };
    // A whole edit once, counting its status texts: those before its first write, and all.
    int texts = 0;
    int beforeWrites = -1;
    {
        TDriveTable drives;
        TCardState state;
        TCard writer(
            drives, state,
            [&](const std::string& text) {
                ++texts;
                if (beforeWrites < 0 && text.find(" to drive #") != std::string::npos) {
                    beforeWrites = texts - 1;
                }
            },
            [](const std::string&) {});
        state.CurrentCFDrive = static_cast<std::uint8_t>(drives.addPath(m_path));
        writer.SelectCFDrive(state.CurrentCFDrive);
        texts = 0;
        edit(writer);
    }
    const std::vector<std::uint8_t> edited = cardBytes();
    ASSERT_GT(beforeWrites, 0);
    // Only the sectors the edit changed differ, and the volume record is no "unfinished" one.
    int changed = 0;
    for (std::size_t n = 0; n < 1600; ++n) {
        changed += std::equal(card.begin() + static_cast<std::ptrdiff_t>(n * kCardSector),
                              card.begin() + static_cast<std::ptrdiff_t>((n + 1) * kCardSector),
                              edited.begin() + static_cast<std::ptrdiff_t>(n * kCardSector))
                       ? 0
                       : 1;
    }
    EXPECT_EQ(changed, 6) << "3 data sectors, the descriptor record, the index, the volume record";
    EXPECT_EQ(texts - beforeWrites, changed);

    const auto catalogOf = [&](const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> ti(1600 * kSectorSize);
        for (std::size_t j = 0; j < ti.size(); ++j) {
            ti[j] = bytes[2 * j];
        }
        TMemoryImageSource volume(ti);
        TTIDisk disk;
        EXPECT_TRUE(LoadDiskette(volume, disk, {}));
        std::vector<std::string> names;
        for (const TTIFileDescriptorRecord& record : disk.Directory) {
            names.push_back(record.Filename);
        }
        return names;
    };
    const std::vector<std::string> before = catalogOf(card);
    const std::vector<std::string> after = catalogOf(edited);
    std::set<std::string> seen;
    std::vector<int> kills = {1, beforeWrites / 2, beforeWrites};
    for (int k = beforeWrites + 1; k <= texts; ++k) {
        kills.push_back(k);
    }
    for (const int killAt : kills) {
        SCOPED_TRACE(killAt);
        test::WriteBytes(m_path, card);
        RunKilledAt(m_path, killAt + 1, edit);
        const std::vector<std::uint8_t> now = cardBytes();
        const std::vector<std::string> names = catalogOf(now);
        EXPECT_TRUE(names == before || names == after) << ::testing::PrintToString(names);
        seen.insert(names == before ? "before" : "after");
        EXPECT_TRUE(std::equal(card.begin() + 2 * 20, card.begin() + 2 * 28, now.begin() + 2 * 20))
            << "the mount table";
    }
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

// On Linux drive 0 is mostly the system disk: a fixed disk is never written, whatever asks.
TEST_F(CardWriteTest, AFixedDiskIsNeverWritten) {
    // The disk has a good layout with two volumes, so its being fixed is what must stop the write.
    const std::string disk = m_dir.write("disk.img", patternedCard(2 * 1600 + 1));
    const fs::path sysfs = m_dir.path() / "sys" / "sda";
    fs::create_directories(sysfs);
    test::WriteText((sysfs / "size").string(), "3201\n");
    // A 0 in the `removable` file is how Linux marks a fixed disk.
    test::WriteText((sysfs / "removable").string(), "0\n");
    m_drives = TDriveTable();
    m_state.CurrentCFDrive =
        static_cast<std::uint8_t>(m_drives.add(std::make_unique<TDeviceDrive>(disk, sysfs)));
    m_card.SelectCFDrive(m_state.CurrentCFDrive);
    const std::vector<std::uint8_t> before = test::ReadBytes(disk);
    TTIDisk loaded;
    EXPECT_FALSE(ImageFiletoCF(m_card, 1, image(demo::DemoDisketteImage()), loaded));
    EXPECT_FALSE(FormatCFVol(m_card, 1, true, true));
    // The result is a count of volumes, so a refusal gives 0.
    EXPECT_EQ(FormatAllCFVols(m_card, 1, true), 0);
    EXPECT_EQ(test::ReadBytes(disk), before);
    // One notice for each of the three attempts. The list is not cleared after selecting, so
    // selecting a fixed disk must not raise a notice of its own.
    ASSERT_EQ(m_notices.size(), 3u);
    EXPECT_NE(m_notices[0].find("fixed disk"), std::string::npos);
}

// A disk the system uses (a partition mounted, the root file system, swap, part of an array)
// is never written, as a fake system tree in the test's folder tells it; a disk it does not
// use is.
// A volume edited on a card of its own (what a move out of a card volume deletes through,
// whatever card the window shows by then): only that volume's sectors change, and the
// loader reads the edit back. A volume beyond the card is refused before any byte is written.
TEST_F(CardWriteTest, AVolumeEditedOnACardOfItsOwnChangesOnlyThatVolume) {
    const std::vector<std::uint8_t> card = demo::DemoCardImage();
    useCard(card);
    std::vector<std::string> notices;
    const auto notice = [&notices](const std::string& text) { notices.push_back(text); };
    TOwnCardVolumeStore store(m_path, 1, notice);
    EXPECT_EQ(store.displayName(), "volume 1 of " + m_path);
    std::vector<std::string> written;
    store.Written = [&written](const std::string& path, int volume) {
        written.push_back(path + "#" + std::to_string(volume));
    };
    EditDiskette(store, [](TWritableDiskette& diskette) { diskette.deleteFile("MEMO"); });
    expectOnlyVolumeChanged(card, 1);
    EXPECT_EQ(written, std::vector<std::string>{m_path + "#1"});
    TOwnCardVolumeStore again(m_path, 1, notice);
    const std::vector<std::uint8_t> volume = again.read();
    TMemoryImageSource source(volume);
    TTIDisk disk;
    LoadDiskette(source, disk, {});
    EXPECT_LT(FindFile(disk, "MEMO"), 0);
    EXPECT_GE(FindFile(disk, "LETTER"), 0);

    const std::vector<std::uint8_t> edited = cardBytes();
    TOwnCardVolumeStore beyond(m_path, 9, notice);
    EXPECT_THROW(
        EditDiskette(beyond, [](TWritableDiskette& diskette) { diskette.deleteFile("MEMO"); }),
        TEditRefusal);
    EXPECT_EQ(cardBytes(), edited);
    EXPECT_TRUE(notices.empty());
}

// A disk the system uses (a partition mounted, the root file system, swap, part of an array)
// is never written, as a fake system tree in the test's folder tells it; a disk it does not
// use is.
TEST_F(CardWriteTest, ADiskTheSystemUsesIsNeverWritten) {
    // `Use` adds the signs of one kind of use to a fake system that is otherwise idle; `Says` is a
    // part of the notice that must follow.
    struct Case {
        const char* Name;
        std::function<void(const fs::path& sysfs, const TSystemFiles& system)> Use;
        const char* Says;  // empty: the write goes ahead
    };
    // Appends, so the header line already in the swaps file stays.
    const auto line = [](const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::app) << text << "\n";
    };
    const Case cases[] = {
        {"unused", [](const fs::path&, const TSystemFiles&) {}, ""},
        {"mounted partition",
         [&](const fs::path&, const TSystemFiles& system) {
             // The third field, 8:17, is the device number that the fake sysfs gives sdb1 below.
             // The mount point is the fifth field.
             line(system.Mountinfo, "36 25 8:17 / /media/card rw,nosuid - vfat /dev/sdb1 rw");
         },
         "/dev/sdb1 is mounted at /media/card, so /dev/sdb is no card to write to"},
        {"root file system",
         [&](const fs::path&, const TSystemFiles& system) {
             // Here the whole disk is mounted, without a partition: 8:16 is the number of sdb
             // itself, and the mount point is the root.
             line(system.Mountinfo, "1 0 8:16 / / rw - ext4 /dev/sdb rw");
         },
         "/dev/sdb holds the system's root file system"},
        {"swap",
         [&](const fs::path&, const TSystemFiles& system) {
             line(system.Swaps, "/dev/sdb1 partition 1048572 0 -2");
         },
         "/dev/sdb1 is in use as swap"},
        {"array member",
         [](const fs::path& sysfs, const TSystemFiles&) {
             // Linux lists the devices built on top of a partition in its `holders` folder, so an
             // entry md0 there makes sdb1 a member of that array.
             fs::create_directories(sysfs / "sdb1" / "holders" / "md0");
         },
         "/dev/sdb1 is part of /dev/md0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A folder for each case keeps the signs of use of one case out of the next.
        const fs::path root = m_dir.path() / c.Name;
        const fs::path sysfs = root / "sys" / "sdb";
        fs::create_directories(sysfs / "sdb1");
        test::WriteText((sysfs / "size").string(), "3201\n");
        // Marked removable, unlike the fixed disk above, so that use by the system is the one
        // reason left to refuse.
        test::WriteText((sysfs / "removable").string(), "1\n");
        test::WriteText((sysfs / "dev").string(), "8:16\n");
        test::WriteText((sysfs / "sdb1" / "partition").string(), "1\n");
        test::WriteText((sysfs / "sdb1" / "dev").string(), "8:17\n");
        TSystemFiles system{root / "class", root / "mountinfo", root / "swaps"};
        test::WriteText(system.Mountinfo.string(), "");
        test::WriteText(system.Swaps.string(), "Filename Type Size Used Priority\n");
        // Comes after the files are set up, because it appends to them or adds to the folders.
        c.Use(sysfs, system);

        const std::string disk = m_dir.write(std::string(c.Name) + ".img", patternedCard(3201));
        m_drives = TDriveTable();
        m_state.CurrentCFDrive = static_cast<std::uint8_t>(
            m_drives.add(std::make_unique<TDeviceDrive>(disk, sysfs, system)));
        m_card.SelectCFDrive(m_state.CurrentCFDrive);
        const std::vector<std::uint8_t> before = test::ReadBytes(disk);
        m_notices.clear();
        const bool written = FormatCFVol(m_card, 1, true, false);
        // An empty `Says` expects the write to succeed, so the unused disk shows that the fake
        // tree alone does not cause a refusal.
        EXPECT_EQ(written, *c.Says == '\0');
        if (*c.Says != '\0') {
            ASSERT_EQ(m_notices.size(), 1u);
            EXPECT_NE(m_notices[0].find(c.Says), std::string::npos) << m_notices[0];
            EXPECT_EQ(test::ReadBytes(disk), before);
        }
    }
}

TEST(DiskOfPartitionTest, NamesThePartitionsDisk) {
    test::TempDir dir;
    const fs::path block = dir.path() / "devices" / "sdb";
    fs::create_directories(block / "sdb1");
    test::WriteText((block / "sdb1" / "partition").string(), "1\n");
    const TSystemFiles system{dir.path() / "class"};
    fs::create_directories(system.ClassBlock);
    // The links copy the layout of Linux, where /sys/class/block points into the device tree and a
    // partition's folder lies inside that of its disk. Followed through its link, sdb1 has sdb as
    // its parent folder.
    fs::create_directory_symlink(block, system.ClassBlock / "sdb");
    fs::create_directory_symlink(block / "sdb1", system.ClassBlock / "sdb1");
    EXPECT_EQ(DiskOfPartition("sdb1", system), "sdb");
    // A whole disk has no `partition` file and sdz has no entry at all; both give an empty name.
    EXPECT_EQ(DiskOfPartition("sdb", system), "");
    EXPECT_EQ(DiskOfPartition("sdz", system), "");
}

// A card that claims more than it holds fails part-way: the write stops at the first sector
// it cannot take, says which, and does not report success.
TEST_F(CardWriteTest, AWriteThatFailsPartWayNamesTheVolumeAndSector) {
    for (const bool showError : {true, false}) {
        SCOPED_TRACE(showError);
        // 2300 sectors are there while 4801 are claimed. Volume 2 starts at 1600, so its first 700
        // sectors can be written and sector 2300 is the first that cannot.
        useLyingCard(1600 + 700, 3 * 1600 + 1);
        select();
        m_notices.clear();
        m_log.Texts.clear();
        EXPECT_FALSE(FormatCFVol(m_card, 2, showError, false));
        EXPECT_EQ(cardSector(2299)[1], 0xCF) << "written up to the card's end";
        // The failed write must not have lengthened the file past what the card holds.
        EXPECT_EQ(fs::file_size(m_path), (1600 + 700) * kCardSector);
        // The flag governs the notice alone. The false result, the status text and the marker in
        // the volume are the same either way.
        if (showError) {
            ASSERT_EQ(m_notices.size(), 1u);
            EXPECT_EQ(m_notices[0],
                      "Error writing drive\r\n\r\nCard sector #2300 of volume #2 could not be "
                      "written (No space left on device); the volume is left unfinished.");
        } else {
            EXPECT_TRUE(m_notices.empty());
        }
        EXPECT_EQ(m_log.Texts.back(), "Write error; check CF card");
        // The text comes before the attempt, so the failing sector is named in the log, and the
        // one after it is not.
        EXPECT_TRUE(told("Writing CF Sector #2300 to drive #0"));
        EXPECT_FALSE(told("Writing CF Sector #2301 to drive #0"));
        // The volume cut short says so: no loader takes it for a diskette.
        const CardSectorBytes unfinished = UnfinishedVolumeSector();
        EXPECT_EQ(cardSector(1600),
                  std::vector<std::uint8_t>(unfinished.begin(), unfinished.end()));
    }
    TTIDisk loaded;
    // The image itself would fit, as its 360 sectors end at 1959. It is the fill up to 3199 that
    // meets the end of the card, and that too must count as a failure.
    EXPECT_FALSE(ImageFiletoCF(m_card, 2, image(demo::DemoDisketteImage()), loaded));
    EXPECT_EQ(m_notices.size(), 1u);
}

TEST_F(CardWriteTest, FormattingWritesOneBlankNumberedDisketteIntoTheVolume) {
    const std::vector<std::uint8_t> before = patternedCard(3 * 1600 + 1);
    useCard(before);
    select();
    // The last argument is the flag that FormattedVolumeZero gets below, so both describe the same
    // layout.
    ASSERT_TRUE(FormatCFVol(m_card, 2, true, true));
    const CardSectorBytes zero = FormattedVolumeZero(2, true);
    const CardSectorBytes empty = FormattedEmptySector();
    EXPECT_EQ(cardSector(1600), std::vector<std::uint8_t>(zero.begin(), zero.end()));
    for (const CardSectorNumber n : {1601, 2400, 3199}) {
        EXPECT_EQ(cardSector(n), std::vector<std::uint8_t>(empty.begin(), empty.end())) << n;
    }
    expectOnlyVolumeChanged(before, 2);
    EXPECT_TRUE(told("Writing CF Sector #1600 to drive #0"));
    EXPECT_TRUE(told("Writing CF Sector #3199 to drive #0"));

    m_state.CurrentCFSector = 1600;
    // Reads the formatted volume back through the loader, to show that it counts as a diskette and
    // not just as the expected bytes.
    ASSERT_TRUE(m_card.ReadCFSector());
    TTIDisk disk;
    TSectorViewState view;
    ASSERT_TRUE(DisplayCFVolume(m_card, disk, view, {}));
    EXPECT_EQ(disk.Info.Diskname, "VOL2      ");
    // 40 tracks of 32 sectors on one side make 1280, fewer than the 1600 of the volume.
    EXPECT_EQ(disk.Info.SectorCount, 1280);
    EXPECT_EQ(disk.Info.TracksPerSide, 40);
    EXPECT_EQ(disk.Info.SectorsPerTrack, 32);
    EXPECT_EQ(disk.Info.Sides, 1);
    EXPECT_EQ(disk.Info.Density, 1);
    EXPECT_EQ(disk.Info.FileCount, 0);
}

TEST_F(CardWriteTest, FormattingAllVolumesWritesTheListedOnesAndStopsWhenAsked) {
    const std::vector<std::uint8_t> before = patternedCard(3 * 1600 + 100);
    useCard(before);
    ASSERT_EQ(select().size(), 4u);
    EXPECT_EQ(m_state.WholeCFVolumes, 3);
    std::vector<int> asked;
    EXPECT_EQ(FormatAllCFVols(m_card, 3, false,
                              [&](int volume) {
                                  asked.push_back(volume);
                                  return true;
                              }),
              3);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    std::vector<std::uint8_t> after = cardBytes();
    EXPECT_EQ(after[4800 * kCardSector], before[4800 * kCardSector]);
    EXPECT_TRUE(std::equal(after.begin() + 4800 * kCardSector, after.end(),
                           before.begin() + 4800 * kCardSector))
        << "nothing past the listed volumes";
    for (const int volume : {1, 2, 3}) {
        EXPECT_EQ(cardSector(CardSectorOf(volume, 0))[2 * 3], '0' + volume);
        EXPECT_EQ(cardSector(CardSectorOf(volume, 0))[2 * vib::kSectorCount + 2], 0x40);
    }

    // Stopped before volume 2: volume 1 formatted, the rest as it was.
    useCard(before);
    select();
    EXPECT_EQ(FormatAllCFVols(m_card, 3, true, [](int volume) { return volume < 2; }), 1);
    expectOnlyVolumeChanged(before, 1);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// The mount table in volume 1's first sector stays as it was through every write and format
// of volume 1; without a table, the bytes are those the volume is given.
TEST_F(CardWriteTest, WritesOfVolumeOneKeepTheMountTable) {
    struct Case {
        const char* Name;
        std::function<bool(TCard&, const std::string& image)> Write;
    };
    const Case cases[] = {
        {"write",
         [](TCard& card, const std::string& image) {
             TTIDisk loaded;
             return ImageFiletoCF(card, 1, image, loaded);
         }},
        {"format",
         [](TCard& card, const std::string&) { return FormatCFVol(card, 1, true, false); }},
        {"format all",
         [](TCard& card, const std::string&) { return FormatAllCFVols(card, 4, true) == 4; }},
    };
    const std::string forth = image(demo::DemoForthDisketteImage());
    constexpr std::size_t kFirst = 2 * cf::kMountMark;
    constexpr std::size_t kEnd = 2 * cf::kMountTableEnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint8_t> before = demo::DemoCardImage();
        useCard(before);
        select();
        ASSERT_TRUE(c.Write(m_card, forth));
        const std::vector<std::uint8_t> sector = cardSector(0);
        EXPECT_TRUE(
            std::equal(sector.begin() + kFirst, sector.begin() + kEnd, before.begin() + kFirst));
        const std::vector<TVolumeRow> rows = select();
        EXPECT_TRUE(m_state.MountTableFound);
        EXPECT_EQ(rows[0].Cells[TVolumeRow::kMount], "DSK1");

        // A card without a table: volume 1 holds the diskette's bytes there.
        std::vector<std::uint8_t> bare = before;
        std::fill(bare.begin() + kFirst, bare.begin() + kEnd, 0x5A);
        bare[kFirst] = 0;
        useCard(bare);
        select();
        ASSERT_TRUE(c.Write(m_card, forth));
        const std::vector<std::uint8_t> written = cardSector(0);
        EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + kFirst, written.begin() + kEnd),
                  std::vector<std::uint8_t>(kEnd - kFirst, 0));
    }
}

}  // namespace
}  // namespace sw
