// The game's sound object over the capture mixer, with every slot and bank
// loaded from short tones and every voice wrapped by the sound recorder.

#include "AudioFixtures.h"
#include "SoundRecorder.h"

#include "core/XorShift128.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Seeker.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "playerfiles/UserFolder.h"
#include "sound/Bank.h"
#include "sound/Conversions.h"
#include "sound/System.h"
#include "vc/audio/Sound.h"
#include "vc/audio/SoundSlots.h"
#include "vc/flow/Settings.h"
#include "vc/world/PresentationRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>

using audiotest::slotName;
using audiotest::SoundCall;
using dwek::vc::Settings;
using dwek::vc::Sound;
namespace slot = dwek::vc::slot;
namespace model = dwek::model;

namespace {

// Slider values: effects 6/9, ambience 3/9.
constexpr int SFX_SLIDER = 6;
constexpr int AMB_SLIDER = 3;
// The expected volumes in the tests are built from these fractions, so they have to change
// together with the slider constants above.
const float SFX = 6.0f / 9.0f;
const float AMB = 3.0f / 9.0f;
const float TIMING[4] = {1.0f, 2.0f, 3.0f, 4.0f};

// Cells and their floor centres.
constexpr std::uint32_t CELL_A = 10 + 33 * 10;  // centre (168, 0, 168)
// Index 340 is column 10 of row 10 in rows of 33 cells, so CELL_A + 1 is the next column and
// CELL_A + 33 * 3 lies three rows on. With cells 16 units wide, 10 * 16 + 8 gives 168 on both
// axes.
const core::Vec3f CENTRE_A{168.0f, 0.0f, 168.0f};

// Builds a complete Sound over in-memory files and puts the recorder between it and the voices. A
// test calls an event or frame(), then reads the PLAY, LOOP and STOP calls this caused;
// recorder.take() also empties the list, so each take() covers just the calls since the last one,
// while calls() and on() leave the list as it is.
class GameSoundTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        settings = std::make_unique<Settings>();
        settings->myNoSave = true;
        settings->mySliders[Settings::R_SFX] = SFX_SLIDER;
        settings->mySliders[Settings::R_AMBIENCE] = AMB_SLIDER;
        settings->mySliders[Settings::R_MUSIC] = 9;
        // The files must be in the map before init() runs, because init() gives up at the first
        // one it can't find, as InitStopsAtTheFirstMissingFile shows.
        for (std::uint32_t i = 0; i < slot::COUNT; ++i) {
            files->files[std::string("sound/") + slot::name(i) + ".wav"] = audiotest::toneWav(441);
        }
        for (const char* file : Sound::DETECT_FILES) {
            files->files[file] = audiotest::toneWav(441);
        }
        files->files[Sound::BREATHE_FILE] = audiotest::toneWav(441);
        files->files[Sound::CONSOLE_FILE] = audiotest::toneWav(441);
        for (std::uint32_t i = 0; i < dwek::vc::Adrenaline::LAYERS; ++i) {
            files->files[dwek::vc::Adrenaline::layerFile(i)] = audiotest::toneWav(441);
        }
        sound = std::make_unique<Sound>(settings.get());
        ASSERT_TRUE(sound->init(nullptr));
        // The voices exist only after init() has loaded them, so the recorder is attached here and
        // not earlier. The labels given to the banks are the target names the tests compare with.
        recorder.attachSlots(*sound::locSystem);
        for (std::uint32_t i = 0; i < Sound::DETECT_BANKS; ++i) {
            recorder.attach(sound->myDetect[i], "detect " + std::to_string(i));
        }
        recorder.attach(sound->myBreathe, "breathe");
        recorder.attach(sound->myConsoles, "console");
        // A fixed seed makes the draws the same in each run. Tests don't rely on particular
        // values: they copy the generator before a call and work out from the copy what the call
        // will draw.
        dwek::vc::locRandom.seed(1234);
    }
    void TearDown() override {
        // Sound was given a raw pointer to the settings, so it has to go before they do. The model
        // maps are global and would carry this test's doors, sentries and cores into the next one.
        sound.reset();
        model::DOORS.clear();
        model::SENTRIES.clear();
        model::CORES.clear();
        settings.reset();
        AudioTest::TearDown();
    }

    // A running mission with the local hero standing at the position and
    // plenty of ammunition.
    void startMission(const core::Vec3f& hero) {
        state.myRuntime = std::make_unique<model::Breaches>(TIMING, 0);
        // 1000 rounds keep the total above the 250 below which the ammunition warning would loop
        // and add calls of its own.
        character.myAmmo[0] = 1000;
        // The hero gets a raw pointer to the fixture's character, so a test can change ammunition
        // or upgrades through the character member and the next frame sees it.
        state.myHeroes[0].myCharacter = &character;
        state.myHeroes[0].myPosition = hero;
    }
    core::Vec3f eye() const { return state.myHeroes[0].eyePosition(); }
    // The GUI time is passed as it stands and does not advance by itself. A test that needs the
    // ambience to fall due sets guiSeconds first; mission times follow state.myTick instead.
    void frame(bool paused = false) { sound->update(&state, 0, guiSeconds, paused); }

    playertest::UserFolder folder;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Sound> sound;
    audiotest::SoundRecorder recorder;
    model::State state;
    model::Character character;
    float guiSeconds = 0.0f;
};

// Turns the calls into one line of text for failure messages, so that an unexpected call can be
// identified without a debugger.
std::string describe(const std::vector<SoundCall>& calls) {
    std::string out;
    for (const SoundCall& c : calls) {
        out += (c.kind == SoundCall::PLAY ? "play " : c.kind == SoundCall::LOOP ? "loop " : "stop ") + c.target + "; ";
    }
    return out;
}

// The next output of a copy of the presentation generator, as the sound
// object will draw it.
std::uint32_t peek(core::XorShift128& copy) {
    return copy.next();
}

// Runs one table row per event. Each row names the slot range, the volume curve and the draws the
// event makes; the test repeats those draws on a copy of the generator, then compares slot,
// volume, pan and frequency with the recorded call.
TEST_F(GameSoundTest, EachEventPlaysItsSlotRangeAtItsVolumeAndPitch) {
    enum Volume { FIXED, NEAR, FAR };
    // The order within a kind matters: PITCH_THEN_VARIANT takes the pitch from the first draw and
    // the slot from the second. Swapping the two would change both results for the same generator
    // state.
    enum Draws { NONE, VARIANT, WEAPON_PITCH, PITCH_THEN_VARIANT };
    using Play = std::function<void(Sound&, const core::Vec3f&, const core::Vec3f&)>;
    struct Case {
        const char* name;
        Play play;
        float distance;
        std::uint32_t first;
        std::uint32_t count;
        Volume volume;
        Draws draws;
        bool sounds;
    };
    // Events that take just a listener and a position share this wrapper; those with further
    // arguments, or with none, get a lambda of their own in the table.
    const auto at = [](auto member) {
        return [member](Sound& s, const core::Vec3f& l, const core::Vec3f& p) { (s.*member)(l, p); };
    };
    const auto weapon = [](std::uint32_t c) {
        return [c](Sound& s, const core::Vec3f& l, const core::Vec3f& p) { s.playWeapon(c, l, p); };
    };
    // The rows sit on both sides of the audible limits: near sounds play at 47.9 and are silent at
    // 48, far sounds play at 95 and are silent at 96. A weapon's slot is 12 plus its index, so
    // weapon 3 uses slot 15.
    const Case cases[] = {
        {"beast step at 24", at(&Sound::playBeastStep), 24.0f, 23, 8, NEAR, VARIANT, true},
        {"beast step at 47.9", at(&Sound::playBeastStep), 47.9f, 23, 8, NEAR, VARIANT, true},
        {"beast step at 48", at(&Sound::playBeastStep), 48.0f, 23, 8, NEAR, VARIANT, false},
        {"beast pain", at(&Sound::playBeastPain), 12.0f, 16, 7, NEAR, VARIANT, true},
        {"gib", at(&Sound::playGib), 30.0f, 35, 3, NEAR, VARIANT, true},
        {"hero step at 9", at(&Sound::playHeroStep), 9.0f, 31, 4, NEAR, VARIANT, true},
        {"splat", at(&Sound::playSplat), 60.0f, 38, 3, FAR, VARIANT, true},
        {"world hit", at(&Sound::playWorldHit), 70.0f, 69, 4, FAR, VARIANT, true},
        {"world hit at 96", at(&Sound::playWorldHit), 96.0f, 69, 4, FAR, VARIANT, false},
        {"core access", at(&Sound::playCoreAccess), 20.0f, 49, 1, NEAR, NONE, true},
        {"core disconnect", at(&Sound::playCoreDisconnect), 20.0f, 50, 1, NEAR, NONE, true},
        {"door start at 95", at(&Sound::playDoorStart), 95.0f, 53, 1, FAR, NONE, true},
        {"door start at 96", at(&Sound::playDoorStart), 96.0f, 53, 1, FAR, NONE, false},
        {"door stopped closed",
         [](Sound& s, const core::Vec3f& l, const core::Vec3f& p) { s.playDoorStop(l, p, true); }, 40.0f, 56, 1, FAR,
         NONE, true},
        {"door stopped open", [](Sound& s, const core::Vec3f& l, const core::Vec3f& p) { s.playDoorStop(l, p, false); },
         40.0f, 55, 1, FAR, NONE, true},
        {"door stopped at 96",
         [](Sound& s, const core::Vec3f& l, const core::Vec3f& p) { s.playDoorStop(l, p, false); }, 96.0f, 55, 1, FAR,
         NONE, false},
        {"light bolter", weapon(0), 10.0f, 12, 1, FAR, WEAPON_PITCH, true},
        {"superheavy bolter", weapon(3), 10.0f, 15, 1, FAR, WEAPON_PITCH, true},
        {"sentry shot", at(&Sound::playSentryShot), 50.0f, 66, 3, FAR, PITCH_THEN_VARIANT, true},
        {"danger close", [](Sound& s, const core::Vec3f&, const core::Vec3f&) { s.playDangerClose(); }, 0.0f, 0, 1,
         FIXED, NONE, true},
        {"core complete", [](Sound& s, const core::Vec3f&, const core::Vec3f&) { s.playCoreComplete(); }, 0.0f, 52, 1,
         FIXED, NONE, true},
        {"log beep", [](Sound& s, const core::Vec3f&, const core::Vec3f&) { s.logBeep(); }, 0.0f, 63, 1, FIXED, NONE,
         true},
    };
    const core::Vec3f listener{100.0f, 9.0f, 100.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopping all voices keeps a sound left over from the previous row from adding a STOP to
        // this row's calls; take() then throws away the stops made here.
        sound::locSystem->stopAll();
        recorder.take();
        // A diagonal offset, so every axis counts in the distance.
        const core::Vec3f position{listener.x + c.distance * 0.6f, listener.y, listener.z - c.distance * 0.8f};
        // The offsets 0.6 and 0.8 form a unit vector, so a distance of 10 moves the source by 6
        // and -8. The length is measured again because float rounding can shift it slightly from
        // the table's value, and the expected volume must use the same distance as the event.
        const float d = (position - listener).length();

        // The copy has to be taken before the event plays, while both generators are still at the
        // same point.
        core::XorShift128 copy = dwek::vc::locRandom;
        float pitch = 1.0f;
        std::uint32_t variant = 0;
        // Maps the last four decimal digits of a draw onto the pitch range, from the top down: 0
        // gives 1.025, 5000 gives 1.0 and 9999 gives 0.975005, so 0.975 itself is not reached.
        const auto weaponPitch = [](std::uint32_t r) {
            return 1.025f + static_cast<float>(r % 10000u) * 0.0001f * (0.975f - 1.025f);
        };
        switch (c.draws) {
        case NONE:
            break;
        case VARIANT:
            variant = peek(copy) % c.count;
            break;
        case WEAPON_PITCH:
            pitch = weaponPitch(peek(copy));
            break;
        case PITCH_THEN_VARIANT:
            pitch = weaponPitch(peek(copy));
            variant = peek(copy) % c.count;
            break;
        }
        const float volume = c.volume == FIXED  ? SFX
                             : c.volume == NEAR ? dwek::vc::nearVolume(d, SFX)
                                                : dwek::vc::farVolume(d, SFX);

        c.play(*sound, listener, position);

        const std::vector<SoundCall> calls = recorder.take();
        // Out of reach means no call at all, not a call at the lowest volume.
        if (!c.sounds) {
            EXPECT_TRUE(calls.empty()) << describe(calls);
        } else {
            ASSERT_EQ(1u, calls.size()) << describe(calls);
            EXPECT_EQ(SoundCall::PLAY, calls[0].kind);
            EXPECT_EQ(slotName(c.first + variant), calls[0].target);
            EXPECT_EQ(sound::toMillibels(volume), calls[0].volume);
            EXPECT_EQ(0, calls[0].pan);
            EXPECT_EQ(sound::toFrequency(pitch), calls[0].frequency);
        }
        // The draws are made whether or not anything sounds.
        EXPECT_EQ(copy.next(), dwek::vc::locRandom.next());
    }
}

TEST_F(GameSoundTest, TheWeaponPitchSpansTheTwoTunables) {
    // From the first draw: 1.025 - (r mod 10000) * 0.000005.
    const core::Vec3f here{0.0f, 0.0f, 0.0f};
    // Listener and source share one point, so distance can't silence a shot, and 40 rounds give 80
    // pitch draws to hold against the limits.
    for (int i = 0; i < 40; ++i) {
        sound->playWeapon(1, here, here);
        sound->playSentryShot(here, here);
    }
    for (const SoundCall& call : recorder.calls()) {
        // A slot that is started again while it still sounds can record a STOP first, and the
        // pitch limits concern PLAY calls alone.
        if (call.kind == SoundCall::PLAY) {
            EXPECT_LE(sound::toFrequency(0.975005f), call.frequency) << call.target;
            EXPECT_GE(sound::toFrequency(1.025f), call.frequency) << call.target;
        }
    }
}

// The switch stops an event before its draws, unlike a missing sound system, under which the
// events still draw. The beast 10 units away and the empty ammunition would otherwise both start a
// loop in frame().
TEST_F(GameSoundTest, WithSoundDisabledNothingPlaysAndNothingIsDrawn) {
    Sound::ENABLE.myValue = false;
    startMission(core::Vec3f{100.0f, 0.0f, 100.0f});
    model::Seeker::create(core::Vec3f{110.0f, 0.0f, 100.0f});
    core::XorShift128 copy = dwek::vc::locRandom;
    const core::Vec3f l{100.0f, 9.0f, 100.0f};
    const core::Vec3f p{110.0f, 9.0f, 100.0f};
    sound->playDangerClose();
    sound->playDetect(l, p);
    sound->playWeapon(0, l, p);
    sound->playSentryShot(l, p);
    sound->playBeastPain(l, p);
    sound->playWorldHit(l, p);
    sound->playSplat(l, p);
    sound->playGib(l, p);
    sound->playBeastStep(l, p);
    sound->playHeroStep(l, p);
    sound->playCoreAccess(l, p);
    sound->playCoreDisconnect(l, p);
    sound->playCoreComplete();
    sound->playDoorStart(l, p);
    sound->playDoorStop(l, p, true);
    sound->logBeep();
    sound->typing(true);
    character.myAmmo[0] = 0;
    frame();
    // The switch is static and outlives the fixture, so it is turned back on before the checks and
    // later tests find sound enabled.
    Sound::ENABLE.myValue = true;
    EXPECT_TRUE(recorder.calls().empty()) << describe(recorder.calls());
    EXPECT_EQ(copy.next(), dwek::vc::locRandom.next());
}

// The first draw picks one of four detect banks and the second one of the four sting slots 8 to
// 11. Only the bank fades with distance: at 60 units it is started at the lowest volume, while the
// sting keeps the full effects volume.
TEST_F(GameSoundTest, AScareRestartsOneDetectBankAtTheNearVolumeThenPlaysASting) {
    const core::Vec3f hero{0.0f, 0.0f, 0.0f};
    struct Case {
        float distance;
    };
    // Beyond 48 units the bank still restarts, silently.
    for (const Case c : {Case{12.0f}, Case{60.0f}, Case{12.0f}}) {
        SCOPED_TRACE(c.distance);
        core::XorShift128 copy = dwek::vc::locRandom;
        const std::uint32_t bank = peek(copy) % 4;
        const std::uint32_t sting = 8 + peek(copy) % 4;
        // This must be asked before playDetect(), because a bank that is already sounding records
        // a STOP ahead of its PLAY. The check below removes that STOP, so calls[0] is the bank's
        // PLAY in both cases.
        const bool wasPlaying = sound->myDetect[bank]->isPlaying();
        sound->playDetect(hero, core::Vec3f{c.distance, 0.0f, 0.0f});
        std::vector<SoundCall> calls = recorder.take();
        if (wasPlaying) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(SoundCall::STOP, calls[0].kind);
            calls.erase(calls.begin());
        }
        // The sting may cut itself off too.
        ASSERT_GE(calls.size(), 2u) << describe(calls);
        EXPECT_EQ(SoundCall::PLAY, calls[0].kind);
        EXPECT_EQ("detect " + std::to_string(bank), calls[0].target);
        EXPECT_EQ(sound::toMillibels(dwek::vc::nearVolume(c.distance, SFX)), calls[0].volume);
        EXPECT_EQ(SoundCall::PLAY, calls.back().kind);
        // The sting is looked up from the end of the list, since a STOP for the same slot can
        // stand between the bank's PLAY and the sting's.
        EXPECT_EQ(slotName(sting), calls.back().target);
        EXPECT_EQ(sound::toMillibels(SFX), calls.back().volume);
    }
}

// With integrity 0 the door uses the break sound in slot 61. While that sounds, a new break takes
// over only from strictly nearer: after 20, neither 30 nor 20 restarts it, but 10 does, and the
// remembered distance follows only the breaks that took over.
TEST_F(GameSoundTest, ABrokenDoorOnlyCutsOffAFartherBreakSound) {
    model::Door door;
    door.myWord = CELL_A;
    door.myIntegrity = 0;
    struct Case {
        const char* name;
        float distance;
        bool restarts;
        float lastAfter;
    };
    // The break sounds from 20 units first.
    const Case cases[] = {
        {"first break from 20", 20.0f, true, 20.0f},
        {"again from 30", 30.0f, false, 20.0f},
        {"again from 20", 20.0f, false, 20.0f},
        {"again from 10", 10.0f, true, 10.0f},
        {"from 96", 96.0f, false, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Vec3f listener{CENTRE_A.x + c.distance, 0.0f, CENTRE_A.z};
        sound->myDoorSounds.onDoorDamaged(door, *settings, listener);
        const std::vector<SoundCall> calls = recorder.take();
        if (c.restarts) {
            ASSERT_FALSE(calls.empty());
            // A takeover at 10 units can record a STOP before its PLAY, so the last call is the
            // one that tells what sounds now.
            EXPECT_EQ(SoundCall::PLAY, calls.back().kind);
            EXPECT_EQ(slotName(61), calls.back().target);
            EXPECT_EQ(sound::toMillibels(dwek::vc::farVolume(c.distance, SFX)), calls.back().volume);
        } else {
            EXPECT_TRUE(calls.empty()) << describe(calls);
        }
        EXPECT_EQ(c.lastAfter, sound->myDoorSounds.myLastDistance);
    }
    // Once the break sound has ended, a farther break sounds again.
    render(2);
    // 50 is farther than the remembered 10, yet it plays, because the comparison counts only while
    // the break sound is running. As the old sound ended by itself, there is one call and no STOP.
    sound->myDoorSounds.onDoorDamaged(door, *settings, core::Vec3f{CENTRE_A.x + 50.0f, 0.0f, CENTRE_A.z});
    ASSERT_EQ(1u, recorder.calls().size()) << describe(recorder.calls());
    EXPECT_EQ(50.0f, sound->myDoorSounds.myLastDistance);
}

// A door with integrity left uses slots 57 to 60. One draw sets where the search starts and the
// first silent slot from there is taken: a remainder of 2 tries 59, 60, 57, 58 in that order.
TEST_F(GameSoundTest, DoorDamageTakesTheFirstSilentSoundFromTheDrawnStart) {
    model::Door door;
    door.myWord = CELL_A;
    door.myIntegrity = 5;
    const core::Vec3f listener{CENTRE_A.x, 0.0f, CENTRE_A.z + 40.0f};
    // Four hits in a row: each finds the next silent one.
    std::set<std::string> heard;
    for (int hit = 0; hit < 4; ++hit) {
        core::XorShift128 copy = dwek::vc::locRandom;
        const std::uint32_t r = copy.next();
        std::uint32_t expected = 0;
        for (std::uint32_t i = 0; i < 4; ++i) {
            // i + r may overflow 32 bits, but the wrap leaves the remainder intact because 2^32 is
            // a multiple of 4.
            expected = 57 + (i + r) % 4;
            if (!sound::locSystem->slot(expected)->isPlaying()) {
                break;
            }
        }
        sound->myDoorSounds.onDoorDamaged(door, *settings, listener);
        const std::vector<SoundCall> calls = recorder.take();
        ASSERT_EQ(1u, calls.size()) << describe(calls);
        EXPECT_EQ(slotName(expected), calls[0].target);
        EXPECT_EQ(sound::toMillibels(dwek::vc::farVolume(40.0f, SFX)), calls[0].volume);
        heard.insert(calls[0].target);
    }
    // Nothing is rendered between the hits, so the earlier sounds are still running and four hits
    // must have used four different slots.
    EXPECT_EQ(4u, heard.size());
    EXPECT_EQ(40.0f, sound->myDoorSounds.myLastDistance);

    // All four still sound: a fifth hit ends its search, plays nothing and
    // keeps the distance, after one draw.
    core::XorShift128 copy = dwek::vc::locRandom;
    copy.next();
    // 70 differs from the listener's distance of 40, so a hit that wrongly stored its distance
    // would show.
    sound->myDoorSounds.myLastDistance = 70.0f;
    sound->myDoorSounds.onDoorDamaged(door, *settings, listener);
    EXPECT_TRUE(recorder.calls().empty()) << describe(recorder.calls());
    EXPECT_EQ(70.0f, sound->myDoorSounds.myLastDistance);
    EXPECT_EQ(copy.next(), dwek::vc::locRandom.next());
}

// A breach is given by its cell and uses the same slot 61 and the same remembered distance as a
// broken door. The first row stores 120 although nothing is heard at that range; 40 then plays, 60
// is refused while 40 sounds, and 30 cuts it off.
TEST_F(GameSoundTest, ABreachSoundsTheBreakUnlessANearerOneSounds) {
    struct Case {
        const char* name;
        float distance;
        bool plays;
        float lastAfter;
    };
    const Case cases[] = {
        {"far beyond reach: silent, but remembered", 120.0f, false, 120.0f},
        {"nearer", 40.0f, true, 40.0f},
        {"farther while it sounds", 60.0f, false, 40.0f},
        {"nearer still", 30.0f, true, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound->myDoorSounds.onBreach(CELL_A, *settings, core::Vec3f{CENTRE_A.x, 0.0f, CENTRE_A.z + c.distance});
        const std::vector<SoundCall> calls = recorder.take();
        if (c.plays) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(slotName(61), calls.back().target);
            EXPECT_EQ(sound::toMillibels(dwek::vc::farVolume(c.distance, SFX)), calls.back().volume);
        } else {
            EXPECT_TRUE(calls.empty()) << describe(calls);
        }
        EXPECT_EQ(c.lastAfter, sound->myDoorSounds.myLastDistance);
    }
}

// Dirties the schedule, the door distance and the announcer's position first, so that the checks
// after stopAll() prove a reset and not just values that were never touched.
TEST_F(GameSoundTest, AfterStopAllTheNextFramePlaysAnAmbienceSound) {
    guiSeconds = 50.0f;
    frame();
    sound->playDetect(core::Vec3f{}, core::Vec3f{});
    sound->myDoorSounds.myLastDistance = 5.0f;
    sound->myAnnix.myNext = 4;
    sound->stopAll();
    EXPECT_EQ(FLT_MAX, sound->myDoorSounds.myLastDistance);
    EXPECT_EQ(0u, sound->myAnnix.myNext);
    EXPECT_EQ(0.0f, sound->myAmbience.myNextTime);
    for (std::uint32_t i = 0; i < slot::COUNT; ++i) {
        EXPECT_FALSE(sound::locSystem->slot(i)->isPlaying()) << i;
    }
    for (sound::Bank* bank : sound->myDetect) {
        EXPECT_FALSE(bank->isPlaying());
    }
    recorder.take();

    // The frame at 50 set the next ambience at least one second ahead, to 51 or later. A sound at
    // 50.5 is therefore possible only because stopAll() put the due time back to 0.
    guiSeconds = 50.5f;
    core::XorShift128 copy = dwek::vc::locRandom;
    // The draws are repeated in the order the ambience makes them: slot, pan, volume. Slots run
    // from 1 to 7, pan from -0.5 to just below 0.5, and volume from half the ambience volume to
    // just below all of it; a remainder of 2500 gives pan -0.25 and 0.625 of the volume.
    const std::uint32_t expected = 1 + copy.next() % 7;
    const float pan = static_cast<float>(copy.next() % 10000u) * 0.0001f - 0.5f;
    const float volume = AMB / 2.0f + static_cast<float>(copy.next() % 10000u) * 0.0001f * AMB / 2.0f;
    frame();
    const std::vector<SoundCall> calls = recorder.take();
    ASSERT_EQ(1u, calls.size()) << describe(calls);
    EXPECT_EQ(SoundCall::PLAY, calls[0].kind);
    EXPECT_EQ(slotName(expected), calls[0].target);
    EXPECT_EQ(static_cast<LONG>(sound::toPan(pan)), calls[0].pan);
    EXPECT_EQ(sound::toMillibels(volume), calls[0].volume);
    EXPECT_LE(sound::toPan(-0.5f), calls[0].pan);
    EXPECT_GT(sound::toPan(0.5f), calls[0].pan);
    EXPECT_LE(sound::toMillibels(AMB / 2.0f), calls[0].volume);
    EXPECT_GT(sound::toMillibels(AMB), calls[0].volume);
    const float next = sound->myAmbience.myNextTime;
    // The pause is at least 1 and less than 10 seconds, which from 50.5 gives 51.5 up to 60.5.
    EXPECT_GE(next, 51.5f);
    EXPECT_LT(next, 60.5f);

    // The second update of the frame, and every one until then, plays
    // nothing.
    frame();
    // Reaching the due time exactly is not enough: the time has to be past it, which is why the
    // next step adds 0.01.
    guiSeconds = next;
    frame();
    EXPECT_TRUE(recorder.calls().empty()) << describe(recorder.calls());
    guiSeconds = next + 0.01f;
    frame();
    EXPECT_EQ(1u, recorder.calls().size()) << describe(recorder.calls());
}

TEST_F(GameSoundTest, WithEveryAmbienceSoundPlayingNoneStartsButTheNextIsScheduled) {
    // Occupies the whole ambience range, so whichever slot the frame draws is already sounding.
    for (std::uint32_t s = 1; s <= 7; ++s) {
        sound::locSystem->playSlot(s, 0.5f, 0.0f, 1.0f);
    }
    recorder.take();
    guiSeconds = 3.0f;
    frame();
    EXPECT_TRUE(recorder.calls().empty()) << describe(recorder.calls());
    // The due time moves on even though nothing started, to between 3 + 1 and 3 + 10 seconds.
    // Otherwise the ambience would stay due in each following frame.
    EXPECT_GE(sound->myAmbience.myNextTime, 4.0f);
    EXPECT_LT(sound->myAmbience.myNextTime, 13.0f);

    // One of them ends: the next draw lands on it sooner or later.
    sound::locSystem->slot(4)->stop();
    recorder.take();
    guiSeconds = 20.0f;
    frame();
    ASSERT_EQ(1u, recorder.calls().size());
    // 20 seconds lies past the latest possible due time of 13, and slot 4 is the only silent one
    // in the range, so the single call has to name it.
    EXPECT_EQ(slotName(4), recorder.calls()[0].target);
}

// Every mission loop's condition holds: a beast 20 units from the eye, a
// core 30 away, a download under way, a door half open, low ammunition and
// a sentry blocked by the hero.
class MissionLoopsTest : public GameSoundTest {
protected:
    // Builds on the base fixture and makes each loop's condition true at once, so a test can
    // switch off one cause and watch its loop alone. The negative GUI time lies before the
    // ambience's first due time of 0 and keeps ambience sounds out of the recorded calls.
    void SetUp() override {
        GameSoundTest::SetUp();
        startMission(core::Vec3f{CENTRE_A.x, 0.0f, CENTRE_A.z});
        // Replaces the 1000 rounds from startMission(), since 100 is below the warning's limit of
        // 250.
        character.myAmmo[0] = 100;
        model::Seeker::create(core::Vec3f{CENTRE_A.x + 20.0f, 9.0f, CENTRE_A.z});
        auto core = std::make_unique<model::Core>();
        core->myCell = CELL_A + 2;
        core->myPosition = core::Vec3f{CENTRE_A.x, 9.0f, CENTRE_A.z + 30.0f};
        // std::move is only a cast here, so core->myCell is still readable for the key; ownership
        // passes to the map when the assignment itself runs. The door below is handed over in the
        // same way.
        model::CORES[core->myCell] = std::move(core);
        auto door = std::make_unique<model::Door>();
        door->myWord = CELL_A + 33 * 3;
        door->myOpen = 0.5f;
        model::DOORS[door->cell()] = std::move(door);
        auto sentry = std::make_unique<model::Sentry>(CELL_A + 1);
        sentry->myBlockedByHero = true;
        model::SENTRIES[CELL_A + 1] = std::move(sentry);
        state.myTick = 600;  // 10 s
        // At tick 600, with 60 ticks to the second, the download has been running for one second
        // of its ten.
        state.myHeroes[0].myDownloadStart = 9.0f;
        // The reveal loop and the klaxon are not mission loops.
        guiSeconds = -1.0f;
    }
    // Banks appear under the labels given to recorder.attach(), the others under their slot names:
    // 51 is the download, 54 the door, 64 the ammunition warning and 65 the blocked sentry.
    const std::vector<std::string> loops = {"breathe",    "console",    slotName(51),
                                            slotName(54), slotName(64), slotName(65)};
};

TEST_F(MissionLoopsTest, PauseStopsEveryMissionLoopAndClosingItStartsThemAgainFromTheirBeginnings) {
    frame();
    for (const std::string& target : loops) {
        const std::vector<SoundCall> calls = recorder.on(target);
        ASSERT_EQ(1u, calls.size()) << target;
        EXPECT_EQ(SoundCall::LOOP, calls[0].kind) << target;
    }
    const core::Vec3f listener = eye();
    // The door and the sentry are heard from the centre of their cells, so the expected distance
    // runs from there to the hero's eye, not to his feet.
    const float doorDistance = (model::cellCenter(CELL_A + 33 * 3) - listener).length();
    const float sentryDistance = (model::cellCenter(CELL_A + 1) - listener).length();
    EXPECT_EQ(sound::toMillibels(dwek::vc::nearVolume(20.0f, SFX)), recorder.on("breathe")[0].volume);
    EXPECT_EQ(sound::toMillibels(dwek::vc::nearVolume(30.0f, SFX)), recorder.on("console")[0].volume);
    EXPECT_EQ(sound::toMillibels(dwek::vc::farVolume(doorDistance, SFX)), recorder.on(slotName(54))[0].volume);
    EXPECT_EQ(sound::toMillibels(dwek::vc::farVolume(sentryDistance, SFX)), recorder.on(slotName(65))[0].volume);
    EXPECT_EQ(sound::toMillibels(SFX), recorder.on(slotName(64))[0].volume);
    EXPECT_EQ(sound::toFrequency(1.0f), recorder.on(slotName(51))[0].frequency);
    // Looping on: no new calls, the loops run on.
    render(3);
    frame();
    // The list still holds only the six LOOP calls of the first frame, so the second frame found
    // the loops running and left them alone.
    EXPECT_EQ(loops.size(), recorder.take().size());

    // Each loop must be stopped exactly once; a second paused frame must not stop it again, as the
    // empty take() below checks.
    frame(true);
    std::vector<SoundCall> calls = recorder.take();
    for (const std::string& target : loops) {
        std::size_t stops = 0;
        for (const SoundCall& c : calls) {
            stops += c.target == target && c.kind == SoundCall::STOP ? 1 : 0;
        }
        EXPECT_EQ(1u, stops) << target << ": " << describe(calls);
    }
    frame(true);
    EXPECT_TRUE(recorder.take().empty());

    frame();
    calls = recorder.take();
    EXPECT_EQ(loops.size(), calls.size()) << describe(calls);
    for (const SoundCall& c : calls) {
        EXPECT_EQ(SoundCall::LOOP, c.kind) << c.target;
    }
    // The three rendered blocks had moved the cursors on, so a cursor of 0 shows that the loop
    // began anew and was not resumed where the pause cut it.
    EXPECT_EQ(0u, audiotest::probe(sound->myBreathe->voice(0)).cursor);
    EXPECT_EQ(0u, audiotest::probeSlot(54).cursor);
}

TEST_F(MissionLoopsTest, TheMissionsEndStopsTheLoops) {
    frame();
    recorder.take();
    // Dropping the runtime is what ends the mission here; doors, beasts and the download stay in
    // place, so the loops must depend on the runtime as well as on their own conditions.
    state.myRuntime.reset();
    frame();
    EXPECT_EQ(loops.size(), recorder.take().size());
    for (std::uint32_t s : {51u, 54u, 64u, 65u}) {
        EXPECT_FALSE(audiotest::probeSlot(s).playing) << s;
    }
}

TEST_F(MissionLoopsTest, TheAmmunitionWarningLoopsBelow250) {
    struct Case {
        std::uint32_t ammo[4];
        bool warns;
    };
    // The four ammunition counts are added up and compared with 250: 100 + 100 + 49 = 249 warns,
    // one more does not. The pair of 0xFFFFFFFF guards the unsigned sum, since read as signed it
    // would be -1 + -1 = -2 and would warn.
    const Case cases[] = {
        {{100, 100, 49, 0}, true}, {{100, 100, 50, 0}, false}, {{0, 0, 0, 249}, true},
        {{0, 0, 0, 250}, false},   {{0, 0, 0, 0}, true},       {{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0}, false},
    };
    for (const Case& c : cases) {
        std::copy(std::begin(c.ammo), std::end(c.ammo), character.myAmmo);
        frame();
        EXPECT_EQ(c.warns, audiotest::probeSlot(64).playing) << c.ammo[0] << " " << c.ammo[3];
    }
}

TEST_F(MissionLoopsTest, TheDoorLoopCoversTheShieldsForTwentySecondsAfterTheirOpening) {
    // The half-open door from SetUp() would keep slot 54 looping by itself, so it is removed and
    // the shields are left as the only cause.
    model::DOORS.clear();
    state.myGrid.myReactor = CELL_A + 2;  // 16 units away
    // The cast holds because startMission() created the runtime as a Breaches.
    auto* breaches = static_cast<model::Breaches*>(state.myRuntime.get());
    breaches->myTimes.myShieldTime = 100.0f;
    struct Case {
        std::uint32_t tick;
        bool loops;
    };
    // The opening at 100 s is tick 6000 and twenty seconds later is tick 7200. The rows test one
    // tick to either side of both limits and leave the limits themselves open.
    const Case cases[] = {
        {5999, false}, {6001, true}, {6600, true}, {7199, true}, {7201, false}, {7300, false},
    };
    for (const Case& c : cases) {
        state.myTick = c.tick;
        frame();
        EXPECT_EQ(c.loops, audiotest::probeSlot(54).playing) << c.tick;
    }
}

TEST_F(MissionLoopsTest, TheDownloadLoopRunsForTheDownloadTimeAtTheUpgradesPitch) {
    // Ten seconds without download upgrades, from 9 s; an upgrade shortens
    // it to 7.5 s or less.
    struct Case {
        std::uint32_t tick;
        std::uint32_t installed;
        bool loops;
        float pitch;
    };
    // The start counts and the end does not: tick 540 is 9.0 s and loops, tick 1140 is 19.0 s and
    // does not. Tick 545 falls within the shortened times too. With several upgrade bits set the
    // highest decides the pitch, so bits 5 and 4 together give 1.5, not 1.25.
    const Case cases[] = {
        {539, 0, false, 1.0f},       {540, 0, true, 1.0f},
        {1139, 0, true, 1.0f},       {1140, 0, false, 1.0f},
        {545, 1u << 4, true, 1.25f}, {545, 1u << 5 | 1u << 4, true, 1.5f},
        {545, 1u << 6, true, 1.75f}, {545, 1u << 7 | 1u << 4, true, 2.0f},
    };
    for (const Case& c : cases) {
        state.myTick = c.tick;
        character.myInstalledBits = c.installed;
        frame();
        const audiotest::VoiceState download = audiotest::probeSlot(51);
        EXPECT_EQ(c.loops, download.playing) << c.tick;
        if (c.loops) {
            EXPECT_EQ(sound::toFrequency(c.pitch), download.frequency) << c.tick << " " << c.installed;
        }
    }
    character.myInstalledBits = 0;
    // The switch acts as if the best download upgrade were installed, giving 2.0 with no bit set.
    // It is static, so it has to be turned off again for later tests.
    model::Character::MAX_INSTALL.myValue = true;
    EXPECT_EQ(2.0f, Sound::downloadPitch(character));
    model::Character::MAX_INSTALL.myValue = false;
    EXPECT_EQ(1.0f, Sound::downloadPitch(character));
}

// The conditions from SetUp() all still hold, so whatever stays silent does so because of the
// slider alone.
TEST_F(MissionLoopsTest, WithTheEffectsSliderAtZeroNoEffectIsHeard) {
    settings->mySliders[Settings::R_SFX] = 0;
    frame();
    sound->playBeastStep(eye(), eye());
    sound->typing(true);
    for (std::uint32_t s : {23u, 51u, 54u, 62u, 64u, 65u}) {
        EXPECT_FALSE(audiotest::probeSlot(s).playing) << s;
    }
    // The breathing has no volume test of its own: it loops, silently.
    const audiotest::VoiceState breathe = audiotest::probe(sound->myBreathe->voice(0));
    EXPECT_TRUE(!breathe.playing || breathe.volume == DSBVOLUME_MIN);
    EXPECT_FALSE(sound->myConsoles->isPlaying());
}

// Calling typing(true) again while the loop runs adds no second LOOP, so it can be called each
// frame with the current state; the first false then stops it.
TEST_F(GameSoundTest, TheRevealLoopFollowsTheTyping) {
    sound->typing(true);
    sound->typing(true);
    sound->typing(false);
    const std::vector<SoundCall> calls = recorder.take();
    ASSERT_EQ(2u, calls.size()) << describe(calls);
    EXPECT_EQ(SoundCall::LOOP, calls[0].kind);
    EXPECT_EQ(slotName(62), calls[0].target);
    EXPECT_EQ(sound::toMillibels(SFX), calls[0].volume);
    EXPECT_EQ(SoundCall::STOP, calls[1].kind);
}

// Slots load in ascending order, and splat_01 is slot 38. Slot 37 is therefore filled, 38 and 39
// stay null although the file for 39 exists, and the detect banks and music layers, which come
// after the slots, are not loaded either.
TEST_F(GameSoundTest, InitStopsAtTheFirstMissingFile) {
    sound.reset();
    files->files.erase("sound/splat_01.wav");
    sound = std::make_unique<Sound>(settings.get());
    EXPECT_FALSE(sound->init(nullptr));
    EXPECT_NE(nullptr, sound::locSystem->slot(37));
    EXPECT_EQ(nullptr, sound::locSystem->slot(38));
    EXPECT_EQ(nullptr, sound::locSystem->slot(39));
    EXPECT_EQ(nullptr, sound->myDetect[0]);
    EXPECT_EQ(nullptr, sound->myAdrenaline.myLayers[0].myBank);
    EXPECT_EQ(1u, files->myMissing.count(core::String("sound/splat_01.wav")));
    // The silent slots cost nothing.
    sound->playSplat(core::Vec3f{}, core::Vec3f{});
    sound.reset();
    // The system goes away together with the Sound object, so code that runs later has to cope
    // with a null locSystem.
    EXPECT_EQ(nullptr, sound::locSystem);
}

}  // namespace

namespace {

// All rows run on one Sound object, so each starts from what the row before left behind. The last
// row thus also shows that the klaxon, the announcer and the drone come back after the sound was
// switched off.
TEST_F(GameSoundTest, TheFrameDrivesTheKlaxonAnnouncerDroneAndMusicByTheirOwnRules) {
    files->files["drone/dread_drone.ogg"] = soundtest::oggFile(2, 44100, 44100);
    state.mySeed = 19;
    startMission(CENTRE_A);
    auto* breaches = static_cast<model::Breaches*>(state.myRuntime.get());
    breaches->myTimes.myCountdownStart = 100.0f;
    model::BREACH_TIMERS[CELL_A + 5] = std::make_unique<float>(200.0f);
    model::Seeker::create(core::Vec3f{CENTRE_A.x + 40.0f, 0.0f, CENTRE_A.z});
    // The countdown began at 100 s, so 9.5 s of it have passed. The tick stays the same in each
    // row, which leaves the switches and the pause as the only differences.
    state.myTick = 6570;  // 109.5 s: the eighty is due
    const float threat = dwek::vc::Adrenaline::threatAt(CENTRE_A, 0.5f);
    const auto layerPlaying = [this] { return sound->myAdrenaline.myLayers[0].myBank->isPlaying(); };

    struct Step {
        const char* name;
        bool paused;
        bool enabled;
        bool musicEnabled;
        bool klaxon;
        bool announcer;
        bool drone;
        bool music;
    };
    const Step steps[] = {
        {"running", false, true, true, true, true, true, true},
        // The klaxon and the drone go on under the pause menu.
        {"paused", true, true, true, true, false, true, true},
        {"sound off", false, false, true, false, false, false, true},
        {"music off", false, true, false, true, true, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Sound::ENABLE.myValue = s.enabled;
        Sound::ADRENALINE_ENABLE.myValue = s.musicEnabled;
        frame(s.paused);
        // Both switches are static. They are put back right after the frame, before the checks, so
        // a row can't affect later tests.
        Sound::ENABLE.myValue = true;
        Sound::ADRENALINE_ENABLE.myValue = true;
        const audiotest::VoiceState klaxon = audiotest::probeSlot(41);
        EXPECT_EQ(s.klaxon, klaxon.playing && klaxon.looping);
        if (s.klaxon) {
            EXPECT_EQ(sound::toMillibels(SFX), klaxon.volume);
        }
        EXPECT_EQ(s.announcer, audiotest::probeSlot(48).playing);
        EXPECT_EQ(s.drone, sound->myDrone.myStream != nullptr);
        EXPECT_EQ(s.music, layerPlaying());
        // The music has its own switch and ignores the general one: with sound off its target is
        // still the threat, and only the music switch brings it to 0.
        EXPECT_EQ(s.music ? threat : 0.0f, sound->myAdrenaline.myTarget);
    }
    // The cues went on from where the pause left them.
    EXPECT_EQ(2u, sound->myAnnix.myNext);

    // The mission ends: the drone goes, the klaxon and the music stop.
    state.myRuntime.reset();
    frame();
    EXPECT_EQ(nullptr, sound->myDrone.myStream);
    EXPECT_FALSE(audiotest::probeSlot(41).playing);
    EXPECT_FALSE(layerPlaying());
}

// Separates the frame from the events. At 5 s the ambience would be due, but without a system the
// frame neither draws nor moves the due time from 0, while a beast step still takes its one draw.
TEST_F(GameSoundTest, WithoutASoundSystemTheFrameDoesNothingAndDrawsNothing) {
    sound::System::destroy();
    startMission(CENTRE_A);
    core::XorShift128 copy = dwek::vc::locRandom;
    guiSeconds = 5.0f;
    frame();
    EXPECT_EQ(0.0f, sound->myAmbience.myNextTime);
    EXPECT_EQ(copy.next(), dwek::vc::locRandom.next());
    // The events still draw, so the generator's later draws do not depend
    // on the sound output.
    sound->playBeastStep(CENTRE_A, CENTRE_A);
    // Skips the one draw the step made for its variant; the two generators agree again only if it
    // took exactly one.
    copy.next();
    EXPECT_EQ(copy.next(), dwek::vc::locRandom.next());
}

}  // namespace
