#include "vc/render/XHardMesh.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "core/Log.h"
#include "core/String.h"
#include "dxut/vf/posnormuv3.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "vc/render/Adapter.h"

namespace dwek::vc {

namespace {

constexpr std::uint64_t HEADER_SIZE = 12;
constexpr std::uint64_t TRIANGLE_SIZE = 12;

// The 56-byte bump vertex: position, normal, tangent, binormal, uv.
const D3DVERTEXELEMENT9 BUMP_DECLARATION[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    {0, 48, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

void logError(const char* text) {
    core::logMessage("ERROR: %s(): %s", "dwek::vc::XHardMesh::init", text);
}

}  // namespace

XHardMesh::XHardMesh(const char name[256]) : dxut::HardMesh(name) {}

const char* XHardMesh::_read(fs::IRead& read, fs::MeshData& data) {
    delete[] data.myVertices;
    delete[] data.myIndices;
    data.myVertices = nullptr;
    data.myIndices = nullptr;
    data.myNumVertices = data.myVertexSize = data.myNumTriangles = 0;

    std::uint32_t header[3];
    for (std::uint32_t& field : header) {
        if (!read.readExact(&field, sizeof field)) {
            return "is shorter than its header";
        }
    }
    data.myNumVertices = header[0];
    data.myVertexSize = header[1];
    data.myNumTriangles = header[2];
    const std::uint64_t vertexBytes = std::uint64_t(header[0]) * header[1];
    const std::uint64_t indexBytes = std::uint64_t(header[2]) * TRIANGLE_SIZE;
    // Checked before anything is allocated, so a corrupt header cannot ask
    // for more memory than the file holds.
    const std::uint64_t fileSize = read.size();
    if (HEADER_SIZE + vertexBytes + indexBytes > fileSize) {
        return "announces more vertices or triangles than the file holds";
    }
    data.myVertices = new std::uint8_t[vertexBytes];
    if (!read.readExact(data.myVertices, vertexBytes)) {
        return "ended inside its vertices";
    }
    const std::uint64_t indexCount = std::uint64_t(header[2]) * 3;
    data.myIndices = new std::uint32_t[indexCount];
    if (!read.readExact(data.myIndices, indexBytes)) {
        return "ended inside its triangles";
    }
    for (std::uint64_t i = 0; i < indexCount; ++i) {
        if (data.myIndices[i] >= data.myNumVertices) {
            return "has a triangle index past its vertices";
        }
    }
    return nullptr;
}

void XHardMesh::_bounds(const fs::MeshData& data) {
    // Without vertices there is no box: the bounds stay a point at the
    // origin rather than infinities.
    if (data.myNumVertices == 0) {
        myCenter = core::Vec3f{};
        myRadius = 0.0f;
        return;
    }
    core::Vec3f lo{FLT_MAX, FLT_MAX, FLT_MAX};
    core::Vec3f hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::uint32_t i = 0; i < data.myNumVertices; ++i) {
        float p[3];
        std::memcpy(p, data.myVertices + std::size_t(i) * data.myVertexSize, sizeof p);
        lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2])};
        hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2])};
    }
    myCenter = lo + (hi - lo) * 0.5f;
    myRadius = (lo - myCenter).length();
}

void XHardMesh::_log(const char* path, const fs::MeshData& data) const {
    core::String text;
    text.format(
        "%s\n\tnumVertices() = %u\n\tnumTriangles() = %u\n\tvertexSize() = %u\n\tbounds radius = %f\n\tbounds "
        "center = %f, %f, %f",
        path, data.myNumVertices, data.myNumTriangles, data.myVertexSize, double(myRadius), double(myCenter.x),
        double(myCenter.y), double(myCenter.z));
    core::logMessage("%s(): %s", "dwek::vc::XHardMesh::_log", text.text());
}

bool XHardMesh::init(const char* path, IDirect3DDevice9* device) {
    const bool isBump = std::strstr(path, ".bumpmesh") != nullptr;
    const unsigned wanted = isBump ? BUMP_VERTEX_SIZE : PLAIN_VERTEX_SIZE;
    fs::MeshData data;
    const char* fault = nullptr;
    {
        fs::ScopedRead read(fs::impl()->openBinary(path, true));
        if (!read) {
            return false;
        }
        fault = _read(*read.get(), data);
    }
    core::String text;
    // A stride of the wrong kind is reported as such even when the rest of
    // the file is wrong too; a header too short to hold one is not.
    if (fault && (data.myVertexSize == wanted || data.myVertexSize == 0)) {
        logError(text.format("%s %s", path, fault).text());
        return false;
    }
    if (data.myVertexSize != wanted) {
        text.format(isBump ? "%s had bad vertex size for bumpmesh! (was %u, should have been %u)"
                           : "%s had bad vertex size for xmesh! (was %u, should have been %u)",
                    path, data.myVertexSize, wanted);
        logError(text.text());
        return false;
    }
    _bounds(data);
    _log(path, data);
    const Adapter adapter(data);
    if (isBump) {
        return dxut::HardMesh::init(adapter, BUMP_DECLARATION, FLAG_TANGENTS | FLAG_OPTIMIZE, device);
    }
    return dxut::HardMesh::init(adapter, dxut::vf::posnormuv3::DECLARATION, FLAG_OPTIMIZE, device);
}

}  // namespace dwek::vc
