#include "ui/text_table_model.h"

#include <QColor>

namespace sw::ui {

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
    const auto row = static_cast<std::size_t>(index.row());
    const QString note = row < m_notes.size() ? m_notes[row] : QString();
    switch (role) {
        case Qt::DisplayRole:
            return cell(index.row(), index.column());
        case Qt::AccessibleDescriptionRole:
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
    // value() gives an empty string for a section without a header.
    return m_headers.value(section);
}

void TTextTableModel::setRows(std::vector<QStringList> rows) {
    if (rows.empty() && m_rows.empty()) {
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_notes.clear();
    endResetModel();
}

void TTextTableModel::setRowNotes(std::vector<QString> notes) {
    m_notes = std::move(notes);
    // Without rows there is no valid index to announce; the notes are kept all the same.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QString TTextTableModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return m_rows[static_cast<std::size_t>(row)].value(column);
}

}  // namespace sw::ui
