#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sw {

// The order in which the TI BASIC lister's exchange procedure leaves entries with these keys
// (16-bit words): each position in turn takes the smallest key of those from it on, the
// first met among equal ones, swapping it with whatever stood there. Keys end up ascending;
// entries with equal keys end up in the procedure's own order, which is not the stable
// one. Yields the entries' indices in that order, in O(n log n) rather than the procedure's
// O(n^2).
std::vector<std::size_t> ExchangeOrder(std::span<const std::uint16_t> keys);

}  // namespace sw
