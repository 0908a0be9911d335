/*
 * Compiles a shader effect from a source file when a device is created and keeps the D3DX object
 * across device loss and reset. Loss and reset are only forwarded to the effect, so it isn't
 * compiled again for them. Destroying the device, creating another one or destroying this object
 * releases it.
 */
#include "dxut/Effect.h"

#include <vector>

#include "core/Log.h"
#include "dxut/EffectIncludes.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"

namespace dxut {

Effect::Effect(const char name[256]) : D3DResource(name) {}

Effect::~Effect() {
    _release();
}

void Effect::_release() {
    if (myEffect) {
        myEffect->Release();
        myEffect = nullptr;
    }
}

bool Effect::onCreateDevice(IDirect3DDevice9* device) {
    // Compilation writes straight into myEffect, so an effect still held here would lose its only
    // pointer.
    _release();
    return _createEffectFromMemory(device);
}

// Having no effect counts as success, so an uncompiled effect doesn't fail the reset.
bool Effect::onResetDevice(IDirect3DDevice9*) {
    return !myEffect || SUCCEEDED(myEffect->OnResetDevice());
}

void Effect::onDestroyDevice() {
    _release();
}

void Effect::onLostDevice() {
    if (myEffect) {
        myEffect->OnLostDevice();
    }
}

bool Effect::_createEffectFromMemory(IDirect3DDevice9* device) {
    fs::ScopedRead read(fs::impl()->openBinary(fileName(), true));
    if (!read) {
        return false;
    }
    const std::uint32_t size = read->size();
    if (size == 0) {
        return false;
    }
    std::vector<char> source(size);
    if (!read->readExact(source.data(), size)) {
        return false;
    }
    EffectIncludes includes;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCreateEffect(device, source.data(), size, macros(), &includes, D3DXFX_NOT_CLONEABLE, nullptr,
                                        &myEffect, &errors);
    if (FAILED(hr)) {
        myEffect = nullptr;
        if (errors) {
            core::logMessage("%s(): %s", "dxut::Effect::_createEffectFromMemory",
                             static_cast<const char*>(errors->GetBufferPointer()));
        }
    }
    // The compiler can fill this buffer with warnings on success too, so the release stands
    // outside the failure branch.
    if (errors) {
        errors->Release();
    }
    return SUCCEEDED(hr);
}

}  // namespace dxut
