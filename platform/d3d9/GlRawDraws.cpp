/*
 * Streams pre-transformed triangles directly to OpenGL, with or without a texture, bypassing the
 * device's state tracking. setTexture() and setBlend() affect the draws after them, and each
 * draw() refills the same two buffers. Call finish() before the device draws again, since these
 * calls change GL bindings behind its back.
 */
#include "platform/d3d9/GlRawDraws.h"

#include <epoxy/gl.h>

#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlFixedFunction.h"

namespace platform {

namespace {

// On a 640 x 480 target, pixel (160, 120) becomes (-0.5, 0.5). The fourth position component is
// ignored and w is 1, so interpolation is linear on screen.
const char* locVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec2 aTexcoord;
layout(location = 3) in vec4 aColour;
uniform vec2 uTarget;
out vec4 vColour;
out vec2 vTexcoord;
void main() {
    gl_Position = vec4(aPosition.x / uTarget.x * 2.0 - 1.0, 1.0 - aPosition.y / uTarget.y * 2.0, 2.0 * aPosition.z - 1.0, 1.0);
    vColour = aColour;
    vTexcoord = aTexcoord;
}
)";

const char* locFragment = R"(#version 330 core
in vec4 vColour;
out vec4 colour;
void main() { colour = vColour; }
)";

const char* locTexturedFragment = R"(#version 330 core
in vec4 vColour;
in vec2 vTexcoord;
uniform sampler2D uTexture;
out vec4 colour;
void main() { colour = vColour * texture(uTexture, vTexcoord); }
)";

}  // namespace

GlRawDraws::GlRawDraws(GlDevice* device) : myDevice(device) {
    myProgram = glCompileProgram(locVertex, locFragment, nullptr);
    myTarget = glGetUniformLocation(myProgram, "uTarget");
    myTextured = glCompileProgram(locVertex, locTexturedFragment, nullptr);
    myTexturedTarget = glGetUniformLocation(myTextured, "uTarget");
    // glUniform1i acts on the current program, so the textured one is bound to point its sampler
    // at unit 0.
    glUseProgram(myTextured);
    glUniform1i(glGetUniformLocation(myTextured, "uTexture"), 0);
    glGenBuffers(1, &myVertices);
    glGenBuffers(1, &myIndices);
}

GlRawDraws::~GlRawDraws() {
    glDeleteProgram(myProgram);
    glDeleteProgram(myTextured);
    glDeleteBuffers(1, &myVertices);
    glDeleteBuffers(1, &myIndices);
}

void GlRawDraws::draw(const void* vertices, UINT vertexCount, const DWORD* indices, UINT triangles, float width,
                      float height) {
    glUseProgram(myTexture ? myTextured : myProgram);
    glUniform2f(myTexture ? myTexturedTarget : myTarget, width, height);
    glBindBuffer(GL_ARRAY_BUFFER, myVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * 28, vertices, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 28, nullptr);
    // Each 28-byte vertex has four floats, the colour at byte 16 and u, v at byte 20. GL_BGRA
    // reorders Direct3D's colour bytes to RGBA.
    glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 28, reinterpret_cast<const void*>(16));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(20));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, myIndices);
    // Three 32-bit indices make 12 bytes a triangle.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles) * 12, indices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles * 3), GL_UNSIGNED_INT, nullptr);
}

void GlRawDraws::setBlend(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
}

void GlRawDraws::setTexture(unsigned texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    myTexture = texture;
}

void GlRawDraws::finish() {
    glFinish();
    // The device re-points its attributes and binds its program again.
    myDevice->glStateChanged();
}

}  // namespace platform
