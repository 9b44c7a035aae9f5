#include "cli/card_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "card/card_source.h"
#include "card/device_use.h"
#include "cli/command_error.h"
#include "cli/text_edge.h"
#include "packed/packed_source.h"

namespace sw::cli {

std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            continue;
        }
        if (text[at] == '\n') {
            // The run of line ends is measured from the first '\n'. "a\r\nb" has a run of one and
            // gives "a b"; in "a\r\n\r\nb" the run is three characters long and gives "a: b".
            std::size_t next = at + 1;
            while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) {
                ++next;
            }
            line += next - at > 1 ? ": " : " ";
            // One short of the next character, because the loop's ++at still follows.
            at = next - 1;
            continue;
        }
        line += text[at];
    }
    return line;
}

TCardSession::TCardSession(const std::string& path, std::ostream& err)
    : m_path(path), m_card(m_drives, m_state, {}, [this, &err](const std::string& text) {
          err << "sectorwise-cli: " << VisibleUtf8(OneLine(text)) << "\n";
          ++m_notices;
      }) {
    // A card that cannot be opened at all is an error of its own, not an empty card; and
    // only a card image file or a block device holds card sectors: anything else (a named
    // pipe would be waited on for ever) is refused before it is opened.
    // A card image inside a packed file is unpacked by the drive table; it is no file of its
    // own to look at.
    const std::optional<TPackedLocation> packed = ParsePackedLocation(path);
    struct stat status {};
    if (packed) {
        status.st_mode = S_IFREG;
    } else if (::stat(path.c_str(), &status) != 0) {
        throw CommandError(path + ": " + std::strerror(errno));
    }
    if (S_ISBLK(status.st_mode)) {
        std::error_code ignored;
        const std::string name = std::filesystem::canonical(path, ignored).filename().string();
        if (const std::string disk = DiskOfPartition(name); !disk.empty()) {
            throw CommandError(path + " is a partition of /dev/" + disk +
                               "; a card is a whole disk: give /dev/" + disk);
        }
    }
    if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) {
        throw CommandError(path + ": " +
                           (S_ISDIR(status.st_mode) ? "a folder" : "neither a file nor a disk") +
                           ", not a card; give a card image file or a card's block device");
    }
    m_number = static_cast<std::uint8_t>(m_drives.addPath(path));
    // A card has at least its first card sector; what has not is said in one line.
    std::vector<std::uint8_t> first;
    TBlockDrive* drive = m_drives.drive(m_number);
    m_state.CurrentCFDrive = m_number;
    if (!m_card.readCardSectors(0, 1, first)) {
        const int error = drive != nullptr ? drive->lastError() : 0;
        throw CommandError(path + ": " +
                           (error != 0 ? std::string(std::strerror(error))
                                       : "cannot be read as a card: it does not hold one "
                                         "whole card sector (512 bytes)"));
    }
    // The user chose this card; its volume list is read only by the commands that show it.
    m_state.CardSelected = true;
}

const std::vector<TVolumeRow>& TCardSession::rows() {
    // A flag and not an empty list marks the reading as done, so a card without volumes is not
    // read again at each call.
    if (!m_listed) {
        m_rows = m_card.SelectCFDrive(m_number);
        m_listed = true;
    }
    return m_rows;
}

void TCardSession::read(std::int64_t sector) {
    m_state.CurrentCFDrive = m_number;
    m_state.CurrentCFSector = static_cast<std::int32_t>(sector);
    // The tests use the 64-bit number and come before ReadCFSector, so a number that was changed
    // by the narrowing above is never read: 4294967296 would otherwise become 0 and pass for the
    // first sector.
    if (sector < 0 || sector > INT32_MAX || !m_card.ReadCFSector(false)) {
        throw CommandError(m_path + ": cannot read card sector " + std::to_string(sector));
    }
}

int TCardSession::listedCount() const {
    TDriveParams params;
    GetDriveParams(m_drives, m_number, params);
    // The cap keeps the cast to int within range for a very large count.
    return static_cast<int>(
        std::min<CardSectorNumber>(ListedVolumeCount(params.TotalSectors), INT32_MAX));
}

int TCardSession::wholeCount() const {
    TDriveParams params;
    GetDriveParams(m_drives, m_number, params);
    return static_cast<int>(
        std::min<CardSectorNumber>(WholeVolumeCount(params.TotalSectors), INT32_MAX));
}

void TCardSession::requireListed(int volume) {
    const int listed = listedCount();
    // Volumes count from 1, so a card that lists none refuses every number.
    if (volume < 1 || volume > listed) {
        throw CommandError(
            m_path + ": volume " + std::to_string(volume) + " is not listed on this card (" +
            (listed == 0 ? std::string("it lists none") : "1 to " + std::to_string(listed)) + ")");
    }
}

// Reads the volume's first card sector, has ReadCFImage take it into CurrentCFVolume, and judges
// the volume by the name cell of the row made from that. The order matters: the row describes
// whatever CurrentCFVolume holds at that moment.
void TCardSession::startVolume(int volume) {
    requireListed(volume);
    read(CardSectorOf(volume, 0));
    m_card.ReadCFImage();
    m_state.CurrentCFVolume.VolumeNumber = volume;
    const std::string name = VolumeRowOf(m_state.CurrentCFVolume).Cells[TVolumeRow::kName];
    if (name == kNoFormat) {
        throw CommandError(m_path + ": volume " + std::to_string(volume) + " is not formatted");
    }
    if (name == kUnfinished) {
        throw CommandError(m_path + ": volume " + std::to_string(volume) +
                           " was left unfinished by a write or format that was cut off; "
                           "write or format it again");
    }
}

TTIDisk TCardSession::loadVolume(int volume) {
    // Sets the current drive and sector to this volume and throws for one that cannot be loaded,
    // so it must come before the display call.
    startVolume(volume);
    TTIDisk disk;
    TSectorViewState view;
    if (!DisplayCFVolume(m_card, disk, view, {})) {
        throw CommandError(m_path + ": volume " + std::to_string(volume) + " is not a TI diskette");
    }
    return disk;
}

}  // namespace sw::cli
