/*
 * Checks how a hero's reset fills the character's ammunition and how an install picks an upgrade
 * and adds battery and rounds. The hero works on the character passed to reset(), so the tests
 * read results from both objects. Installs draw from the shared generator, which is seeded just
 * before each one to make the choice repeatable.
 */
#include <gtest/gtest.h>

#include "model/Character.h"
#include "model/Hero.h"
#include "model/Random.h"

namespace dwek::model {
namespace {

// Light rounds are set to whatever the heavier ones leave of a capacity of 500, so the initial 7
// is replaced, not added to: 500 - 120 - 30 = 350. With 700 heavier rounds the result is 0, not a
// wrapped difference.
TEST(HeroReset, TopsUpWithLightRounds) {
    struct Case {
        const char* name;
        uint32_t medium, heavy;
        uint32_t light;
    };
    const Case cases[] = {
        {"empty record", 0, 0, 500},
        {"some heavier rounds", 120, 30, 350},
        {"more heavy rounds than the capacity", 400, 300, 0},
    };
    for (const Case& c : cases) {
        Character ch;
        ch.myAmmo[T_LIGHT] = 7;
        ch.myAmmo[T_MEDIUM] = c.medium;
        ch.myAmmo[T_HEAVY] = c.heavy;
        Hero hero;
        hero.reset({8.0f, 0.0f, 8.0f}, &ch);
        EXPECT_EQ(ch.myAmmo[T_LIGHT], c.light) << c.name;
        EXPECT_EQ(hero.myFlags, 2u) << c.name;
        EXPECT_EQ(hero.myDownloadStart, -1000.0f) << c.name;
    }
}

TEST(HeroInstall, UpgradesFollowTheChains) {
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        Character ch;
        Hero hero;
        hero.reset({8.0f, 0.0f, 8.0f}, &ch);
        // Lowered so that the battery has room to show the full gain of 15.
        hero.myBattery = 10.0f;
        locRandom.seed(seed);
        hero.install(3.0f);
        ASSERT_GE(hero.myInstallBit, 0) << "nothing is installed yet, so never a null install";
        const uint32_t bit = static_cast<uint32_t>(hero.myInstallBit);
        EXPECT_EQ(ch.myInstalledBits, 1u << bit);
        EXPECT_TRUE(Character().canInstall(bit)) << "only chain starts are open to a new recruit";
        EXPECT_EQ(hero.myInstallTime, 3.0f);
        EXPECT_EQ(hero.myInstallBattery, 15.0f);
        // Topped up at the start, so only a larger magazine (bits 0-3, installed
        // before the room is measured) leaves room for the new rounds.
        EXPECT_EQ(hero.myInstallAmmo, bit <= 3 ? 50u : 0u) << bit;
    }
}

TEST(HeroInstall, CompleteChainsGiveNullInstalls) {
    Character ch;
    // With all upgrade bits set there is nothing left to choose, which gives -1.
    ch.myInstalledBits = 0xFFFFFFFFu;
    Hero hero;
    hero.reset({8.0f, 0.0f, 8.0f}, &ch);
    ch.myAmmo[T_LIGHT] -= 100;  // room for 100 rounds
    locRandom.seed(9);
    hero.install(1.0f);
    EXPECT_EQ(hero.myInstallBit, -1);
    EXPECT_EQ(hero.myInstallAmmo, 100u) << "capped at the room left";
    EXPECT_EQ(hero.myInstallBattery, 0.0f) << "the battery was already full";
    EXPECT_EQ(hero.myBattery, 180.0f);
    EXPECT_EQ(ch.myAmmo[0] + ch.myAmmo[1] + ch.myAmmo[2] + ch.myAmmo[3], 2500u);
}

// The rounds an install adds never take the total past the capacity, and a
// record already over it (heavier rounds than the capacity) gets none.
TEST(HeroInstall, AmmunitionRoomNeverWraps) {
    // Every upgrade installed: a null install offering 250 rounds, and a
    // capacity of 2500.
    struct Case {
        const char* name;
        uint32_t medium, heavy, superheavy;
        uint32_t added;
    };
    // The first row has room for 2500 - 2480 = 20 of the 250 rounds offered. In the last row a
    // 32-bit sum would wrap to 263 and seem to leave plenty of room, though the record is far over
    // capacity.
    const Case cases[] = {
        {"room for 20", 2480, 0, 0, 20},
        {"exactly full", 2500, 0, 0, 0},
        {"over the capacity", 2000, 1000, 0, 0},
        {"far over the capacity", 0xFFFFFF00u, 0x200u, 7, 0},
    };
    for (const Case& c : cases) {
        Character ch;
        ch.myInstalledBits = 0xFFFFFFFFu;
        ASSERT_EQ(ch.ammoCapacity(), 2500u);
        Hero hero;
        hero.reset({8.0f, 0.0f, 8.0f}, &ch);
        // The reset has just topped up the light rounds, so they are cleared to leave the total to
        // the case.
        ch.myAmmo[T_LIGHT] = 0;
        ch.myAmmo[T_MEDIUM] = c.medium;
        ch.myAmmo[T_HEAVY] = c.heavy;
        ch.myAmmo[T_SUPERHEAVY] = c.superheavy;
        const uint32_t before[] = {ch.myAmmo[0], ch.myAmmo[1], ch.myAmmo[2], ch.myAmmo[3]};
        locRandom.seed(9);
        hero.install(1.0f);
        ASSERT_EQ(hero.myInstallBit, -1) << c.name;
        EXPECT_EQ(hero.myInstallAmmo, c.added) << c.name;
        for (uint32_t k = 0; k < WEAPON_CLASSES; ++k) {
            // The class that receives the rounds is taken from the hero; the other classes must
            // keep their counts.
            EXPECT_EQ(ch.myAmmo[k], before[k] + (k == hero.myInstallAmmoClass ? c.added : 0u))
                << c.name << " class " << k;
        }
    }
}

}  // namespace
}  // namespace dwek::model
