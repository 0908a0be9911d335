/*
 * Turns a mesh file into a GPU mesh through init: the path picks the vertex format, _read fills a
 * MeshData, and the stride is checked before _bounds walks the vertices. An Adapter then hands the
 * same data to the base class for upload. _bounds must run before _log, which prints the centre
 * and radius it stores.
 */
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
#include "vc/world/BumpVertex.h"

namespace dwek::vc {

// The stride demanded of a file must equal the size of the struct whose DECLARATION init passes
// with it; a field added to either struct stops the build here.
static_assert(XHardMesh::BUMP_VERTEX_SIZE == sizeof(BumpVertex));
static_assert(XHardMesh::PLAIN_VERTEX_SIZE == sizeof(dxut::vf::posnormuv3::Vertex));

namespace {

void logError(const char* text) {
    core::logMessage("ERROR: %s(): %s", "dwek::vc::XHardMesh::init", text);
}

}  // namespace

XHardMesh::XHardMesh(const char name[256]) : dxut::HardMesh(name) {}

const char* XHardMesh::_read(fs::IRead& read, fs::MeshData& data) {
    return data.read(read);
}

void XHardMesh::_bounds(const fs::MeshData& data) {
    // Without vertices there is no box: the bounds stay a point at the
    // origin rather than infinities.
    if (data.myNumVertices == 0) {
        myCenter = core::Vec3f{};
        myRadius = 0.0f;
        return;
    }
    // The box starts inverted so that the first vertex replaces both corners. The upper one needs
    // -FLT_MAX, since FLT_MIN is the smallest positive normal float.
    core::Vec3f lo{FLT_MAX, FLT_MAX, FLT_MAX};
    core::Vec3f hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::uint32_t i = 0; i < data.myNumVertices; ++i) {
        float p[3];
        // Both formats begin with the position, so one loop serves either stride.
        std::memcpy(p, data.myVertices + std::size_t(i) * data.myVertexSize, sizeof p);
        lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2])};
        hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2])};
    }
    myCenter = lo + (hi - lo) * 0.5f;
    // Half the box diagonal, so the sphere encloses the whole box: corners (0, 0, 0) and (2, 4, 4)
    // give centre (1, 2, 2) and radius 3.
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
    // A fault may still be pending here, when the stride is wrong but not zero. A faulty
    // ".bumpmesh" file with stride 32 gets the size message, and the return keeps its data from
    // _bounds.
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
        return dxut::HardMesh::init(adapter, BumpVertex::DECLARATION, FLAG_TANGENTS | FLAG_OPTIMIZE, device);
    }
    return dxut::HardMesh::init(adapter, dxut::vf::posnormuv3::DECLARATION, FLAG_OPTIMIZE, device);
}

}  // namespace dwek::vc
