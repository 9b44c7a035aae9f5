#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "card/card_layout.h"
#include "card/drive_table.h"
#include "model/tellem.h"

namespace sw {

// The volume being listed, as its information sector describes it.
struct TCFVolume {
    int VolumeNumber = 0;
    std::string Diskname = "NO TI DISK";
    std::string DSRMark;
    int Sides = 0;
    int Density = 0;
};

// The selected card and the position on it.
struct TCardState {
    std::uint8_t CurrentCFDrive = 0;
    std::int32_t CurrentCFSector = 0;
    CardSectorBytes CFRawSector{};
    SectorBytes CFTISector{};
    // Whether CFRawSector holds a sector of the selected card: false until one is read.
    bool CFSectorRead = false;
    TCFVolume CurrentCFVolume;
    std::int32_t LastCFSector = 0;
    std::int32_t MaxCFVolume = 0;
    // The listed volumes that lie wholly on the card, the ones that may be written.
    std::int32_t WholeCFVolumes = 0;
    bool MountTableFound = false;
    std::array<int, 3> MountedVolumes{};
    // The user has selected a card; until then CurrentCFDrive names no card, only drive 0.
    bool CardSelected = false;
};

// One row of the volume list: volume number, disk name, disk format, mount.
struct TVolumeRow {
    enum Cell { kNumber, kName, kFormat, kMount, kCellCount };
    std::array<std::string, kCellCount> Cells;
    // For a volume the card's end cuts short, "500 of 720 sectors present"; else empty.
    std::string Short;
};

inline constexpr char kNoFormat[] = "NO FORMAT";
// The name cell of a volume whose write or format was cut off: its information sector still
// says so (UnfinishedVolumeSector).
inline constexpr char kUnfinished[] = "UNFINISHED";
inline constexpr char kNotApplicable[] = "N/A";

// Shows the user a message in a box; the core cannot, so its caller does.
using TNotice = std::function<void(const std::string& text)>;

// The card operations on the selected card: reading a card sector, the volume list and the
// mount table. Status texts go through Tellem, errors the user must see through the notice.
class TCard {
public:
    TCard(const TDriveTable& drives, TCardState& state, Tellem tellem, TNotice notice)
        : m_drives(drives),
          m_state(state),
          m_tellem(std::move(tellem)),
          m_notice(std::move(notice)) {}

    TCardState& state() { return m_state; }
    // The card on the same drives over `state`, telling nothing and showing no box: for a
    // look at the card that leaves the status line and the card's own state alone.
    TCard silentOver(TCardState& state) const { return TCard(m_drives, state, {}, {}); }
    const Tellem& tellem() const { return m_tellem; }
    // The selected drive; none before one is selected.
    TBlockDrive* drive() const { return m_drives.drive(m_state.CurrentCFDrive); }

    // Reads card sector CurrentCFSector into CFRawSector and its TI bytes into CFTISector;
    // a failure is shown in a box (unless `showFailure` is false) and leaves both as they were.
    bool ReadCFSector(bool showFailure = true);
    // Takes a card sector read elsewhere as the one just read: the same texts and buffers.
    void takeCardSector(const std::uint8_t* raw);
    void CurrentCFVolumeClear();
    void ReadCFImage();
    // Lists every volume whose start can be read, and sets LastCFSector and MaxCFVolume. A
    // last volume cut short by the card's end is listed with the count of its diskette's
    // sectors the card holds. A drive the user may not read is reported, not taken for empty.
    std::vector<TVolumeRow> ReadCFVolumeList();
    // Marks the rows the mount table in card sector 0 names; a volume mounted on several
    // drives names each ("DSK1 DSK3").
    void ReadCFMountTable(std::vector<TVolumeRow>& rows);
    // Makes drive `number` the card: lists its volumes and marks the mounted ones. `shown`
    // runs before the closing status, to show the card sector read last (sector 0).
    std::vector<TVolumeRow> SelectCFDrive(std::uint8_t number,
                                          const std::function<void()>& shown = {});

    // Reads `count` card sectors from `first` in one transfer into `out`; false when any
    // cannot be read.
    bool readCardSectors(CardSectorNumber first, std::size_t count, std::vector<std::uint8_t>& out);
    // Reads the card sectors from `first` on one after the other, as ReadCFSector would
    // (CurrentCFSector, the buffers and the texts follow each), but in large transfers. For
    // the sector at place n from `first`, `before(n)` runs before it is read and
    // `after(n, read)` after, told whether it could be. Only the first sector that cannot be
    // read is shown.
    void readCardSectorRun(CardSectorNumber first, std::size_t count,
                           const std::function<void(std::size_t n)>& before,
                           const std::function<void(std::size_t n, bool read)>& after);
    // Writes whole card sectors from `first`; false when any cannot be written.
    bool writeCardSectors(CardSectorNumber first, std::span<const std::uint8_t> bytes);

    // How many card sectors the card holds from `first` on (0 past its end); none when no
    // card is selected or its drive cannot say.
    std::optional<std::uint64_t> cardSectorsFrom(CardSectorNumber first) const;
    // Why volume `volume` may not be written, or nothing when it may: only a selected card
    // on a removable drive or a card image, and only a volume that lies wholly on it.
    std::string writeRefusal(int volume) const;
    // Holds the selected drive open in `use` for writing, locked against other programs
    // (which lock it the same way) for as long as `use` lives. A card another program holds,
    // or one that cannot be opened for writing, is told in a box; then false and nothing may
    // be written.
    bool holdForWriting(std::optional<TDriveUse>& use);
    // Writes the 1600 card sectors of volume `volume` from `sectors` (1600 x 512 bytes) in
    // large transfers, each sector with the status text of writing it, then (with `flush`)
    // pushes them to the device. So that a write cut off (the program killed, the card
    // pulled) can be told from a whole one, the volume's first sector says "unfinished" until
    // the rest is on the device, and becomes the volume's information sector last. A write
    // that fails stops there: the status says so and, with `showError`, a box names the
    // volume, the card sector and the system's reason. The caller has checked writeRefusal
    // and holds the drive for writing.
    bool writeVolume(int volume, std::span<const std::uint8_t> sectors, bool showError,
                     bool flush = true);
    // Writes changed TI sectors of volume `volume` (the sector's number and its 256 bytes),
    // each into its card sector, a group at a time: each group on the device before the next
    // is written. Given as a controller writes an edit (the data, then the descriptor records,
    // then the file index, then the volume record), the volume reads at every point as before
    // the edit, as after it, or with data no record names yet; no "unfinished" mark is
    // written. Volume 1 keeps the mount table its first card sector holds. A write that fails
    // stops there and is told as writeVolume tells it. The caller has checked writeRefusal
    // and holds the drive for writing.
    using TSectorGroup = std::vector<std::pair<SectorNumber, SectorBytes>>;
    bool writeVolumeSectors(int volume, const std::vector<TSectorGroup>& groups, bool showError);
    // Pushes what was written to the device; a failure is handled as a failed write.
    bool flush(int volume, bool showError);
    void notice(const std::string& text) const;
    void tell(const std::string& text) const { sw::tell(m_tellem, text); }

private:
    bool readCurrentSector();
    // For the volume starting at `first` whose information sector was just read: how much
    // of its diskette the card holds, where the card's end cuts it short; else empty.
    std::string shortVolumeText(CardSectorNumber first) const;
    // `whole`: a whole volume's write, which leaves it unfinished; else a write of sectors.
    void failedWrite(int volume, CardSectorNumber sector, bool showError, bool whole = true);
    // Writes the card sectors from `first` in large transfers, each with its status text,
    // falling back to one at a time where a transfer fails; yields the first sector that
    // could not be written, or none.
    std::optional<CardSectorNumber> writeRun(CardSectorNumber first,
                                             std::span<const std::uint8_t> bytes);
    // Waits until the card sectors from `first` are on the device.
    void settle(CardSectorNumber first, std::size_t count);
    void convert();

    const TDriveTable& m_drives;
    TCardState& m_state;
    Tellem m_tellem;
    TNotice m_notice;
    // A volume brings two texts per card sector; they are counted up, not built each time.
    TCountingText m_reading{"reading CF sector #"};
    TCountingText m_converting{"converting CF sector #"};
    TTextBuilder m_writing;
};

// The volume list's row for a volume as ReadCFImage decoded its information sector: its name
// and format, "NO FORMAT" or "UNFINISHED"; the mount cell "N/A".
TVolumeRow VolumeRowOf(const TCFVolume& volume);

// How many volumes the list shows for a card of `cardSectors` card sectors: the volume starts
// on the card (ReadCFVolumeList), counted without reading the card.
CardSectorNumber ListedVolumeCount(std::uint64_t cardSectors);

// How many volumes lie wholly on a card of `cardSectors` card sectors.
CardSectorNumber WholeVolumeCount(std::uint64_t cardSectors);

// The first card sector of a volume while it is being written: an information sector named
// "UNFINISHED" with the mark "UNF" where a diskette has "DSK", so that no loader takes the
// volume for a diskette and the volume list names it.
CardSectorBytes UnfinishedVolumeSector();

// "Removable Disk (" or "Fixed Disk (" with the size: the low 32 bits of the block count as a
// signed number, in mebibytes below 1000, else gibibytes, two decimals.
std::string DriveEntryText(const TDriveParams& params, char decimalPoint = '.');

// Removes the nine characters * . / : < > ? \ | from a text, keeping all others in order.
std::string StripFileNameChars(const std::string& text);

}  // namespace sw
