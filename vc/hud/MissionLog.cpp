/*
 * Keeps time-stamped lines and draws them as a stack that ages away. add formats the stamp once,
 * on entry; updateAndRender first erases the expired entries and then places and colours the rest
 * from the same remaining fraction. The times passed to both must come from one clock, since an
 * age is their difference.
 */
#include "vc/hud/MissionLog.h"

#include <algorithm>
#include <cmath>

#include "core/BlinkFrame.h"
#include "vc/flow/Gui.h"

namespace dwek::vc {

constant::Float MissionLog::STALE_AGE("STALE_AGE", constant::unit::SECONDS, 15.0f);
constant::Float MissionLog::BLINK_CUTOFF("BLINK_CUTOFF", constant::unit::SECONDS, 0.9f);
constant::Float MissionLog::BLINK_FPS("BLINK_FPS", constant::unit::SECONDS, 8.0f);

namespace {

// Whole seconds of a model time; a negative or unrepresentable time counts
// as 0.
unsigned locWholeSeconds(float time) {
    // Written as a negated comparison so that NaN also ends up here.
    if (!(time > 0.0f)) {
        return 0;
    }
    // 4294967040 is the largest float below 2^32; converting a larger one to a 32-bit unsigned
    // would be undefined.
    return time >= 4294967040.0f ? 4294967040u : static_cast<unsigned>(time);
}

}  // namespace

MissionLog::Entry::Entry(float now, const char* message) : myTime(now) {
    const unsigned s = locWholeSeconds(now);
    myText.format("%d:%02d>%s", static_cast<int>((s / 60) % 60), static_cast<int>(s % 60), message ? message : "");
}

void MissionLog::add(float now, const char* message) {
    myEntries.push_back(std::make_unique<Entry>(now, message));
}

void MissionLog::clear() {
    myEntries.clear();
}

void MissionLog::updateAndRender(float now, Gui& gui) {
    const float stale = STALE_AGE.myValue;
    auto remaining = [&](const Entry& e) { return 1.0f - (now - e.myTime) / stale; };
    // A NaN fraction is not above 0 either: such an entry goes too.
    myEntries.erase(std::remove_if(myEntries.begin(), myEntries.end(),
                                   [&](const std::unique_ptr<Entry>& e) { return !(remaining(*e) > 0.0f); }),
                    myEntries.end());

    const float step = gui.lineHeight(1.0f) * 0.5f;
    const float x = -gui.extents().y;
    // The oldest line starts highest: three entries begin two steps above the bottom, and the
    // newest lands on it.
    float y = -gui.extents().y + static_cast<float>(myEntries.size() > 0 ? myEntries.size() - 1 : 0) * step;
    const bool blinkOff = core::blinkFrame(2, now, BLINK_FPS.myValue) == 0;
    for (const std::unique_ptr<Entry>& e : myEntries) {
        const float m = remaining(*e);
        std::uint32_t argb;
        // With the defaults a line blinks while younger than 1.5 s, a tenth of 15.
        if (m > BLINK_CUTOFF.myValue && blinkOff) {
            argb = BLINK_COLOUR;
        } else {
            const auto alpha = static_cast<std::uint32_t>(std::clamp(m, 0.0f, 1.0f) * 255.0f + 0.5f);
            argb = alpha << 24 | FADE_RGB;
        }
        gui.text(0.0f, x, y, e->myText.text(), 0.5f, argb);
        y -= step;
    }
}

}  // namespace dwek::vc
