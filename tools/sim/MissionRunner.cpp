/*
 * Plays a mission from scripted input and records what happens as lines of text. The runner
 * registers itself as the model's listener, and each event it receives adds one line to myTrace,
 * stamped with the current tick. start resets character, trace and result and begins the mission;
 * run then feeds input and advances the state. addMissionToCharacter afterwards folds the first
 * hero's counters into the character, which characterLines prints.
 */
#include "tools/sim/MissionRunner.h"

#include <cstdarg>
#include <cstdio>

#include "model/BeastBase.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
#include "model/Mission.h"
#include "model/RayHit.h"
#include "model/Sentry.h"

namespace dwek::sim {

using namespace dwek::model;

namespace {

std::string vec(const core::Vec3f& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.4f %.4f %.4f)", v.x, v.y, v.z);
    return text;
}

std::string beastName(const BeastBase* beast) {
    return beast ? "beast" + std::to_string(beast->id()) : "null";
}

// Names a core by kind and cell, such as "coolant@200" for kind 1 in cell 200. Kinds from 3 up
// print "?", so the table is not read past its end.
std::string coreName(const Core* core) {
    static const char* const KINDS[] = {"data", "coolant", "sentry"};
    if (!core) {
        return "null";
    }
    return std::string(core->myKind < 3 ? KINDS[core->myKind] : "?") + "@" + std::to_string(core->myCell);
}

}  // namespace

MissionRunner::MissionRunner() {
    // The model keeps this address, so the runner must not move while the model can still call it.
    myModel.myListener = this;
}

MissionRunner::~MissionRunner() {
    // Runs before the members are destroyed, so an event raised while clearing would still find a
    // live trace.
    myModel.myState.clear();
}

// Writes the tick, then the formatted text behind it. A 32-bit tick and its space take at most 11
// characters, so room remains for the text; longer lines are cut at 511 characters. Callers may
// pass c_str() of temporaries, which live until the full call expression ends.
void MissionRunner::_line(const char* format, ...) {
    char text[512];
    const int n = std::snprintf(text, sizeof text, "%u ", myModel.myState.myTick);
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text + n, sizeof text - static_cast<size_t>(n), format, args);
    va_end(args);
    myTrace.emplace_back(text);
}

std::string MissionRunner::_hero(const Hero* hero) const {
    const uint32_t i = myModel.myState.heroIndex(hero);
    return i < HEROES ? "hero" + std::to_string(i) : "null";
}

std::string MissionRunner::_shooter(const IShooter* shooter) const {
    const uint32_t i = myModel.myState.heroIndex(shooter);
    if (i < HEROES) {
        return "hero" + std::to_string(i);
    }
    for (const auto& [cell, sentry] : SENTRIES) {
        // The cast compares the IShooter parts, whose address may differ from the sentry's own.
        if (static_cast<const IShooter*>(sentry.get()) == shooter) {
            return "sentry@" + std::to_string(cell);
        }
    }
    // Reached for null, or for a shooter found neither among the heroes nor in SENTRIES.
    return shooter ? "shooter?" : "null";
}

// Begins with a fresh character, so totals of an earlier mission are lost unless read before.
void MissionRunner::start(uint32_t seed, const Mission* mission, uint32_t installedBits) {
    myCharacter = Character();
    myCharacter.myWord = 1u | Character::ALIVE_BIT;
    myCharacter.myInstalledBits = installedBits;
    // Trace and result are reset before onMissionStart, so that whatever is reported during the
    // start is kept.
    myTrace.clear();
    myResult = 0;
    myModel.onMissionStart(seed, mission, &myCharacter);
}

// Runs up to the given number of further ticks and returns how many were run, fewer if myRuntime
// turns zero first. Another call goes on from the state's current tick.
uint32_t MissionRunner::run(uint32_t ticks, const InputScript& script) {
    State& state = myModel.myState;
    uint32_t ran = 0;
    while (ran < ticks && state.myRuntime) {
        uint16_t bits = 0;
        float pitch = 0.0f;
        float yaw = 0.0f;
        // The input belongs to the tick about to run, hence + 1: at myTick 0 the script is asked
        // for tick 1.
        script.inputAt(state.myTick + 1, bits, pitch, yaw);
        myModel.onHeroInput(&state.myHeroes[0], bits, pitch, yaw);
        state.tick(myModel);
        ++ran;
    }
    return ran;
}

// Adds to the totals, so a second call for the same mission would count it twice. A dead character
// still gains time and counters, but no mission.
void MissionRunner::addMissionToCharacter() {
    const State& state = myModel.myState;
    const Hero& hero = state.myHeroes[0];
    Character::Stats& stats = myCharacter.myStats;
    if (myCharacter.isAlive()) {
        ++stats.myNumMissions;
    }
    stats.myTotalTime += static_cast<uint32_t>(state.now());  // the fraction cut off
    stats.myCoolants += hero.myCoolants;
    stats.myDataCores += hero.myDataCores;
    stats.mySentries += hero.mySentries;
    stats.myKills += hero.myKills;
}

std::vector<std::string> MissionRunner::characterLines() const {
    const Character& c = myCharacter;
    const Character::Stats& s = c.myStats;
    char text[512];
    std::snprintf(text, sizeof text,
                  "character %u alive %d missions %u time %u coolants %u datacores %u sentries %u kills %u", c.id(),
                  c.isAlive() ? 1 : 0, s.myNumMissions, s.myTotalTime, s.myCoolants, s.myDataCores, s.mySentries,
                  s.myKills);
    // Copies the first line out before text is reused for the second.
    std::vector<std::string> lines{text};
    std::snprintf(text, sizeof text, "ammo %u %u %u %u installed 0x%08x score %u rank %u", c.myAmmo[T_LIGHT],
                  c.myAmmo[T_MEDIUM], c.myAmmo[T_HEAVY], c.myAmmo[T_SUPERHEAVY], c.myInstalledBits, s.rank().myScore,
                  s.rank().myIndex);
    lines.emplace_back(text);
    return lines;
}

void MissionRunner::onCellClassChanged(uint32_t cell, int cellClass) {
    _line("onCellClassChanged %u %d", cell, cellClass);
}

void MissionRunner::onHeroInput(Hero* hero, uint16_t bits, float pitch, float yaw) {
    // Never forwarded by the Model; traced should it ever be.
    _line("onHeroInput %s 0x%04x %.4f %.4f", _hero(hero).c_str(), bits, pitch, yaw);
}

void MissionRunner::onScare(IShooter* target, BeastBase* beast) {
    _line("onScare %s %s", _shooter(target).c_str(), beastName(beast).c_str());
}

void MissionRunner::onMissionEnd(int result) {
    myResult = result;
    _line("onMissionEnd %d", result);
}

void MissionRunner::onHeroFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    _line("onHeroFired %s %s %s", _shooter(shooter).c_str(), vec(muzzle).c_str(), vec(direction).c_str());
}

void MissionRunner::onSentryFired(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) {
    _line("onSentryFired %s %s %s", _shooter(shooter).c_str(), vec(muzzle).c_str(), vec(direction).c_str());
}

void MissionRunner::onBeastHit(const LazorHit& hit, BeastBase* beast) {
    // The low four bits hold the hit points left and the top bit tells a bolt from a melee hit:
    // 0x80000003 prints "left 3 bolt".
    _line("onBeastHit %s %s %s left %u%s", beastName(beast).c_str(), _shooter(hit.myShooter).c_str(),
          vec(hit.myPosition).c_str(), hit.myHitPoints & 15u, (hit.myHitPoints >> 31) ? " bolt" : " melee");
}

void MissionRunner::onLazorHitWorld(Lazor* lazor, const RayHit& hit) {
    _line("onLazorHitWorld %s %s %s", lazor ? _shooter(lazor->myShooter).c_str() : "null",
          hit.material ? hit.material : "?", vec(hit.point).c_str());
}

void MissionRunner::onBeastKilled(IShooter* shooter, const core::Vec3f& position, BeastBase* beast) {
    _line("onBeastKilled %s %s %s", _shooter(shooter).c_str(), vec(position).c_str(), beastName(beast).c_str());
}

void MissionRunner::onMissionStart(uint32_t seed, const Mission* mission, Character* character) {
    _line("onMissionStart %u \"%s\" character %u", seed, mission ? mission->myName : "none",
          character ? character->id() : 0u);
}

void MissionRunner::onMissionAbort() {
    _line("onMissionAbort");
}

void MissionRunner::onCoreZoneEntered(Hero* hero) {
    _line("onCoreZoneEntered %s", _hero(hero).c_str());
}

void MissionRunner::onCoreZoneLeft(Hero* hero) {
    _line("onCoreZoneLeft %s", _hero(hero).c_str());
}

void MissionRunner::onDownloadStarted(Hero* hero, Core* core) {
    _line("onDownloadStarted %s %s", _hero(hero).c_str(), coreName(core).c_str());
}

void MissionRunner::onDownloadFinished(Hero* hero, Core* core) {
    const Hero* h = hero;
    _line("onDownloadFinished %s %s install %d", _hero(h).c_str(), coreName(core).c_str(), h ? h->myInstallBit : -1);
}

void MissionRunner::onDoorToggled(uint32_t cell) {
    _line("onDoorToggled %u", cell);
}

void MissionRunner::onDoorStopped(Door* door) {
    // A door counts as open from myOpen 1.0 up; one stopped at 0.5 prints "closed", as does a null
    // door, shown with cell 0.
    _line("onDoorStopped %u %s", door ? door->cell() : 0u, door && door->myOpen >= 1.0f ? "open" : "closed");
}

void MissionRunner::onBreach(uint32_t cell) {
    _line("onBreach %u", cell);
}

void MissionRunner::onHeartbeat(Hero* hero) {
    _line("onHeartbeat %s %.4f", _hero(hero).c_str(), hero ? hero->myAdrenaline : 0.0f);
}

void MissionRunner::onDoorDamaged(Door* door) {
    _line("onDoorDamaged %u integrity %u", door ? door->cell() : 0u, door ? door->myIntegrity : 0u);
}

void MissionRunner::onInfravisionToggled(Hero* hero) {
    // Shows the flag as it stands when the call comes, and "off" for a null hero.
    _line("onInfravisionToggled %s %s", _hero(hero).c_str(),
          hero && (hero->myFlags & Hero::FLAG_INFRAVISION) ? "on" : "off");
}

void MissionRunner::onHeroFlopped(Hero* hero) {
    _line("onHeroFlopped %s flops %u", _hero(hero).c_str(), hero ? hero->myFlops : 0u);
}

void MissionRunner::onCharactersLost() {
    _line("onCharactersLost");
}

void MissionRunner::onShieldsOpened() {
    _line("onShieldsOpened");
}

}  // namespace dwek::sim
