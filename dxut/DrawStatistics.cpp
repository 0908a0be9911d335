/*
 * Tallies draws in nested maps whose levels come into being on first use.
 */
#include "dxut/DrawStatistics.h"

namespace dxut {

namespace {

const char* const locUnknown = "???";

}  // namespace

void DrawStatistics::record(const char* category, const char* function, const char* resource, const DrawCall& call) {
    Calls& calls = myCategories[category ? category : locUnknown][function][resource ? resource : locUnknown];
    for (DrawCall& c : calls) {
        if (c.myResourceName == call.myResourceName && c.myVertices == call.myVertices &&
            c.myTriangles == call.myTriangles) {
            ++c.myCount;
            return;
        }
    }
    // The first entry keeps the caller's myCount; each repeat adds one, so starting from 1, three
    // equal calls give 3.
    calls.push_back(call);
}

}  // namespace dxut
