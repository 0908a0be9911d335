#pragma once
// A yardstick for the device's draws from memory: the same small indexed
// triangle lists issued straight to OpenGL on the device's context, with a
// minimal program and one streaming buffer pair. Used by the benchmark.

#include "platform/win/WinTypes.h"

namespace platform {

class GlDevice;

class GlRawDraws {
public:
    explicit GlRawDraws(GlDevice* device);
    ~GlRawDraws();
    GlRawDraws(const GlRawDraws&) = delete;
    GlRawDraws& operator=(const GlRawDraws&) = delete;

    // Pre-transformed vertices of 28 bytes (x, y, z, rhw, colour, u, v) and
    // 32-bit indices; target size in pixels.
    void draw(const void* vertices, UINT vertexCount, const DWORD* indices, UINT triangles, float width, float height);
    // Additive blending on or off for the draws that follow.
    void setBlend(bool on);
    // The GL texture that the draws that follow modulate their colour
    // with (on unit 0); 0 draws untextured.
    void setTexture(unsigned texture);
    // Waits for the draws and leaves GL as the device expects it: the
    // device binds and sends everything again at its next draw.
    void finish();

private:
    GlDevice* myDevice;
    unsigned myProgram = 0;
    unsigned myTextured = 0;
    unsigned myVertices = 0;
    unsigned myIndices = 0;
    int myTarget = -1;
    int myTexturedTarget = -1;
    unsigned myTexture = 0;
};

}  // namespace platform
