#pragma once
// The alien beast of the demo archive as an animated blend mesh: a spine of
// rings from the tail tip to the snout, a head with eyes and two mandibles,
// two feelers, six legs on a two-bone reach and a row of dorsal spines, posed per key
// frame and written as an "nbm1" file. Same bytes on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace beastgen {

// Key frames: the walk cycle, unused frames holding the rest pose, the run cycle.
constexpr int WALK_FIRST = 0;
constexpr int WALK_FRAMES = 40;
constexpr int REST_FIRST = 40;
constexpr int REST_FRAMES = 10;
constexpr int RUN_FIRST = 50;
constexpr int RUN_FRAMES = 20;
constexpr int FRAME_COUNT = RUN_FIRST + RUN_FRAMES;

// The frames on which a foot comes down: one tripod of legs, then the other.
constexpr int WALK_FOOTFALLS[2] = {0, 20};
constexpr int RUN_FOOTFALLS[2] = {50, 59};

// The three legs of each side are numbered from the front; the legs that
// come down together are {front left, middle right, rear left} (tripod 0)
// and {front right, middle left, rear right} (tripod 1).
int tripodOf(int leg, bool left);

// A named run of vertices: "body", "eye_l", "eye_r", "jaw_l", "jaw_r", "feeler_l", "feeler_r",
// "spine_0".., "leg_l0".."leg_l2", "leg_r0".."leg_r2" (0 the front leg).
struct Part {
    std::string name;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

struct BeastMesh {
    std::vector<float> uvs;                  // u, v per vertex
    std::vector<std::uint32_t> indices;      // three per triangle
    std::vector<std::vector<float>> frames;  // per frame: position xyz, normal xyz per vertex
    std::vector<Part> parts;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(uvs.size() / 2); }
    std::uint32_t triangleCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
    const Part* part(const std::string& name) const;
};

// Every frame of the beast: origin at the base point on the ground, +y up,
// facing +z, world units; winding such that cross(b - a, c - a) points out.
BeastMesh buildBeast();

// The mesh as an "nbm1" file with a per-vertex stride of 8 (float u, v).
std::string nbm1File(const BeastMesh& mesh);

}  // namespace beastgen
