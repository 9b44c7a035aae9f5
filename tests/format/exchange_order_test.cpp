#include "format/exchange_order.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace sw {
namespace {

// The exchange procedure itself, step by step: the reference the fast order must equal.
std::vector<std::size_t> exchangesStepByStep(const std::vector<std::uint16_t>& keys) {
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            if (keys[order[j]] < keys[order[i]]) {
                std::swap(order[i], order[j]);
            }
        }
    }
    return order;
}

TEST(ExchangeOrderTest, EqualsTheExchangesStepByStep) {
    const std::vector<std::vector<std::uint16_t>> fixed = {
        {},
        {7},
        {5, 3, 3, 1},
        {3, 3, 3, 1, 0, 3, 0, 3},
        {4, 4, 4, 4, 4},
        {9, 9, 8, 8, 7, 7, 6, 6, 5, 5},
        {0, 65535, 0, 65535, 1},
    };
    for (const auto& keys : fixed) {
        EXPECT_EQ(ExchangeOrder(keys), exchangesStepByStep(keys));
    }
    // Random keys from a few values, so that most keys repeat, and from many.
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t length = random() % 60;
        const std::uint16_t values =
            static_cast<std::uint16_t>(1 + random() % (trial % 3 == 0 ? 500 : 6));
        std::vector<std::uint16_t> keys(length);
        for (std::uint16_t& key : keys) {
            key = static_cast<std::uint16_t>(random() % values);
        }
        ASSERT_EQ(ExchangeOrder(keys), exchangesStepByStep(keys)) << "trial " << trial;
    }
}

// Long runs of repeated keys, the damaged tables that took the step-by-step procedure
// seconds, give the same order.
TEST(ExchangeOrderTest, LongTablesWithRepeatsGiveTheSameOrder) {
    std::vector<std::uint16_t> keys(3000);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = static_cast<std::uint16_t>((keys.size() - i) / 7 % 97);
    }
    EXPECT_EQ(ExchangeOrder(keys), exchangesStepByStep(keys));
}

}  // namespace
}  // namespace sw
