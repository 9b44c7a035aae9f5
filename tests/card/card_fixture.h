#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "card/card.h"
#include "support/test_support.h"

namespace sw::test {

inline constexpr std::size_t kCardSector = cf::kCardSectorSize;

// A card image file selected as the card, with the status texts and boxes it caused.
class CardTest : public testing::Test {
protected:
    void useCard(const std::vector<std::uint8_t>& bytes) {
        m_path = m_dir.write("CARD.cf", bytes);
        selectImage();
    }
    // A card of that many card sectors, all zero, made without writing them.
    void useBlankCard(std::uintmax_t cardSectors) {
        m_path = m_dir.file("CARD.cf");
        WriteBytes(m_path, {});
        std::filesystem::resize_file(m_path, cardSectors * kCardSector);
        selectImage();
    }
    std::vector<TVolumeRow> select() { return m_card.SelectCFDrive(m_state.CurrentCFDrive); }
    std::vector<std::string> names(const std::vector<TVolumeRow>& rows) {
        std::vector<std::string> cells;
        for (const TVolumeRow& row : rows) {
            cells.push_back(row.Cells[TVolumeRow::kName]);
        }
        return cells;
    }
    std::vector<std::uint8_t> cardBytes() const { return ReadBytes(m_path); }
    std::vector<std::uint8_t> cardSector(CardSectorNumber n) const {
        std::ifstream in(m_path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(n) * static_cast<std::streamoff>(kCardSector));
        std::vector<std::uint8_t> bytes(kCardSector);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(kCardSector));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }
    bool told(const std::string& text) const {
        return std::find(m_log.Texts.begin(), m_log.Texts.end(), text) != m_log.Texts.end();
    }

    TempDir m_dir;
    std::string m_path;
    TDriveTable m_drives;
    TCardState m_state;
    TellemLog m_log;
    std::vector<std::string> m_notices;
    TCard m_card{m_drives, m_state, m_log.sink(),
                 [this](const std::string& text) { m_notices.push_back(text); }};

    // A card image that says it holds `claimedSectors` card sectors while the file holds
    // `cardSectors`, as cards sold with a false capacity do: writes past the file fail.
    void useLyingCard(std::uintmax_t cardSectors, std::uint64_t claimedSectors) {
        useBlankCard(cardSectors);
        m_drives = TDriveTable();  // the same file, behind a drive that overstates its size
        m_state.CurrentCFDrive = static_cast<std::uint8_t>(
            m_drives.add(std::make_unique<TLyingImageDrive>(m_path, claimedSectors)));
    }

private:
    class TLyingImageDrive : public TCardImageDrive {
    public:
        TLyingImageDrive(const std::string& path, std::uint64_t claimed)
            : TCardImageDrive(path), m_claimed(claimed) {}
        bool parameters(TDriveParams& params) const override {
            TCardImageDrive::parameters(params);
            params.TotalSectors = m_claimed;
            return true;
        }

    private:
        std::uint64_t m_claimed;
    };

    void selectImage() {
        m_state.CardSelected = false;
        m_drives = TDriveTable();
        m_state.CurrentCFDrive = static_cast<std::uint8_t>(m_drives.addImage(m_path));
    }
};

}  // namespace sw::test
