/*
 * Checks an intrusive list in which objects link themselves on construction and unlink on
 * destruction. The list belongs to the type, so the tests share it and must leave it empty by
 * letting their objects die.
 */
#include "core/Traversable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Item : core::Traversable<Item> {
    explicit Item(int v) : value(v) {}
    int value;
};

std::vector<int> walk() {
    std::vector<int> out;
    for (Item* i = Item::head(); i; i = i->next()) {
        out.push_back(i->value);
    }
    return out;
}

}  // namespace

TEST(Traversable, OnlyObject) {
    {
        Item only(1);
        EXPECT_EQ(Item::head(), &only);
        EXPECT_EQ(Item::tail(), &only);
        EXPECT_EQ(Item::count(), 1u);
    }
    EXPECT_EQ(Item::head(), nullptr);
    EXPECT_EQ(Item::tail(), nullptr);
    EXPECT_EQ(Item::count(), 0u);
}

TEST(Traversable, UnlinkKeepsConstructionOrder) {
    struct Case {
        const char* name;
        int destroy;  // index of the object destroyed first
        std::vector<int> left;
        int tail;
    };
    const Case cases[] = {
        {"head", 0, {2, 3}, 3},
        {"middle", 1, {1, 3}, 3},
        {"tail", 2, {1, 2}, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Item> items[3] = {std::make_unique<Item>(1), std::make_unique<Item>(2),
                                          std::make_unique<Item>(3)};
        EXPECT_EQ(walk(), (std::vector<int>{1, 2, 3})) << c.name;
        // Destroying the object is what unlinks it; there is no separate remove call.
        items[c.destroy].reset();
        EXPECT_EQ(walk(), c.left) << c.name;
        EXPECT_EQ(Item::tail()->value, c.tail) << c.name;
        EXPECT_EQ(Item::count(), 2u) << c.name;
        EXPECT_GE(Item::peakCount(), 3u) << c.name;
        // A newcomer goes to the tail.
        Item late(4);
        EXPECT_EQ(Item::tail(), &late) << c.name;
    }
    EXPECT_EQ(Item::count(), 0u);
    // The peak does not drop when objects die. It stays at 3 because one of the three is gone
    // before the newcomer is made.
    EXPECT_EQ(Item::peakCount(), 3u);
}

TEST(Traversable, CopyIsANewListMember) {
    Item a(1);
    // The copy must link itself at the tail; copied links would break the chain.
    Item b(a);
    EXPECT_EQ(walk(), (std::vector<int>{1, 1}));
    Item c(3);
    c = a;  // assignment keeps each object's place
    // Assignment copies the value only: the count stays at 3 and c remains last.
    EXPECT_EQ(Item::count(), 3u);
    EXPECT_EQ(Item::tail(), &c);
}
