#include "card/csv_report.h"

#include <optional>
#include <string_view>

#include "card/card_source.h"
#include "files/safe_file_writer.h"
#include "model/stages.h"

namespace sw {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kHeadSectors = 8;

void writeReport(const std::string& path, const std::string& text) {
    WriteFileReplacing(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace

std::string CsvCell(const std::string& text) {
    // A spreadsheet takes a cell starting with one of these as a formula: a quotation mark in
    // front keeps it text.
    std::string cell =
        !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos
            ? "'" + text
            : text;
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (const char c : cell) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string VolumeReportLines(int volume, const TTIDisk& disk) {
    const TTIDiskInformation& info = disk.Info;
    const std::string common = std::to_string(volume) + "," + CsvCell(info.Diskname) + "," +
                               (info.Sides == 2 ? "DS" : "SS") + (info.Density == 2 ? "DD" : "SD") +
                               "," + std::to_string(info.SectorCount) + "," +
                               std::to_string(UsedDataSectors(disk)) + ",";
    std::string lines;
    for (const TTIFileDescriptorRecord& record : disk.Directory) {
        lines += common + CsvCell(ListedName(record)) + "," + std::to_string(record.SectorCount) +
                 "," + MakeFileType(record.StatusFlag, record.Recordlength) + kLineEnd;
    }
    return lines;
}

bool WriteVolumeReport(TCard& card, const std::vector<TVolumeRow>& rows, const std::string& path,
                       TTIDisk& disk, TTIFile& file, TSectorViewState& view,
                       const std::function<void(int row)>& cataloguing) {
    TCardState& state = card.state();
    const std::int32_t remembered = state.CurrentCFSector;
    std::string report = std::string(kCsvHeader) + kLineEnd;
    std::optional<TDriveUse> use;
    if (TBlockDrive* drive = card.drive()) {
        use.emplace(*drive);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].Cells[TVolumeRow::kName] == kNoFormat) {
            continue;
        }
        const int volume = static_cast<int>(r) + 1;
        card.tell("Cataloging volume " + std::to_string(volume));
        Report(cataloguing, static_cast<int>(r));
        state.CurrentCFSector = static_cast<std::int32_t>(CardSectorOf(volume, 0));
        // The information sector, the file index and the first descriptor records, where
        // a volume's catalog usually lies, come in one transfer.
        std::vector<std::uint8_t> head;
        if (card.readCardSectors(state.CurrentCFSector, kHeadSectors, head)) {
            card.takeCardSector(head.data());
        } else if (head.clear(); !card.ReadCFSector()) {
            ClearCurrentFile(file, view);
            ClearCurrentDiskette(disk, view);
            writeReport(path, report);
            state.CurrentCFSector = remembered;
            return false;
        }
        ClearCurrentFile(file, view);
        ClearCurrentDiskette(disk, view);
        if (ReadCFVolumeCatalog(card, disk, card.tellem(), std::move(head))) {
            report += VolumeReportLines(volume, disk);
        }
    }
    // Only the catalogs were read: no diskette stays current that lacks its data.
    ClearCurrentFile(file, view);
    ClearCurrentDiskette(disk, view);
    writeReport(path, report);
    state.CurrentCFSector = remembered;
    card.tell(" CSV generation complete!");
    return true;
}

}  // namespace sw
