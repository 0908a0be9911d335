/*
 * Owns the sound device and a table of effect banks behind the global locSystem, and opens music
 * streams on the same device. create has to come before anything that goes through locSystem, and
 * destroy ends it. A machine without a working sound device still gets a System: myDevice and
 * mySlots stay null, and the methods test for that instead of failing.
 */
#include "sound/System.h"

#include "sound/Bank.h"
#include "sound/Device.h"
#include "sound/StreamVoice.h"
#include "sound/Voice.h"
#include "sound/VorbisFile.h"
#include "sound/VorbisRAM.h"

namespace sound {

System* locSystem = nullptr;

System::System(std::uint32_t slotCount) : mySlotCount(slotCount) {}

bool System::create(HWND window) {
    // A second call keeps the existing system and ignores its window.
    if (locSystem != nullptr) {
        return true;
    }
    locSystem = new System(SLOT_COUNT);
    if (!locSystem->_init(window)) {
        destroy();
        return false;
    }
    return true;
}

void System::destroy() {
    // The destructor clears locSystem, so calling this again deletes null, which does nothing.
    delete locSystem;
}

System::~System() {
    // Banks go before the device, because their buffers were created from its DirectSound object.
    freeBanks();
    delete[] mySlots;
    mySlots = nullptr;
    delete myDevice;
    myDevice = nullptr;
    if (locSystem == this) {
        locSystem = nullptr;
    }
}

bool System::_init(HWND window) {
    if (mySlotCount == 0) {
        return false;
    }
    myDevice = Device::create(window);
    // Having no device counts as success, so the caller carries on without sound.
    if (myDevice == nullptr) {
        return true;
    }
    // The trailing parentheses set every entry to null, which slot, loadSlot and freeBanks rely
    // on.
    mySlots = new Bank*[mySlotCount]();
    return true;
}

Bank* System::slot(std::uint32_t index) const {
    return mySlots != nullptr && index < mySlotCount ? mySlots[index] : nullptr;
}

bool System::loadSlot(const char* path, std::uint32_t index) {
    // With no device or an index out of range nothing is loaded, yet the result is true; false is
    // kept for a bank that could not be made.
    if (myDevice == nullptr || mySlots == nullptr || index >= mySlotCount) {
        return true;
    }
    // The old bank goes first, so a failed load leaves the slot empty, not with its former sample.
    delete mySlots[index];
    mySlots[index] = Bank::create(path, myDevice->directSound());
    return mySlots[index] != nullptr;
}

bool System::playSlot(std::uint32_t index, float volume, float pan, float pitch) {
    if (myDevice == nullptr || mySlots == nullptr || index >= mySlotCount || mySlots[index] == nullptr ||
        !(volume > 0.0f)) {
        return false;
    }
    Voice* voice = mySlots[index]->pickVoice();
    // pickVoice may return a busy voice, so it is stopped before it plays again.
    if (voice == nullptr || voice->buffer() == nullptr || voice->buffer()->Stop() != DS_OK) {
        return false;
    }
    return voice->play(volume, pan, pitch);
}

Bank* System::loadBank(const char* path) {
    if (myDevice == nullptr) {
        return nullptr;
    }
    // The bank enters no slot: the caller owns it, and stopAll and freeBanks do not touch it.
    return Bank::create(path, myDevice->directSound());
}

void System::stopAll() {
    if (mySlots == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < mySlotCount; ++i) {
        if (mySlots[i] != nullptr) {
            mySlots[i]->stop();
        }
    }
}

void System::freeBanks() {
    if (mySlots == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < mySlotCount; ++i) {
        delete mySlots[i];
        // Cleared entries can be loaded again, and a second pass, such as the destructor's, only
        // deletes null.
        mySlots[i] = nullptr;
    }
}

StreamVoice* System::openStream(const char* path, bool inRam) {
    if (myDevice == nullptr) {
        return nullptr;
    }
    IStreamSource* source = nullptr;
    if (inRam) {
        source = VorbisRAM::create(path);
    } else {
        source = VorbisFile::create(path);
    }
    if (source == nullptr) {
        return nullptr;
    }
    // Takes the source, and deletes it when the voice cannot be made.
    return StreamVoice::create(myDevice, source);
}

}  // namespace sound
