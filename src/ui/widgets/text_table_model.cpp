#include "ui/widgets/text_table_model.h"

#include <QColor>
#include <QMimeData>
#include <algorithm>
#include <numeric>

namespace sw::ui {

namespace {

// Negative when `a` goes before `b`: two whole numbers by value, anything else as text
// ignoring case.
int compareCells(const QString& a, const QString& b) {
    bool aNumber = false;
    bool bNumber = false;
    const qlonglong x = a.trimmed().toLongLong(&aNumber);
    const qlonglong y = b.trimmed().toLongLong(&bNumber);
    if (aNumber && bNumber) {
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.compare(b, Qt::CaseInsensitive);
}

}  // namespace

TTextTableModel::TTextTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

int TTextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TTextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant TTextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const auto stored = static_cast<std::size_t>(storedRow(index.row()));
    const QString note = stored < m_notes.size() ? m_notes[stored] : QString();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(index.row(), index.column());
        case Qt::AccessibleDescriptionRole:
        case Qt::ToolTipRole:
            return note.isEmpty() ? QVariant() : QVariant(note);
        case Qt::ForegroundRole:
            return note.isEmpty() ? QVariant() : QVariant(QColor(128, 0, 0));
        default:
            return {};
    }
}

QVariant TTextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    return m_headers.value(section);
}

Qt::ItemFlags TTextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == m_editableColumn) {
        flags |= Qt::ItemIsEditable;
    }
    if (index.isValid() && m_makeDrag) {
        flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

bool TTextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() != m_editableColumn) {
        return false;
    }
    const QString text = value.toString();
    if (text != cell(index.row(), index.column())) {
        emit cellEdited(storedRow(index.row()), index.column(), text);
    }
    return false;
}

void TTextTableModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> stored;
    for (const QModelIndex& index : before) {
        stored.push_back(storedRow(index.row()));
    }
    m_sortColumn = column;
    m_sortOrder = order;
    orderRows();
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k) {
        after.push_back(index(shownRow(stored[static_cast<std::size_t>(k)]), before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TTextTableModel::orderRows() {
    m_order.resize(m_rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_sortColumn < 0 || m_sortColumn >= columnCount()) {
        return;
    }
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const int order = compareCells(m_rows[static_cast<std::size_t>(a)].value(m_sortColumn),
                                       m_rows[static_cast<std::size_t>(b)].value(m_sortColumn));
        return m_sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
    });
}

QStringList TTextTableModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TTextTableModel::mimeData(const QModelIndexList& indexes) const {
    if (!m_makeDrag) {
        return nullptr;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : indexes) {
        rows.push_back(storedRow(index.row()));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return m_makeDrag(rows);
}

// Rows are dragged out as copies; Shift asks to move them instead, which the drop's target
// carries out (the view's own removal of moved rows finds none to remove).
Qt::DropActions TTextTableModel::supportedDragActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

void TTextTableModel::setRows(std::vector<QStringList> rows) {
    if (rows.empty() && m_rows.empty()) {
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_notes.clear();
    orderRows();
    endResetModel();
}

void TTextTableModel::setRowNotes(std::vector<QString> notes) {
    m_notes = std::move(notes);
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QString TTextTableModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return m_rows[static_cast<std::size_t>(storedRow(row))].value(column);
}

int TTextTableModel::storedRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_order.size()
               ? m_order[static_cast<std::size_t>(row)]
               : row;
}

int TTextTableModel::shownRow(int stored) const {
    const auto it = std::find(m_order.begin(), m_order.end(), stored);
    return it == m_order.end() ? stored : static_cast<int>(it - m_order.begin());
}

}  // namespace sw::ui
