/*
 * Gives the model tests exact float comparison, the project's cell class table, grids drawn as
 * text and a listener that logs events. A test loads the table, draws a grid or starts a mission,
 * and sets a RecordingListener as the model's listener. It then compares or counts the logged
 * names. The listener drops the arguments, so a test that needs one derives from it and overrides
 * that method.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/CellClasses.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"

namespace dwek::model::test {

// The bits of a float, to compare results exactly.
inline uint32_t floatBits(float v) {
    uint32_t u;
    // Copying the bytes is the defined way to read a float's bits. Compared like this, 0.0 and
    // -0.0 differ, which the == operator would hide.
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// The project's own cell class table.
inline bool loadProjectFlagInfo() {
    // DWEK_SOURCE_DIR has to be defined as a string literal, since the compiler joins it with the
    // path that follows.
    return loadFlagInfo(DWEK_SOURCE_DIR "/data/flaginfo.txt", true);
}

// A grid from rows of text placed with their top-left character at (x0, y0):
// '#' solid, anything else open with no type. The rest stays solid.
inline Grid gridFrom(const std::vector<std::string>& rows, uint32_t x0 = 1, uint32_t y0 = 1) {
    Grid grid;
    for (uint32_t y = 0; y < rows.size(); ++y) {
        for (uint32_t x = 0; x < rows[y].size(); ++x) {
            // With the default offset, rows[0][0] lands on cell (1, 1), which leaves row 0 and
            // column 0 as solid border. The text must fit in the grid from there, as nothing here
            // clips it.
            grid.cell(x0 + x, y0 + y) = rows[y][x] == '#' ? 0x0001 : 0x0000;
        }
    }
    return grid;
}

// Records the name of every event it hears, in order.
class RecordingListener : public IEventTarget {
public:
    // Grows until a test clears it, so tests that look at one step clear it or note its size
    // first.
    std::vector<std::string> myEvents;

    // Tests look events up by these exact strings, so each must match its method's name.
    void onCellClassChanged(uint32_t, int) override { myEvents.push_back("onCellClassChanged"); }
    void onHeroInput(Hero*, uint16_t, float, float) override { myEvents.push_back("onHeroInput"); }
    void onScare(IShooter*, BeastBase*) override { myEvents.push_back("onScare"); }
    void onMissionEnd(int) override { myEvents.push_back("onMissionEnd"); }
    void onHeroFired(IShooter*, const core::Vec3f&, const core::Vec3f&) override { myEvents.push_back("onHeroFired"); }
    void onSentryFired(IShooter*, const core::Vec3f&, const core::Vec3f&) override {
        myEvents.push_back("onSentryFired");
    }
    void onBeastHit(const LazorHit&, BeastBase*) override { myEvents.push_back("onBeastHit"); }
    void onLazorHitWorld(Lazor*, const RayHit&) override { myEvents.push_back("onLazorHitWorld"); }
    void onBeastKilled(IShooter*, const core::Vec3f&, BeastBase*) override { myEvents.push_back("onBeastKilled"); }
    void onMissionStart(uint32_t, const Mission*, Character*) override { myEvents.push_back("onMissionStart"); }
    void onMissionAbort() override { myEvents.push_back("onMissionAbort"); }
    void onCoreZoneEntered(Hero*) override { myEvents.push_back("onCoreZoneEntered"); }
    void onCoreZoneLeft(Hero*) override { myEvents.push_back("onCoreZoneLeft"); }
    void onDownloadStarted(Hero*, Core*) override { myEvents.push_back("onDownloadStarted"); }
    void onDownloadFinished(Hero*, Core*) override { myEvents.push_back("onDownloadFinished"); }
    void onDoorToggled(uint32_t) override { myEvents.push_back("onDoorToggled"); }
    void onDoorStopped(Door*) override { myEvents.push_back("onDoorStopped"); }
    void onBreach(uint32_t) override { myEvents.push_back("onBreach"); }
    void onHeartbeat(Hero*) override { myEvents.push_back("onHeartbeat"); }
    void onDoorDamaged(Door*) override { myEvents.push_back("onDoorDamaged"); }
    void onInfravisionToggled(Hero*) override { myEvents.push_back("onInfravisionToggled"); }
    void onHeroFlopped(Hero*) override { myEvents.push_back("onHeroFlopped"); }
    void onCharactersLost() override { myEvents.push_back("onCharactersLost"); }
    void onShieldsOpened() override { myEvents.push_back("onShieldsOpened"); }
};

}  // namespace dwek::model::test
