#pragma once
// Reference counting of the recording device's resources: each holds a
// reference to the device, records its release, and is forgotten by the
// device's state when it goes.

#include "platform/d3d9/D3D9.h"

namespace platform {

class RecordingDevice;

void recordingDeviceAddRef(RecordingDevice* device);
void recordingDeviceRelease(RecordingDevice* device);
void recordingDeviceForget(RecordingDevice* device, const void* resource, const char* kind);

template <class Interface>
class RecordingResource : public Interface {
public:
    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override {
        const ULONG left = --myRefs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    RecordingResource(RecordingDevice* device, const char* kind) : myDevice(device), myKind(kind) {
        recordingDeviceAddRef(myDevice);
    }
    ~RecordingResource() override {
        recordingDeviceForget(myDevice, static_cast<const void*>(this), myKind);
        recordingDeviceRelease(myDevice);
    }

    RecordingDevice* myDevice;
    const char* myKind;
    ULONG myRefs = 1;
};

}  // namespace platform
