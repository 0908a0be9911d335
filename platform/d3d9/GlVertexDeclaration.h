#pragma once
// A vertex declaration, resolved once into attribute bindings: each element
// goes to the fixed location of its usage and usage index, so any program
// reads any layout, and a location the layout lacks reads a constant.

#include <vector>

#include "platform/d3d9/D3D9.h"

namespace platform {

class GlDevice;

struct GlAttribute {
    unsigned myLocation;
    WORD myStream;
    WORD myOffset;
    int myComponents;  // GL_BGRA for a D3DCOLOR
    unsigned myType;
    bool myNormalized;
};

class GlVertexDeclaration : public IDirect3DVertexDeclaration9 {
public:
    // Locations of the usages the game's layouts have.
    enum Location : unsigned {
        POSITION0 = 0,
        NORMAL0 = 1,
        TEXCOORD0 = 2,
        COLOR0 = 3,
        TANGENT0 = 4,
        BINORMAL0 = 5,
        POSITION1 = 6,
        NORMAL1 = 7,
        TEXCOORD1 = 8,
        COLOR1 = 9,
        LOCATION_COUNT = 10,
    };

    // Null, with a log line, for an element of a usage or type not mapped.
    static GlVertexDeclaration* create(GlDevice* device, const D3DVERTEXELEMENT9* elements);
    // The declaration an FVF code stands for; empty for an unsupported code.
    static std::vector<D3DVERTEXELEMENT9> elementsOfFvf(DWORD fvf);
    // Resolves elements (without the end marker) into bindings; false for
    // an unmapped usage or type.
    static bool resolve(const std::vector<D3DVERTEXELEMENT9>& elements, std::vector<GlAttribute>& out,
                        bool& pretransformed);
    // The constant a missing attribute reads: white for colours, else (0,0,0,1).
    static void missingValue(unsigned location, float out[4]);

    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    const std::vector<GlAttribute>& attributes() const { return myAttributes; }
    bool pretransformed() const { return myPretransformed; }

private:
    explicit GlVertexDeclaration(GlDevice* device);
    ~GlVertexDeclaration() override;

    GlDevice* myDevice;
    ULONG myRefs = 1;
    std::vector<D3DVERTEXELEMENT9> myElements;
    std::vector<GlAttribute> myAttributes;
    bool myPretransformed = false;
};

}  // namespace platform
