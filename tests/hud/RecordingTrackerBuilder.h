/*
 * Appends one record per builder call to a single list, so a test can check both what was drawn
 * and in which order. A record holds what its call supplied, and its other fields keep their
 * defaults. Copies of one operation's records can be taken out by name, still in call order.
 */
#pragma once
// A tracker builder that keeps every call, for tests of what the tracker
// shows.

#include <string>
#include <vector>

#include "vc/hud/Tracker.h"

namespace testsupport {

class RecordingTrackerBuilder : public dwek::vc::ITrackerBuilder {
public:
    struct Call {
        std::string op;
        core::Vec3f offset{};
        float scale = 0.0f;
        bool rotated = false;
        float rotation[2] = {0.0f, 0.0f};
        std::uint32_t argb = 0;
        std::uint32_t icon = 0;
    };

    void begin() override { myCalls.push_back({"begin"}); }
    void end(float pulse) override {
        Call c{"end"};
        c.scale = pulse;
        myCalls.push_back(c);
    }
    void blip(const core::Vec3f& offset, float scale, std::uint32_t argb) override {
        Call c{"blip", offset, scale};
        c.argb = argb;
        myCalls.push_back(c);
    }
    void cell(const core::Vec3f& offset, float scale, const float* extraRotation, std::uint32_t argb,
              std::uint32_t icon) override {
        Call c{"cell", offset, scale, extraRotation != nullptr};
        // The two floats are copied, so the record does not depend on the caller's array. The
        // rotated flag tells a null pointer from a pair of zeros.
        if (extraRotation) {
            c.rotation[0] = extraRotation[0];
            c.rotation[1] = extraRotation[1];
        }
        c.argb = argb;
        c.icon = icon;
        myCalls.push_back(c);
    }

    std::vector<Call> of(const std::string& op) const {
        std::vector<Call> out;
        for (const Call& c : myCalls) {
            if (c.op == op) {
                out.push_back(c);
            }
        }
        return out;
    }

    std::vector<Call> myCalls;
};

}  // namespace testsupport
