#pragma once
// A device resource's name: "%s/%s" of its owner's name and its member name,
// cut to the 256 characters every resource name has.

#include <cstdio>

namespace dxut {

struct ResourceName {
    ResourceName(const char* owner, const char* member) {
        std::snprintf(myText, sizeof myText, "%s/%s", owner ? owner : "", member);
    }
    char myText[256];
};

}  // namespace dxut
