#include "ui/widgets/used_sector_map.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "model/forth_diskette.h"
#include "ui/edge/qt_edge.h"

namespace sw::ui {

namespace {

constexpr int kInset = 2;

// "1st", "2nd", "3rd", "4th", "11th", "21st".
QString ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (n % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return QString::number(n) + QLatin1String(suffix);
}

}  // namespace

TUsedSectorMap::TUsedSectorMap(const TTIDisk& disk, const TSectorViewState& view, QWidget* parent)
    : QFrame(parent), m_disk(disk), m_view(view) {
    setObjectName(QStringLiteral("gridDiskBitMap"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMouseTracking(true);
    refresh(0, 0);
}

void TUsedSectorMap::refresh(int width, int height) {
    // The diskette's map, whatever the sector view shows (a displayed file's sectors too).
    m_check = m_disk.SectorsRead ? CheckDiskette(m_disk) : TDisketteCheck{};
    const auto sectors = static_cast<int>(m_check.Owners.size());
    m_unit = std::max(1, m_disk.Info.AllocationUnit);
    m_cells = (sectors + m_unit - 1) / m_unit;
    m_highlight.assign(static_cast<std::size_t>(sectors), false);
    m_hovered = -1;
    const auto layout = [this, width](int cell) {
        const int columns = std::max(1, (width - 2 * kInset) / cell);
        return std::pair{columns, std::max(1, (m_cells + columns - 1) / columns)};
    };
    m_cell = kLeastCell;
    for (int cell = kLargestCell; cell > kLeastCell; --cell) {
        if (layout(cell).second * cell + 2 * kInset <= height) {
            m_cell = cell;
            break;
        }
    }
    const auto [columns, rows] = layout(m_cell);
    m_columns = columns;
    setFixedSize(m_columns * m_cell + 2 * kInset, rows * m_cell + 2 * kInset);
    update();
}

void TUsedSectorMap::setHighlight(const std::vector<SectorNumber>& sectors) {
    std::fill(m_highlight.begin(), m_highlight.end(), false);
    for (const SectorNumber sector : sectors) {
        if (sector >= 0 && static_cast<std::size_t>(sector) < m_highlight.size()) {
            m_highlight[static_cast<std::size_t>(sector)] = true;
        }
    }
    update();
}

QColor TUsedSectorMap::cellColor(int cell) const {
    const auto sectors = static_cast<int>(m_check.Owners.size());
    bool owned = false;
    bool shared = false;
    TOwnerKind kind = TOwnerKind::Free;
    for (int s = cell * m_unit; s < std::min(sectors, (cell + 1) * m_unit); ++s) {
        const TSectorOwner& owner = m_check.Owners[static_cast<std::size_t>(s)];
        shared = shared || owner.Shared;
        if (owner.Kind != TOwnerKind::Free) {
            kind = owned ? std::min(kind, owner.Kind) : owner.Kind;
            owned = true;
        }
    }
    const bool used = m_disk.Info.unitUsed(cell);
    if (shared) {
        return kShared;
    }
    if (owned && !used) {
        return kNotMarked;
    }
    if (!owned) {
        return used ? kLost : kFree;
    }
    switch (kind) {
        case TOwnerKind::Volume:
        case TOwnerKind::Index:
            return kSystem;
        case TOwnerKind::Descriptor:
            return kDescriptor;
        default:
            return kData;
    }
}

bool TUsedSectorMap::highlighted(int cell) const {
    for (int s = cell * m_unit; s < (cell + 1) * m_unit; ++s) {
        if (s < static_cast<int>(m_highlight.size()) && m_highlight[static_cast<std::size_t>(s)]) {
            return true;
        }
    }
    return false;
}

QRect TUsedSectorMap::cellRect(int cell) const {
    return {kInset + cell % m_columns * m_cell, kInset + cell / m_columns * m_cell, m_cell - 1,
            m_cell - 1};
}

int TUsedSectorMap::cellAt(QPoint point) const {
    const int column = (point.x() - kInset) / m_cell;
    const int row = (point.y() - kInset) / m_cell;
    if (point.x() < kInset || point.y() < kInset || column >= m_columns) {
        return -1;
    }
    const int cell = row * m_columns + column;
    return cell < m_cells ? cell : -1;
}

QString TUsedSectorMap::sectorText(SectorNumber sector) const {
    const TSectorOwner& owner = m_check.Owners[static_cast<std::size_t>(sector)];
    const auto fileName = [this](int file) {
        return TIText(TrimTI(ListedName(m_disk.Directory[static_cast<std::size_t>(file)])));
    };
    QString text;
    switch (owner.Kind) {
        case TOwnerKind::Volume:
            text = QStringLiteral("volume record");
            break;
        case TOwnerKind::Index:
            text = QStringLiteral("file index");
            break;
        case TOwnerKind::Descriptor:
            text = QStringLiteral("descriptor record of ") + fileName(owner.File);
            break;
        case TOwnerKind::Data:
            text = QStringLiteral("%1, %2 of %3 %4")
                       .arg(fileName(owner.File), ordinal(owner.FileSector + 1))
                       .arg(owner.FileSectors)
                       .arg(owner.FileSectors == 1 ? QStringLiteral("sector")
                                                   : QStringLiteral("sectors"));
            break;
        case TOwnerKind::Free:
            text = m_disk.Info.sectorUsed(sector)
                       ? QStringLiteral("marked used, but no file owns it")
                       : QStringLiteral("free");
            break;
    }
    if (owner.Kind != TOwnerKind::Free && !m_disk.Info.sectorUsed(sector)) {
        text += QStringLiteral(" (free in the bitmap)");
    }
    if (owner.Shared) {
        text += QStringLiteral(" (used by another file too)");
    }
    return text;
}

QString TUsedSectorMap::cellText(int cell) const {
    if (cell < 0 || cell >= m_cells) {
        return {};
    }
    const auto sectors = static_cast<int>(m_check.Owners.size());
    const int first = cell * m_unit;
    const int last = std::min(sectors, first + m_unit) - 1;
    if (m_unit == 1) {
        return QStringLiteral("sector %1: %2").arg(first).arg(sectorText(first));
    }
    QStringList owners;
    for (int s = first; s <= last; ++s) {
        owners << QStringLiteral("%1 %2").arg(s).arg(sectorText(s));
    }
    return QStringLiteral("unit %1, sectors %2-%3: %4")
        .arg(cell)
        .arg(first)
        .arg(last)
        .arg(owners.join(QStringLiteral("; ")));
}

void TUsedSectorMap::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    for (int cell = 0; cell < m_cells; ++cell) {
        const QRect box = cellRect(cell);
        painter.fillRect(box, cellColor(cell));
        if (highlighted(cell)) {
            painter.fillRect(box.adjusted(1, 1, -1, -1), kHighlight);
        }
    }
    painter.end();
    QFrame::paintEvent(event);
}

void TUsedSectorMap::mouseMoveEvent(QMouseEvent* event) {
    const int cell = cellAt(event->position().toPoint());
    if (cell != m_hovered) {
        m_hovered = cell;
        emit cellHovered(cellText(cell));
    }
    QFrame::mouseMoveEvent(event);
}

void TUsedSectorMap::mousePressEvent(QMouseEvent* event) {
    const int cell = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell >= 0) {
        emit sectorClicked(cell * m_unit);
    }
    QFrame::mousePressEvent(event);
}

void TUsedSectorMap::leaveEvent(QEvent* event) {
    m_hovered = -1;
    emit cellHovered(QString());
    QFrame::leaveEvent(event);
}

}  // namespace sw::ui
