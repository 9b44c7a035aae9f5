#include "ui/shell/menus.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <optional>

#include "ui/controllers/open_controller.h"
#include "ui/shell/action_table.h"

namespace sw::ui {

const std::vector<TPageRow>& PageRows() {
    static const std::vector<TPageRow> pages = {
        {"tabImage", "&Image", "Image|Current Diskette image"},
        {"tabSector", "&Sector", "Sector|Current sector"},
        {"tabFormatted", "F&ormatted", "Formatted|Formatted file display"},
        {"tabFile", "Fi&le", "File|Current TI File information"},
        {"tabCF7", "C&F7 volumes", "CF Volumes|CFVolumes"},
        {"tabCollection", "Colle&ction",
         "Collection|Every diskette, card and TI file under your folders, found by name or by "
         "words"},
    };
    return pages;
}

QString PageCaption(const TPageRow& page) {
    return QString::fromUtf8(page.Caption).remove(QLatin1Char('&'));
}

void BuildMenuBar(QMenuBar* bar, const TActionTable& actions, QTabWidget* pages,
                  QCheckBox* directoryTree, TOpenController& open) {
    bar->setObjectName(QStringLiteral("menuMain"));
    const auto menu = [bar](const char* title, const char* name) {
        QMenu* made = bar->addMenu(QString::fromLatin1(title));
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    QMenu* file = menu("&File", "menuFile");
    actions.fillMenu(file, TMenu::File, [file, &open](TActionId id) {
        if (id == TActionId::TIFileOpen) {
            QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
            recent->setObjectName(QStringLiteral("menuRecent"));
            open.setRecentMenu(recent);
        }
    });
    actions.fillMenu(menu("&Edit", "menuEdit"), TMenu::Edit);

    QMenu* view = menu("&View", "menuView");
    for (int page = 0; page < pages->count() && page < static_cast<int>(PageRows().size());
         ++page) {
        QAction* show =
            view->addAction(QString::fromUtf8(PageRows()[static_cast<std::size_t>(page)].Caption));
        show->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + page)));
        QObject::connect(show, &QAction::triggered, pages,
                         [pages, page] { pages->setCurrentIndex(page); });
    }
    actions.fillMenu(view, TMenu::View);
    QAction* tree = actions[TActionId::DirectoryTree];
    tree->setChecked(directoryTree->isChecked());
    QObject::connect(tree, &QAction::toggled, directoryTree, &QCheckBox::setChecked);
    QObject::connect(directoryTree, &QCheckBox::toggled, tree, &QAction::setChecked);

    actions.fillMenu(menu("&Card", "menuCard"), TMenu::Card);
    actions.fillMenu(menu("&Help", "menuHelp"), TMenu::Help);
}

QList<QAction*> CatalogRowActions(const TActionTable& actions) {
    using enum TActionId;
    QList<QAction*> row;
    for (const std::optional<TActionId> id : std::initializer_list<std::optional<TActionId>>{
             DisplayFile, ExtractFile, ExtractAll, std::nullopt, CopyFiles, CutFiles, PasteFiles,
             std::nullopt, AddFiles, NewFolder, std::nullopt, RenameFile, DeleteFiles, ProtectFile,
             std::nullopt, LabelDiskette, ProtectDiskette}) {
        row.push_back(id ? actions[*id] : nullptr);
    }
    return row;
}

QList<QAction*> VolumeRowActions(const TActionTable& actions) {
    using enum TActionId;
    return {actions[OpenCFVolume],
            actions[CFtoPC],
            actions[PCtoCF],
            actions[FormatCFVol],
            nullptr,
            actions[FormatAllVols],
            actions[CSVReport],
            actions[GotoCFVolume]};
}

}  // namespace sw::ui
