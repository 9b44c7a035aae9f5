#include "format/exchange_order.h"

#include <algorithm>

namespace sw {

namespace {

// How the exchanges treat equal keys. Within the entries of key K and those of smaller keys,
// larger keys change nothing; and each pass of the procedure removes the first smaller entry
// still there and, when the entries of key K at the front stand before it, moves the first
// of them behind the others. So, walking the entries in their first order: each entry of a
// smaller key turns the group of key K (as far as it has come) left by one, and each entry
// of key K joins the group's end. The group's order at the end is the order the procedure
// gives them.

// A sequence that takes items at its end and turns left, both in logarithmic time: an
// implicit treap ordered by position.
class TTurningSequence {
public:
    void append(std::size_t item) {
        m_nodes.push_back({item, nextPriority(), kNone, kNone, 1});
        m_root = merge(m_root, static_cast<int>(m_nodes.size() - 1));
    }
    // Moves the first `count` items (modulo the length) behind the others.
    void turnLeft(std::size_t count) {
        const std::size_t length = size(m_root);
        if (length < 2 || count % length == 0) {
            return;
        }
        int front = kNone;
        int back = kNone;
        split(m_root, count % length, front, back);
        m_root = merge(back, front);
    }
    void appendItemsTo(std::vector<std::size_t>& out) const { collect(m_root, out); }

private:
    static constexpr int kNone = -1;
    struct TNode {
        std::size_t Item;
        std::uint32_t Priority;
        int Left;
        int Right;
        std::size_t Size;
    };

    // A fixed xorshift: the same shapes, and so the same work, on every run.
    std::uint32_t nextPriority() {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }
    std::size_t size(int node) const {
        return node == kNone ? 0 : m_nodes[static_cast<std::size_t>(node)].Size;
    }
    TNode& at(int node) { return m_nodes[static_cast<std::size_t>(node)]; }
    void update(int node) { at(node).Size = 1 + size(at(node).Left) + size(at(node).Right); }

    int merge(int left, int right) {
        if (left == kNone || right == kNone) {
            return left == kNone ? right : left;
        }
        if (at(left).Priority > at(right).Priority) {
            at(left).Right = merge(at(left).Right, right);
            update(left);
            return left;
        }
        at(right).Left = merge(left, at(right).Left);
        update(right);
        return right;
    }
    // `front` takes the first `count` items of `node`, `back` the rest.
    void split(int node, std::size_t count, int& front, int& back) {
        if (node == kNone) {
            front = back = kNone;
            return;
        }
        if (size(at(node).Left) < count) {
            split(at(node).Right, count - size(at(node).Left) - 1, at(node).Right, back);
            front = node;
        } else {
            split(at(node).Left, count, front, at(node).Left);
            back = node;
        }
        update(node);
    }
    void collect(int node, std::vector<std::size_t>& out) const {
        if (node == kNone) {
            return;
        }
        const TNode& n = m_nodes[static_cast<std::size_t>(node)];
        collect(n.Left, out);
        out.push_back(n.Item);
        collect(n.Right, out);
    }

    std::vector<TNode> m_nodes;
    int m_root = kNone;
    std::uint32_t m_seed = 2463534242u;
};

// Counts of the keys met so far, and how many of them are smaller than a key; keys are
// given by their rank among the distinct keys, so the counts take room for those only.
class TKeyCounts {
public:
    explicit TKeyCounts(std::size_t ranks) : m_tree(ranks + 1, 0) {}
    void add(std::size_t rank) {
        for (std::size_t i = rank + 1; i < m_tree.size(); i += i & (~i + 1)) {
            ++m_tree[i];
        }
    }
    std::size_t smallerThan(std::size_t rank) const {
        std::size_t count = 0;
        for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) {
            count += m_tree[i];
        }
        return count;
    }

private:
    std::vector<std::size_t> m_tree;
};

struct TKeyGroup {
    TTurningSequence Order;
    std::size_t SmallerSeen = 0;  // smaller keys met when the group last took an entry
};

}  // namespace

std::vector<std::size_t> ExchangeOrder(std::span<const std::uint16_t> keys) {
    std::vector<std::uint16_t> distinct(keys.begin(), keys.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const auto rankOf = [&distinct](std::uint16_t key) {
        return static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), key) -
                                        distinct.begin());
    };
    // The groups by rank, so that they come out in the order of their keys.
    std::vector<TKeyGroup> groups(distinct.size());
    TKeyCounts counts(distinct.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t rank = rankOf(keys[i]);
        const std::size_t smaller = counts.smallerThan(rank);
        TKeyGroup& group = groups[rank];
        group.Order.turnLeft(smaller - group.SmallerSeen);
        group.Order.append(i);
        group.SmallerSeen = smaller;
        counts.add(rank);
    }
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (std::size_t rank = 0; rank < groups.size(); ++rank) {
        groups[rank].Order.turnLeft(counts.smallerThan(rank) - groups[rank].SmallerSeen);
        groups[rank].Order.appendItemsTo(order);
    }
    return order;
}

}  // namespace sw
