#pragma once
// The D3DX 9 subset the game calls: row-vector left-handed matrix builders,
// textures from files in memory, meshes and effects. Everything here is
// written against the IDirect3DDevice9 interface, so it runs on any device
// of the layer.

#include <cstring>

#include "platform/d3d9/D3D9.h"

struct D3DXVECTOR2 {
    float x, y;
};

struct D3DXVECTOR3 {
    float x, y, z;
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

// Row vectors: v' = v M, and A x B applies A first.
struct D3DXMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
// Clip z in [0, w].
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf);

// Buffers (compiler messages, adjacency).
class ID3DXBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    virtual ~ID3DXBuffer() = default;
};

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer);

// Textures.
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Needs no device.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
// png, tga, jpg, bmp and uncompressed 32-bit dds. Texels equal to colourKey
// (0xAARRGGBB, 0 for none) become transparent black; mips D3DX_DEFAULT or 0
// make the full chain.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// Meshes.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
// Tangent-frame options. Without any, partials are normalised, the frame is
// orthogonalised from u (the binormal made perpendicular to the normal and
// the tangent, keeping its side), contributions are weighted by the angle of
// each face at the vertex, and faces wind counter-clockwise.
constexpr DWORD D3DXTANGENT_DONT_NORMALIZE_PARTIALS = 0x00000004;
constexpr DWORD D3DXTANGENT_DONT_ORTHOGONALIZE = 0x00000008;
constexpr DWORD D3DXTANGENT_ORTHOGONALIZE_FROM_V = 0x00000010;
constexpr DWORD D3DXTANGENT_ORTHOGONALIZE_FROM_U = 0x00000020;
constexpr DWORD D3DXTANGENT_WEIGHT_BY_AREA = 0x00000040;
constexpr DWORD D3DXTANGENT_WEIGHT_EQUAL = 0x00000080;
constexpr DWORD D3DXTANGENT_WIND_CW = 0x00000100;
constexpr DWORD D3DXTANGENT_CALCULATE_NORMALS = 0x00000200;
constexpr DWORD D3DXTANGENT_GENERATE_IN_PLACE = 0x00000400;
constexpr DWORD D3DX_DEFAULT_FLOAT = 0xFFFFFFFFu;

class ID3DXMesh {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT DrawSubset(DWORD attribute) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAXD3DDECLLENGTH]) = 0;
    virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // Faces sharing an edge (both corner positions within epsilon) are
    // neighbours; 0xFFFFFFFF where none.
    virtual HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) = 0;
    // May reorder faces and vertices; the mesh draws the same. With
    // D3DXMESHOPT_COMPACT, vertices no face uses are dropped (and faces
    // naming a vertex the mesh lacks). faceRemap gets the old face of each
    // new one, vertexRemap the old vertex of each new one.
    virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                                    ID3DXBuffer** vertexRemap) = 0;

protected:
    virtual ~ID3DXMesh() = default;
};

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh);
// Vertex normals into NORMAL 0, the face normals around each vertex
// weighted by their angle there.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);
// Tangents and binormals from the texture-coordinate derivatives, and with
// D3DXTANGENT_CALCULATE_NORMALS the normals too. Always in place; out, when
// given, gets another reference to the same mesh.
HRESULT D3DXComputeTangentFrameEx(ID3DXMesh* mesh, DWORD textureInSemantic, DWORD textureInIndex,
                                  DWORD uPartialOutSemantic, DWORD uPartialOutIndex, DWORD vPartialOutSemantic,
                                  DWORD vPartialOutIndex, DWORD normalOutSemantic, DWORD normalOutIndex, DWORD options,
                                  const DWORD* adjacency, float partialEdgeThreshold, float singularPointThreshold,
                                  float normalEdgeThreshold, ID3DXMesh** out, ID3DXBuffer** vertexMapping);

// Effects.
using D3DXHANDLE = const char*;
constexpr DWORD D3DXFX_NOT_CLONEABLE = 0x800;
constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x1;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE : DWORD {
    D3DXINC_LOCAL = 0,
    D3DXINC_SYSTEM = 1,
};

class ID3DXInclude {
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

protected:
    ~ID3DXInclude() = default;
};

class ID3DXEffectPool;

class ID3DXEffect {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // An unknown name keeps the technique selected before.
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    // Saves the device state (unless D3DXFX_DONOTSAVESTATE) for End.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    // Applies the pass's states and every parameter.
    virtual HRESULT BeginPass(UINT pass) = 0;
    // Applies the parameters changed since.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    // Unknown parameter names are ignored (D3DERR_INVALIDCALL).
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
    // 2D or volume texture; null unbinds.
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    virtual ~ID3DXEffect() = default;
};

// Compiles the effect language (see docs/effects.md). Errors come back as
// text in *errors when it is given.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT size, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);
