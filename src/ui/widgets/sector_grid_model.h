#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "model/sector_grid.h"

namespace sw::ui {

// The cells of a sector grid: row 0 and column 0 hold labels, the rows after them the bytes of
// a 256-byte sector (or a 512-byte card sector), eight a row (17 x 65 cells: hexadecimal in
// columns 1-8, the same bytes as characters in columns 9-16) or, when asked, sixteen (33 x 33
// cells).
class TSectorGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSectorGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // While editable, a byte's cells take a new value: two hexadecimal digits in its
    // hexadecimal cell, one character (code 0 to 255) in its character cell. The model keeps
    // its bytes; it says what was typed (byteTyped), and the bytes come back shown.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Whether the bytes may be typed over now, asked as the view asks the cells' flags.
    void setEditableWhen(std::function<bool()> editable) { m_editable = std::move(editable); }
    bool editable() const { return m_editable && m_editable(); }

    // Writes the column and offset labels of row 0 and column 0.
    void writeLabels();
    // Shows the bytes from row 1, column 1 on; the cells after them keep what they held.
    void showBytes(std::span<const std::uint8_t> bytes);
    // Empties every cell but the labels.
    void clearData();

    // Eight or sixteen bytes a row; the grid is laid out anew, its bytes kept.
    void setBytesPerRow(int perRow);
    int bytesPerRow() const { return m_perRow; }

    QString cell(int column, int row) const;
    // The byte a cell shows, from either of its two cells; none for a label or empty cell.
    std::optional<std::uint8_t> byteAt(int column, int row) const;

signals:
    // A byte typed into its cell: its offset in the sector and its new value.
    void byteTyped(int offset, std::uint8_t value);

private:
    static constexpr int kMaxBytes = sector_grid::kMostBytes;
    int columns() const { return sector_grid::ColumnsFor(m_perRow); }
    int rows() const { return sector_grid::RowsFor(m_perRow); }

    // Cell texts are made from the bytes when the view asks, not stored per cell.
    std::array<std::uint8_t, kMaxBytes> m_bytes{};
    int m_byteCount = 0;
    int m_perRow = sector_grid::kBytesPerRow;
    bool m_labels = false;
    std::function<bool()> m_editable;
};

}  // namespace sw::ui
