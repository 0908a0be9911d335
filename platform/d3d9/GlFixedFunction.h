#pragma once
// The built-in program that stands for Direct3D's fixed-function pipeline
// as the game uses it: identity transforms (positions are clip space) or
// pre-transformed pixels, and texture stage 0 (colour = texture x diffuse,
// alpha by the stage's alpha operation), with the alpha test.

#include <string>

#include "platform/d3d9/GlState.h"

namespace platform {

class GlFixedFunction {
public:
    // Texture unit that a volume texture of stage 0 is bound to; a program
    // may not sample two kinds of sampler from one unit.
    static constexpr unsigned VOLUME_UNIT = 8;

    GlFixedFunction() = default;
    ~GlFixedFunction();
    GlFixedFunction(const GlFixedFunction&) = delete;
    GlFixedFunction& operator=(const GlFixedFunction&) = delete;

    // Compiles the program; false with a log line.
    bool create();
    // Deletes the program; the context must still be current.
    void destroy();
    unsigned program() const { return myProgram; }
    // Sets the program's uniforms from the state; the program must be
    // current. Sends only the values that differ from those sent before.
    // target: x, y, width, height of the viewport; flip is -1 into an
    // off-screen target. textureKind: 0 none, 1 2D, 2 volume.
    void apply(const GlState& state, bool pretransformed, const float target[4], float flip, int textureKind);

private:
    // The uniforms' values, as the program holds them once sent.
    struct Values {
        int myPretransformed = 0;
        float myTarget[4] = {};
        float myFlip = 0.0f;
        int myTexKind = 0;
        int myColourOp[3] = {};
        int myAlphaOp[3] = {};
        DWORD myFactor = 0;
        int myAlphaTest[3] = {};
    };

    unsigned myProgram = 0;
    int myPretransformed = -1;
    int myTarget = -1;
    int myFlip = -1;
    int myTexKind = -1;
    int myColourOp = -1;
    int myAlphaOp = -1;
    int myFactor = -1;
    int myAlphaTest = -1;
    Values mySent;
    bool myHasSent = false;
};

// Compiles and links a vertex and fragment source pair; 0 with the log in
// errors. Shared with the effect compiler.
unsigned glCompileProgram(const char* vertex, const char* fragment, std::string* errors);

}  // namespace platform
