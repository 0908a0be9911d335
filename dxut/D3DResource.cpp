/*
 * Supplies the default answers of a device resource and passes the shell's device events on to all
 * live ones. By default create and reset succeed and destroy and lost do nothing, so a derived
 * class overrides just the events it needs. Each cb function logs the count, then walks the list
 * with its log lines indented.
 */
#include "dxut/D3DResource.h"

#include <cstring>

#include "core/Log.h"

namespace dxut {

D3DResource::D3DResource(const char name[256]) {
    // Copies up to the end of the text, never past it, and always ends
    // within the buffer.
    std::memset(myName, 0, sizeof myName);
    if (name) {
        // Stops at index 254 at the latest, so the zero at index 255 stays as terminator. A null
        // name leaves the text empty.
        for (std::size_t i = 0; i + 1 < sizeof myName && name[i]; ++i) {
            myName[i] = name[i];
        }
    }
}

D3DResource::~D3DResource() = default;

bool D3DResource::onCreateDevice(IDirect3DDevice9*) {
    return true;
}

bool D3DResource::onResetDevice(IDirect3DDevice9*) {
    return true;
}

void D3DResource::onDestroyDevice() {}

void D3DResource::onLostDevice() {}

HRESULT D3DResource::cbOnCreateDevice(IDirect3DDevice9* device) {
    const char* self = "dxut::D3DResource::cbOnCreateDevice";
    core::logMessage("%s(): %d resources to callback", self, static_cast<int>(count()));
    // No resources counts as success, not failure.
    if (count() == 0) {
        return S_OK;
    }
    core::logIndent();
    for (D3DResource* r = head(); r; r = r->next()) {
        if (!r->onCreateDevice(device)) {
            // Logged while still indented; the outdent must follow before returning, or later log
            // lines would stay shifted. Resources visited earlier are not rolled back here.
            core::logMessage("%s(): failed for %s", self, r->myName);
            core::logOutdent();
            return E_FAIL;
        }
    }
    core::logOutdent();
    return S_OK;
}

HRESULT D3DResource::cbOnResetDevice(IDirect3DDevice9* device) {
    const char* self = "dxut::D3DResource::cbOnResetDevice";
    core::logMessage("%s(): %u resources to callback", self, count());
    if (count() == 0) {
        return S_OK;
    }
    core::logIndent();
    for (D3DResource* r = head(); r; r = r->next()) {
        if (!r->onResetDevice(device)) {
            core::logMessage("%s(): failed for %s", self, r->myName);
            core::logOutdent();
            return E_FAIL;
        }
    }
    core::logOutdent();
    return S_OK;
}

void D3DResource::cbOnDestroyDevice() {
    core::logMessage("%s(): %u resources to callback", "dxut::D3DResource::cbOnDestroyDevice", count());
    if (count() == 0) {
        return;
    }
    core::logIndent();
    // The link is read after the callback returns, so a resource must not delete itself in
    // onDestroyDevice.
    for (D3DResource* r = head(); r; r = r->next()) {
        r->onDestroyDevice();
    }
    core::logOutdent();
}

void D3DResource::cbOnLostDevice() {
    core::logMessage("%s(): %d resources to callback", "dxut::D3DResource::cbOnLostDevice", static_cast<int>(count()));
    if (count() == 0) {
        return;
    }
    core::logIndent();
    for (D3DResource* r = head(); r; r = r->next()) {
        r->onLostDevice();
    }
    core::logOutdent();
}

}  // namespace dxut
