/*
 * Saves the device's state as a value and puts it back on request, staying registered with the
 * device for as long as it lives.
 */
#include "platform/d3d9/GlStateBlock.h"

#include "platform/d3d9/GlDevice.h"

namespace platform {

GlStateBlock::GlStateBlock(GlDevice* device, const GlState& state) : myDevice(device), myState(state) {
    myDevice->AddRef();
    myDevice->_attachBlock(this);
}

GlStateBlock::~GlStateBlock() {
    // Detaching comes first, as Release() may drop the device's last reference.
    myDevice->_detachBlock(this);
    myDevice->Release();
}

ULONG GlStateBlock::Release() {
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT GlStateBlock::Capture() {
    myState = myDevice->state();
    return S_OK;
}

HRESULT GlStateBlock::Apply() {
    myDevice->setState(myState);
    return S_OK;
}

}  // namespace platform
