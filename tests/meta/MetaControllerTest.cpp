// The event presentation: each simulation event's sounds (recorded on the
// capture mixer), mission-log lines and hand-overs to the mission's
// controller; the roster write at mission end; the controller choice and the
// pause tint.

#include "audio/AudioFixtures.h"
#include "audio/SoundRecorder.h"
#include "playerfiles/UserFolder.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "core/XorShift128.h"
#include "dwek/demo/MissionController.h"
#include "dxut/Device.h"
#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/LazorHit.h"
#include "model/Model.h"
#include "model/RayHit.h"
#include "model/Seeker.h"
#include "model/Sentry.h"
#include "sound/System.h"
#include "vc/audio/SoundSlots.h"
#include "vc/charstats/CharacterRoster.h"
#include "vc/flow/IdleController.h"
#include "vc/flow/MetaController.h"
#include "vc/render/Bolter.h"
#include "vc/render/Gib.h"
#include "vc/render/Smoke.h"
#include "vc/render/Soil.h"
#include "vc/render/View.h"
#include "vc/world/PresentationRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model = dwek::model;
namespace vc = dwek::vc;
namespace slot = dwek::vc::slot;
using audiotest::SoundCall;

namespace {

const float TIMING[4] = {1.0f, 2.0f, 3.0f, 4.0f};
// The door's cell x = 1, y = 17 and a hero standing near it.
constexpr std::uint32_t DOOR_CELL = 1 + 33 * 17;
// Where hero 0, the local one, stands; the second hero is placed 16 units further along x.
const core::Vec3f LOCAL{40.0f, 0.0f, 280.0f};
const core::Vec3f OTHER{56.0f, 0.0f, 280.0f};

// An idle controller without screens: the drawing, layout and mission-start hooks do nothing, and
// update() counts its calls, so a test can tell whether the MetaController handed control to it.
class Idle : public vc::IdleController {
public:
    Idle(vc::View* view, model::Character* character) : vc::IdleController("idle", view, character) {}
    void drawBriefing(model::IEventTarget&) override {}
    void startMission(model::IEventTarget&) override {}
    void onWideLayout() override {}
    void onFourThreeLayout() override {}
    bool update(model::IEventTarget&, dxut::Device&) override {
        ++myUpdates;
        return true;
    }
    int myUpdates = 0;
};

// The roster path is built once per process, so every test of this program
// shares one per-user folder; each test starts without a roster.
playertest::UserFolder& userFolder() {
    // Built on the first call and kept until the process ends, so the path built once stays valid
    // for every later test. SetUp() calls this before it creates a controller.
    static playertest::UserFolder folder;
    return folder;
}

// Wires a MetaController to a model, a view, the counting idle controller and a real mission
// controller, with sounds going to a recorder. The MetaController is the model's listener, yet
// most tests call its handlers directly, so each event is seen alone without running the
// simulation.
class MetaControllerTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // A missing file is no error here; the result of the removal is ignored on purpose.
        std::remove(userFolder().file("characters.txt").c_str());
        // Every sound file the view's sound loader asks for is supplied as a short tone before
        // init() below. The slots, the detect banks, the breathing, the console and the adrenaline
        // layers are named separately, so a new kind of sound needs its own entry here.
        for (std::uint32_t i = 0; i < slot::COUNT; ++i) {
            files->files[std::string("sound/") + slot::name(i) + ".wav"] = audiotest::toneWav(441);
        }
        for (const char* file : vc::Sound::DETECT_FILES) {
            files->files[file] = audiotest::toneWav(441);
        }
        files->files[vc::Sound::BREATHE_FILE] = audiotest::toneWav(441);
        files->files[vc::Sound::CONSOLE_FILE] = audiotest::toneWav(441);
        for (std::uint32_t i = 0; i < vc::Adrenaline::LAYERS; ++i) {
            files->files[vc::Adrenaline::layerFile(i)] = audiotest::toneWav(441);
        }
        view = std::make_unique<vc::View>("meta", &sim.myState);
        view->mySettings.myNoSave = true;
        ASSERT_TRUE(view->myAssets.mySound.init(nullptr));
        recorder.attachSlots(*sound::locSystem);
        // The detect banks are not among the system's slots, so they are attached one by one, all
        // under the label that group() recognises by its prefix.
        for (std::uint32_t i = 0; i < vc::Sound::DETECT_BANKS; ++i) {
            recorder.attach(view->myAssets.mySound.myDetect[i], "detect");
        }
        // The idle and mission controllers take pointers to members of meta, so meta is built
        // first, without them, and is given both once they exist. The listener is set last, when
        // the whole chain is complete.
        meta = std::make_unique<vc::MetaController>(view.get(), nullptr, nullptr);
        idle = std::make_unique<Idle>(view.get(), &meta->myCharacter);
        mission = std::make_unique<dwek::demo::MissionController>(view.get(), nullptr, &meta->myLocalSim,
                                                                  &meta->myCharacter, &meta->myMissionLog);
        meta->myIdle = idle.get();
        meta->myMission = mission.get();
        sim.myListener = meta.get();
    }
    void TearDown() override {
        // With the listener gone first, nothing that happens while the state is cleared can call
        // into controllers that are about to be destroyed.
        sim.myListener = nullptr;
        sim.myState.clear();
        // The mission controller points into meta and therefore goes before it; the view, which
        // all three controllers use, goes after them.
        mission.reset();
        meta.reset();
        idle.reset();
        view.reset();
        // These containers are global to the process, so entries left behind would show up in the
        // next test, for example in its count of finished cores.
        model::DOORS.clear();
        model::CORES.clear();
        model::BEASTS.clear();
        model::SENTRIES.clear();
        AudioTest::TearDown();
    }

    // A running mission with the local hero and a second one, both in play.
    void runMission() {
        // The runtime is what makes the state one with a mission; tests of a mission's end reset
        // it again before they call the handler.
        sim.myState.myRuntime = std::make_unique<model::Breaches>(TIMING, 0);
        character.myAmmo[0] = 1000;
        // The local hero points at the fixture's own character, not at meta->myCharacter. The
        // roster tests set up and check the latter.
        sim.myState.myHeroes[0].myCharacter = &character;
        sim.myState.myHeroes[0].myPosition = LOCAL;
        sim.myState.myHeroes[1].myPosition = OTHER;
    }
    model::Hero& local() { return sim.myState.myHeroes[0]; }
    model::Hero& other() { return sim.myState.myHeroes[1]; }
    // Places a core in the global map, which owns it; the returned pointer is good until CORES is
    // cleared or the cell is filled again. A core that is not active gets state 1.0 and counts as
    // finished in the download totals.
    model::Core* addCore(std::uint32_t cell, std::uint8_t kind, bool active) {
        auto core = std::make_unique<model::Core>();
        core->myCell = cell;
        core->myKind = kind;
        core->myState = active ? model::Core::ACTIVE : 1.0f;
        model::Core* raw = core.get();
        model::CORES[cell] = std::move(core);
        return raw;
    }
    // Places a door in the global map, which owns it. An integrity of 0 means broken open; the
    // tests use 2 and 3 for doors that still hold.
    model::Door* addDoor(std::uint32_t cell, std::uint32_t integrity) {
        auto door = std::make_unique<model::Door>();
        door->myWord = cell;
        door->myIntegrity = integrity;
        model::Door* raw = door.get();
        model::DOORS[cell] = std::move(door);
        return raw;
    }
    // Names the targets sounded since the last take(), in order. Taking empties the recorder, so a
    // second call answers only what came afterwards. Stop calls are left out because the tests
    // compare what starts.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const SoundCall& call : recorder.take()) {
            if (call.kind != SoundCall::STOP) {
                out.push_back(call.target);
            }
        }
        return out;
    }
    // Each line comes with its time prefix, in the order of the log's entries, so a comparison
    // also checks the model time that was printed.
    std::vector<std::string> logLines() {
        std::vector<std::string> out;
        for (const auto& entry : meta->myMissionLog.myEntries) {
            out.push_back(entry->myText.text());
        }
        return out;
    }

    model::Model sim;
    model::Character character;
    std::unique_ptr<vc::View> view;
    std::unique_ptr<vc::MetaController> meta;
    std::unique_ptr<Idle> idle;
    std::unique_ptr<dwek::demo::MissionController> mission;
    audiotest::SoundRecorder recorder;
};

using Strings = std::vector<std::string>;

// A recorded target by what it sounds: the slot ranges of variants by their
// kind, single slots by their number.
std::string group(const std::string& target) {
    // Any bank of the detect sounds matches here, whatever follows the prefix.
    if (target.rfind("detect", 0) == 0) {
        return "detect";
    }
    // A range covers the slots from first up to, but not including, first + count.
    struct Range {
        std::uint32_t first, count;
        const char* name;
    };
    // Events with several sound variants may play any one of them, so a test compares the kind:
    // the slot WEAPON_FIRST + 2 becomes "weapon".
    const Range ranges[] = {
        {slot::STING_FIRST, slot::STING_COUNT, "sting"},
        {slot::WEAPON_FIRST, 4, "weapon"},
        {slot::BEAST_PAIN_FIRST, slot::BEAST_PAIN_COUNT, "pain"},
        {slot::GIB_FIRST, slot::GIB_COUNT, "gib"},
        {slot::SPLAT_FIRST, slot::SPLAT_COUNT, "splat"},
        {slot::DOOR_DAMAGE_FIRST, slot::DOOR_DAMAGE_COUNT, "door damage"},
        {slot::SENTRY_SHOT_FIRST, slot::SENTRY_SHOT_COUNT, "sentry shot"},
        {slot::WORLD_HIT_FIRST, slot::WORLD_HIT_COUNT, "world hit"},
    };
    for (const Range& r : ranges) {
        for (std::uint32_t i = 0; i < r.count; ++i) {
            if (target == audiotest::slotName(r.first + i)) {
                return r.name;
            }
        }
    }
    // A slot outside the ranges keeps its recorded name, which is why the tables below spell
    // single sounds with slotName().
    return target;
}

// Runs a table of events against the MetaController. Each row lists all the sounds, log lines and
// effects expected, so an extra one fails the row just as a missing one does. Pairs of rows for
// the local and another hero show which events concern only the player at this screen.
TEST_F(MetaControllerTest, EachEventPlaysLogsAndHandsOnWhatItsRowSays) {
    runMission();
    // 2:05 of model time.
    sim.myState.myTick = 125 * 60;
    model::BeastBase* beast = model::Seeker::create(core::Vec3f{30.0f, 0.0f, 280.0f});
    // No simulation step runs in this test, so the pose is moved to the beast's position by hand.
    beast->myPose.myBase = beast->myPosition;
    model::Sentry sentry(DOOR_CELL + 1);
    model::LazorHit lazorHit{};
    lazorHit.myPosition = core::Vec3f{30.0f, 8.0f, 280.0f};
    model::RayHit rayHit{};
    rayHit.point = core::Vec3f{40.0f, 8.0f, 272.0f};
    rayHit.normal = core::Vec3f{0.0f, 0.0f, 1.0f};
    // Integrity 3 keeps the door whole, so the row where it stops expects the closing sound and
    // not the breaking one.
    model::Door* door = addDoor(DOOR_CELL, 3);
    sim.myState.myGrid.myReactor = DOOR_CELL + 2;
    // The raise function fires a single event. The functions capture this test's locals by
    // reference, so they may be called only while those are alive.
    struct Case {
        const char* name;
        std::function<void(model::IEventTarget&)> raise;
        Strings sounds;
        Strings lines;
        // "smoke" when the mission controller puffed smoke or blood.
        Strings effects;
    };
    // In this table each row that expects a log line also expects this sound, after the event's
    // own.
    const std::string log = audiotest::slotName(slot::GUI_LOG);
    const Case cases[] = {
        {"cell class", [](model::IEventTarget& t) { t.onCellClassChanged(DOOR_CELL, 1); }, {}, {}, {}},
        {"scare on the local hero",
         [&](model::IEventTarget& t) { t.onScare(&local(), beast); },
         {"detect", "sting", log},
         {"2:05>CONTACT"},
         {}},
        {"scare on another hero", [&](model::IEventTarget& t) { t.onScare(&other(), beast); }, {}, {}, {}},
        {"hero fired",
         [&](model::IEventTarget& t) { t.onHeroFired(&other(), LOCAL, LOCAL); },
         {"weapon"},
         {},
         {"smoke"}},
        {"sentry fired",
         [&](model::IEventTarget& t) { t.onSentryFired(&sentry, LOCAL, LOCAL); },
         {"sentry shot"},
         {},
         {"smoke"}},
        {"beast hit", [&](model::IEventTarget& t) { t.onBeastHit(lazorHit, beast); }, {"pain"}, {}, {"smoke"}},
        {"world hit",
         [&](model::IEventTarget& t) { t.onLazorHitWorld(nullptr, rayHit); },
         {"world hit"},
         {},
         {"smoke"}},
        {"core zone entered",
         [&](model::IEventTarget& t) { t.onCoreZoneEntered(&other()); },
         {audiotest::slotName(slot::CORE_ACCESS)},
         {},
         {}},
        {"core zone left",
         [&](model::IEventTarget& t) { t.onCoreZoneLeft(&other()); },
         {audiotest::slotName(slot::CORE_DISCONNECT)},
         {},
         {}},
        {"download started", [&](model::IEventTarget& t) { t.onDownloadStarted(&local(), nullptr); }, {}, {}, {}},
        {"door toggled",
         [](model::IEventTarget& t) { t.onDoorToggled(DOOR_CELL); },
         {audiotest::slotName(slot::DOOR_START)},
         {},
         {}},
        {"door stopped closed",
         [&](model::IEventTarget& t) { t.onDoorStopped(door); },
         {audiotest::slotName(slot::DOOR_CLOSE)},
         {},
         {}},
        {"breach",
         [](model::IEventTarget& t) { t.onBreach(DOOR_CELL); },
         {audiotest::slotName(slot::DOOR_BREAK), log},
         {"2:05>BREACH DETECTED"},
         {}},
        {"heartbeat of the local hero",
         [&](model::IEventTarget& t) { t.onHeartbeat(&local()); },
         {audiotest::slotName(slot::DANGER_CLOSE)},
         {},
         {}},
        {"heartbeat of another hero", [&](model::IEventTarget& t) { t.onHeartbeat(&other()); }, {}, {}, {}},
        {"infravision", [&](model::IEventTarget& t) { t.onInfravisionToggled(&local()); }, {}, {}, {}},
        {"hero flopped", [&](model::IEventTarget& t) { t.onHeroFlopped(&local()); }, {"pain"}, {}, {"smoke"}},
        {"characters lost", [](model::IEventTarget& t) { t.onCharactersLost(); }, {}, {}, {}},
        {"shields opened",
         [](model::IEventTarget& t) { t.onShieldsOpened(); },
         {audiotest::slotName(slot::DOOR_START)},
         {},
         {}},
    };
    // The recorder, the log and the global smoke are emptied before each event, so that nothing
    // from one row is counted in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.take();
        meta->myMissionLog.clear();
        vc::Smoke::deleteAll();
        c.raise(*meta);
        Strings sounds = played();
        // Only the names are mapped to their kinds; order and number stay, so a sting ahead of the
        // detect sound would fail the scare row.
        for (std::string& s : sounds) {
            s = group(s);
        }
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(logLines(), c.lines);
        // Checks only whether there is any smoke, not how much, so tuning the size of a burst
        // leaves the table valid.
        EXPECT_EQ(vc::Smoke::count() > 0 ? Strings{"smoke"} : Strings{}, c.effects);
    }
}

TEST_F(MetaControllerTest, FinishedDownloadsCountTheirKindAndRetypeTheGuiOnlyForTheLocalHero) {
    runMission();
    sim.myState.myTick = 61 * 60;
    // The reveal of the font's text starts at the GUI's own time, frame number times time step,
    // while the log uses model time: 3660 ticks are 61 seconds, printed as 1:01.
    view->myFrame = 600;
    struct Case {
        std::uint8_t kind;
        std::uint32_t done;
        std::uint32_t total;
        bool localHero;
        const char* line;
    };
    // The kind chooses the wording, and the numbers are finished cores out of all cores of that
    // kind. The last row is a kind with no wording: it adds no line.
    const Case cases[] = {
        {model::Core::T_DATA, 3, 5, true, "1:01>DOWNLOAD COMPLETE (3/5)"},
        {model::Core::T_COOLANT, 1, 2, false, "1:01>COOLANT DISABLED (1/2)"},
        {model::Core::T_SENTRY, 4, 4, true, "1:01>SENTRY ACTIVATED (4/4)"},
        {7, 1, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "another kind");
        model::CORES.clear();
        model::Core* finished = nullptr;
        // The first cores are finished and the rest active. With 3 of 5, cells 100 to 102 are
        // finished, 103 and 104 are active, and the event carries the core in cell 102, giving
        // "(3/5)".
        for (std::uint32_t i = 0; i < c.total; ++i) {
            model::Core* core = addCore(100 + i, c.kind, i >= c.done);
            if (i == c.done - 1) {
                finished = core;
            }
        }
        recorder.take();
        meta->myMissionLog.clear();
        // These values are put back for each row; otherwise the announcement of a local hero's row
        // would still be there when the next row expects none.
        meta->myMissionLog.myAnnouncedCore = nullptr;
        meta->myMissionLog.myAnnounceTime = 0.0f;
        view->myAssets.myFont.myRevealStart = 0.0f;
        view->myBakeLite.myTexture = nullptr;
        meta->onDownloadFinished(c.localHero ? &local() : &other(), finished);
        // Both sounds are expected in every row, even for the kind that writes no line and for a
        // download by the other hero.
        EXPECT_EQ(played(), (Strings{audiotest::slotName(slot::CORE_COMPLETE), audiotest::slotName(slot::GUI_LOG)}));
        EXPECT_EQ(logLines(), c.line ? Strings{c.line} : Strings{});
        // The announcement and the retyped text belong to the local hero's download; another
        // hero's leaves both untouched.
        if (c.localHero) {
            EXPECT_FLOAT_EQ(view->myAssets.myFont.myRevealStart, 600.0f * view->myTimeStep);
            EXPECT_EQ(meta->myMissionLog.myAnnouncedCore, finished);
            EXPECT_FLOAT_EQ(meta->myMissionLog.myAnnounceTime, 61.0f);
        } else {
            EXPECT_EQ(view->myAssets.myFont.myRevealStart, 0.0f);
            EXPECT_EQ(meta->myMissionLog.myAnnouncedCore, nullptr);
        }
    }
}

TEST_F(MetaControllerTest, ADoorBrokenOpenIsLoggedByItsCellAndRebakesTheLightsOnce) {
    runMission();
    model::Door* door = addDoor(DOOR_CELL, 2);
    // Three lights serve as a marker: the list keeps its size while the door holds and is empty
    // once a new bake has been asked for.
    view->myAmbientCube.myLights.resize(3);
    meta->onDoorDamaged(door);
    EXPECT_EQ(logLines(), Strings{});
    EXPECT_EQ(view->myAmbientCube.myLights.size(), 3u);
    Strings damage = played();
    ASSERT_EQ(damage.size(), 1u);
    // Which damage variant sounds is left open; it must only not be the breaking sound while
    // integrity remains.
    EXPECT_NE(damage[0], audiotest::slotName(slot::DOOR_BREAK));

    door->myIntegrity = 0;
    meta->onDoorDamaged(door);
    // The number is the door's cell, 1 + 33 * 17 = 562, and the time is 0:00 because the tick was
    // never set.
    EXPECT_EQ(logLines(), Strings{"0:00>DOOR 562 COMPROMISED"});
    EXPECT_TRUE(view->myAmbientCube.myLights.empty());
    EXPECT_EQ(played(), (Strings{audiotest::slotName(slot::DOOR_BREAK), audiotest::slotName(slot::GUI_LOG)}));
}

// Blood is kept per cell, while gibs and the splat sound come with each kill. The second beast
// dies in the first one's cell, so the expected blood cells run 1, 1, 2 while the gibs grow by one
// burst each time.
TEST_F(MetaControllerTest, TwoKillsInOneCellLayBloodOnceButGibsAndSplatsTwice) {
    runMission();
    local().myPosition = core::Vec3f{24.0f, 0.0f, 40.0f};
    // Cell (1, 1) twice, then cell (2, 1).
    model::BeastBase* first = model::Seeker::create(core::Vec3f{20.0f, 0.0f, 20.0f});
    model::BeastBase* second = model::Seeker::create(core::Vec3f{30.0f, 0.0f, 30.0f});
    model::BeastBase* elsewhere = model::Seeker::create(core::Vec3f{40.0f, 0.0f, 20.0f});
    // Blood and gibs are global, so both are cleared before counting starts; the running totals
    // below assume a start from zero.
    vc::soil::reset();
    vc::Gib::deleteAll();
    recorder.take();
    struct Step {
        model::BeastBase* beast;
        std::uint32_t bloodyCells;
    };
    const Step steps[] = {{first, 1}, {second, 1}, {elsewhere, 2}};
    std::uint32_t kills = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(kills);
        step.beast->myPose.myBase = step.beast->myPosition;
        meta->onBeastKilled(&local(), step.beast->myPosition, step.beast);
        ++kills;
        EXPECT_EQ(vc::soil::cellCount(), step.bloodyCells);
        EXPECT_EQ(vc::Gib::count(), kills * vc::Gib::BURST);
        Strings splats;
        // A kill may play other sounds too; only the splats are counted, and exactly one is
        // expected for each kill.
        for (const std::string& s : played()) {
            if (group(s) == "splat") {
                splats.push_back("splat");
            }
        }
        EXPECT_EQ(splats, Strings{"splat"});
    }
    // The explored map is indexed by x + 33 * y, so cells (1, 1) and (2, 1) are entries 34 and 35.
    EXPECT_EQ(meta->myLocalSim.myExplored[1 + 33], vc::MetaController::MARK_BLOOD);
    EXPECT_EQ(meta->myLocalSim.myExplored[2 + 33], vc::MetaController::MARK_BLOOD);
    vc::Gib::deleteAll();
}

// The order of the shots matters: the sentry fires first, so that the next hero's shot can be seen
// to clear it as the latest shooter. Then another hero's shot must leave the local weapon still,
// and only the local hero's own shot kicks it.
TEST_F(MetaControllerTest, ShotsKickTheLocalWeaponAndRecordTheLatestShooter) {
    runMission();
    model::Sentry sentry(DOOR_CELL + 1);
    meta->onSentryFired(&sentry, LOCAL, LOCAL);
    EXPECT_EQ(meta->myLocalSim.myShooterTracker.myLastSentry, &sentry);
    meta->onHeroFired(&other(), LOCAL, LOCAL);
    EXPECT_EQ(meta->myLocalSim.myBolter.myKick, 0.0f);
    EXPECT_EQ(meta->myLocalSim.myShooterTracker.myLastHero, &other());
    EXPECT_EQ(meta->myLocalSim.myShooterTracker.myLastSentry, nullptr);
    meta->onHeroFired(&local(), LOCAL, LOCAL);
    EXPECT_EQ(meta->myLocalSim.myBolter.myKick, vc::Bolter::KICK_Z_OFFSET.myValue);
    EXPECT_EQ(meta->myLocalSim.myShooterTracker.myLastHero, &local());
}

TEST_F(MetaControllerTest, MissionStartReseedsThePresentationAndResetsTheLocalView) {
    runMission();
    // The map, the kick and the random generator are given values a new mission must not keep;
    // without them the checks below could pass on a fresh fixture.
    meta->myLocalSim.myExplored[40] = 3;
    meta->myLocalSim.myBolter.myKick = -0.5f;
    vc::locRandom.seed(99);
    vc::locRandom.next();
    meta->onMissionStart(4242, nullptr, &character);
    core::XorShift128 fresh;
    fresh.seed(4242);
    // Equal first numbers show that the generator was seeded with the mission's seed and that
    // nothing was drawn from it after that during the start.
    EXPECT_EQ(vc::locRandom.next(), fresh.next());
    EXPECT_EQ(meta->myLocalSim.myExplored[40], 0);
    EXPECT_EQ(meta->myLocalSim.myBolter.myKick, 0.0f);
    const core::Vec3f eye = local().eyePosition();
    EXPECT_EQ(meta->myLocalSim.myBolter.myPosition.y, eye.y);
    // No device in this test: the world is not built.
    EXPECT_EQ(view->myWorld, nullptr);
}

// The roster as a reader sees it: the character of the id, and whether it
// is among the living.
model::Character readBack(const std::string& path, std::uint32_t id, bool& alive) {
    // Loads the file into a roster of its own, so what is compared is what was written and not
    // what the controller still holds in memory.
    vc::CharacterRoster roster;
    roster.loadFrom(path.c_str());
    for (const auto* map : {&roster.myLiving, &roster.myFallen}) {
        for (const auto& entry : *map) {
            if (entry.second.id() == id) {
                // The map in which the id was found tells living from fallen; alive is left as it
                // was when the id is missing.
                alive = map == &roster.myLiving;
                return entry.second;
            }
        }
    }
    // The failure is recorded but does not stop the test, so a default character is returned for
    // the checks that follow.
    ADD_FAILURE() << "no character " << id << " in the roster";
    return model::Character{};
}

// Ends a failed and a successful mission for a character who already has 3 missions, 100 seconds
// and 10 kills. Both add the time, the cores and the kills, but only the success raises the number
// of missions, from 3 to 4. The expected screen follows from the result code.
TEST_F(MetaControllerTest, MissionEndAddsTheMissionToTheRosterAndShowsItsResult) {
    struct Case {
        int result;
        bool alive;
        std::uint32_t missions;
        std::uint32_t state;
    };
    const Case cases[] = {
        {1, false, 3, vc::IdleController::MISSION_FAILED},
        {2, true, 4, vc::IdleController::MISSION_SUCCESSFUL},
    };
    const std::string path = userFolder().file("characters.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Both cases use id 77, so the file of the first is removed to keep its record from being
        // read back in the second.
        std::remove(path.c_str());
        meta->myCharacter = model::Character{};
        // The word combines the id with the alive bit. The bit is set here and not by the
        // mission's result, and it decides whether the record is read back among the living or the
        // fallen.
        meta->myCharacter.myWord = 77 | (c.alive ? model::Character::ALIVE_BIT : 0);
        meta->myCharacter.myStats.myNumMissions = 3;
        meta->myCharacter.myStats.myTotalTime = 100;
        meta->myCharacter.myStats.myKills = 10;
        // The previous case dropped the runtime, so the mission is set up afresh.
        runMission();
        local().myCoolants = 1;
        local().myDataCores = 2;
        local().mySentries = 3;
        local().myKills = 4;
        // 90.5 seconds of mission: the fraction is cut off.
        sim.myState.myTick = 90 * 60 + 30;
        // The handler is called with the runtime already gone: the totals must come from the
        // heroes and the tick, which are still there.
        sim.myState.myRuntime.reset();
        // Leaves some smoke in the air, so that the count of 0 afterwards shows it was removed.
        vc::Smoke::burst(2, dwek::vc::MissionController::BLOOD, 0.0f, LOCAL, nullptr);
        meta->onMissionEnd(c.result);
        // The mission's effects are gone with it.
        EXPECT_EQ(vc::Smoke::count(), 0u);
        EXPECT_EQ(idle->myState, c.state);
        bool alive = false;
        const model::Character stored = readBack(path, 77, alive);
        EXPECT_EQ(alive, c.alive);
        EXPECT_EQ(stored.id(), 77u);
        EXPECT_EQ(stored.myStats.myNumMissions, c.missions);
        // 5430 ticks are 90.5 seconds, cut to 90, and 100 + 90 gives 190. The kills add up in the
        // same way, 10 + 4 = 14.
        EXPECT_EQ(stored.myStats.myTotalTime, 190u);
        EXPECT_EQ(stored.myStats.myCoolants, 1u);
        EXPECT_EQ(stored.myStats.myDataCores, 2u);
        EXPECT_EQ(stored.myStats.mySentries, 3u);
        EXPECT_EQ(stored.myStats.myKills, 14u);
    }
}

TEST_F(MetaControllerTest, AnAbortLeavesTheRosterByteForByteAndShowsTheMainMenu) {
    const std::string path = userFolder().file("characters.txt");
    model::Character saved;
    saved.myWord = 12 | model::Character::ALIVE_BIT;
    saved.myStats.myKills = 5;
    ASSERT_TRUE(saved.write(path.c_str()));
    const std::string before = testsupport::readFile(path);
    runMission();
    meta->myCharacter = saved;
    // Kills and time are set so that a roster write at the abort would change the file: 5 kills
    // would become 14.
    local().myKills = 9;
    sim.myState.myTick = 5000;
    // Starting from another state makes the change to the main menu visible.
    idle->myState = vc::IdleController::BRIEFING;
    // The abort goes through the model, which passes it on to its listener, so this also covers
    // the link made in SetUp().
    sim.onMissionAbort();
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(idle->myState, vc::IdleController::MAIN_MENU);
}

TEST_F(MetaControllerTest, AFailedRosterWriteIsLoggedAndTheRecordKeepsTheMission) {
    runMission();
    meta->myCharacter.myWord = 5 | model::Character::ALIVE_BIT;
    // Replaces the step that writes the roster with one that fails, so the error path runs without
    // having to make the disk refuse.
    meta->myWriteCharacter = [](const model::Character&) { return false; };
    sim.myState.myTick = 600;
    sim.myState.myRuntime.reset();
    dwektest::LogCapture capture;
    meta->onMissionEnd(2);
    // The record in memory is updated although nothing was stored: one mission, and 600 ticks as
    // 10 seconds. The result screen still appears, so a failed write does not hold up the player.
    EXPECT_EQ(meta->myCharacter.myStats.myNumMissions, 1u);
    EXPECT_EQ(meta->myCharacter.myStats.myTotalTime, 10u);
    EXPECT_EQ(idle->myState, vc::IdleController::MISSION_SUCCESSFUL);
    EXPECT_TRUE(
        capture.contains("ERROR: dwek::vc::MetaController::onMissionEnd(): characters.txt could not be "
                         "written; the record is kept in memory"));
}

TEST_F(MetaControllerTest, TheStateChoosesTheControllerAndThePauseMenuTintsTheScene) {
    model::Seeker beast(LOCAL);
    dxut::Device device{nullptr, nullptr};
    // Without a mission the idle controller runs, and the GUI clock counts.
    const std::uint32_t frame = view->myFrame;
    // No runtime is set yet, so the call has to reach the idle controller; its answer of true is
    // passed back.
    EXPECT_TRUE(meta->update(sim, device));
    EXPECT_EQ(idle->myUpdates, 1);
    EXPECT_EQ(view->myFrame, frame + 1);

    // With the pause menu open the mission controller holds the simulation,
    // and the dying controller never does.
    runMission();
    // The menu stays open for all three cases, so a simulation that runs does so because of the
    // hero's state and not because the pause ended.
    mission->myPause = dwek::vc::MissionController::PAUSE_MENU;
    struct Case {
        const char* name;
        bool caught;
        std::uint32_t flops;
        bool running;
    };
    const Case cases[] = {
        {"free in a mission", false, 0, false},
        {"held by a beast", true, 0, true},
        {"death throes after the holder went", false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Either sign of dying is enough: a beast holding the hero, or flops left over after the
        // holder is gone. A free hero leaves the mission controller in charge, and the pause
        // holds.
        local().myCaughtBy = c.caught ? &beast : nullptr;
        local().myFlops = c.flops;
        EXPECT_EQ(meta->isRunning(), c.running);
    }
    // The beast is a local of this test and the hero is not, so the pointer is cleared; the tint
    // is then read for a hero who is free.
    local().myCaughtBy = nullptr;
    local().myFlops = 0;

    float tint[4];
    meta->_tint(tint);
    // With the menu open the scene is darkened and shifted towards blue, as red keeps 15 of 255
    // and blue 63; alpha stays at 1.
    EXPECT_EQ(tint[0], 15.0f / 255.0f);
    EXPECT_EQ(tint[1], 43.0f / 255.0f);
    EXPECT_EQ(tint[2], 63.0f / 255.0f);
    EXPECT_EQ(tint[3], 1.0f);
    mission->myPause = dwek::vc::MissionController::PLAYING;
    // The same array is used again, so these checks also show that the untinted case writes its
    // values and does not leave the old ones.
    meta->_tint(tint);
    EXPECT_EQ(tint[0], 1.0f);
    EXPECT_EQ(tint[2], 1.0f);
}

}  // namespace
