#include "card/volume_transfer.h"

#include <algorithm>

#include "files/safe_file_writer.h"
#include "model/forth_diskette.h"

namespace sw {

std::string ProposedVolumeFileName(const std::string& nameCell) {
    return StripFileNameChars(TrimTI(nameCell)) + ".TIDisk";
}

int CFVoltoImageFile(TCard& card, int volume, const std::string& path, bool trueCount) {
    TCardState& state = card.state();
    const CardSectorNumber first = CardSectorOf(volume, 0);
    state.CurrentCFSector = static_cast<std::int32_t>(first);
    card.ReadCFSector();
    SectorBytes zero = state.CFTISector;
    int count = zero[vib::kSectorCount] * 256 + zero[vib::kSectorCount + 1];
    if (trueCount) {
        count = zero[vib::kSectorsPerTrack] * zero[vib::kTracksPerSide] * zero[vib::kSides];
        zero[vib::kSectorCount] = static_cast<std::uint8_t>(count / 256 % 256);
        zero[vib::kSectorCount + 1] = static_cast<std::uint8_t>(count % 256);
    }
    // A count beyond the volume would take sectors of the next volume.
    count = std::clamp(count, 1, cf::kSectorsPerVolume);
    card.tell("Writing CF Sector #0");
    std::vector<std::uint8_t> image(zero.begin(), zero.end());
    image.reserve(static_cast<std::size_t>(count) * kSectorSize);

    const TCardState& read = card.state();
    const SectorBytes unread{};
    card.readCardSectorRun(first + 1, static_cast<std::size_t>(count - 1), {},
                           [&](std::size_t n, bool wasRead) {
                               card.tell("Writing CF Sector #" + std::to_string(n + 1) + " to PC");
                               const SectorBytes& bytes = wasRead ? read.CFTISector : unread;
                               image.insert(image.end(), bytes.begin(), bytes.end());
                           });
    WriteFileReplacing(path, image);
    return count;
}

}  // namespace sw
