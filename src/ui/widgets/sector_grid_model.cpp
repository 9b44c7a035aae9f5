#include "ui/widgets/sector_grid_model.h"

#include <QColor>
#include <algorithm>

#include "ui/edge/qt_edge.h"

namespace sw::ui {

namespace {

const QColor kCharacterBackground(192, 220, 192);

bool IsControlCell(int column, int perRow, const QString& text) {
    if (!sector_grid::IsCharacterColumn(column, perRow) || text.size() != 1) {
        return false;
    }
    const char16_t code = text.at(0).unicode();
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

QString hex(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

TSectorGridModel::TSectorGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int TSectorGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int TSectorGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QString TSectorGridModel::cell(int column, int row) const {
    if (row < 0 || row >= rows() || column < 0 || column >= columns()) {
        return {};
    }
    if (row == 0 || column == 0) {
        if (!m_labels || (row == 0 && column == 0)) {
            return {};
        }
        if (column == 0) {
            return hex(m_perRow * (row - 1), 4);
        }
        const int position = (column - 1) % m_perRow;
        return sector_grid::IsCharacterColumn(column, m_perRow)
                   ? QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'))
                   : hex(position, 2);
    }
    const std::optional<std::uint8_t> byte = byteAt(column, row);
    if (!byte) {
        return {};
    }
    return sector_grid::IsCharacterColumn(column, m_perRow) ? QString(QChar(*byte)) : hex(*byte, 2);
}

std::optional<std::uint8_t> TSectorGridModel::byteAt(int column, int row) const {
    const std::optional<int> offset = sector_grid::ByteOffset(column, row, m_perRow);
    if (!offset || *offset >= m_byteCount) {
        return std::nullopt;
    }
    return m_bytes[static_cast<std::size_t>(*offset)];
}

QVariant TSectorGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const bool label = index.row() == 0 || index.column() == 0;
    switch (role) {
        case Qt::EditRole:
            return cell(index.column(), index.row());
        case Qt::DisplayRole: {
            // A control character has no glyph: its cell shows, faint, the control picture of
            // bytes 0 to 31 and 127, or a dot for 128 to 159, instead of a missing-glyph box.
            // cell() still gives the character itself.
            const QString text = cell(index.column(), index.row());
            if (!IsControlCell(index.column(), m_perRow, text)) {
                return text;
            }
            const char16_t code = text.at(0).unicode();
            return code < 0x80 ? TIText(std::string(1, static_cast<char>(code)))
                               : QStringLiteral("\u00B7");
        }
        case Qt::ForegroundRole:
            return IsControlCell(index.column(), m_perRow, cell(index.column(), index.row()))
                       ? QVariant(QColor(Qt::gray))
                       : QVariant();
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        case Qt::BackgroundRole:
            if (label) {
                return QColor(Qt::lightGray);
            }
            return sector_grid::IsCharacterColumn(index.column(), m_perRow)
                       ? QVariant(kCharacterBackground)
                       : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags TSectorGridModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return editable() && byteAt(index.column(), index.row()) ? flags | Qt::ItemIsEditable : flags;
}

bool TSectorGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const std::optional<int> offset =
        sector_grid::ByteOffset(index.column(), index.row(), m_perRow);
    if (role != Qt::EditRole || !editable() || !offset || *offset >= m_byteCount) {
        return false;
    }
    const QString text = value.toString();
    std::uint8_t byte = 0;
    if (sector_grid::IsCharacterColumn(index.column(), m_perRow)) {
        if (text.size() != 1 || text.at(0).unicode() > 0xFF) {
            return false;
        }
        byte = static_cast<std::uint8_t>(text.at(0).unicode());
    } else {
        bool number = false;
        const uint parsed = text.trimmed().toUInt(&number, 16);
        if (!number || text.trimmed().size() > 2) {
            return false;
        }
        byte = static_cast<std::uint8_t>(parsed);
    }
    if (byte != m_bytes[static_cast<std::size_t>(*offset)]) {
        emit byteTyped(*offset, byte);
    }
    return true;
}

void TSectorGridModel::setBytesPerRow(int perRow) {
    if (perRow == m_perRow) {
        return;
    }
    beginResetModel();
    m_perRow = perRow;
    endResetModel();
}

void TSectorGridModel::writeLabels() {
    m_labels = true;
    emit dataChanged(index(0, 0), index(rows() - 1, columns() - 1));
}

void TSectorGridModel::showBytes(std::span<const std::uint8_t> bytes) {
    const std::size_t count = std::min<std::size_t>(bytes.size(), kMaxBytes);
    std::copy_n(bytes.begin(), count, m_bytes.begin());
    // Cells past the new bytes keep what they held, as a shorter sector leaves them.
    m_byteCount = std::max(m_byteCount, static_cast<int>(count));
    emit dataChanged(index(1, 1), index(rows() - 1, columns() - 1));
}

void TSectorGridModel::clearData() {
    m_byteCount = 0;
    emit dataChanged(index(1, 1), index(rows() - 1, columns() - 1));
}

}  // namespace sw::ui
