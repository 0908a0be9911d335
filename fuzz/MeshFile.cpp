// Reads the input as a model mesh file through the disk reader and walks
// what it accepted: every vertex position and every triangle's vertices.

#include <cstdint>
#include <cstring>
#include <string>

#include "fs/FileSystem.h"
#include "fs/IFileSystemImpl.h"
#include "fs/MeshData.h"
#include "fs/ScopedRead.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = fuzzsupport::scratchPath(".bumpmesh");
    static fuzzsupport::ScratchCleanup cleanup{path};
    if (!fuzzsupport::writeScratch(path, data, size)) {
        return 0;
    }
    fs::ScopedRead read(fs::impl()->openBinary(path.c_str(), false));
    if (!read) {
        return 0;
    }
    fs::MeshData mesh;
    if (mesh.read(*read.get()) != nullptr || mesh.myVertexSize < 12) {
        return 0;
    }
    volatile float sum = 0.0f;
    for (std::uint32_t t = 0; t < mesh.myNumTriangles * 3; ++t) {
        float p[3];
        std::memcpy(p, mesh.myVertices + std::size_t(mesh.myIndices[t]) * mesh.myVertexSize, sizeof p);
        sum = sum + p[0] + p[1] + p[2];
    }
    return 0;
}
