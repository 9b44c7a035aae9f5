#pragma once

#include <QColor>
#include <QFrame>
#include <vector>

#include "check/diskette_check.h"
#include "model/sector_view_state.h"
#include "model/ti_disk.h"

namespace sw::ui {

// The used-sector map of the Image page: one cell a sector (a unit on a diskette that counts
// in allocation units), left to right then top to bottom, coloured by what owns it: the
// volume record and index, a descriptor record, a file's data, nothing; and the conflicts the
// check finds (a file's sector free in the bitmap, a used sector nobody owns, a sector two
// files share). Pointing at a cell names the sector and its owner; a click opens it.
class TUsedSectorMap : public QFrame {
    Q_OBJECT
public:
    static inline const QColor kSystem{30, 30, 110};
    static inline const QColor kDescriptor{150, 80, 190};
    static inline const QColor kData{40, 120, 200};
    static inline const QColor kFree{175, 235, 235};
    static inline const QColor kNotMarked{255, 140, 0};
    static inline const QColor kLost{128, 0, 0};
    static inline const QColor kShared{255, 0, 0};
    static inline const QColor kHighlight{255, 230, 0};
    static inline const QColor kBackground{192, 220, 192};
    static constexpr int kLeastCell = 6;
    static constexpr int kLargestCell = 12;

    TUsedSectorMap(const TTIDisk& disk, const TSectorViewState& view, QWidget* parent = nullptr);

    // Takes the owners of the diskette's sectors afresh and sizes the cells as large as the
    // room of `width` by `height` pixels allows for all of them (never below kLeastCell; a map
    // of the least cells that is still too tall scrolls).
    void refresh(int width, int height);
    // Marks these sectors (a file's, a finding's); none clears the mark.
    void setHighlight(const std::vector<SectorNumber>& sectors);

    int cells() const { return m_cells; }
    int columns() const { return m_columns; }
    int cellPixels() const { return m_cell; }
    // The sectors a cell stands for.
    int sectorsPerCell() const { return m_unit; }
    // The cell's colour, the highlight aside.
    QColor cellColor(int cell) const;
    bool highlighted(int cell) const;
    // Where the cell is drawn, and which cell a point is on (-1: none).
    QRect cellRect(int cell) const;
    int cellAt(QPoint point) const;
    // "sector 137: LETTER, 3rd of 12 sectors", as pointing at the cell shows it.
    QString cellText(int cell) const;
    const TDisketteCheck& check() const { return m_check; }

signals:
    void cellHovered(const QString& text);
    void sectorClicked(int sector);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString sectorText(SectorNumber sector) const;

    const TTIDisk& m_disk;
    const TSectorViewState& m_view;
    TDisketteCheck m_check;
    std::vector<bool> m_highlight;  // a flag a sector
    int m_unit = 1;
    int m_cells = 0;
    int m_cell = kLargestCell;
    int m_columns = 1;
    int m_hovered = -1;
};

}  // namespace sw::ui
