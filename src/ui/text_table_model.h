#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace sw::ui {

// Rows of text cells under column headers, in the order they were added (never sorted):
// the catalog and the card's volume list. Reports read the cells by row and cell index.
class TTextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTextTableModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Replaces the rows; their notes go with them.
    void setRows(std::vector<QStringList> rows);
    void clear() { setRows({}); }
    // A note for each row, empty for none: a row with a note shows in maroon. The note is
    // the row's accessible description.
    void setRowNotes(std::vector<QString> notes);
    QString cell(int row, int column) const;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    std::vector<QString> m_notes;
};

}  // namespace sw::ui
