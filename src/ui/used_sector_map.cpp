#include "ui/used_sector_map.h"

#include <QPainter>

namespace sw::ui {

namespace {
constexpr int kInset = TUsedSectorMapSize::kBorderPixels / 2;
}

TUsedSectorMap::TUsedSectorMap(const TTIDisk& disk, const TSectorViewState& view, QWidget* parent)
    : QFrame(parent), m_disk(disk), m_view(view) {
    setObjectName(QStringLiteral("gridDiskBitMap"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    applySize();
}

void TUsedSectorMap::applySize() {
    setFixedSize(m_view.Map.Width, m_view.Map.Height);
    update();
}

QColor TUsedSectorMap::cellColor(int column, int row) const {
    // A cell per allocation unit: one sector on a diskette of 1600 sectors or fewer.
    const int unit = row * m_view.Map.Columns + column;
    const bool used = m_view.DiskSectorsShown && m_disk.Info.unitUsed(unit);
    return used ? kUsed : kAvailable;
}

void TUsedSectorMap::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (!m_view.BitmapResizing) {
        const int cell = TUsedSectorMapSize::kCellPixels;
        for (int row = 0; row < TUsedSectorMapSize::kRows; ++row) {
            for (int column = 0; column < m_view.Map.Columns; ++column) {
                painter.fillRect(kInset + cell * column, kInset + cell * row, cell - 1, cell - 1,
                                 cellColor(column, row));
            }
        }
    }
    painter.end();
    QFrame::paintEvent(event);
}

}  // namespace sw::ui
