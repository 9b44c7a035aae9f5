#include "card/volume_transfer.h"

#include <algorithm>
#include <optional>

#include "card/card_source.h"
#include "files/safe_file_writer.h"
#include "model/disk_loader.h"
#include "model/forth_diskette.h"

namespace sw {

std::string ProposedVolumeFileName(const std::string& nameCell, int volume) {
    const std::string name = StripFileNameChars(TrimTI(nameCell));
    return (name.empty() ? "VOL" + std::to_string(volume) : name) + ".TIDisk";
}

std::string VolumeHoldsText(TCard& card, int volume) {
    TCardState state = card.state();
    TCard look = card.silentOver(state);
    state.CurrentCFSector = static_cast<std::int32_t>(CardSectorOf(volume, 0));
    const std::string named = "Volume " + std::to_string(volume);
    if (!look.ReadCFSector(false)) {
        return named + " could not be read";
    }
    TTIDisk disk;
    if (!ReadCFVolumeCatalog(look, disk, {})) {
        return named + " holds no TI diskette";
    }
    const std::size_t files = disk.Directory.size();
    return named + " holds " + TrimTI(disk.Info.Diskname) + ", " + std::to_string(files) +
           (files == 1 ? " file" : " files");
}

std::vector<std::uint8_t> ReadVolumeImage(TCard& card, int volume, bool trueCount, int* unread) {
    TCardState& state = card.state();
    const CardSectorNumber first = CardSectorOf(volume, 0);
    state.CurrentCFSector = static_cast<std::int32_t>(first);
    int missed = card.ReadCFSector() ? 0 : 1;
    // A copy, because the reads below reuse CFTISector and the count in it may be replaced.
    SectorBytes zero = state.CFTISector;
    // The high byte comes first: 0x05 and 0xA0 give 5 * 256 + 160 = 1440 sectors.
    int count = zero[vib::kSectorCount] * 256 + zero[vib::kSectorCount + 1];
    if (trueCount) {
        // For example 9 sectors a track, 40 tracks and 2 sides give 720, stored as the bytes 2 and
        // 208.
        count = zero[vib::kSectorsPerTrack] * zero[vib::kTracksPerSide] * zero[vib::kSides];
        zero[vib::kSectorCount] = static_cast<std::uint8_t>(count / 256 % 256);
        zero[vib::kSectorCount + 1] = static_cast<std::uint8_t>(count % 256);
    }
    // A count beyond the volume would take sectors of the next volume.
    count = std::clamp(count, 1, cf::kSectorsPerVolume);
    card.tell("Writing CF Sector #0");
    std::vector<std::uint8_t> image(zero.begin(), zero.end());
    image.reserve(static_cast<std::size_t>(count) * kSectorSize);

    // A view of the same state, through which the callback sees each sector the run has just read.
    const TCardState& read = card.state();
    const SectorBytes empty{};
    // The run starts one past sector 0, so its item n is sector n + 1 of the volume. The clamp to
    // at least 1 keeps count - 1 from going negative and turning into a huge size.
    card.readCardSectorRun(first + 1, static_cast<std::size_t>(count - 1), {},
                           [&](std::size_t n, bool wasRead) {
                               card.tell("Writing CF Sector #" + std::to_string(n + 1) + " to PC");
                               // A failed sector still takes its full size in the image, so the
                               // sectors after it keep their offsets.
                               const SectorBytes& bytes = wasRead ? read.CFTISector : empty;
                               image.insert(image.end(), bytes.begin(), bytes.end());
                               missed += wasRead ? 0 : 1;
                           });
    if (unread != nullptr) {
        *unread = missed;
    }
    return image;
}

int CFVoltoImageFile(TCard& card, int volume, const std::string& path, bool trueCount) {
    const std::vector<std::uint8_t> image = ReadVolumeImage(card, volume, trueCount);
    WriteFileReplacing(path, image);
    return static_cast<int>(image.size() / kSectorSize);
}

std::string ImageWriteRefusal(TCard& card, int volume, const std::string& path, TTIDisk& disk) {
    if (std::string refusal = card.writeRefusal(volume); !refusal.empty()) {
        return refusal;
    }
    TSectorViewState view;
    ClearCurrentDiskette(disk, view);
    if (!ReadImageFile(path, disk, card.tellem()) || disk.SectorList.empty()) {
        return path + " is not a TI diskette image. Nothing was written to the card.";
    }
    if (disk.SectorList.size() > static_cast<std::size_t>(cf::kSectorsPerVolume)) {
        return path + " holds " + std::to_string(disk.SectorList.size()) +
               " sectors, more than the 1600 of a card volume. Nothing was written to the card.";
    }
    return {};
}

bool WriteDisketteToVolume(TCard& card, int volume, const TTIDisk& disk) {
    // Declared at this level so that what holdForWriting puts into it lives until writeVolume has
    // returned.
    std::optional<TDriveUse> use;
    if (!card.holdForWriting(use)) {
        return false;
    }
    std::vector<std::uint8_t> sectors(cf::kSectorsPerVolume * cf::kCardSectorSize, 0xCF);
    // TCardVolumeStore comes here without ImageWriteRefusal, so the cap is needed: a larger disk
    // would be copied past the end of the buffer.
    const std::size_t count = std::min<std::size_t>(disk.SectorList.size(), cf::kSectorsPerVolume);
    for (std::size_t n = 0; n < count; ++n) {
        const CardSectorBytes bytes = CardSectorBytesOf(disk.SectorList[n].Contents.data());
        std::copy(bytes.begin(), bytes.end(),
                  sectors.begin() + static_cast<std::ptrdiff_t>(n * cf::kCardSectorSize));
    }
    return card.writeVolume(volume, sectors, true);
}

bool ImageFiletoCF(TCard& card, int volume, const std::string& path, TTIDisk& disk,
                   const TPadShortImage& padShort) {
    if (const std::string refusal = ImageWriteRefusal(card, volume, path, disk); !refusal.empty()) {
        card.notice(refusal);
        return false;
    }
    // This test needs the disk that ImageWriteRefusal has just loaded, so it cannot come earlier.
    if (IsShortImage(disk)) {
        if (!padShort) {
            card.notice(path + " is cut short: " + SectorsPresentText(disk) +
                        ". Nothing was written to the card.");
            return false;
        }
        // A no from the callback ends the call without a notice, unlike the case with no callback.
        if (!padShort(disk)) {
            return false;
        }
    }
    return WriteDisketteToVolume(card, volume, disk);
}

}  // namespace sw
