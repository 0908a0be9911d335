#pragma once
// Test seam: makes chosen device calls fail on demand, on the OpenGL and the
// recording device alike, so that callers' failure paths can be driven
// without a broken driver. Nothing in the game arms it.

#include "platform/d3d9/D3D9.h"

namespace platform {

enum class FailingCall {
    CREATE_VOLUME_TEXTURE,
    LOCK_BOX,
    BEGIN_SCENE,
    GET_RENDER_TARGET,
    COUNT,
};

// The next `count` calls of that kind fail with `result` (a failure code);
// a count of 0 disarms it.
void failNextCalls(FailingCall call, int count, HRESULT result);
// Armed failures of that kind not yet used.
int pendingFailures(FailingCall call);
// For the devices: the failure to answer this call with, counting it down,
// or S_OK when none is armed.
HRESULT takeInjectedFailure(FailingCall call);

}  // namespace platform
