/*
 * Turns Direct3D vertex layouts into GL attribute bindings. create copies the element list up to
 * its end marker and gives it to resolve, which looks up each element's type and usage in two
 * fixed tables and rejects the whole list if one is unmapped. The object then keeps both forms:
 * the original elements for GetDeclaration and the bindings for attributes(). elementsOfFvf builds
 * a list without an end marker, the form resolve takes.
 */
#include "platform/d3d9/GlVertexDeclaration.h"

#include <epoxy/gl.h>

#include "core/Log.h"
#include "platform/d3d9/GlResource.h"

namespace platform {

namespace {

struct TypeMap {
    BYTE myType;
    int myComponents;
    GLenum myGlType;
    bool myNormalized;
    WORD myBytes;
};

// GL accepts GL_BGRA in place of a component count only for normalized data, so the D3DCOLOR row
// has to keep its true.
const TypeMap locTypes[] = {
    {D3DDECLTYPE_FLOAT1, 1, GL_FLOAT, false, 4},
    {D3DDECLTYPE_FLOAT2, 2, GL_FLOAT, false, 8},
    {D3DDECLTYPE_FLOAT3, 3, GL_FLOAT, false, 12},
    {D3DDECLTYPE_FLOAT4, 4, GL_FLOAT, false, 16},
    // D3DCOLOR is B, G, R, A in memory.
    {D3DDECLTYPE_D3DCOLOR, GL_BGRA, GL_UNSIGNED_BYTE, true, 4},
    {D3DDECLTYPE_UBYTE4, 4, GL_UNSIGNED_BYTE, false, 4},
    {D3DDECLTYPE_SHORT2, 2, GL_SHORT, false, 4},
    {D3DDECLTYPE_SHORT4, 4, GL_SHORT, false, 8},
    {D3DDECLTYPE_UBYTE4N, 4, GL_UNSIGNED_BYTE, true, 4},
};

struct UsageMap {
    BYTE myUsage;
    BYTE myIndex;
    unsigned myLocation;
};

// POSITION and POSITIONT share a location; resolve's pretransformed flag is what tells them apart.
// Each usage and index pair appears once, so the search in resolve has at most one match.
const UsageMap locUsages[] = {
    {D3DDECLUSAGE_POSITION, 0, GlVertexDeclaration::POSITION0},
    {D3DDECLUSAGE_POSITIONT, 0, GlVertexDeclaration::POSITION0},
    {D3DDECLUSAGE_NORMAL, 0, GlVertexDeclaration::NORMAL0},
    {D3DDECLUSAGE_TEXCOORD, 0, GlVertexDeclaration::TEXCOORD0},
    {D3DDECLUSAGE_COLOR, 0, GlVertexDeclaration::COLOR0},
    {D3DDECLUSAGE_TANGENT, 0, GlVertexDeclaration::TANGENT0},
    {D3DDECLUSAGE_BINORMAL, 0, GlVertexDeclaration::BINORMAL0},
    {D3DDECLUSAGE_POSITION, 1, GlVertexDeclaration::POSITION1},
    {D3DDECLUSAGE_NORMAL, 1, GlVertexDeclaration::NORMAL1},
    {D3DDECLUSAGE_TEXCOORD, 1, GlVertexDeclaration::TEXCOORD1},
    {D3DDECLUSAGE_COLOR, 1, GlVertexDeclaration::COLOR1},
};

const TypeMap* findType(BYTE type) {
    for (const TypeMap& t : locTypes) {
        if (t.myType == type) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace

GlVertexDeclaration::GlVertexDeclaration(GlDevice* device) : myDevice(device) {
    glDeviceAddRef(myDevice);
}

GlVertexDeclaration::~GlVertexDeclaration() {
    // The device is told to forget this object while the reference taken in the constructor still
    // keeps the device alive.
    glDeviceForget(myDevice, this);
    glDeviceRelease(myDevice);
}

ULONG GlVertexDeclaration::Release() {
    // The count is copied because myRefs is gone once the object deletes itself.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

// On failure, out still holds the bindings made before the bad element, so a caller must not use
// it.
bool GlVertexDeclaration::resolve(const std::vector<D3DVERTEXELEMENT9>& elements, std::vector<GlAttribute>& out,
                                  bool& pretransformed) {
    out.clear();
    pretransformed = false;
    for (const D3DVERTEXELEMENT9& e : elements) {
        const TypeMap* type = findType(e.Type);
        const UsageMap* usage = nullptr;
        for (const UsageMap& u : locUsages) {
            if (u.myUsage == e.Usage && u.myIndex == e.UsageIndex) {
                usage = &u;
            }
        }
        if (!type || !usage || e.Stream >= 16) {
            core::logMessage("ERROR: %s(): %s %u/%u/%u", "platform::GlVertexDeclaration::resolve",
                             "unmapped element (type/usage/index)", e.Type, e.Usage, e.UsageIndex);
            return false;
        }
        if (e.Usage == D3DDECLUSAGE_POSITIONT) {
            pretransformed = true;
        }
        out.push_back({usage->myLocation, e.Stream, e.Offset, type->myComponents, type->myGlType, type->myNormalized});
    }
    return true;
}

GlVertexDeclaration* GlVertexDeclaration::create(GlDevice* device, const D3DVERTEXELEMENT9* elements) {
    if (!elements) {
        return nullptr;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    // The marker is tested before the length, so MAXD3DDECLLENGTH elements followed by a marker
    // pass; one more element is refused. The limit also stops the walk through an array that has
    // no marker.
    for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH) {
            core::logMessage("ERROR: %s(): %s", "platform::GlVertexDeclaration::create", "no end marker");
            return nullptr;
        }
        list.push_back(elements[i]);
    }
    std::vector<GlAttribute> attributes;
    bool pretransformed = false;
    if (!resolve(list, attributes, pretransformed)) {
        return nullptr;
    }
    // Made only after the list resolves, so the failure paths above have no object to release.
    GlVertexDeclaration* d = new GlVertexDeclaration(device);
    d->myElements = std::move(list);
    d->myAttributes = std::move(attributes);
    d->myPretransformed = pretransformed;
    return d;
}

// Offsets follow the fixed FVF memory order, all in stream 0. XYZ with NORMAL, DIFFUSE and two
// texture sets gives offsets 0, 12, 24, 28 and 36, for a 44-byte vertex.
std::vector<D3DVERTEXELEMENT9> GlVertexDeclaration::elementsOfFvf(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> out;
    WORD offset = 0;
    const DWORD known = D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEXCOUNT_MASK;
    // The position codes overlap: D3DFVF_XYZB1 has the bits of both XYZ and XYZRHW, so the pair is
    // refused. Texture coordinate size bits fall outside the known mask, which is why every set
    // below can be FLOAT2.
    if ((fvf & ~known) != 0 || ((fvf & D3DFVF_XYZ) && (fvf & D3DFVF_XYZRHW)) ||
        ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) > 2) {
        return out;
    }
    if (fvf & D3DFVF_XYZ) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0});
        offset += 12;
    } else if (fvf & D3DFVF_XYZRHW) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0});
        offset += 16;
    }
    if (fvf & D3DFVF_NORMAL) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0});
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        out.push_back({0, offset, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0});
        offset += 4;
    }
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (DWORD i = 0; i < sets; ++i) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i)});
        offset += 8;
    }
    return out;
}

void GlVertexDeclaration::missingValue(unsigned location, float out[4]) {
    const bool colour = location == COLOR0 || location == COLOR1;
    out[0] = colour ? 1.0f : 0.0f;
    out[1] = colour ? 1.0f : 0.0f;
    out[2] = colour ? 1.0f : 0.0f;
    out[3] = 1.0f;
}

HRESULT GlVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (!count) {
        return D3DERR_INVALIDCALL;
    }
    // The count includes the end marker: three elements report 4. A caller can pass null elements
    // to learn the size first; the incoming *count is not read as a capacity, so the array must be
    // large enough.
    const UINT n = static_cast<UINT>(myElements.size()) + 1;
    if (elements) {
        for (UINT i = 0; i + 1 < n; ++i) {
            elements[i] = myElements[i];
        }
        elements[n - 1] = D3DDECL_END();
    }
    *count = n;
    return S_OK;
}

}  // namespace platform
