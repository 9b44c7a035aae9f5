#pragma once

#include <optional>

namespace sw {

// The grid that shows a sector: row 0 and column 0 hold labels; from row 1 on, each row holds
// eight bytes (or sixteen, when asked for), in hexadecimal in the first half of the columns
// after column 0 and as characters in the second half, so a byte's character cell is a row's
// width of bytes right of its hexadecimal cell.
namespace sector_grid {
inline constexpr int kBytesPerRow = 8;
inline constexpr int kWideBytesPerRow = 16;
inline constexpr int kMostBytes = 512;  // room for a card sector
inline constexpr int kColumns = 2 * kBytesPerRow + 1;
inline constexpr int kRows = kMostBytes / kBytesPerRow + 1;

inline constexpr int ColumnsFor(int perRow) {
    return 2 * perRow + 1;
}
inline constexpr int RowsFor(int perRow) {
    return kMostBytes / perRow + 1;
}

// The offset of the byte a cell shows, whichever of its two cells; none for a label cell or
// a cell outside the grid.
inline std::optional<int> ByteOffset(int column, int row, int perRow = kBytesPerRow) {
    if (row < 1 || row >= RowsFor(perRow) || column < 1 || column >= ColumnsFor(perRow)) {
        return std::nullopt;
    }
    return (column - 1) % perRow + perRow * (row - 1);
}

inline bool IsCharacterColumn(int column, int perRow = kBytesPerRow) {
    return column > perRow;
}
}  // namespace sector_grid

}  // namespace sw
