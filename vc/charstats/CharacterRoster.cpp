/*
 * Reads the roster file into two maps, the living and the fallen, and hands back the character to
 * play. load settles the path once and loadFrom does the work: it empties both maps, sorts each
 * stored record into one of them, moves an unreadable file aside and adds a recruit if nobody
 * lives. These functions do not write the recruit to the file.
 */
#include "vc/charstats/CharacterRoster.h"

#include <ctime>
#include <set>
#include <string>

#include "core/Log.h"
#include "core/UserDataPath.h"
#include "persist/LoadForUpdate.h"
#include "persist/TextContext.h"

namespace dwek::vc {

namespace {

const char* const LOAD = "dwek::vc::CharacterRoster::load";

// A roster file that exists and holds something but gave no character is
// moved aside, so that the next save starts a new file and the old one is
// kept for the player.
void keepAside(const char* path) {
    std::string error;
    const std::string aside = persist::keepAside(path, persist::Aside::MOVE_NUMBERED, error);
    if (aside.empty()) {
        core::logMessage("ERROR: %s(): %s holds no characters and could not be moved aside (%s)", LOAD, path,
                         error.c_str());
    } else {
        core::logMessage("ERROR: %s(): %s holds no characters; kept as %s", LOAD, path, aside.c_str());
    }
}

}  // namespace

model::Character& CharacterRoster::load() {
    static char locPath[core::MAX_PATH_LENGTH] = {};
    static bool locHavePath = false;
    if (!locHavePath) {
        core::userDataPath(locPath, "characters.txt");
        locHavePath = true;
    }
    return loadFrom(locPath);
}

model::Character& CharacterRoster::loadFrom(const char* path) {
    myLiving.clear();
    myFallen.clear();
    persist::TextContext context;
    std::set<std::uint32_t> ids;
    const bool unreadable = persist::loadForUpdate(context, path, "Character", ids) == persist::Stored::UNREADABLE;
    for (const std::uint32_t id : ids) {
        model::Character c;
        // The id goes in before read because nothing else tells this character from another; the
        // alive state then comes from the record.
        c.myWord = id & ~model::Character::ALIVE_BIT;
        c.read(context);
        // The negated score puts the best first in an ascending map: 300 and 120 become -300 and
        // -120. Equal scores stay in id order.
        const int key = -static_cast<int>(c.myStats.rank().myScore);
        (c.isAlive() ? myLiving : myFallen).emplace(key, c);
    }
    if (unreadable) {
        keepAside(path);
    }
    if (myLiving.empty()) {
        myLiving.emplace(0, recruit(static_cast<long long>(std::time(nullptr))));
    }
    return myLiving.begin()->second;
}

model::Character CharacterRoster::recruit(long long time) const {
    // The fallen's ids count as taken too, as a shared id would also mean a shared name.
    std::set<std::uint32_t> taken;
    for (const Map* map : {&myLiving, &myFallen}) {
        for (const auto& entry : *map) {
            taken.insert(entry.second.id());
        }
    }
    std::uint32_t id = static_cast<std::uint32_t>(time) & ~model::Character::ALIVE_BIT;
    while (taken.count(id) != 0) {
        // Masking again keeps the step past the highest id from running into the alive bit; it
        // wraps to 0.
        id = (id + 1) & ~model::Character::ALIVE_BIT;
    }
    model::Character c;
    c.myWord = id | model::Character::ALIVE_BIT;
    return c;
}

}  // namespace dwek::vc
