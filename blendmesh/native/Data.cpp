/*
 * Loads an nbm1 file in stages: header, size check, vertex records, indices, then frames. The
 * blocks are read into local vectors and moved into the members once everything has passed, so a
 * failure at any stage leaves the object as clear() set it at the start.
 */
#include "blendmesh/native/Data.h"

#include <cstring>

#include "core/Log.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"

namespace blendmesh::native {

namespace {

const char* const locRead = "blendmesh::native::Data::read";

// Returns false so that a caller can log and fail in one statement.
bool fail(const char* path, const char* why) {
    core::logMessage("ERROR: %s(): %s: %s", locRead, path, why);
    return false;
}

}  // namespace

void Data::clear() {
    myFrameCount = myVertexCount = myTriangleCount = myStride = 0;
    myVertexData.clear();
    myIndices.clear();
    myFrames.clear();
}

bool Data::read(const char* path) {
    clear();
    fs::ScopedRead read(fs::impl()->openBinary(path, true));
    if (!read) {
        return false;
    }
    // Four bytes of tag, then four 32-bit counts: frames, vertices, triangles and bytes per vertex
    // record.
    unsigned char header[20];
    if (!read->readExact(header, sizeof header)) {
        return fail(path, "too short");
    }
    if (std::memcmp(header, "nbm1", 4) != 0) {
        return fail(path, "not an nbm1 file");
    }
    std::uint32_t counts[4];
    std::memcpy(counts, header + 4, sizeof counts);
    // Widened to 64 bits so that the products below, such as 24 * v, are not computed in 32 bits.
    const std::uint64_t f = counts[0], v = counts[1], t = counts[2], s = counts[3];
    if (f == 0 || v == 0 || t == 0 || s == 0) {
        return fail(path, "a count is 0");
    }
    // Every block must lie within the file before anything is allocated.
    // Each is measured against the bytes still left, so that no product or
    // sum of counts can wrap around and pass.
    const std::uint64_t size = read->size();
    std::uint64_t left = size > sizeof header ? size - sizeof header : 0;
    // Takes count * unit bytes from what is left, or refuses. With 100 bytes left and a unit of
    // 24, a count of 4 passes and leaves 4, while 5 is refused. The unit must not be 0, which the
    // test for zero counts ensures.
    auto take = [&left](std::uint64_t count, std::uint64_t unit) {
        if (count > left / unit) {
            return false;
        }
        left -= count * unit;
        return true;
    };
    if (!take(v, s) || !take(t, 12) || !take(f, 24 * v)) {
        return fail(path, "the counts run past the end of the file");
    }
    std::vector<unsigned char> vertexData(static_cast<std::size_t>(s * v));
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(3 * t));
    std::vector<std::vector<float>> frames(static_cast<std::size_t>(f));
    if (!read->readExact(vertexData.data(), vertexData.size()) ||
        !read->readExact(indices.data(), indices.size() * 4)) {
        return fail(path, "cut short");
    }
    // With 8 vertices the highest valid index is 7.
    for (std::uint32_t i : indices) {
        if (i >= v) {
            return fail(path, "an index is past the vertex count");
        }
    }
    for (std::vector<float>& frame : frames) {
        // Six floats a vertex; each frame is allocated just before it is read.
        frame.resize(static_cast<std::size_t>(6 * v));
        if (!read->readExact(frame.data(), frame.size() * 4)) {
            return fail(path, "cut short");
        }
    }
    myFrameCount = counts[0];
    myVertexCount = counts[1];
    myTriangleCount = counts[2];
    myStride = counts[3];
    myVertexData = std::move(vertexData);
    myIndices = std::move(indices);
    myFrames = std::move(frames);
    core::logMessage("%s(): %s -> %d frames, %d verts, %d tris", locRead, path, static_cast<int>(myFrameCount),
                     static_cast<int>(myVertexCount), static_cast<int>(myTriangleCount));
    return true;
}

}  // namespace blendmesh::native
