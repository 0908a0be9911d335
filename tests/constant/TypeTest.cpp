/*
 * Tests the tunables, global objects that join one linked list as they are constructed and are
 * identified by a file key and a name. The tests walk that list from Type::head() and check its
 * order, keys, defaults, deviation log, hashing and visitor dispatch. The tunables are shared by
 * all tests in the process, so a test that changes a value puts it back through Restore.
 */
#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/IVisitor.h"
#include "constant/UnsignedInt.h"
#include "constant/Vector2f.h"
#include "constant/Vector3f.h"
#include "core/Md5.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace constant;

// No description is given, so the default text "what it says" applies, as the first test checks.
Float SPEED("SPEED", unit::FACTOR, 0.75f);
UnsignedInt INTEGRITY("INTEGRITY", unit::COUNT, 16);
Bool ENABLE("ENABLE", unit::BOOLEAN, true, "0 -> 1");
Vector2f OFFSET("OFFSET", unit::FACTOR, {0.25f, -0.5f}, "of screen height");
Vector3f COLOUR("COLOUR", unit::MULTIPLIER, {1.0f, 2.0f, 3.0f});
// Declared as if from other source files: both are named 'Door'.
Float DOOR_A("SPEED", unit::METERS_PER_SEC, 1.0f, WHAT_IT_SAYS, "x/model/Door.cpp");
// Backslashes, capitals and a different extension must still give the key "door", the same as for
// DOOR_A.
Float DOOR_B("OPEN", unit::SECONDS, 2.0f, WHAT_IT_SAYS, "C:\\other\\DOOR.h");

// Both parts are compared because a name need not be unique: SPEED exists under "typetest" and
// under "door". Returns null when there is no match.
Type* find(const char* fileKey, const char* name) {
    for (Type* t = Type::head(); t; t = t->next()) {
        if (t->fileKey() == fileKey && t->name() == name) {
            return t;
        }
    }
    return nullptr;
}

// Puts a tunable back to its default at the end of a test.
template <class K>
struct Restore {
    explicit Restore(K& k) : tunable(k) {}
    // Runs on every way out of the test, including a failed ASSERT. A value left changed would
    // make EveryTunableIsAtItsDefault fail if it ran later in the same process.
    ~Restore() { tunable.myValue = tunable.myDefault; }
    K& tunable;
};

}  // namespace

TEST(Tunables, RegisteredInDeclarationOrder) {
    std::vector<std::string> names;
    for (Type* t = Type::head(); t; t = t->next()) {
        // The list holds the tunables of the whole program, so only those with this file's key are
        // compared. The two DOOR tunables drop out here.
        if (t->fileKey() == "typetest") {
            names.push_back(t->name().text());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"SPEED", "INTEGRITY", "ENABLE", "OFFSET", "COLOUR"}));
    EXPECT_EQ(find("typetest", "SPEED"), &SPEED);
    EXPECT_STREQ(SPEED.unit(), "factor");
    EXPECT_STREQ(SPEED.description(), "what it says");
    EXPECT_STREQ(ENABLE.description(), "0 -> 1");
    EXPECT_EQ(SPEED.myValue, 0.75f);
    EXPECT_EQ(SPEED.myDefault, 0.75f);
}

TEST(Tunables, FileNothingReferencesIsLinked) {
    Type* probe = find("linkprobe", "LINK_PROBE");
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->description(), "kept by whole-archive linking");
}

TEST(Tunables, SameFileNameSharesOneKey) {
    EXPECT_STREQ(DOOR_A.fileKey().text(), "door");
    // Addresses are compared, not texts: tunables of one file name share a single key object.
    EXPECT_EQ(&DOOR_A.fileKey(), &DOOR_B.fileKey());
    EXPECT_EQ(&SPEED.fileKey(), &INTEGRITY.fileKey());
    EXPECT_NE(&SPEED.fileKey(), &DOOR_A.fileKey());
}

TEST(Tunables, EveryTunableIsAtItsDefault) {
    dwektest::LogCapture log;
    std::uint32_t n = 0;
    for (Type* t = Type::head(); t; t = t->next()) {
        EXPECT_TRUE(t->isDefault()) << t->fileKey().text() << "/" << t->name().text();
        t->_logDeviationsFromDefault();
        ++n;
    }
    // The walk must meet as many tunables as were counted, so none is missing from the list.
    EXPECT_EQ(n, Type::count());
    EXPECT_TRUE(log.lines().empty());
}

TEST(Tunables, DeviationsAreLogged) {
    Restore<Float> r1(SPEED);
    Restore<UnsignedInt> r2(INTEGRITY);
    Restore<Bool> r3(ENABLE);
    Restore<Vector2f> r4(OFFSET);
    Restore<Vector3f> r5(COLOUR);
    SPEED.myValue = 2.5f;
    INTEGRITY.myValue = 3;
    ENABLE.myValue = false;
    // Only one component changes here and in COLOUR. That is enough to count as a deviation, and
    // the log then prints the whole vector: 0.25, 1.0.
    OFFSET.myValue.y = 1.0f;
    COLOUR.myValue.z = -1.0f;
    dwektest::LogCapture log;
    for (Type* t : std::initializer_list<Type*>{&SPEED, &INTEGRITY, &ENABLE, &OFFSET, &COLOUR}) {
        EXPECT_FALSE(t->isDefault()) << t->name().text();
        t->_logDeviationsFromDefault();
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "constant::Float::_logDeviationsFromDefault(): typetest/SPEED = 2.500000",
                               "constant::UnsignedInt::_logDeviationsFromDefault(): typetest/INTEGRITY = 3",
                               "constant::Bool::_logDeviationsFromDefault(): typetest/ENABLE = false",
                               "constant::Vector2f::_logDeviationsFromDefault(): typetest/OFFSET = 0.250000, 1.000000",
                               "constant::Vector3f::_logDeviationsFromDefault(): typetest/COLOUR = 1.000000, 2.000000, "
                               "-1.000000",
                           }));
}

TEST(Tunables, HashFeedsValueThenDefault) {
    Restore<Vector3f> restore(COLOUR);
    // Value and default must differ for the order to show; if they were equal, hashing them the
    // other way round would give the same digest.
    COLOUR.myValue.x = 9.0f;
    core::Md5 viaTunable;
    COLOUR.hash(viaTunable);
    viaTunable.final();

    core::Md5 direct;
    // The three floats of the value come first, then the three of the default, 24 bytes in one
    // update.
    const float bytes[6] = {9.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f};
    direct.update(bytes, sizeof bytes);
    direct.final();
    EXPECT_EQ(std::memcmp(viaTunable.digest(), direct.digest(), 16), 0);

    core::Md5 flag;
    ENABLE.hash(flag);
    flag.final();
    core::Md5 twoBytes;
    // A Bool feeds one byte for its value and one for its default, both 1 here because ENABLE is
    // true by default.
    const unsigned char b[2] = {1, 1};
    twoBytes.update(b, 2);
    twoBytes.final();
    EXPECT_EQ(std::memcmp(flag.digest(), twoBytes.digest(), 16), 0);
}

TEST(Tunables, VisitorSeesTheKind) {
    struct Recorder : IVisitor {
        void visit(Vector3f&) override { seen += "v3 "; }
        void visit(Vector2f&) override { seen += "v2 "; }
        void visit(UnsignedInt&) override { seen += "u "; }
        void visit(Float&) override { seen += "f "; }
        void visit(Bool&) override { seen += "b "; }
        std::string seen;
    } recorder;
    // The calls go through the base pointer, so accept() has to pick the visit overload for the
    // real type; the recorded string shows which one ran, and in what order.
    for (Type* t : std::initializer_list<Type*>{&SPEED, &INTEGRITY, &ENABLE, &OFFSET, &COLOUR}) {
        t->accept(recorder);
    }
    EXPECT_EQ(recorder.seen, "f u b v2 v3 ");
}
