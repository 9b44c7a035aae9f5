#include "card/card.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "model/byte_reader.h"
#include "model/stages.h"

namespace sw {

namespace {
// The mark of a volume being written, where a diskette has "DSK".
constexpr char kUnfinishedMark[] = "UNF";
}  // namespace

namespace {

std::string formatCell(const TCFVolume& volume) {
    return std::string(volume.Sides == 2 ? "DS" : "SS") + (volume.Density == 2 ? "DD" : "SD");
}

}  // namespace

void TCard::notice(const std::string& text) const {
    if (m_notice) {
        m_notice(text);
    }
}

bool TCard::readCurrentSector() {
    tell(m_reading.textFor(m_state.CurrentCFSector));
    if (m_state.CurrentCFSector < 0 ||
        !ReadSectors(m_drives, m_state.CurrentCFDrive,
                     static_cast<std::uint32_t>(m_state.CurrentCFSector), 1,
                     m_state.CFRawSector.data())) {
        return false;
    }
    convert();
    return true;
}

void TCard::convert() {
    tell(m_converting.textFor(m_state.CurrentCFSector));
    TakeTIBytes(m_state.CFRawSector.data(), m_state.CFTISector);
    m_state.CFSectorRead = true;
}

void TCard::takeCardSector(const std::uint8_t* raw) {
    tell(m_reading.textFor(m_state.CurrentCFSector));
    std::copy_n(raw, cf::kCardSectorSize, m_state.CFRawSector.begin());
    convert();
}

bool TCard::ReadCFSector(bool showFailure) {
    if (readCurrentSector()) {
        return true;
    }
    if (showFailure) {
        notice("Error reading drive at sector #" + std::to_string(m_state.CurrentCFSector));
    }
    return false;
}

bool TCard::readCardSectors(CardSectorNumber first, std::size_t count,
                            std::vector<std::uint8_t>& out) {
    TBlockDrive* selected = drive();
    out.resize(count * cf::kCardSectorSize);
    return selected != nullptr && first >= 0 &&
           selected->readBlocks(static_cast<std::uint64_t>(first), out);
}

bool TCard::writeCardSectors(CardSectorNumber first, std::span<const std::uint8_t> bytes) {
    TBlockDrive* selected = drive();
    return selected != nullptr && first >= 0 &&
           selected->writeBlocks(static_cast<std::uint64_t>(first), bytes);
}

void TCard::readCardSectorRun(CardSectorNumber first, std::size_t count,
                              const std::function<void(std::size_t n)>& before,
                              const std::function<void(std::size_t n, bool read)>& after) {
    // Card sectors moved by one transfer.
    constexpr std::size_t kSectorsPerRead = 400;
    std::optional<TDriveUse> use;
    if (TBlockDrive* selected = drive()) {
        use.emplace(*selected);
    }
    std::vector<std::uint8_t> raw;
    bool failureShown = false;
    for (std::size_t from = 0; from < count; from += kSectorsPerRead) {
        const std::size_t batch = std::min(kSectorsPerRead, count - from);
        // Where the batch cannot be read whole, each sector is read on its own, so that only
        // those that cannot be read are missing.
        const bool whole = readCardSectors(first + static_cast<CardSectorNumber>(from), batch, raw);
        for (std::size_t n = from; n < from + batch; ++n) {
            Report(before, n);
            m_state.CurrentCFSector =
                static_cast<std::int32_t>(first + static_cast<CardSectorNumber>(n));
            bool read = true;
            if (whole) {
                takeCardSector(raw.data() + (n - from) * cf::kCardSectorSize);
            } else {
                read = ReadCFSector(!failureShown);
                failureShown = failureShown || !read;
            }
            after(n, read);
        }
    }
}

std::string TCard::writeRefusal(int volume) const {
    const TBlockDrive* selected = drive();
    TDriveParams params;
    if (!m_state.CardSelected || selected == nullptr || !selected->parameters(params)) {
        return "No CF card is selected: choose a removable drive or open a card image first. "
               "Nothing was written.";
    }
    if (!params.removable()) {
        return "The selected drive is a fixed disk, which Sectorwise never writes to. Nothing "
               "was written.";
    }
    if (const std::string reason = selected->inUseReason(); !reason.empty()) {
        return reason + ". Nothing was written.";
    }
    if (volume < 1 ||
        static_cast<std::uint64_t>(CardSectorOf(volume + 1, 0)) > params.TotalSectors) {
        return "Volume #" + std::to_string(volume) +
               " does not lie wholly on the card. Nothing was written.";
    }
    return {};
}

bool TCard::holdForWriting(std::optional<TDriveUse>& use) {
    TBlockDrive* selected = drive();
    if (selected == nullptr) {
        return false;
    }
    use.emplace(*selected);
    const int error = selected->lockForWriting();
    if (error == 0) {
        return true;
    }
    const std::string why = error == EWOULDBLOCK ? "the card is in use by another program"
                            : error == EBUSY
                                ? "the system is using the disk (a partition of it is mounted, "
                                  "or it is part of an array)"
                                : std::strerror(error);
    notice(selected->path().string() + ": " + why + ". Nothing was written.");
    use.reset();
    return false;
}

void TCard::failedWrite(int volume, CardSectorNumber sector, bool showError, bool whole) {
    if (showError) {
        const TBlockDrive* selected = drive();
        const int error = selected != nullptr ? selected->lastError() : 0;
        notice("Error writing drive\r\n\r\nCard sector #" + std::to_string(sector) +
               " of volume #" + std::to_string(volume) + " could not be written" +
               (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string()) +
               (whole ? "; the volume is left unfinished."
                      : "; what was written before it is on the card, the rest of the change "
                        "is not."));
    }
    tell("Write error; check CF card");
}

std::optional<CardSectorNumber> TCard::writeRun(CardSectorNumber first,
                                                std::span<const std::uint8_t> bytes) {
    // Card sectors moved by one transfer.
    constexpr std::size_t kSectorsPerWrite = 400;
    const auto textFor = [this](CardSectorNumber sector) -> const std::string& {
        return m_writing.start("Writing CF Sector #")
            .add(sector)
            .add(" to drive #")
            .add(m_state.CurrentCFDrive)
            .text();
    };
    const std::size_t count = bytes.size() / cf::kCardSectorSize;
    for (std::size_t from = 0; from < count; from += kSectorsPerWrite) {
        const std::size_t batch = std::min(kSectorsPerWrite, count - from);
        const CardSectorNumber start = first + static_cast<CardSectorNumber>(from);
        const auto part = bytes.subspan(from * cf::kCardSectorSize, batch * cf::kCardSectorSize);
        // Where a large write fails, the sectors are written one at a time, so that the volume
        // ends exactly at the first sector that cannot be written.
        const bool whole = writeCardSectors(start, part);
        for (std::size_t n = 0; n < batch; ++n) {
            const CardSectorNumber sector = start + static_cast<CardSectorNumber>(n);
            tell(textFor(sector));
            if (!whole && !writeCardSectors(
                              sector, part.subspan(n * cf::kCardSectorSize, cf::kCardSectorSize))) {
                return sector;
            }
        }
    }
    return std::nullopt;
}

void TCard::settle(CardSectorNumber first, std::size_t count) {
    if (TBlockDrive* selected = drive()) {
        selected->writeBack(static_cast<std::uint64_t>(first), count, true);
    }
}

namespace {

bool hasMountTable(const std::vector<std::uint8_t>& cardSector) {
    return cardSector[2 * cf::kMountMark] == cf::kMountMarkFirst &&
           cardSector[2 * (cf::kMountMark + 1)] == cf::kMountMarkSecond;
}

// Puts the mount table bytes of card sector `from` into `to`.
void keepMountTable(const std::vector<std::uint8_t>& from, CardSectorBytes& to) {
    std::copy(from.begin() + 2 * cf::kMountMark, from.begin() + 2 * cf::kMountTableEnd,
              to.begin() + 2 * cf::kMountMark);
}

}  // namespace

bool TCard::writeVolume(int volume, std::span<const std::uint8_t> sectors, bool showError,
                        bool flushAfter) {
    const CardSectorNumber first = CardSectorOf(volume, 0);
    std::optional<TDriveUse> use;
    if (TBlockDrive* selected = drive()) {
        use.emplace(*selected);
    }
    const std::size_t count = sectors.size() / cf::kCardSectorSize;
    if (count == 0) {
        return true;
    }
    // First the volume says it is unfinished, and that is on the device before anything else
    // of it changes; then the rest, on the device before the first sector says what the
    // volume holds. Cut off anywhere, the volume reads as it was, as unfinished, or whole.
    CardSectorBytes unfinished = UnfinishedVolumeSector();
    CardSectorBytes information{};
    std::copy_n(sectors.begin(), cf::kCardSectorSize, information.begin());
    // Volume 1's first sector also holds the card's mount table, which the interface keeps
    // there whatever the volume holds: a table the card has stays as it was, through every
    // step. Without one, the bytes are the diskette's own.
    if (volume == 1) {
        std::vector<std::uint8_t> current;
        if (readCardSectors(first, 1, current) && hasMountTable(current)) {
            keepMountTable(current, unfinished);
            keepMountTable(current, information);
        }
    }
    std::optional<CardSectorNumber> failed = writeRun(first, unfinished);
    if (!failed) {
        settle(first, 1);
        failed = writeRun(first + 1, sectors.subspan(cf::kCardSectorSize));
    }
    if (!failed) {
        settle(first + 1, count - 1);
        if (!writeCardSectors(first, information)) {
            failed = first;
        }
    }
    if (failed) {
        failedWrite(volume, *failed, showError);
        return false;
    }
    return !flushAfter || flush(volume, showError);
}

bool TCard::writeVolumeSectors(int volume, const std::vector<TSectorGroup>& groups,
                               bool showError) {
    std::optional<TDriveUse> use;
    if (TBlockDrive* selected = drive()) {
        use.emplace(*selected);
    }
    for (const TSectorGroup& group : groups) {
        for (const auto& [sector, bytes] : group) {
            const CardSectorNumber at = CardSectorOf(volume, sector);
            CardSectorBytes card = CardSectorBytesOf(bytes.data());
            if (volume == 1 && sector == 0) {
                std::vector<std::uint8_t> current;
                if (readCardSectors(at, 1, current) && hasMountTable(current)) {
                    keepMountTable(current, card);
                }
            }
            if (const std::optional<CardSectorNumber> failed = writeRun(at, card)) {
                failedWrite(volume, *failed, showError, false);
                return false;
            }
        }
        if (!group.empty() && !flush(volume, showError)) {
            return false;
        }
    }
    return true;
}

bool TCard::flush(int volume, bool showError) {
    TBlockDrive* selected = drive();
    if (selected != nullptr && selected->flush()) {
        return true;
    }
    if (showError) {
        notice("Error writing drive\r\n\r\nThe card did not take what was written to volume #" +
               std::to_string(volume) + ".");
    }
    tell("Write error; check CF card");
    return false;
}

void TCard::CurrentCFVolumeClear() {
    TCFVolume& volume = m_state.CurrentCFVolume;
    volume.VolumeNumber = 0;
    volume.Diskname = "NO TI DISK";
    volume.Sides = 0;
    volume.Density = 0;
}

void TCard::ReadCFImage() {
    tell("");
    const ByteReader reader(m_state.CFTISector);
    TCFVolume& volume = m_state.CurrentCFVolume;
    volume.DSRMark = reader.text(vib::kMark, vib::kMarkLength);
    volume.Diskname = reader.text(vib::kName, vib::kNameLength);
    volume.Sides = reader.byte(vib::kSides);
    volume.Density = reader.byte(vib::kDensity);
}

std::optional<std::uint64_t> TCard::cardSectorsFrom(CardSectorNumber first) const {
    const TBlockDrive* selected = drive();
    TDriveParams params;
    if (selected == nullptr || first < 0 || !selected->parameters(params)) {
        return std::nullopt;
    }
    const auto from = static_cast<std::uint64_t>(first);
    return params.TotalSectors > from ? params.TotalSectors - from : 0;
}

std::string TCard::shortVolumeText(CardSectorNumber first) const {
    const std::optional<std::uint64_t> onCard = cardSectorsFrom(first);
    if (m_state.CurrentCFVolume.DSRMark != vib::kDiskMark || !onCard || *onCard == 0) {
        return {};
    }
    const std::uint64_t present = *onCard;
    const int claimed = ByteReader(m_state.CFTISector).wordBE(vib::kSectorCount);
    if (present >= static_cast<std::uint64_t>(std::min(claimed, cf::kSectorsPerVolume))) {
        return {};
    }
    return std::to_string(present) + " of " + std::to_string(claimed) + " sectors present";
}

std::vector<TVolumeRow> TCard::ReadCFVolumeList() {
    std::vector<TVolumeRow> rows;
    TBlockDrive* selected = drive();
    std::optional<TDriveUse> use;
    if (selected != nullptr) {
        use.emplace(*selected);
    }
    m_state.CurrentCFSector = 0;
    while (true) {
        CurrentCFVolumeClear();
        TCFVolume& volume = m_state.CurrentCFVolume;
        volume.VolumeNumber = m_state.CurrentCFSector / cf::kSectorsPerVolume + 1;
        tell("Reading CF Volume#" + std::to_string(volume.VolumeNumber));
        if (!readCurrentSector()) {
            break;
        }
        ReadCFImage();
        rows.push_back(VolumeRowOf(volume));
        rows.back().Short = shortVolumeText(m_state.CurrentCFSector);
        if (rows.back().Cells[TVolumeRow::kName] == kNoFormat) {
            volume.Diskname = kNoFormat;
        }
        // Card sector numbers are 32-bit: a drive larger than that ends where they do.
        if (m_state.CurrentCFSector > INT32_MAX - cf::kSectorsPerVolume) {
            break;
        }
        m_state.CurrentCFSector += cf::kSectorsPerVolume;
    }
    const int openError = selected != nullptr ? selected->lastOpenError() : 0;
    if (openError == EACCES || openError == EPERM) {
        notice("Sectorwise may not read " + selected->path().string() +
               ". Reading a card needs read access to the device; on most systems, membership "
               "of the disk group gives it.");
    }
    m_state.LastCFSector = m_state.CurrentCFSector - 1;
    // Volume stepping and going to a volume reach the volumes listed, none past them.
    m_state.MaxCFVolume = static_cast<std::int32_t>(rows.size());
    TDriveParams params;
    m_state.WholeCFVolumes = selected != nullptr && selected->parameters(params)
                                 ? static_cast<std::int32_t>(std::min<CardSectorNumber>(
                                       WholeVolumeCount(params.TotalSectors), m_state.MaxCFVolume))
                                 : 0;
    return rows;
}

void TCard::ReadCFMountTable(std::vector<TVolumeRow>& rows) {
    m_state.MountTableFound = false;
    m_state.MountedVolumes = {0, 0, 0};
    m_state.CurrentCFSector = 0;
    ReadCFSector();
    const SectorBytes& ti = m_state.CFTISector;
    if (ti[cf::kMountMark] != cf::kMountMarkFirst ||
        ti[cf::kMountMark + 1] != cf::kMountMarkSecond) {
        return;
    }
    m_state.MountTableFound = true;
    for (std::size_t d = 0; d < 3; ++d) {
        const int volume = ti[cf::kMountedVolume[d]];
        m_state.MountedVolumes[d] = volume;
        if (volume >= 1 && volume <= static_cast<int>(rows.size())) {
            std::string& mount =
                rows[static_cast<std::size_t>(volume - 1)].Cells[TVolumeRow::kMount];
            const std::string drive = "DSK" + std::to_string(d + 1);
            mount = mount == kNotApplicable ? drive : mount + " " + drive;
        }
    }
}

std::vector<TVolumeRow> TCard::SelectCFDrive(std::uint8_t number,
                                             const std::function<void()>& shown) {
    m_state.CurrentCFDrive = number;
    m_state.CardSelected = true;
    // Nothing of the card selected before stays in view.
    m_state.CurrentCFSector = 0;
    m_state.CFSectorRead = false;
    tell("Current Drive is " + std::to_string(number));
    std::vector<TVolumeRow> rows;
    if (TBlockDrive* selected = drive()) {
        TDriveUse use(*selected);
        rows = ReadCFVolumeList();
        ReadCFMountTable(rows);
    }
    if (shown) {
        shown();
    }
    tell("Useable volume count: " + std::to_string(rows.size()));
    return rows;
}

TVolumeRow VolumeRowOf(const TCFVolume& volume) {
    TVolumeRow row;
    row.Cells[TVolumeRow::kNumber] = std::to_string(volume.VolumeNumber);
    row.Cells[TVolumeRow::kFormat] = kNotApplicable;
    row.Cells[TVolumeRow::kMount] = kNotApplicable;
    if (volume.DSRMark == vib::kDiskMark) {
        row.Cells[TVolumeRow::kName] = volume.Diskname;
        row.Cells[TVolumeRow::kFormat] = formatCell(volume);
    } else if (volume.DSRMark == kUnfinishedMark && volume.Diskname == kUnfinished) {
        row.Cells[TVolumeRow::kName] = kUnfinished;
    } else {
        row.Cells[TVolumeRow::kName] = kNoFormat;
    }
    return row;
}

CardSectorNumber WholeVolumeCount(std::uint64_t cardSectors) {
    return static_cast<CardSectorNumber>(cardSectors / cf::kSectorsPerVolume);
}

CardSectorNumber ListedVolumeCount(std::uint64_t cardSectors) {
    return static_cast<CardSectorNumber>((cardSectors + cf::kSectorsPerVolume - 1) /
                                         cf::kSectorsPerVolume);
}

CardSectorBytes UnfinishedVolumeSector() {
    SectorBytes ti{};
    const std::string_view name = kUnfinished;
    std::copy(name.begin(), name.end(), ti.begin() + vib::kName);
    const std::string_view mark = kUnfinishedMark;
    std::copy(mark.begin(), mark.end(), ti.begin() + vib::kMark);
    return CardSectorBytesOf(ti.data());
}

std::string DriveEntryText(const TDriveParams& params, char decimalPoint) {
    // The whole count, not only its low 32 bits: a drive of 2^31 blocks or more would show a
    // negative or far too small size.
    double size = static_cast<double>(params.TotalSectors) / 2048.0;
    const char* unit = "MB";
    if (size >= 1000) {
        size /= 1024;
        unit = "GB";
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", size);
    std::string text = number;
    for (char& c : text) {
        if (c == '.') {
            c = decimalPoint;
        }
    }
    return std::string(params.removable() ? "Removable Disk (" : "Fixed Disk (") + text + " " +
           unit + ")";
}

std::string StripFileNameChars(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::string_view("*./:<>?\\|").find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

}  // namespace sw
