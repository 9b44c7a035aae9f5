#include "card/volume_format.h"

#include <algorithm>
#include <optional>

namespace sw {

namespace {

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

namespace {

// The 1600 card sectors of a freshly formatted volume.
std::vector<std::uint8_t> formattedVolume(int volume, bool trueCount) {
    std::vector<std::uint8_t> sectors(cf::kSectorsPerVolume * cf::kCardSectorSize);
    const CardSectorBytes zero = FormattedVolumeZero(volume, trueCount);
    const CardSectorBytes empty = FormattedEmptySector();
    std::copy(zero.begin(), zero.end(), sectors.begin());
    for (auto at = sectors.begin() + cf::kCardSectorSize; at != sectors.end();
         at += cf::kCardSectorSize) {
        std::copy(empty.begin(), empty.end(), at);
    }
    return sectors;
}

}  // namespace

bool FormatCFVol(TCard& card, int volume, bool showError, bool trueCount) {
    if (const std::string refusal = card.writeRefusal(volume); !refusal.empty()) {
        card.notice(refusal);
        return false;
    }
    std::optional<TDriveUse> use;
    return card.holdForWriting(use) &&
           card.writeVolume(volume, formattedVolume(volume, trueCount), showError);
}

int FormatAllCFVols(TCard& card, int count, bool trueCount,
                    const std::function<bool(int volume)>& carryOn) {
    if (const std::string refusal = card.writeRefusal(count); !refusal.empty()) {
        card.notice(refusal);
        return 0;
    }
    std::optional<TDriveUse> use;
    if (!card.holdForWriting(use)) {
        return 0;
    }
    const auto writeBack = [&card](int volume, bool wait) {
        if (TBlockDrive* drive = card.drive()) {
            drive->writeBack(static_cast<std::uint64_t>(CardSectorOf(volume, 0)),
                             cf::kSectorsPerVolume, wait);
        }
    };
    int done = 0;
    for (int volume = 1; volume <= count; ++volume) {
        if (carryOn && !carryOn(volume)) {
            break;
        }
        // The first volume that fails says why, once, and ends the run: a full or pulled
        // card would fail every volume after it the same way.
        if (!card.writeVolume(volume, formattedVolume(volume, trueCount), true, false)) {
            return done;
        }
        // Each volume goes to the device while the next is written: the work keeps the
        // device's pace, and the closing flush has one volume left, not the whole card.
        writeBack(volume, false);
        if (volume > 1) {
            writeBack(volume - 1, true);
        }
        done = volume;
    }
    return card.flush(done, true) ? done : 0;
}

}  // namespace sw
