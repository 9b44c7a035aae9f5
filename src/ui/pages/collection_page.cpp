#include "ui/pages/collection_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "ui/edge/dialogs.h"
#include "ui/edge/qt_edge.h"
#include "ui/widgets/text_table_model.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

enum TResultColumn { kSource, kName, kType, kSectors, kText };

// How often an update's progress reaches the page at most.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

// Paints an excerpt with the words found on a highlight, the rest as plain text.
class TExcerptDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        QRect room = option.rect.adjusted(margin, 0, -margin, 0);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QColor plain =
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setClipRect(room);
        // A narrow cell still shows the first word found: the text before it moves left out
        // of sight, all but the last quarter of the cell's width.
        int x = room.left();
        if (const qsizetype match = text.indexOf(QLatin1Char(kMatchStart)); match > 0) {
            const int before = QFontMetrics(option.font).horizontalAdvance(text.left(match));
            if (before > room.width() / 3) {
                x -= before - room.width() / 4;
            }
        }
        bool found = false;
        QString run;
        const auto flush = [&] {
            if (run.isEmpty()) {
                return;
            }
            QFont font = option.font;
            font.setBold(found);
            const QFontMetrics metrics(font);
            const int width = metrics.horizontalAdvance(run);
            const QRect box(x, room.top(), width, room.height());
            if (found) {
                painter->fillRect(box.adjusted(0, 2, 0, -2), QColor(255, 226, 71));
            }
            painter->setFont(font);
            painter->setPen(found ? QColor(Qt::black) : plain);
            painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft, run);
            x += width;
            run.clear();
        };
        for (const QChar c : text) {
            if (c == QLatin1Char(kMatchStart) || c == QLatin1Char(kMatchEnd)) {
                flush();
                found = c == QLatin1Char(kMatchStart);
            } else {
                run += c;
            }
        }
        flush();
        painter->restore();
    }
};

}  // namespace

std::string WordsQuery(const QString& typed) {
    const QString words = typed.trimmed();
    if (words.isEmpty()) {
        return {};
    }
    const QString last = words.section(QLatin1Char(' '), -1);
    const bool open = words.count(QLatin1Char('"')) % 2 != 0;
    const bool keyword =
        last == QLatin1String("OR") || last == QLatin1String("AND") || last == QLatin1String("NOT");
    QString query = words;
    if (!open && !keyword && words.back().isLetterOrNumber()) {
        query += QLatin1Char('*');
    }
    return query.toStdString();
}

TCollectionPage::TCollectionPage(TContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    listFolders = named(new QListWidget, "listFolders");
    SetHint(listFolders,
            QStringLiteral("Folders|The folders of the collection, indexed by Update"));
    btnAddFolder = named(new QPushButton(QStringLiteral("&Add Folder...")), "btnAddFolder");
    btnRemoveFolder = named(new QPushButton(QStringLiteral("&Remove")), "btnRemoveFolder");
    btnUpdate = named(new QPushButton(QStringLiteral("&Update")), "btnUpdate");
    SetHint(btnUpdate, QStringLiteral("Update|Reads what changed under the collection's folders"));
    btnCancelUpdate = named(new QPushButton(QStringLiteral("Cancel")), "btnCancelUpdate");
    progressUpdate = named(new QProgressBar, "progressUpdate");
    progressUpdate->setTextVisible(true);
    lblUpdate = named(new QLabel, "lblUpdate");
    lblUpdate->setWordWrap(true);
    lblUpdate->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* folders = new QVBoxLayout;
    folders->addWidget(new QLabel(QStringLiteral("Folders of the collection")));
    folders->addWidget(listFolders, 1);
    auto* folderButtons = new QHBoxLayout;
    folderButtons->addWidget(btnAddFolder);
    folderButtons->addWidget(btnRemoveFolder);
    folders->addLayout(folderButtons);
    auto* updateRow = new QHBoxLayout;
    updateRow->addWidget(btnUpdate);
    updateRow->addWidget(btnCancelUpdate);
    folders->addLayout(updateRow);
    folders->addWidget(progressUpdate);
    folders->addWidget(lblUpdate);

    edFindName = named(new QLineEdit, "edFindName");
    edFindName->setPlaceholderText(QStringLiteral("any name (LETTER, PROG0*)"));
    edFindName->setClearButtonEnabled(true);
    SetHint(edFindName, QStringLiteral("Name|TI file names, ignoring case; * and ? stand for any "
                                       "characters"));
    edFindWords = named(new QLineEdit, "edFindWords");
    edFindWords->setPlaceholderText(QStringLiteral("any text (sound OR beep, \"dear club\")"));
    edFindWords->setClearButtonEnabled(true);
    SetHint(edFindWords, QStringLiteral("Words|Words that all occur in a file's listing or text"));
    m_resultsModel = new TTextTableModel(
        {QStringLiteral("Source"), QStringLiteral("Name"), QStringLiteral("Type"),
         QStringLiteral("Sectors"), QStringLiteral("Text")},
        this);
    gridResults = named(new QTableView, "gridResults");
    gridResults->setModel(m_resultsModel);
    gridResults->setItemDelegateForColumn(kText, new TExcerptDelegate(gridResults));
    gridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridResults->setSelectionMode(QAbstractItemView::SingleSelection);
    gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResults->setWordWrap(false);
    // A path is told by its end: the file's name and extension.
    gridResults->setTextElideMode(Qt::ElideLeft);
    gridResults->verticalHeader()->hide();
    gridResults->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    gridResults->horizontalHeader()->setStretchLastSection(true);
    gridResults->horizontalHeader()->setHighlightSections(false);
    // A click on a header sorts by that column; a third click gives back path order.
    gridResults->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    gridResults->horizontalHeader()->setSortIndicatorClearable(true);
    gridResults->setSortingEnabled(true);
    SetHint(gridResults, QStringLiteral("Results|Double-click a file (or press Enter) to open it"));
    gridResults->installEventFilter(this);
    lblResults = named(new QLabel, "lblResults");

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("&Name:")), 0, 0);
    boxes->addWidget(edFindName, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("&Words:")), 1, 0);
    boxes->addWidget(edFindWords, 1, 1);
    qobject_cast<QLabel*>(boxes->itemAtPosition(0, 0)->widget())->setBuddy(edFindName);
    qobject_cast<QLabel*>(boxes->itemAtPosition(1, 0)->widget())->setBuddy(edFindWords);
    auto* found = new QVBoxLayout;
    found->addLayout(boxes);
    found->addWidget(gridResults, 1);
    found->addWidget(lblResults);

    auto* page = new QHBoxLayout(this);
    auto* left = new QWidget;
    left->setLayout(folders);
    left->setFixedWidth(190);
    folders->setContentsMargins(0, 0, 0, 0);
    page->addWidget(left);
    page->addLayout(found, 1);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(150);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { search(); });
    for (QLineEdit* box : {edFindName, edFindWords}) {
        connect(box, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
        connect(box, &QLineEdit::returnPressed, this, [this] {
            m_searchTimer->stop();
            search();
        });
    }
    const auto guarded = [this](void (TCollectionPage::*handler)()) {
        return [this, handler] { m_context.RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(btnAddFolder, &QPushButton::clicked, this,
            guarded(&TCollectionPage::actAddFolderExecute));
    connect(btnRemoveFolder, &QPushButton::clicked, this,
            guarded(&TCollectionPage::actRemoveFolderExecute));
    connect(btnUpdate, &QPushButton::clicked, this, guarded(&TCollectionPage::actUpdateExecute));
    connect(btnCancelUpdate, &QPushButton::clicked, this,
            guarded(&TCollectionPage::actCancelUpdateExecute));
    connect(gridResults, &QTableView::doubleClicked, this,
            guarded(&TCollectionPage::gridResultsDblClick));
    connect(listFolders, &QListWidget::currentRowChanged, this, [this] { showControls(); });

    const QFontMetrics metrics = gridResults->fontMetrics();
    gridResults->setColumnWidth(kSource, metrics.horizontalAdvance(QStringLiteral("M")) * 14);
    gridResults->setColumnWidth(kName, metrics.horizontalAdvance(QStringLiteral("DARKSTARFBM")));
    gridResults->setColumnWidth(kType, metrics.horizontalAdvance(QStringLiteral("DV 80 UW")));
    gridResults->setColumnWidth(kSectors, metrics.horizontalAdvance(QStringLiteral("SectorsW")));

    showControls();
    try {
        showFolders();
        search();
    } catch (const std::exception& failure) {
        lblUpdate->setText(QStringLiteral("The collection cannot be read: %1")
                               .arg(QString::fromStdString(failure.what())));
    }
}

TCollectionPage::~TCollectionPage() {
    if (m_worker != nullptr) {
        m_cancel = true;
        m_worker->wait();
    }
}

TCollection* TCollectionPage::collection(bool make) {
    if (!m_collection && (make || QFileInfo::exists(m_context.Database))) {
        m_collection = std::make_unique<TCollection>(CorePath(m_context.Database));
    }
    return m_collection.get();
}

void TCollectionPage::showFolders() {
    TCollection* index = collection(false);
    m_folders = index != nullptr ? index->folders() : std::vector<std::string>();
    listFolders->clear();
    for (const std::string& folder : m_folders) {
        auto* item = new QListWidgetItem(PCPath(folder), listFolders);
        item->setToolTip(PCPath(folder));
    }
    showControls();
}

void TCollectionPage::actAddFolderExecute() {
    const QString folder = m_context.Dialogs.chooseFolder(
        this, QStringLiteral("Add a folder to the collection"), m_context.Folder());
    if (folder.isEmpty()) {
        return;
    }
    collection(true)->addFolder(CorePath(folder));
    showFolders();
    lblUpdate->setText(QStringLiteral("Update reads the files of the new folder."));
}

void TCollectionPage::actRemoveFolderExecute() {
    const int row = listFolders->currentRow();
    if (row < 0 || row >= static_cast<int>(m_folders.size()) || collection(false) == nullptr) {
        return;
    }
    const std::string folder = m_folders[static_cast<std::size_t>(row)];
    if (!m_context.Dialogs.confirm(
            this, kMessageTitle,
            QStringLiteral("Take %1 out of the collection? Its files stay where they are; the "
                           "index forgets them.")
                .arg(PCPath(folder)))) {
        return;
    }
    m_collection->removeFolder(folder);
    showFolders();
    search();
}

void TCollectionPage::actUpdateExecute() {
    if (updating() || collection(false) == nullptr || m_folders.empty()) {
        return;
    }
    m_cancel = false;
    m_counts = {};
    m_warnings.clear();
    m_failure.clear();
    // A folder that is not there (a drive not mounted) is passed over, its files kept in the
    // index as they were.
    std::vector<std::string> folders;
    for (const std::string& folder : m_folders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            folders.push_back(folder);
        } else {
            m_warnings.push_back(folder + ": not there; its files are kept as they were");
        }
    }
    if (folders.empty()) {
        lblUpdate->setText(QStringLiteral("None of the collection's folders is there."));
        return;
    }
    progressUpdate->setRange(0, 0);
    lblUpdate->setText(QStringLiteral("Listing the folders..."));
    const std::string database = CorePath(m_context.Database);
    m_worker = QThread::create([this, database, folders] {
        auto last = std::chrono::steady_clock::now() - kProgressInterval;
        TIndexWatch watch;
        watch.Cancel = &m_cancel;
        watch.Warn = [this](const std::string& warning) { m_warnings.push_back(warning); };
        watch.Progress = [this, &last](std::size_t done, std::size_t total,
                                       const std::string& path) {
            const auto now = std::chrono::steady_clock::now();
            if (now - last < kProgressInterval && done != total) {
                return;
            }
            last = now;
            const QString shown = PCPath(path);
            QMetaObject::invokeMethod(
                this, [this, done, total, shown] { showProgress(done, total, shown); },
                Qt::QueuedConnection);
        };
        try {
            TCollection writer(database);
            m_counts = writer.index(folders, watch);
        } catch (const std::exception& failure) {
            m_failure = failure.what();
        }
    });
    connect(m_worker, &QThread::finished, this, [this] { updateFinished(); });
    m_worker->start();
    showControls();
}

void TCollectionPage::actCancelUpdateExecute() {
    m_cancel = true;
    lblUpdate->setText(QStringLiteral("Stopping after the file being read..."));
}

void TCollectionPage::showControls() {
    const bool running = updating();
    btnUpdate->setEnabled(!running && !m_folders.empty());
    btnAddFolder->setEnabled(!running);
    btnRemoveFolder->setEnabled(!running && listFolders->currentRow() >= 0);
    btnCancelUpdate->setVisible(running);
    progressUpdate->setVisible(running);
}

void TCollectionPage::showProgress(std::size_t done, std::size_t total, const QString& path) {
    if (!updating()) {
        return;
    }
    progressUpdate->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
    progressUpdate->setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
    if (!m_cancel) {
        lblUpdate->setText(QStringLiteral("Reading %1 of %2: %3")
                               .arg(done + 1)
                               .arg(total)
                               .arg(QFileInfo(path).fileName()));
    }
}

void TCollectionPage::updateFinished() {
    m_worker->deleteLater();
    m_worker = nullptr;
    showControls();
    QString said;
    if (!m_failure.empty()) {
        said = QStringLiteral("The update stopped: %1").arg(QString::fromStdString(m_failure));
    } else {
        said = QString::fromStdString(IndexCountsText(m_counts)) + QLatin1Char('.');
        if (m_counts.Cancelled) {
            said = QStringLiteral("Cancelled; so far ") + said;
        }
    }
    QString warnings;
    for (std::size_t at = 0; at < m_warnings.size() && at < 20; ++at) {
        warnings += PCPath(m_warnings[at]) + QLatin1Char('\n');
    }
    if (!m_warnings.empty()) {
        said +=
            QStringLiteral(" %1 could not be read (pointing here names them).")
                .arg(m_warnings.size() == 1 ? QStringLiteral("1 file")
                                            : QStringLiteral("%1 files").arg(m_warnings.size()));
    }
    lblUpdate->setText(said);
    lblUpdate->setToolTip(warnings.trimmed());
    search();
    emit updateDone();
    if (!m_failure.empty()) {
        m_context.Dialogs.error(this, kMessageTitle, said);
    }
}

QString TCollectionPage::shownSource(const TFoundFile& file) const {
    // A path is shown from the collection folder that holds it, with that folder's name.
    std::string shown = file.Path;
    for (const std::string& folder : m_folders) {
        if (shown.size() > folder.size() && shown.compare(0, folder.size(), folder) == 0 &&
            shown[folder.size()] == '/') {
            const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
            shown = std::filesystem::path(file.Path).lexically_relative(parent).string();
            break;
        }
    }
    // As the user names it: X.zip:A.dsk, an IDE disk's partition IMAGE:N, a card's CARD:VOL.
    if (!file.Entry.empty()) {
        shown += ":" + file.Entry;
    }
    if (file.Volume > 0) {
        shown += ":" + std::to_string(file.Volume);
    }
    return PCPath(shown);
}

void TCollectionPage::search() {
    m_searchTimer->stop();
    m_results.clear();
    std::vector<QStringList> rows;
    const std::string pattern = edFindName->text().trimmed().toStdString();
    const std::string words = WordsQuery(edFindWords->text());
    m_resultsByWords = !words.empty();
    QString said;
    if (TCollection* index = collection(false); index == nullptr) {
        said = QStringLiteral("Add the folders that hold your diskettes, then Update.");
    } else {
        try {
            m_results = index->find(pattern, words, kShownResults + 1);
            const bool more = m_results.size() > static_cast<std::size_t>(kShownResults);
            if (more) {
                m_results.resize(kShownResults);
                said = QStringLiteral("More than %1 files found; the first %1 are shown.")
                           .arg(kShownResults);
            } else {
                said = m_results.size() == 1
                           ? QStringLiteral("1 file found.")
                           : QStringLiteral("%1 files found.").arg(m_results.size());
            }
        } catch (const TCollectionError&) {
            said = QStringLiteral("The words are not a search yet (a quotation mark left open?).");
        }
    }
    for (const TFoundFile& file : m_results) {
        rows.push_back({shownSource(file), QString::fromStdString(file.Name),
                        QString::fromStdString(file.Type), QString::number(file.Sectors),
                        QString::fromStdString(file.Excerpt)});
    }
    m_resultsModel->setRows(std::move(rows));
    lblResults->setText(said);
}

void TCollectionPage::gridResultsDblClick() {
    const int shown = gridResults->currentIndex().row();
    const int row = shown < 0 ? -1 : m_resultsModel->storedRow(shown);
    if (row < 0 || row >= static_cast<int>(m_results.size())) {
        return;
    }
    m_context.Open(m_results[static_cast<std::size_t>(row)], m_resultsByWords);
}

bool TCollectionPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gridResults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_context.RunGuarded([this] { gridResultsDblClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCollectionPage::refreshEntry(const std::string& path, int volume) {
    if (updating() || collection(false) == nullptr) {
        return;
    }
    try {
        m_collection->refresh(path, volume);
    } catch (const std::exception& failure) {
        // The diskette is saved; only its entry in the index is behind.
        lblUpdate->setText(QStringLiteral("The index was not updated: %1")
                               .arg(QString::fromStdString(failure.what())));
        return;
    }
    search();
}

}  // namespace sw::ui
