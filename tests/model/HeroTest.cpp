#include <gtest/gtest.h>

#include "model/Character.h"
#include "model/Hero.h"
#include "model/Random.h"

namespace dwek::model {
namespace {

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

}  // namespace
}  // namespace dwek::model
