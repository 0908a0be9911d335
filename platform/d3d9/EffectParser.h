#pragma once
// The effect language: a C-style preprocessor over the source, then the
// declarations (parameters, samplers, GLSL code, varyings, techniques and
// passes). See docs/effects.md. Knows nothing of GL.

#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/D3DX9.h"

namespace platform {

struct EffectParameter {
    std::string myName;
    // Floats held: 1 to 4, or 16 for a matrix; 0 for a texture.
    int myFloats = 0;
};

struct EffectSampler {
    std::string myName;
    std::string myTexture;
    bool myVolume = false;
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> myStates;
};

struct EffectPass {
    std::string myVertex;
    std::string myPixel;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> myStates;
};

struct EffectTechnique {
    std::string myName;
    std::vector<EffectPass> myPasses;
};

struct EffectDesc {
    std::vector<EffectParameter> myParameters;
    std::vector<EffectSampler> mySamplers;
    std::vector<EffectTechnique> myTechniques;
    // GLSL shared by both stages, and of each stage alone, in source order.
    std::string myCode;
    std::string myVertexCode;
    std::string myPixelCode;
    // Declarations ("vec2 vUv;") passed from the vertex to the pixel stage.
    std::string myVaryings;
};

class EffectParser {
public:
    // Includes nest at most this deep.
    static constexpr int MAX_INCLUDE_DEPTH = 16;

    // Expands directives and macros; false with "line: message" errors.
    static bool preprocess(const char* source, std::size_t size, const D3DXMACRO* macros, ID3DXInclude* include,
                           std::string& out, std::string& errors);
    static bool parse(const std::string& text, EffectDesc& out, std::string& errors);
};

}  // namespace platform
