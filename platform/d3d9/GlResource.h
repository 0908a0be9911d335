#pragma once
// Reference counting shared by every resource of the OpenGL device. A
// resource holds a reference to its device, and tells the device when it
// goes, so no state slot or state block keeps a pointer to it.

#include "platform/d3d9/D3D9.h"

namespace platform {

class GlDevice;

// Called from the resources' destructors; defined in GlDevice.cpp.
void glDeviceForget(GlDevice* device, const void* resource);
void glDeviceAddRef(GlDevice* device);
void glDeviceRelease(GlDevice* device);

template <class Interface>
class GlResource : public Interface {
public:
    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override {
        const ULONG left = --myRefs;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    GlDevice* device() const { return myDevice; }

protected:
    explicit GlResource(GlDevice* device) : myDevice(device) { glDeviceAddRef(myDevice); }
    ~GlResource() override {
        glDeviceForget(myDevice, static_cast<const void*>(this));
        glDeviceRelease(myDevice);
    }

    GlDevice* myDevice;
    ULONG myRefs = 1;
};

}  // namespace platform
