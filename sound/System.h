#pragma once
// The process-wide sound system: the device, 73 numbered effect slots and
// the streams opened on the device. Silent but usable without a device.

#include "platform/audio/DirectSound.h"

#include <cstdint>

namespace sound {

class Bank;
class Device;
class StreamVoice;

class System {
public:
    static constexpr std::uint32_t SLOT_COUNT = 73;

    // Creates the singleton once (true at once when it exists); false when
    // setting it up failed, and the singleton is gone again.
    static bool create(HWND window);
    // Destroys the singleton, if any.
    static void destroy();

    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    bool loadSlot(const char* path, std::uint32_t index);
    bool playSlot(std::uint32_t index, float volume, float pan, float pitch);
    // A bank outside the slot table, owned by the caller.
    Bank* loadBank(const char* path);
    void stopAll();
    void freeBanks();
    StreamVoice* openStream(const char* path, bool inRam);

    Device* device() const { return myDevice; }
    Bank* slot(std::uint32_t index) const;
    std::uint32_t slotCount() const { return mySlotCount; }

private:
    explicit System(std::uint32_t slotCount);
    bool _init(HWND window);

    std::uint32_t mySlotCount;
    Bank** mySlots = nullptr;
    Device* myDevice = nullptr;
};

// The singleton; null before create and after destruction.
extern System* locSystem;

}  // namespace sound
