#pragma once
// The nearest active core to a point, for the console hum. Kept in a file of
// its own so that the HUD's query can take its place.

#include "core/Vec3f.h"
#include "model/Core.h"

#include <cfloat>

namespace dwek::vc {

struct NearestCore {
    // Null when no core is active.
    const model::Core* myCore = nullptr;
    float myDistance = FLT_MAX;
};

// Visits the cores in cell order; only active ones count. With anyKind the
// strictly nearest wins; without it sentry consoles are skipped and a data
// core beats a coolant core whatever their distances.
inline void findNearestCore(NearestCore& out, const core::Vec3f& position, bool anyKind) {
    out = NearestCore{};
    for (const auto& [cell, core] : model::CORES) {
        if (!core->isActive()) {
            continue;
        }
        if (!anyKind && core->myKind == model::Core::T_SENTRY) {
            continue;
        }
        const float d = (core->myPosition - position).length();
        if (out.myCore == nullptr) {
            out = NearestCore{core.get(), d};
            continue;
        }
        if (!anyKind && core->myKind != out.myCore->myKind) {
            // Data cores come first.
            if (core->myKind == model::Core::T_DATA) {
                out = NearestCore{core.get(), d};
            }
            continue;
        }
        if (d < out.myDistance) {
            out = NearestCore{core.get(), d};
        }
    }
}

}  // namespace dwek::vc
