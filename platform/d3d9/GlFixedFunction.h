#pragma once
// The built-in program that stands for Direct3D's fixed-function pipeline
// as the game uses it: identity transforms (positions are clip space) or
// pre-transformed pixels, and texture stage 0 (colour = texture x diffuse,
// alpha by the stage's alpha operation), with the alpha test.

#include <string>
#include <vector>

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

    // Compiles the program of the default state; false with a log line.
    bool create();
    // Deletes the programs; the context must still be current.
    void destroy();
    // Makes the program for the state's stage 0 set-up and alpha test
    // current (compiled on first use) and sets its uniforms, sending only
    // the values that differ from those it holds. bound is the program GL
    // has current, kept up to date. target: x, y, width, height of the
    // viewport; flip is -1 into an off-screen target. textureKind: 0 none,
    // 1 2D, 2 volume. Answers the program, 0 when it cannot be compiled.
    unsigned apply(const GlState& state, bool pretransformed, const float target[4], float flip, int textureKind,
                   unsigned& bound);

private:
    // What a program is compiled for.
    struct Key {
        int myTexKind = 0;
        int myColourOp[3] = {};
        int myAlphaOp[3] = {};
        // The compare function, 0 without a test.
        int myAlphaFunc = 0;
        bool operator==(const Key& o) const;
    };
    // The uniforms' values, as the program holds them once sent.
    struct Values {
        int myPretransformed = 0;
        float myTarget[4] = {};
        float myFlip = 0.0f;
        DWORD myFactor = 0;
        DWORD myAlphaRef = 0;
    };
    struct Variant {
        Key myKey;
        unsigned myProgram = 0;
        int myPretransformed = -1;
        int myTarget = -1;
        int myFlip = -1;
        int myFactor = -1;
        int myAlphaRef = -1;
        Values mySent;
        bool myHasSent = false;
    };

    static Key keyOf(const GlState& state, int textureKind);
    Variant* _variant(const Key& key, unsigned& bound);

    std::vector<Variant> myVariants;
};

// Compiles and links a vertex and fragment source pair; 0 with the log in
// errors. Shared with the effect compiler.
unsigned glCompileProgram(const char* vertex, const char* fragment, std::string* errors);

}  // namespace platform
