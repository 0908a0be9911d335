/*
 * Checks the registry that device resources join when constructed and leave when destroyed, and
 * the four static events that walk it in construction order. Each test resource appends the event
 * and its own name to one shared list, which shows both the order of the calls and where a failing
 * walk stopped. That list outlives a test, so the fixture clears it first; the resources are
 * locals, so the registry is empty again when a test ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "support/LogCapture.h"

namespace {

std::vector<std::string> locEvents;

struct NameBuffer {
    explicit NameBuffer(const char* text) {
        // The fill makes a copy that runs past the terminator visible: the stray bytes would
        // arrive in myName as 'x' instead of zero.
        std::memset(myText, 'x', sizeof myText);
        std::snprintf(myText, sizeof myText, "%s", text);
    }
    char myText[256];
};

class Resource : public dxut::D3DResource {
public:
    // The temporary buffer dies once the base constructor has returned, so the base has to copy
    // the text, not keep the pointer.
    explicit Resource(const char* name) : dxut::D3DResource(NameBuffer(name).myText) {}
    bool onCreateDevice(IDirect3DDevice9*) override {
        // Recorded before the result is returned, so a resource that fails still appears in the
        // events.
        locEvents.push_back(std::string("create ") + myName);
        return !myFail;
    }
    bool onResetDevice(IDirect3DDevice9*) override {
        locEvents.push_back(std::string("reset ") + myName);
        return !myFail;
    }
    void onDestroyDevice() override { locEvents.push_back(std::string("destroy ") + myName); }
    void onLostDevice() override { locEvents.push_back(std::string("lost ") + myName); }
    bool myFail = false;
};

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (dxut::D3DResource* r = dxut::D3DResource::head(); r; r = r->next()) {
        out.push_back(r->myName);
    }
    return out;
}

class D3DResourceTest : public ::testing::Test {
protected:
    void SetUp() override { locEvents.clear(); }
};

}  // namespace

TEST_F(D3DResourceTest, EveryEventWalksInConstructionOrder) {
    Resource first("first");
    Resource second("second");
    Resource third("third");
    struct Case {
        const char* name;
        void (*raise)();
    };
    const Case cases[] = {
        {"create", [] { EXPECT_EQ(dxut::D3DResource::cbOnCreateDevice(nullptr), S_OK); }},
        {"reset", [] { EXPECT_EQ(dxut::D3DResource::cbOnResetDevice(nullptr), S_OK); }},
        {"lost", [] { dxut::D3DResource::cbOnLostDevice(); }},
        {"destroy", [] { dxut::D3DResource::cbOnDestroyDevice(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        locEvents.clear();
        c.raise();
        const std::string n = c.name;
        EXPECT_EQ(locEvents, (std::vector<std::string>{n + " first", n + " second", n + " third"}));
    }
}

TEST_F(D3DResourceTest, FailingCreateStopsTheWalkAndKeepsTheIndent) {
    Resource first("first");
    Resource second("second");
    Resource third("third");
    second.myFail = true;
    dwektest::LogCapture log;
    EXPECT_EQ(dxut::D3DResource::cbOnCreateDevice(nullptr), E_FAIL);
    EXPECT_EQ(locEvents, (std::vector<std::string>{"create first", "create second"}));
    // The count is logged before the walk, so it says 3 although the third resource is not
    // reached.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"dxut::D3DResource::cbOnCreateDevice(): 3 resources to callback",
                                                     "dxut::D3DResource::cbOnCreateDevice(): failed for second"}));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[1].indent, log.entries()[0].indent + "\t");
    // The indent after the event is the one before it.
    log.clear();
    dxut::D3DResource::cbOnLostDevice();
    EXPECT_EQ(log.entries()[0].indent, "");
    locEvents.clear();
    EXPECT_EQ(dxut::D3DResource::cbOnResetDevice(nullptr), E_FAIL);
    EXPECT_EQ(locEvents, (std::vector<std::string>{"reset first", "reset second"}));
}

TEST_F(D3DResourceTest, EmptyRegistrySucceedsAtOnce) {
    dwektest::LogCapture log;
    EXPECT_EQ(dxut::D3DResource::cbOnCreateDevice(nullptr), S_OK);
    EXPECT_EQ(dxut::D3DResource::cbOnResetDevice(nullptr), S_OK);
    dxut::D3DResource::cbOnLostDevice();
    dxut::D3DResource::cbOnDestroyDevice();
    // The count line is written even when there is nothing to call.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"dxut::D3DResource::cbOnCreateDevice(): 0 resources to callback",
                                        "dxut::D3DResource::cbOnResetDevice(): 0 resources to callback",
                                        "dxut::D3DResource::cbOnLostDevice(): 0 resources to callback",
                                        "dxut::D3DResource::cbOnDestroyDevice(): 0 resources to callback"}));
}

TEST_F(D3DResourceTest, DestroyingUnlinksAndKeepsTheOrder) {
    auto first = std::make_unique<Resource>("first");
    auto second = std::make_unique<Resource>("second");
    auto third = std::make_unique<Resource>("third");
    // Removes from the middle, so the neighbours have to be joined to each other.
    second.reset();
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(dxut::D3DResource::count(), 2u);
    third.reset();
    // Removing the last element must move the tail back to its predecessor; otherwise the next
    // resource constructed would be linked behind a destroyed one.
    EXPECT_EQ(dxut::D3DResource::tail(), first.get());
    Resource late("late");
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "late"}));
}

TEST_F(D3DResourceTest, NameIsCopiedUpToItsEndOnly) {
    Resource r("a/b");
    EXPECT_STREQ(r.myName, "a/b");
    // Nothing after the text is read: the rest of the buffer is zero.
    EXPECT_EQ(r.myName[4], '\0');
    // A short literal is not read past its end (the sanitizer run checks).
    dxut::D3DResource literal("short");
    EXPECT_STREQ(literal.myName, "short");
    char full[256];
    std::memset(full, 'n', sizeof full);
    // All 256 bytes are 'n' with no terminator: 255 are kept and the last place in myName goes to
    // the terminator.
    dxut::D3DResource unterminated(full);
    EXPECT_EQ(std::strlen(unterminated.myName), 255u);
}
