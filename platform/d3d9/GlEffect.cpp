/*
 * Turns a parsed effect description into one linked GLSL program per pass and replays the pass's
 * states, uniforms and textures through the device. D3DXCreateEffect preprocesses and parses the
 * text, then asks the device for the effect. Setters only store a value and raise its version;
 * BeginPass and CommitChanges send what the current program lacks. Calls run Begin, BeginPass,
 * EndPass, End, tracked by myInBegin and myPass, and End puts back the device state that Begin
 * saved unless the caller opted out.
 */
#include "platform/d3d9/GlEffect.h"

#include <epoxy/gl.h>

#include <cstring>

#include "core/Log.h"
#include "platform/d3d9/D3DXBuffer.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlFixedFunction.h"

namespace platform {

// Wraps GlState so that the header can hold a pointer to it without including the device's header.
struct GlEffect::GlStateCopy {
    GlState myState;
};

namespace {

// Goes in front of each vertex shader. Fixed locations give an attribute the same slot in all
// programs, so vertex arrays need no lookup per program. The depth change maps z = 0 to -w and z =
// w to w: with w = 4, 0 becomes -4 and 4 stays 4.
const char* locAttributes = R"(layout(location = 0) in vec4 dwek_Position;
layout(location = 1) in vec4 dwek_Normal;
layout(location = 2) in vec4 dwek_Texcoord;
layout(location = 3) in vec4 dwek_Colour;
layout(location = 4) in vec4 dwek_Tangent;
layout(location = 5) in vec4 dwek_Binormal;
layout(location = 6) in vec4 dwek_Position1;
layout(location = 7) in vec4 dwek_Normal1;
uniform float dwek_Flip;
// Direct3D clip space (z in [0, w]) to GL's, flipped into off-screen targets.
vec4 dwek_clip(vec4 p) {
    p.z = 2.0 * p.z - p.w;
    p.y *= dwek_Flip;
    return p;
}
)";

// The same names in the pixel stage, so code shared by both stages compiles.
const char* locPixelNames = R"(vec4 dwek_Position;
vec4 dwek_Normal;
vec4 dwek_Texcoord;
vec4 dwek_Colour;
vec4 dwek_Tangent;
vec4 dwek_Binormal;
vec4 dwek_Position1;
vec4 dwek_Normal1;
vec4 dwek_clip(vec4 p) {
    return p;
}
)";

// Indexed by a parameter's float count, 1 to 4. Matrices with 16 floats and textures with 0 are
// handled apart.
const char* locGlslTypes[] = {"", "float", "vec2", "vec3", "vec4"};

// "vec2 a; vec4 b;" with each declaration prefixed.
std::string qualified(const std::string& varyings, const char* qualifier) {
    std::string out;
    std::string current;
    for (char c : varyings) {
        // A semicolon closes a declaration, so text after the last one is dropped. With "out", the
        // example above gives "out vec2 a;" and "out vec4 b;" on separate lines. Blank pieces are
        // skipped, or a stray semicolon would leave a bare qualifier that does not compile.
        if (c == ';') {
            std::size_t a = current.find_first_not_of(" \t\r\n");
            if (a != std::string::npos) {
                out += std::string(qualifier) + " " + current.substr(a) + ";\n";
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return out;
}

// GLSL conditions for keeping a fragment, indexed by D3DCMP value from 1 (never) to 8 (always).
// Slot 0 is filler. The names a and r are the locals that the generated test declares.
const char* locCompare[] = {"true", "false", "a < r", "a == r", "a <= r", "a > r", "a != r", "a >= r", "true"};

}  // namespace

GlEffect::GlEffect(GlDevice* device, const EffectDesc& desc) : myDevice(device), myDesc(desc) {
    // The reference keeps the device alive for the destructor, which still needs it and gives it
    // back last.
    myDevice->AddRef();
}

GlEffect::~GlEffect() {
    // Destroying an effect between Begin and End still restores the saved device state.
    if (myInBegin) {
        End();
    }
    for (Parameter& p : myParameters) {
        if (p.myTexture) {
            p.myTexture->Release();
        }
    }
    for (Technique& t : myTechniques) {
        for (Pass& p : t.myPasses) {
            if (p.myProgram) {
                // GL may hand out a deleted program name again, so the device hears of it while
                // the name still means this program.
                myDevice->programDeleted(p.myProgram);
                glDeleteProgram(p.myProgram);
            }
        }
    }
    delete mySavedState;
    myDevice->Release();
}

ULONG GlEffect::Release() {
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

GlEffect* GlEffect::create(GlDevice* device, const EffectDesc& desc, std::string& errors) {
    // A sampler's index is also its texture unit, so there can be no more samplers than stages.
    if (desc.mySamplers.size() > GL_STATE_STAGES) {
        errors += "effect: more samplers than texture stages\n";
        return nullptr;
    }
    // Built before anything is compiled, so that a failure further down can free all finished work
    // with one Release.
    GlEffect* e = new GlEffect(device, desc);
    std::string uniforms;
    for (const EffectParameter& p : desc.myParameters) {
        Parameter param;
        param.myDecl = p;
        if (p.myFloats == 16) {
            uniforms += "uniform mat4 " + p.myName + ";\n";
            for (int i = 0; i < 4; ++i) {
                // Steps of 5 hit elements 0, 5, 10 and 15, the diagonal, so a matrix starts as
                // identity. Other values start at zero.
                param.myValues[i * 5] = 1.0f;
            }
        } else if (p.myFloats > 0) {
            uniforms += std::string("uniform ") + locGlslTypes[p.myFloats] + " " + p.myName + ";\n";
        }
        e->myParameters.push_back(param);
    }
    for (const EffectSampler& s : desc.mySamplers) {
        uniforms += std::string("uniform ") + (s.myVolume ? "sampler3D " : "sampler2D ") + s.myName + ";\n";
        // Stays -1 when no parameter has the sampler's texture name; _apply then binds a null
        // texture to that unit.
        int parameter = -1;
        for (std::size_t i = 0; i < desc.myParameters.size(); ++i) {
            if (desc.myParameters[i].myName == s.myTexture) {
                parameter = static_cast<int>(i);
            }
        }
        e->mySamplerParameters.push_back(parameter);
    }
    for (const EffectTechnique& t : desc.myTechniques) {
        Technique technique;
        technique.myName = t.myName;
        for (const EffectPass& p : t.myPasses) {
            // The core profile has no fixed alpha test, so the pass's own settings are compiled
            // into its pixel shader. When a state is listed twice, the last one counts.
            DWORD alphaTest = 0;
            DWORD alphaFunc = D3DCMP_ALWAYS;
            DWORD alphaRef = 0;
            for (const auto& s : p.myStates) {
                alphaTest = s.first == D3DRS_ALPHATESTENABLE ? s.second : alphaTest;
                alphaFunc = s.first == D3DRS_ALPHAFUNC ? s.second : alphaFunc;
                alphaRef = s.first == D3DRS_ALPHAREF ? s.second : alphaRef;
            }
            // GLSL wants the version line first and names declared before use, which fixes the
            // order of these pieces. The pass names a function without arguments, and main sends
            // its result through dwek_clip.
            const std::string vertex = "#version 330 core\n" + std::string(locAttributes) + uniforms +
                                       qualified(desc.myVaryings, "out") + desc.myCode + desc.myVertexCode +
                                       "\nvoid main() { gl_Position = dwek_clip(" + p.myVertex + "()); }\n";
            std::string test;
            if (alphaTest && alphaFunc != D3DCMP_ALWAYS) {
                const char* cmp = alphaFunc < 9 ? locCompare[alphaFunc] : "true";
                // Alpha is rounded to a byte before the comparison, as the reference is one. With
                // reference 128 and greater-or-equal, alpha 0.5 gives floor(128.0) = 128 and is
                // kept, while 0.49 gives 125 and is discarded.
                test = "    float a = floor(c.a * 255.0 + 0.5); float r = " + std::to_string(alphaRef & 0xFF) +
                       ".0;\n    if (!(" + cmp + ")) discard;\n";
            }
            // Mirrors the vertex source, with the same varyings as inputs. The shared code is
            // compiled in both stages, so it may use only what both declare.
            const std::string pixel = "#version 330 core\n" + std::string(locPixelNames) + uniforms +
                                      qualified(desc.myVaryings, "in") + desc.myCode + desc.myPixelCode +
                                      "\nout vec4 dwek_FragColour;\nvoid main() {\n" + "    vec4 c = " + p.myPixel +
                                      "();\n" + test + "    dwek_FragColour = c;\n}\n";
            Pass pass;
            pass.myDecl = p;
            std::string log;
            pass.myProgram = glCompileProgram(vertex.c_str(), pixel.c_str(), &log);
            if (!pass.myProgram) {
                errors += "technique " + t.myName + ": " + log;
                // Stored although it failed, so that Release also finds the programs linked
                // earlier in this technique. The destructor skips the zero program of this pass.
                technique.myPasses.push_back(pass);
                e->myTechniques.push_back(technique);
                e->Release();
                return nullptr;
            }
            device->programLinked(pass.myProgram);
            // glUniform calls act on the current program, so it has to be bound before the sampler
            // units are set.
            device->bindProgram(pass.myProgram);
            for (std::size_t i = 0; i < desc.mySamplers.size(); ++i) {
                // Sampler i reads unit i for the life of the program, so this is set once. GL
                // ignores location -1, which it returns for a uniform the compiler removed.
                glUniform1i(glGetUniformLocation(pass.myProgram, desc.mySamplers[i].myName.c_str()),
                            static_cast<GLint>(i));
            }
            for (const EffectParameter& q : desc.myParameters) {
                pass.myLocations.push_back(q.myFloats ? glGetUniformLocation(pass.myProgram, q.myName.c_str()) : -1);
            }
            // Versions start at 1, so 0 matches none and the first _apply uploads each value.
            pass.mySent.assign(desc.myParameters.size(), 0);
            technique.myPasses.push_back(pass);
        }
        e->myTechniques.push_back(technique);
    }
    return e;
}

const char* GlEffect::technique() const {
    // Points into the effect's own string, so it is valid only while the effect lives.
    return myTechniques[myTechnique].myName.c_str();
}

HRESULT GlEffect::SetTechnique(D3DXHANDLE technique) {
    // Handles are plain names here. A null one ends the loop at once, and a refused call leaves
    // the current technique selected.
    for (std::size_t i = 0; technique && i < myTechniques.size(); ++i) {
        if (myTechniques[i].myName == technique) {
            myTechnique = i;
            return S_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT GlEffect::Begin(UINT* passes, DWORD flags) {
    if (myInBegin) {
        return D3DERR_INVALIDCALL;
    }
    myInBegin = true;
    // Remembered for End, which receives no flags.
    mySaved = (flags & D3DXFX_DONOTSAVESTATE) == 0;
    if (mySaved) {
        // Allocated at the first Begin that saves, then reused until the effect is destroyed.
        if (!mySavedState) {
            mySavedState = new GlStateCopy();
        }
        mySavedState->myState = myDevice->state();
    }
    if (passes) {
        *passes = static_cast<UINT>(myTechniques[myTechnique].myPasses.size());
    }
    return S_OK;
}

HRESULT GlEffect::BeginPass(UINT pass) {
    // Needs an open Begin and no pass in progress. With two passes, 0 and 1 are accepted and 2 is
    // refused.
    if (!myInBegin || myPass >= 0 || pass >= myTechniques[myTechnique].myPasses.size()) {
        return D3DERR_INVALIDCALL;
    }
    myPass = static_cast<int>(pass);
    const Pass& p = myTechniques[myTechnique].myPasses[pass];
    myDevice->useProgram(p.myProgram);
    for (const auto& s : p.myDecl.myStates) {
        myDevice->SetRenderState(s.first, s.second);
    }
    for (DWORD unit = 0; unit < myDesc.mySamplers.size(); ++unit) {
        for (const auto& s : myDesc.mySamplers[unit].myStates) {
            myDevice->SetSamplerState(unit, s.first, s.second);
        }
    }
    _apply();
    return S_OK;
}

HRESULT GlEffect::CommitChanges() {
    if (myPass < 0) {
        return D3DERR_INVALIDCALL;
    }
    // Setters do not touch GL, so a value changed between two draws of one pass takes effect only
    // through this call.
    _apply();
    return S_OK;
}

void GlEffect::_apply() {
    Pass& p = myTechniques[myTechnique].myPasses[static_cast<std::size_t>(myPass)];
    myDevice->bindProgram(p.myProgram);
    for (std::size_t i = 0; i < myParameters.size(); ++i) {
        Parameter& param = myParameters[i];
        // Uniforms belong to the program, so each pass tracks what it was sent. A parameter at
        // version 3 that this pass last sent at 2 is uploaded once, then skipped until it changes
        // again; another pass still uploads it for itself.
        if (p.mySent[i] == param.myVersion) {
            continue;
        }
        const int at = p.myLocations[i];
        const float* v = param.myValues;
        switch (param.myDecl.myFloats) {
        case 1:
            glUniform1fv(at, 1, v);
            break;
        case 2:
            glUniform2fv(at, 1, v);
            break;
        case 3:
            glUniform3fv(at, 1, v);
            break;
        case 4:
            glUniform4fv(at, 1, v);
            break;
        case 16:
            // Row-vector matrices read as column-major are their transposes,
            // so GLSL computes M * v.
            glUniformMatrix4fv(at, 1, GL_FALSE, v);
            break;
        // Texture parameters have no floats and land here; the loop below binds them.
        default:
            break;
        }
        p.mySent[i] = param.myVersion;
    }
    // Texture units are shared by all programs, so they are set each time, whatever the versions
    // say.
    for (DWORD unit = 0; unit < mySamplerParameters.size(); ++unit) {
        const int parameter = mySamplerParameters[unit];
        myDevice->SetTexture(unit,
                             parameter >= 0 ? myParameters[static_cast<std::size_t>(parameter)].myTexture : nullptr);
    }
}

HRESULT GlEffect::EndPass() {
    if (myPass < 0) {
        return D3DERR_INVALIDCALL;
    }
    // Only marks the pass as closed. Its program and states stay in place until the next pass or
    // End replaces them.
    myPass = -1;
    return S_OK;
}

HRESULT GlEffect::End() {
    if (!myInBegin) {
        return D3DERR_INVALIDCALL;
    }
    myInBegin = false;
    // Also closes a pass that was left open, so the next Begin can start one.
    myPass = -1;
    if (mySaved) {
        myDevice->setState(mySavedState->myState);
    }
    return S_OK;
}

GlEffect::Parameter* GlEffect::_find(D3DXHANDLE name) {
    // The vector stops growing once create returns, so the pointer handed back stays good for the
    // effect's life.
    for (Parameter& p : myParameters) {
        if (name && p.myDecl.myName == name) {
            return &p;
        }
    }
    return nullptr;
}

HRESULT GlEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    // 64 bytes are 16 floats; SetValue cuts them down for a smaller parameter.
    return matrix ? SetValue(parameter, matrix->m, 64) : D3DERR_INVALIDCALL;
}

HRESULT GlEffect::SetFloat(D3DXHANDLE parameter, float value) {
    return SetValue(parameter, &value, 4);
}

HRESULT GlEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    Parameter* p = _find(parameter);
    if (!p || !vector || p->myDecl.myFloats == 0 || p->myDecl.myFloats == 16) {
        return D3DERR_INVALIDCALL;
    }
    // Copies only as many components as the parameter declares: a vec3 takes 12 bytes and w is
    // left out.
    return SetValue(parameter, vector, static_cast<UINT>(p->myDecl.myFloats) * 4);
}

HRESULT GlEffect::SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) {
    Parameter* p = _find(parameter);
    if (!p || !data || p->myDecl.myFloats == 0) {
        return D3DERR_INVALIDCALL;
    }
    const UINT room = static_cast<UINT>(p->myDecl.myFloats) * 4;
    // Extra bytes are cut off and missing ones leave the old values. For a vec2 there is room for
    // 8 bytes: 16 offered copy 8, and 4 offered change just the first float.
    std::memcpy(p->myValues, data, bytes < room ? bytes : room);
    ++p->myVersion;
    return S_OK;
}

HRESULT GlEffect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) {
    Parameter* p = _find(parameter);
    if (!p || p->myDecl.myFloats != 0) {
        return D3DERR_INVALIDCALL;
    }
    // The new reference is taken before the old one is dropped. If the same texture is set again
    // and ours was the last reference, the reverse order would destroy it.
    if (texture) {
        texture->AddRef();
    }
    if (p->myTexture) {
        p->myTexture->Release();
    }
    p->myTexture = texture;
    ++p->myVersion;
    return S_OK;
}

}  // namespace platform

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT size, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD, ID3DXEffectPool*, ID3DXEffect** effect, ID3DXBuffer** errors) {
    // Cleared before the argument check, so the caller can test it after any failure.
    if (errors) {
        *errors = nullptr;
    }
    if (!device || !data || size == 0 || !effect) {
        return D3DERR_INVALIDCALL;
    }
    *effect = nullptr;
    std::string text;
    std::string log;
    platform::EffectDesc desc;
    ID3DXEffect* e = nullptr;
    // Each step runs only if the one before succeeded, and all write to the same log, which
    // becomes the error text below.
    if (platform::EffectParser::preprocess(static_cast<const char*>(data), size, defines, include, text, log) &&
        platform::EffectParser::parse(text, desc, log)) {
        e = device->createEffect(desc, log);
    }
    if (!e) {
        if (errors) {
            *errors = platform::D3DXBuffer::ofText(log.c_str());
        }
        return D3DERR_INVALIDCALL;
    }
    *effect = e;
    return S_OK;
}
