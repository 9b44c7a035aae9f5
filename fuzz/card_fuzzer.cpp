// Feeds arbitrary bytes to the card operations as a card image: the volume list with its
// mount table, then each listed volume loaded through the card loader and reported as the
// CSV report reports it.
//
// Inputs are far shorter than a volume, so they are laid out as TI sectors spread over the
// volumes of a card of 1601 to 4800 card sectors (the first byte picks the length); the card
// is a memory file, so that the card code reads it as it reads any card image.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "card/card.h"
#include "card/card_source.h"
#include "card/csv_report.h"
#include "card_input.h"

namespace {

int cardFile() {
    static const int fd = memfd_create("card", 0);
    if (fd < 0) {
        std::abort();
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int fd = cardFile();
    const std::size_t cardSectors = sw::fuzz::CardSectorsOf(data);
    if (ftruncate(fd, 0) != 0 ||
        ftruncate(fd, static_cast<off_t>(cardSectors * sw::cf::kCardSectorSize)) != 0) {
        std::abort();
    }
    sw::fuzz::SpreadOverVolumes(
        data + 1, size - 1, [fd](sw::CardSectorNumber sector, const sw::CardSectorBytes& card) {
            pwrite(fd, card.data(), card.size(),
                   static_cast<off_t>(sector) * static_cast<off_t>(sw::cf::kCardSectorSize));
        });

    sw::TDriveTable drives;
    const int number = drives.addImage("/proc/self/fd/" + std::to_string(fd));
    sw::TCardState state;
    sw::TCard card(drives, state, {}, {});
    const std::vector<sw::TVolumeRow> rows = card.SelectCFDrive(static_cast<std::uint8_t>(number));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int volume = static_cast<int>(r) + 1;
        state.CurrentCFSector = static_cast<std::int32_t>(sw::CardSectorOf(volume, 0));
        if (!card.ReadCFSector()) {
            continue;
        }
        sw::TTIDisk disk;
        sw::TSectorViewState view;
        if (sw::DisplayCFVolume(card, disk, view, {})) {
            sw::VolumeReportLines(volume, disk);
        }
    }
    return 0;
}
