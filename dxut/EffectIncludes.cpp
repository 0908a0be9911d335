/*
 * Answers the effect compiler's include requests with whole files held in heap buffers that this
 * object owns. Open finds or reads a buffer and files it under the requested name; Close finds it
 * again by address and frees it. Whatever was never closed is freed by the destructor.
 */
#include "dxut/EffectIncludes.h"

#include <cstring>

#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"

namespace dxut {

// Orders names by their characters; upper and lower case therefore make different keys.
bool EffectIncludes::ByteOrder::operator()(const core::String& a, const core::String& b) const {
    return std::strcmp(a.text(), b.text()) < 0;
}

EffectIncludes::~EffectIncludes() {
    for (auto& f : myFiles) {
        delete[] f.second.myData;
    }
}

HRESULT EffectIncludes::Open(D3DXINCLUDE_TYPE, LPCSTR fileName, LPCVOID, LPCVOID* data, UINT* bytes) {
    if (!fileName || !data || !bytes) {
        return E_FAIL;
    }
    const auto found = myFiles.find(core::String(fileName));
    if (found != myFiles.end()) {
        *data = found->second.myData;
        *bytes = found->second.mySize;
        return S_OK;
    }
    fs::ScopedRead read(fs::impl()->openBinary(fileName, true));
    if (!read) {
        return E_FAIL;
    }
    const std::uint32_t size = read->size();
    // An empty include is refused just like a missing one.
    if (size == 0) {
        return E_FAIL;
    }
    unsigned char* buffer = new unsigned char[size];
    if (!read->readExact(buffer, size)) {
        delete[] buffer;
        return E_FAIL;
    }
    myFiles[core::String(fileName)] = {buffer, size};
    *data = buffer;
    *bytes = size;
    return S_OK;
}

// The compiler hands back only the data pointer, hence the linear search by address instead of by
// name.
HRESULT EffectIncludes::Close(LPCVOID data) {
    for (auto it = myFiles.begin(); it != myFiles.end(); ++it) {
        if (it->second.myData == data) {
            delete[] it->second.myData;
            myFiles.erase(it);
            return S_OK;
        }
    }
    return E_FAIL;
}

}  // namespace dxut
