#pragma once
// A state block: a copy of the device's whole shadow state.

#include "platform/d3d9/GlState.h"

namespace platform {

class GlDevice;

class GlStateBlock : public IDirect3DStateBlock9 {
public:
    GlStateBlock(GlDevice* device, const GlState& state);

    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    GlState& state() { return myState; }

private:
    ~GlStateBlock() override;

    GlDevice* myDevice;
    ULONG myRefs = 1;
    GlState myState;
};

}  // namespace platform
