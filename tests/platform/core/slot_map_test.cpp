/*
 * Checks a container that hands out handles to its items: a handle stops working once its item is
 * erased, even when a new item takes the same slot. Items keep their address while the container
 * grows, erasing releases them at once, and iteration visits the live ones in slot order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/slot_map.h"

using namespace slime;

TEST(SlotMap, ErasedHandlesGoStaleEvenWhenTheirSlotIsReused) {
    SlotMap<std::string> map;
    SlotHandle a = map.insert("a"), b = map.insert("b");
    EXPECT_TRUE(map.erase(a));
    EXPECT_FALSE(map.erase(a));
    EXPECT_EQ(map.get(a), nullptr);
    EXPECT_FALSE(map.get(SlotHandle{}));
    // The index of a live slot is not enough: with 0 as the handle's second value, b's item is not
    // found.
    EXPECT_FALSE(map.get(SlotHandle{b.index, 0}));

    SlotHandle c = map.insert("c");  // last freed first
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c, a);
    EXPECT_EQ(map.get(a), nullptr);
    EXPECT_EQ(*map.get(c), "c");
    EXPECT_EQ(*map.get(b), "b");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.handleAt(c.index), c);
    EXPECT_FALSE(map.handleAt(99).valid());
}

TEST(SlotMap, EraseDropsTheItemAndItemsNeverMove) {
    SlotMap<std::shared_ptr<int>> map;
    auto held = std::make_shared<int>(7);
    SlotHandle first = map.insert(held);
    std::shared_ptr<int>* where = map.get(first);
    std::vector<SlotHandle> more;
    for (int i = 0; i < 500; ++i) more.push_back(map.insert(std::make_shared<int>(i)));  // several chunks
    EXPECT_EQ(map.get(first), where);
    // One count is held's own and one the map's copy, so the drop to 1 below shows that erase()
    // destroys the item.
    EXPECT_EQ(held.use_count(), 2);
    map.erase(first);
    EXPECT_EQ(held.use_count(), 1);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.get(more[3]), nullptr);
}

TEST(SlotMap, IteratesLiveItemsInSlotOrder) {
    SlotMap<int> map;
    std::vector<SlotHandle> h;
    for (int i = 0; i < 70; ++i) h.push_back(map.insert(i));
    // Leaves the multiples of three, 24 of the 70 items, so the walk has to skip gaps of two
    // slots.
    for (int i = 0; i < 70; ++i)
        if (i % 3) map.erase(h[size_t(i)]);
    std::vector<int> seen;
    for (auto it = map.begin(); it != map.end(); ++it) {
        EXPECT_EQ(map.get(it.handle()), &*it);
        seen.push_back(*it);
    }
    std::vector<int> want;
    for (int i = 0; i < 70; i += 3) want.push_back(i);
    EXPECT_EQ(seen, want);

    // Items appended while iterating wait for the next walk.
    SlotMap<int> grow;
    grow.insert(1);
    int visits = 0;
    for (int v : grow) {
        ++visits;
        grow.insert(v + 1);
        grow.insert(v + 2);
    }
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(grow.size(), 3u);
}
