#include "ui/widgets/packed_choice.h"

#include <QFileInfo>
#include <QStringList>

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

}  // namespace sw::ui
