#include "card/volume_transfer.h"

#include <algorithm>
#include <optional>

#include "files/safe_file_writer.h"
#include "model/forth_diskette.h"

namespace sw {

namespace {

constexpr std::size_t kCountHigh = 10;
constexpr std::size_t kCountLow = 11;
constexpr std::size_t kSectorsPerTrack = 12;
constexpr std::size_t kTracksPerSide = 17;
constexpr std::size_t kSides = 18;
constexpr std::size_t kSectorsPerRead = 400;

}  // namespace

std::string ProposedVolumeFileName(const std::string& nameCell) {
    return StripFileNameChars(TrimTI(nameCell)) + ".TIDisk";
}

int CFVoltoImageFile(TCard& card, int volume, const std::string& path, bool trueCount) {
    TCardState& state = card.state();
    const CardSectorNumber first = CardSectorOf(volume, 0);
    state.CurrentCFSector = static_cast<std::int32_t>(first);
    card.ReadCFSector();
    SectorBytes zero = state.CFTISector;
    int count = zero[kCountHigh] * 256 + zero[kCountLow];
    if (trueCount) {
        count = zero[kSectorsPerTrack] * zero[kTracksPerSide] * zero[kSides];
        zero[kCountHigh] = static_cast<std::uint8_t>(count / 256 % 256);
        zero[kCountLow] = static_cast<std::uint8_t>(count % 256);
    }
    // A count beyond the volume would take sectors of the next volume.
    count = std::clamp(count, 1, cf::kSectorsPerVolume);
    card.tell("Writing CF Sector #0");
    std::vector<std::uint8_t> image(zero.begin(), zero.end());
    image.reserve(static_cast<std::size_t>(count) * kSectorSize);

    std::optional<TDriveUse> use;
    if (TBlockDrive* drive = card.drive()) {
        use.emplace(*drive);
    }
    std::vector<std::uint8_t> raw;
    bool failureShown = false;
    for (int from = 1; from < count; from += static_cast<int>(kSectorsPerRead)) {
        const auto batch =
            std::min<std::size_t>(kSectorsPerRead, static_cast<std::size_t>(count - from));
        const bool whole = card.readCardSectors(first + from, batch, raw);
        for (int i = from; i < from + static_cast<int>(batch); ++i) {
            state.CurrentCFSector = static_cast<std::int32_t>(first + i);
            bool read = true;
            if (whole) {
                card.takeCardSector(raw.data() +
                                    static_cast<std::size_t>(i - from) * cf::kCardSectorSize);
            } else {
                read = card.ReadCFSector(!failureShown);
                failureShown = failureShown || !read;
            }
            card.tell("Writing CF Sector #" + std::to_string(i) + " to PC");
            const SectorBytes& bytes = read ? state.CFTISector : SectorBytes{};
            image.insert(image.end(), bytes.begin(), bytes.end());
        }
    }
    WriteFileReplacing(path, image);
    return count;
}

}  // namespace sw
