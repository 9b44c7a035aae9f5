#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

class QMimeData;

namespace sw::ui {

// Rows of text cells under column headers: the catalog and the card's volume list. Rows show
// in the order they were added until a view sorts them; a row is then known by its stored
// place (storedRow) as well as by where it shows. Reports read the cells in shown order.
class TTextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTextTableModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Orders the shown rows by `column`, numbers by value and text ignoring case, equal ones
    // in stored order; column -1 goes back to stored order. The order holds across setRows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // Replaces the rows; their notes go with them.
    void setRows(std::vector<QStringList> rows);
    void clear() { setRows({}); }
    // A note for each stored row, empty for none: a row with a note shows in maroon. The note
    // is the row's accessible description and its tool tip.
    void setRowNotes(std::vector<QString> notes);
    QString cell(int row, int column) const;
    // The stored place of the row shown at `row`, and the other way round.
    int storedRow(int row) const;
    int shownRow(int stored) const;

    // Lets the cells of `column` be edited in place; an edit is only reported (cellEdited),
    // the cell keeps its text until the rows are set again.
    void setEditableColumn(int column) { m_editableColumn = column; }
    // Makes rows draggable: `makeDrag` gives the data of the stored rows dragged.
    void setDragSource(std::function<QMimeData*(const std::vector<int>& storedRows)> makeDrag) {
        m_makeDrag = std::move(makeDrag);
    }

signals:
    void cellEdited(int storedRow, int column, const QString& text);

private:
    void orderRows();

    QStringList m_headers;
    std::vector<QStringList> m_rows;
    std::vector<QString> m_notes;
    std::vector<int> m_order;  // stored row of each shown row
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_editableColumn = -1;
    std::function<QMimeData*(const std::vector<int>&)> m_makeDrag;
};

}  // namespace sw::ui
