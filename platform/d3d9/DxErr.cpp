/*
 * Turns a result code into a name and a short description for messages. Both public functions go
 * through one search of a fixed table. A code without a row is no failure: its hex number becomes
 * its name and a general phrase its description, so neither function returns null.
 */
#include "platform/d3d9/DxErr.h"

#include <cstdio>

#include "platform/audio/DirectSound.h"
#include "platform/d3d9/D3DX9.h"

namespace {

// Both strings are literals, so pointers to them stay valid for the whole run and must not be
// freed.
struct ErrorText {
    HRESULT myCode;
    const char* myName;
    const char* myDescription;
};

// One row a code. Codes that share a value (DSERR_GENERIC is E_FAIL) appear
// once, under the general name.
const ErrorText locErrors[] = {
    {S_OK, "S_OK", "the call succeeded"},
    {S_FALSE, "S_FALSE", "the call succeeded with nothing to do"},
    {E_FAIL, "E_FAIL", "an unspecified failure"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "not enough memory to complete the call"},
    {E_INVALIDARG, "E_INVALIDARG", "an argument is not valid"},
    {E_NOTIMPL, "E_NOTIMPL", "the call is not implemented"},
    {E_NOINTERFACE, "E_NOINTERFACE", "the interface is not supported"},
    {E_POINTER, "E_POINTER", "a pointer argument is not valid"},
    {static_cast<HRESULT>(0x80004004u), "E_ABORT", "the operation was aborted"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "not enough display memory for the resource"},
    {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING", "the resource is still in use by drawing"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR", "the display driver failed internally"},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "the requested item was not found"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "the device is lost and cannot be reset yet"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "the device is lost and can be reset now"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "the device does not support the queried technique"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "the call or one of its arguments is not valid"},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA", "the data is not valid"},
    {DSERR_ALLOCATED, "DSERR_ALLOCATED", "the sound resource is already in use"},
    {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL", "the sound buffer lacks the requested control"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL", "the sound call is not valid in the object's state"},
    {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED", "the sound call needs a higher cooperative level"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT", "the wave format is not supported"},
    {DSERR_NODRIVER, "DSERR_NODRIVER", "no sound driver is available"},
};

// Scans from the top and stops at the first match, so a second row with the same value would not
// be reached.
const ErrorText* find(HRESULT hr) {
    for (const ErrorText& e : locErrors) {
        if (e.myCode == hr) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

const char* DXGetErrorString(HRESULT hr) {
    if (const ErrorText* e = find(hr)) {
        return e->myName;
    }
    // Valid until the next unknown code is named on this thread.
    thread_local char number[16];
    // Eight digits with leading zeros, so code 2 gives "0x00000002". That is 10 characters and a
    // terminator, which fit in the 16. The cast is there because HRESULT is signed and %X expects
    // an unsigned value.
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(hr));
    return number;
}

// Unlike the name, the fallback here is a constant, so the result does not change with later
// calls.
const char* DXGetErrorDescription(HRESULT hr) {
    const ErrorText* e = find(hr);
    return e ? e->myDescription : "an unknown result code";
}
