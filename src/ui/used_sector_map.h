#pragma once

#include <QColor>
#include <QFrame>

#include "model/sector_view_state.h"
#include "model/ti_disk.h"

namespace sw::ui {

// The used-sector map of the Image page: 45 rows of one-pixel cells with one-pixel grid
// lines, sectors left to right then top to bottom; red when the allocation bitmap marks the
// sector used, aqua otherwise.
class TUsedSectorMap : public QFrame {
    Q_OBJECT
public:
    static inline const QColor kUsed{255, 0, 0};
    static inline const QColor kAvailable{0, 255, 255};
    static inline const QColor kBackground{192, 220, 192};

    TUsedSectorMap(const TTIDisk& disk, const TSectorViewState& view, QWidget* parent = nullptr);

    // Takes the size the loader gave the map.
    void applySize();
    // The colour of the cell; sectors past the bitmap count as available.
    QColor cellColor(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TTIDisk& m_disk;
    const TSectorViewState& m_view;
};

}  // namespace sw::ui
