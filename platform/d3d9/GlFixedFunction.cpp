/*
 * Draws with Direct3D's fixed-function stage 0 by generating GLSL programs, one for each distinct
 * combination of texture kind, colour and alpha operation and alpha test. apply() reduces the
 * device state to a key, finds or compiles the program for it, makes that program current and
 * uploads the uniforms that changed. What is fixed by the key becomes macros in the fragment
 * source, while viewport, flip, texture factor and alpha reference stay uniforms. The caller's
 * bound value is the shared record of GL's current program, so each glUseProgram made for a draw
 * updates it. A GL context must be current for everything that compiles, applies or destroys.
 */
#include "platform/d3d9/GlFixedFunction.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

#include "core/Log.h"

namespace platform {

namespace {

// The attribute locations 0, 2 and 3 are a contract with whoever sets the vertex pointers. For
// pre-transformed input on a 640 x 480 target at the origin, pixel (320, 240) becomes (0, 0) and
// pixel (0, 0) becomes (-1, 1). aPosition.w then holds 1/w, so 0.5 gives w = 2; multiplying by it
// cancels in GL's divide but keeps interpolation perspective-correct. The z line turns Direct3D's
// depth range 0..w into GL's -w..w.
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

// Compiled once per stage 0 set-up (the macros ahead of it), so that the
// operations and the alpha test fold away rather than branch per pixel.
const char* locFragment = R"(
in vec4 vColour;
in vec4 vTexcoord;
uniform sampler2D uTexture;
uniform sampler3D uVolume;
uniform vec4 uFactor;
uniform float uAlphaRef;
out vec4 fragColour;
// op, arg1, arg2
const ivec3 colourOp = ivec3(COLOUR_OP);
const ivec3 alphaOp = ivec3(ALPHA_OP);
vec4 argument(int a, vec4 texel) {
    if (a == 2) return texel;
    if (a == 3) return uFactor;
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
    if (TEX_KIND == 1) texel = texture(uTexture, vTexcoord.xy);
    if (TEX_KIND == 2) texel = texture(uVolume, vTexcoord.xyz);
    vec4 c = vec4(combine(colourOp, texel).rgb, combine(alphaOp, texel).a);
    if (colourOp.x == 1) c = vColour;
    if (ALPHA_FUNC != 0 && !passes(ALPHA_FUNC, floor(c.a * 255.0 + 0.5), uAlphaRef)) discard;
    fragColour = c;
}
)";

// What the pixel stage reads of a stage 0 operation and argument: the
// operations it knows (DISABLE, SELECTARG1, SELECTARG2, else MODULATE) and
// the argument's source (TEXTURE, TFACTOR, else the diffuse colour).
int operation(DWORD op) {
    // The numbers returned are those combine() tests in the shader: 1, 2 and 3, with anything else
    // multiplying both arguments.
    return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2
               ? static_cast<int>(op)
               : static_cast<int>(D3DTOP_MODULATE);
}

// Only the low four bits name the source, so 0x12 is read as 2, the texture. CURRENT becomes
// DIFFUSE, which is the same thing at stage 0 and saves compiling a second, identical program.
int argument(DWORD arg) {
    const DWORD source = arg & 15;
    return source == D3DTA_TEXTURE || source == D3DTA_TFACTOR ? static_cast<int>(source) : D3DTA_DIFFUSE;
}

// Answers 0 on failure, with no shader left behind. The log is appended to errors, which may be
// null when the caller has no use for it.
unsigned compileStage(GLenum kind, const char* source, std::string* errors) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the text is a valid empty string even if GL writes no log.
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

// The fragment stage is tried only once the vertex stage has compiled, so errors describes the
// first step that failed. The caller owns the program returned and must delete it.
unsigned glCompileProgram(const char* vertex, const char* fragment, std::string* errors) {
    const GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, errors);
    const GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, fragment, errors) : 0;
    if (!fs) {
        // vs may be 0 here, which glDeleteShader ignores.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion; GL frees them together with the program, so
    // no one has to keep their names.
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

// Makes no GL calls, so the programs are freed only if destroy() ran earlier, while the context
// was current.
GlFixedFunction::~GlFixedFunction() = default;

// Clearing the list as well means a second call does nothing, and a later apply() compiles afresh.
void GlFixedFunction::destroy() {
    for (Variant& v : myVariants) {
        glDeleteProgram(v.myProgram);
    }
    myVariants.clear();
}

// Only stage 0 is read. The default state with a 2D texture gives kind 1, colour (4, 2, 0) for
// texture times diffuse, alpha (2, 2, 0) for texture alone, and compare function 0. Folding
// equivalent states into one key here keeps the number of programs down.
GlFixedFunction::Key GlFixedFunction::keyOf(const GlState& state, int textureKind) {
    const DWORD* s = state.myStage[0];
    Key k;
    k.myTexKind = textureKind;
    k.myColourOp[0] = operation(s[D3DTSS_COLOROP]);
    k.myColourOp[1] = argument(s[D3DTSS_COLORARG1]);
    k.myColourOp[2] = argument(s[D3DTSS_COLORARG2]);
    k.myAlphaOp[0] = operation(s[D3DTSS_ALPHAOP]);
    k.myAlphaOp[1] = argument(s[D3DTSS_ALPHAARG1]);
    k.myAlphaOp[2] = argument(s[D3DTSS_ALPHAARG2]);
    const DWORD f = state.myRender[D3DRS_ALPHAFUNC];
    // ALWAYS, and anything unknown, passes as no test does.
    k.myAlphaFunc =
        state.myRender[D3DRS_ALPHATESTENABLE] && f >= D3DCMP_NEVER && f < D3DCMP_ALWAYS ? static_cast<int>(f) : 0;
    return k;
}

// Comparing bytes works because Key holds nothing but ints and so has no padding. A member of
// another size could bring in padding bytes, and equal keys might then fail to match.
bool GlFixedFunction::Key::operator==(const Key& o) const {
    return std::memcmp(this, &o, sizeof o) == 0;
}

// The pointer returned points into myVariants and lasts only until the next variant is added,
// since push_back may move the elements. A failed compile logs, answers null and stores nothing.
GlFixedFunction::Variant* GlFixedFunction::_variant(const Key& key, unsigned& bound) {
    for (Variant& v : myVariants) {
        if (v.myKey == key) {
            return &v;
        }
    }
    // GLSL wants #version ahead of everything else, so it is written here with the macros, and
    // locFragment has none of its own.
    char defines[256];
    std::snprintf(defines, sizeof defines,
                  "#version 330 core\n#define TEX_KIND %d\n#define COLOUR_OP %d, %d, %d\n"
                  "#define ALPHA_OP %d, %d, %d\n#define ALPHA_FUNC %d\n",
                  key.myTexKind, key.myColourOp[0], key.myColourOp[1], key.myColourOp[2], key.myAlphaOp[0],
                  key.myAlphaOp[1], key.myAlphaOp[2], key.myAlphaFunc);
    const std::string fragment = std::string(defines) + locFragment;
    std::string errors;
    Variant v;
    v.myKey = key;
    v.myProgram = glCompileProgram(locVertex, fragment.c_str(), &errors);
    if (!v.myProgram) {
        core::logMessage("ERROR: %s(): %s", "platform::GlFixedFunction", errors.c_str());
        return nullptr;
    }
    // A uniform that the macros made unused may be optimised out and get location -1. The
    // glUniform calls silently ignore -1, so apply() needs no special case.
    v.myPretransformed = glGetUniformLocation(v.myProgram, "uPretransformed");
    v.myTarget = glGetUniformLocation(v.myProgram, "uTarget");
    v.myFlip = glGetUniformLocation(v.myProgram, "uFlip");
    v.myFactor = glGetUniformLocation(v.myProgram, "uFactor");
    v.myAlphaRef = glGetUniformLocation(v.myProgram, "uAlphaRef");
    // glUniform1i writes to the current program, so this one has to be bound before its samplers
    // are set; bound is updated to match.
    glUseProgram(v.myProgram);
    bound = v.myProgram;
    glUniform1i(glGetUniformLocation(v.myProgram, "uTexture"), 0);
    glUniform1i(glGetUniformLocation(v.myProgram, "uVolume"), static_cast<GLint>(VOLUME_UNIT));
    myVariants.push_back(v);
    return &myVariants.back();
}

bool GlFixedFunction::create() {
    // The default stage 0 set-up, so that a broken program shows at once.
    unsigned bound = 0;
    // With texture kind 0 no texel is fetched, but both shader sources are still compiled and
    // linked whole.
    const GlState defaults;
    if (!_variant(keyOf(defaults, 0), bound)) {
        return false;
    }
    glUseProgram(0);
    return true;
}

// Uniform values belong to each program in GL, so the last values sent are remembered per variant
// and survive switches to other programs.
unsigned GlFixedFunction::apply(const GlState& state, bool pretransformed, const float target[4], float flip,
                                int textureKind, unsigned& bound) {
    Variant* variant = _variant(keyOf(state, textureKind), bound);
    if (!variant) {
        return 0;
    }
    // A variant compiled just now is already current, as _variant() has updated bound.
    if (bound != variant->myProgram) {
        glUseProgram(variant->myProgram);
        bound = variant->myProgram;
    }
    Variant& v = *variant;
    Values now;
    now.myPretransformed = pretransformed ? 1 : 0;
    std::memcpy(now.myTarget, target, sizeof now.myTarget);
    now.myFlip = flip;
    now.myFactor = state.myRender[D3DRS_TEXTUREFACTOR];
    // Kept on the 0 to 255 scale, because the shader rounds alpha to that scale before comparing.
    now.myAlphaRef = state.myRender[D3DRS_ALPHAREF] & 0xFF;
    // Until the first send mySent holds only initial values that say nothing about the program, so
    // everything is sent once.
    const bool all = !v.myHasSent;
    const Values& was = v.mySent;
    if (all || now.myPretransformed != was.myPretransformed) {
        glUniform1i(v.myPretransformed, now.myPretransformed);
    }
    if (all || std::memcmp(now.myTarget, was.myTarget, sizeof now.myTarget) != 0) {
        glUniform4fv(v.myTarget, 1, now.myTarget);
    }
    if (all || now.myFlip != was.myFlip) {
        glUniform1f(v.myFlip, now.myFlip);
    }
    if (all || now.myFactor != was.myFactor) {
        const DWORD f = now.myFactor;
        // The factor is packed as ARGB and the uniform wants RGBA: 0x80FF0000 becomes (1, 0, 0,
        // 0.502).
        glUniform4f(v.myFactor, static_cast<float>((f >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((f >> 8) & 0xFF) / 255.0f, static_cast<float>(f & 0xFF) / 255.0f,
                    static_cast<float>((f >> 24) & 0xFF) / 255.0f);
    }
    if (all || now.myAlphaRef != was.myAlphaRef) {
        glUniform1f(v.myAlphaRef, static_cast<float>(now.myAlphaRef));
    }
    // Storing the whole set is correct, as the values skipped above were equal to those already
    // held.
    v.mySent = now;
    v.myHasSent = true;
    return v.myProgram;
}

}  // namespace platform
