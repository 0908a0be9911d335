/*
 * Checks the list of live objects that persist::Persistent keeps for each type, and the ids it
 * gives out. Since ids start again once the objects are gone, a later object can find the values
 * an earlier one saved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "persist/Persistent.h"
#include "persist/TextContext.h"
#include "support/TempDir.h"

namespace {

struct Record : persist::Persistent<Record> {};

// Ids start at 1, so 0 can stand for an empty list.
std::uint32_t tailId() {
    auto* t = persist::Persistent<Record>::tail();
    return t == nullptr ? 0 : t->myId;
}

TEST(Persistent, IdsAreOneMoreThanTheLargestLiveId) {
    auto a = std::make_unique<Record>();
    auto b = std::make_unique<Record>();
    EXPECT_EQ(a->myId, 1u);
    EXPECT_EQ(b->myId, 2u);
    b.reset();
    EXPECT_EQ(tailId(), 1u);
    // With b gone the largest live id is 1, so 2 is given out again. Later c alone holds 2, and d
    // gets 3 although 1 is free.
    auto c = std::make_unique<Record>();
    EXPECT_EQ(c->myId, 2u);
    a.reset();
    EXPECT_EQ(persist::Persistent<Record>::head(), c.get());
    auto d = std::make_unique<Record>();
    EXPECT_EQ(d->myId, 3u);
    EXPECT_EQ(c->next(), d.get());
    EXPECT_EQ(tailId(), 3u);
    c.reset();
    d.reset();
    EXPECT_EQ(persist::Persistent<Record>::head(), nullptr);
    EXPECT_EQ(persist::Persistent<Record>::tail(), nullptr);
}

// The usage pattern: read members in the constructor, write them in the
// destructor unless myNoSave is set.
struct Settings : persist::Persistent<Settings> {
    explicit Settings(std::string path) : myPath(std::move(path)) {
        persist::TextContext context;
        context.load(myPath.c_str(), true, false);
        // The base class has set myId before this body runs, so it can serve as the key.
        myValue = context.getInt("Settings", myId, "myValue", 5);
    }
    ~Settings() override {
        persist::TextContext context;
        if (!myNoSave) {
            context.setInt("Settings", myId, "myValue", myValue);
        }
        // Saves even with myNoSave set; the context is then empty, and so is the file afterwards.
        context.save(myPath.c_str());
    }
    std::string myPath;
    int myValue;
};

TEST(Persistent, NoSaveWritesNoValues) {
    testsupport::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        Settings s(path);
        EXPECT_EQ(s.myValue, 5);
        s.myValue = 8;
    }
    EXPECT_EQ(testsupport::readFile(path), "class\tSettings\r\nmember\tmyValue\r\n0\r\n1\t0\t8\r\n");
    {
        Settings s(path);
        EXPECT_EQ(s.myValue, 8);
        s.myNoSave = true;
    }
    EXPECT_EQ(testsupport::readFile(path), "");
}

}  // namespace
