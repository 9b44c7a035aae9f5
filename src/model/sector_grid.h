#pragma once

#include <optional>

namespace sw {

// The grid that shows a sector: row 0 and column 0 hold labels; from row 1 on, each row holds
// eight bytes, in hexadecimal in columns 1 to 8 and as characters in columns 9 to 16, so a
// byte's character cell is eight columns right of its hexadecimal cell.
namespace sector_grid {
inline constexpr int kBytesPerRow = 8;
inline constexpr int kColumns = 2 * kBytesPerRow + 1;
inline constexpr int kRows = 65;  // room for a 512-byte card sector

// The offset of the byte a cell shows, whichever of its two cells; none for a label cell or
// a cell outside the grid.
inline std::optional<int> ByteOffset(int column, int row) {
    if (row < 1 || row >= kRows || column < 1 || column >= kColumns) {
        return std::nullopt;
    }
    return (column - 1) % kBytesPerRow + kBytesPerRow * (row - 1);
}

inline bool IsCharacterColumn(int column) {
    return column > kBytesPerRow;
}
}  // namespace sector_grid

}  // namespace sw
