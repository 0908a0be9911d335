// Reads the input as a blend mesh file and walks what it accepted: every
// triangle's per-vertex records and the positions of every key frame.

#include <cstdint>
#include <string>

#include "blendmesh/native/Data.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string& path = fuzzsupport::scratchPath(".blendmesh");
    static fuzzsupport::ScratchCleanup cleanup{path};
    if (!fuzzsupport::writeScratch(path, data, size)) {
        return 0;
    }
    blendmesh::native::Data mesh;
    if (!mesh.read(path.c_str())) {
        return 0;
    }
    volatile unsigned sum = 0;
    for (std::uint32_t index : mesh.myIndices) {
        sum = sum + mesh.myVertexData[std::size_t(index) * mesh.myStride];
        for (const std::vector<float>& frame : mesh.myFrames) {
            sum = sum + static_cast<unsigned>(frame[std::size_t(index) * 6] != 0.0f);
        }
    }
    return 0;
}
