#include "card/volume_format.h"

#include <algorithm>
#include <optional>

namespace sw {

namespace {

constexpr int kSectorsPerWrite = 400;

void putTI(CardSectorBytes& card, std::size_t at, std::uint8_t value) {
    card[2 * at] = value;
}

}  // namespace

CardSectorBytes FormattedVolumeZero(int volume, bool trueCount) {
    CardSectorBytes card{};
    std::string name = "VOL" + std::to_string(volume);
    name.resize(3 + 3, ' ');  // only the first three digits fit
    name.resize(vib::kNameLength, ' ');
    for (std::size_t j = 0; j < name.size(); ++j) {
        putTI(card, j, static_cast<std::uint8_t>(name[j]));
    }
    // 1280 or 1600 sectors: 32 a track, 40 tracks, one side, single density.
    putTI(card, vib::kSectorCount, trueCount ? 0x05 : 0x06);
    putTI(card, vib::kSectorCount + 1, trueCount ? 0x00 : 0x40);
    putTI(card, vib::kSectorsPerTrack, 32);
    for (std::size_t j = 0; j < vib::kMarkLength; ++j) {
        putTI(card, vib::kMark + j, static_cast<std::uint8_t>(vib::kDiskMark[j]));
    }
    putTI(card, vib::kProtection, ' ');
    putTI(card, vib::kTracksPerSide, 40);
    putTI(card, vib::kSides, 1);
    putTI(card, vib::kDensity, 1);
    putTI(card, vib::kBitmap, 0x03);  // sectors 0 and 1 in use
    return card;
}

CardSectorBytes FormattedEmptySector() {
    CardSectorBytes card{};
    for (std::size_t j = 1; j < card.size(); j += 2) {
        card[j] = 0xCF;
    }
    return card;
}

bool FormatCFVol(TCard& card, int volume, bool showError, bool trueCount) {
    const CardSectorNumber first = CardSectorOf(volume, 0);
    std::optional<TDriveUse> use;
    if (TBlockDrive* drive = card.drive()) {
        use.emplace(*drive);
    }
    const std::string toDrive = " to drive #" + std::to_string(card.state().CurrentCFDrive);
    const auto fail = [&] {
        if (showError) {
            card.notice("Error writing drive");
        }
        card.tell("Write error; check CF card");
        return false;
    };
    card.tell("Writing CF Sector #" + std::to_string(first) + toDrive);
    const CardSectorBytes zero = FormattedVolumeZero(volume, trueCount);
    if (!card.writeCardSectors(first, zero)) {
        return fail();
    }
    // The empty sectors go out in large writes; a write that fails is retried a sector at a
    // time, so that the volume is written exactly up to the sector that cannot be.
    const CardSectorBytes empty = FormattedEmptySector();
    std::vector<std::uint8_t> batch;
    for (int from = 1; from < cf::kSectorsPerVolume; from += kSectorsPerWrite) {
        const int count = std::min(kSectorsPerWrite, cf::kSectorsPerVolume - from);
        batch.clear();
        for (int n = 0; n < count; ++n) {
            batch.insert(batch.end(), empty.begin(), empty.end());
        }
        const bool whole = card.writeCardSectors(first + from, batch);
        for (int n = from; n < from + count; ++n) {
            card.tell("Writing CF Sector #" + std::to_string(first + n) + toDrive);
            if (!whole && !card.writeCardSectors(first + n, empty)) {
                return fail();
            }
        }
    }
    return true;
}

}  // namespace sw
