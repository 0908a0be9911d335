#pragma once
// Captures the device's whole state, sets a 2D draw state, and restores the
// captured state when it goes.

#include "dxut/soft/DrawState.h"

namespace dxut::soft {

class StateScope {
public:
    StateScope(IDirect3DDevice9* device, const DrawState& state);
    ~StateScope();
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    IDirect3DStateBlock9* myBlock = nullptr;
};

}  // namespace dxut::soft
