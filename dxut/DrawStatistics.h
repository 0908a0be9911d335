#pragma once
// An optional record of draws, by category, function and resource. Every map
// is ordered by the text pointers, not by their contents.

#include <map>
#include <vector>

#include "dxut/DrawCall.h"

namespace dxut {

class DrawStatistics {
public:
    using Calls = std::vector<DrawCall>;
    using ByResource = std::map<const char*, Calls>;
    using ByFunction = std::map<const char*, ByResource>;

    // Null category or resource becomes "???". A call equal to one recorded
    // (same resource pointer, vertices, triangles) raises its count.
    void record(const char* category, const char* function, const char* resource, const DrawCall& call);

    std::map<const char*, ByFunction> myCategories;
};

}  // namespace dxut
