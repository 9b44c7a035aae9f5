#include "ui/sector_grid_model.h"

#include <QColor>

namespace sw::ui {

namespace {

const QColor kCharacterBackground(192, 220, 192);

QString hex(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

TSectorGridModel::TSectorGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int TSectorGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }

int TSectorGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TSectorGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const bool label = index.row() == 0 || index.column() == 0;
    switch (role) {
        case Qt::DisplayRole:
            return m_cells[index.row()][index.column()];
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        case Qt::BackgroundRole:
            if (label) {
                return QColor(Qt::lightGray);
            }
            return index.column() > kHalf ? QVariant(kCharacterBackground) : QVariant();
        default:
            return {};
    }
}

void TSectorGridModel::writeLabels() {
    for (int j = 1; j <= kHalf; ++j) {
        m_cells[0][j] = hex(j - 1, 2);
        m_cells[0][kHalf + j] = QStringLiteral("%1").arg(j - 1, 2, 10, QLatin1Char('0'));
    }
    for (int r = 1; r < kRows; ++r) {
        m_cells[r][0] = hex(kHalf * (r - 1), 4);
    }
    emit dataChanged(index(0, 0), index(kRows - 1, kColumns - 1));
}

void TSectorGridModel::showBytes(std::span<const std::uint8_t> bytes) {
    int column = 1;
    int row = 1;
    for (const std::uint8_t b : bytes) {
        if (row >= kRows) {
            break;
        }
        m_cells[row][column] = hex(b, 2);
        m_cells[row][column + kHalf] = QString(QChar(b));
        if (++column > kHalf) {
            column = 1;
            ++row;
        }
    }
    emit dataChanged(index(1, 1), index(kRows - 1, kColumns - 1));
}

void TSectorGridModel::clearData() {
    for (int r = 1; r < kRows; ++r) {
        for (int c = 1; c < kColumns; ++c) {
            m_cells[r][c].clear();
        }
    }
    emit dataChanged(index(1, 1), index(kRows - 1, kColumns - 1));
}

}  // namespace sw::ui
