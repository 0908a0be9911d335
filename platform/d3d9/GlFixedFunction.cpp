#include "platform/d3d9/GlFixedFunction.h"

#include <epoxy/gl.h>

#include <cstring>

#include "core/Log.h"

namespace platform {

namespace {

const char* locVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec4 aTexcoord;
layout(location = 3) in vec4 aColour;
uniform int uPretransformed;
// viewport x, y, width, height
uniform vec4 uTarget;
uniform float uFlip;
out vec4 vColour;
out vec4 vTexcoord;
void main() {
    vec4 p = aPosition;
    if (uPretransformed != 0) {
        // Pixel centres are at half coordinates, as GL has them: quads on
        // whole pixels cover them without ties.
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2((aPosition.x - uTarget.x) / uTarget.z * 2.0 - 1.0,
                        1.0 - (aPosition.y - uTarget.y) / uTarget.w * 2.0);
        p = vec4(ndc, aPosition.z, 1.0) * w;
    }
    p.z = 2.0 * p.z - p.w;
    p.y *= uFlip;
    gl_Position = p;
    vColour = aColour;
    vTexcoord = aTexcoord;
}
)";

const char* locFragment = R"(#version 330 core
in vec4 vColour;
in vec4 vTexcoord;
uniform int uTexKind;
uniform sampler2D uTexture;
uniform sampler3D uVolume;
// op, arg1, arg2
uniform ivec3 uColourOp;
uniform ivec3 uAlphaOp;
uniform vec4 uFactor;
// enable, function, reference
uniform ivec3 uAlphaTest;
out vec4 fragColour;
vec4 argument(int a, vec4 texel) {
    int sel = a & 15;
    if (sel == 2) return texel;
    if (sel == 3) return uFactor;
    return vColour;  // diffuse, and current at stage 0
}
vec4 combine(ivec3 op, vec4 texel) {
    vec4 a = argument(op.y, texel);
    vec4 b = argument(op.z, texel);
    if (op.x == 1) return vColour;
    if (op.x == 2) return a;
    if (op.x == 3) return b;
    return a * b;
}
bool passes(int f, float a, float r) {
    if (f == 1) return false;
    if (f == 2) return a < r;
    if (f == 3) return a == r;
    if (f == 4) return a <= r;
    if (f == 5) return a > r;
    if (f == 6) return a != r;
    if (f == 7) return a >= r;
    return true;
}
void main() {
    vec4 texel = vec4(1.0);
    if (uTexKind == 1) texel = texture(uTexture, vTexcoord.xy);
    if (uTexKind == 2) texel = texture(uVolume, vTexcoord.xyz);
    vec4 c = vec4(combine(uColourOp, texel).rgb, combine(uAlphaOp, texel).a);
    if (uColourOp.x == 1) c = vColour;
    if (uAlphaTest.x != 0 && !passes(uAlphaTest.y, floor(c.a * 255.0 + 0.5), float(uAlphaTest.z))) discard;
    fragColour = c;
}
)";

unsigned compileStage(GLenum kind, const char* source, std::string* errors) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        if (errors) {
            *errors += kind == GL_VERTEX_SHADER ? "vertex stage: " : "pixel stage: ";
            *errors += log;
        }
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned glCompileProgram(const char* vertex, const char* fragment, std::string* errors) {
    const GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, errors);
    const GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, fragment, errors) : 0;
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        if (errors) {
            *errors += "link: ";
            *errors += log;
        }
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GlFixedFunction::~GlFixedFunction() = default;

void GlFixedFunction::destroy() {
    glDeleteProgram(myProgram);
    myProgram = 0;
    myHasSent = false;
}

bool GlFixedFunction::create() {
    std::string errors;
    myProgram = glCompileProgram(locVertex, locFragment, &errors);
    if (!myProgram) {
        core::logMessage("ERROR: %s(): %s", "platform::GlFixedFunction::create", errors.c_str());
        return false;
    }
    myPretransformed = glGetUniformLocation(myProgram, "uPretransformed");
    myTarget = glGetUniformLocation(myProgram, "uTarget");
    myFlip = glGetUniformLocation(myProgram, "uFlip");
    myTexKind = glGetUniformLocation(myProgram, "uTexKind");
    myColourOp = glGetUniformLocation(myProgram, "uColourOp");
    myAlphaOp = glGetUniformLocation(myProgram, "uAlphaOp");
    myFactor = glGetUniformLocation(myProgram, "uFactor");
    myAlphaTest = glGetUniformLocation(myProgram, "uAlphaTest");
    glUseProgram(myProgram);
    glUniform1i(glGetUniformLocation(myProgram, "uTexture"), 0);
    glUniform1i(glGetUniformLocation(myProgram, "uVolume"), static_cast<GLint>(VOLUME_UNIT));
    glUseProgram(0);
    return true;
}

void GlFixedFunction::apply(const GlState& state, bool pretransformed, const float target[4], float flip,
                            int textureKind) {
    Values v;
    v.myPretransformed = pretransformed ? 1 : 0;
    std::memcpy(v.myTarget, target, sizeof v.myTarget);
    v.myFlip = flip;
    v.myTexKind = textureKind;
    const DWORD* s = state.myStage[0];
    v.myColourOp[0] = static_cast<int>(s[D3DTSS_COLOROP]);
    v.myColourOp[1] = static_cast<int>(s[D3DTSS_COLORARG1]);
    v.myColourOp[2] = static_cast<int>(s[D3DTSS_COLORARG2]);
    v.myAlphaOp[0] = static_cast<int>(s[D3DTSS_ALPHAOP]);
    v.myAlphaOp[1] = static_cast<int>(s[D3DTSS_ALPHAARG1]);
    v.myAlphaOp[2] = static_cast<int>(s[D3DTSS_ALPHAARG2]);
    v.myFactor = state.myRender[D3DRS_TEXTUREFACTOR];
    v.myAlphaTest[0] = state.myRender[D3DRS_ALPHATESTENABLE] ? 1 : 0;
    v.myAlphaTest[1] = static_cast<int>(state.myRender[D3DRS_ALPHAFUNC]);
    v.myAlphaTest[2] = static_cast<int>(state.myRender[D3DRS_ALPHAREF] & 0xFF);
    const bool all = !myHasSent;
    const Values& was = mySent;
    if (all || v.myPretransformed != was.myPretransformed) {
        glUniform1i(myPretransformed, v.myPretransformed);
    }
    if (all || std::memcmp(v.myTarget, was.myTarget, sizeof v.myTarget) != 0) {
        glUniform4fv(myTarget, 1, v.myTarget);
    }
    if (all || v.myFlip != was.myFlip) {
        glUniform1f(myFlip, v.myFlip);
    }
    if (all || v.myTexKind != was.myTexKind) {
        glUniform1i(myTexKind, v.myTexKind);
    }
    if (all || std::memcmp(v.myColourOp, was.myColourOp, sizeof v.myColourOp) != 0) {
        glUniform3iv(myColourOp, 1, v.myColourOp);
    }
    if (all || std::memcmp(v.myAlphaOp, was.myAlphaOp, sizeof v.myAlphaOp) != 0) {
        glUniform3iv(myAlphaOp, 1, v.myAlphaOp);
    }
    if (all || v.myFactor != was.myFactor) {
        const DWORD f = v.myFactor;
        glUniform4f(myFactor, static_cast<float>((f >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((f >> 8) & 0xFF) / 255.0f, static_cast<float>(f & 0xFF) / 255.0f,
                    static_cast<float>((f >> 24) & 0xFF) / 255.0f);
    }
    if (all || std::memcmp(v.myAlphaTest, was.myAlphaTest, sizeof v.myAlphaTest) != 0) {
        glUniform3iv(myAlphaTest, 1, v.myAlphaTest);
    }
    mySent = v;
    myHasSent = true;
}

}  // namespace platform
