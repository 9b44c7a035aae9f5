#include "ui/widgets/packed_choice.h"

#include <QFileInfo>
#include <QStringList>

#include <filesystem>

#include "model/forth_diskette.h"
#include "model/image_sources.h"
#include "ui/edge/qt_edge.h"

namespace sw::ui {

bool ChoosePackedEntry(TDialogs& dialogs, QWidget* parent, const QString& title,
                       TPackedLocation& location) {
    if (!location.Entry.empty()) {
        return true;
    }
    const std::vector<TPackedEntry> entries = ListPackedFile(location.Path);
    if (entries.size() <= 1) {
        location.Entry = ChosenEntry(location);
        return true;
    }
    QStringList names;
    for (const TPackedEntry& entry : entries) {
        names << QString::fromStdString(entry.Name);
    }
    const int chosen = dialogs.chooseItem(parent, title,
                                          QStringLiteral("%1 holds %2 files. Open:")
                                              .arg(QFileInfo(PCPath(location.Path)).fileName())
                                              .arg(entries.size()),
                                          names);
    if (chosen < 0) {
        return false;
    }
    location.Entry = entries[static_cast<std::size_t>(chosen)].Name;
    return true;
}

bool ChooseIdePartition(TDialogs& dialogs, QWidget* parent, const QString& title,
                        QString& location) {
    const std::string path = CorePath(location);
    if (!std::filesystem::is_regular_file(path)) {
        return true;  // IMAGE:N, or no file at all: opening it says which
    }
    const std::optional<TIdeListing> ide = ListIdeDisk(path);
    if (!ide || ide->Disk.Partitions.size() < 2) {
        return true;
    }
    const std::vector<TIdePartition>& partitions = ide->Disk.Partitions;
    QStringList names;
    for (std::size_t i = 0; i < partitions.size(); ++i) {
        names << QStringLiteral("%1: %2 (%3 sectors)")
                     .arg(partitions[i].Number)
                     .arg(TIText(TrimTI(ide->VolumeNames[i])))
                     .arg(partitions[i].Blocks * (ide::kBlockSize / kSectorSize));
    }
    const int chosen =
        dialogs.chooseItem(parent, title,
                           QStringLiteral("%1 is an IDE disk of %2 partitions. Open partition:")
                               .arg(QFileInfo(location).fileName())
                               .arg(partitions.size()),
                           names);
    if (chosen < 0) {
        return false;
    }
    location += QStringLiteral(":%1").arg(partitions[static_cast<std::size_t>(chosen)].Number);
    return true;
}

}  // namespace sw::ui
