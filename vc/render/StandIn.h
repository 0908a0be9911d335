#pragma once
// Holds the place of an asset-set member whose own class is not in the game
// yet: a device resource under that member's name that loads nothing and
// always succeeds, so the set's members are created in their final order.

#include "dxut/D3DResource.h"

namespace dwek::vc {

class StandIn : public dxut::D3DResource {
public:
    // name is the member's resource name; className the class it stands for.
    StandIn(const char name[256], const char* className) : dxut::D3DResource(name), myClass(className) {}

    bool onCreateDevice(IDirect3DDevice9*) override {
        ++myCreations;
        return true;
    }

    const char* myClass;
    int myCreations = 0;
};

}  // namespace dwek::vc
