// The View's menu music channel.

#include "core/Log.h"
#include "model/State.h"
#include "sound/Channel.h"
#include "vc/flow/Settings.h"
#include "vc/render/View.h"

#include <cstring>
#include <set>
#include <string>

namespace dwek::vc {

namespace {

// Themes that failed to open and have been reported; a name leaves the set
// once it opens, so a theme that goes missing again is reported again.
std::set<std::string> locUnopened;

}  // namespace

void View::playMusic(const char* name) {
    if (name == nullptr) {
        myMusic.stop();
        return;
    }
    const float music = static_cast<float>(mySettings.slider(Settings::R_MUSIC)) / 9.0f;
    myMusic.play(name, music);
    myMusic.update(myState != nullptr ? myState->now() : 0.0f, music);
    // The channel tries to open a missing theme again on every call; say so
    // once, not every frame.
    if (name[0] == '\0' || music <= 0.0f) {
        return;
    }
    if (std::strcmp(myMusic.currentName().text(), name) == 0) {
        locUnopened.erase(name);
    } else if (locUnopened.insert(name).second) {
        core::logMessage("ERROR: %s(): cannot open %s, the menus run without music", "dwek::vc::View::playMusic", name);
    }
}

}  // namespace dwek::vc
