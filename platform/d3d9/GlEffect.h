#pragma once
// An effect over the OpenGL device: one GL program per pass, parameters
// kept by value and uploaded as uniforms, samplers bound to texture stages
// through the device so the shadow state and state blocks see them.

#include <string>
#include <vector>

#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/EffectParser.h"

namespace platform {

class GlDevice;

class GlEffect : public ID3DXEffect {
public:
    // Null with the reasons in errors.
    static GlEffect* create(GlDevice* device, const EffectDesc& desc, std::string& errors);

    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override;
    HRESULT SetTechnique(D3DXHANDLE technique) override;
    HRESULT Begin(UINT* passes, DWORD flags) override;
    HRESULT BeginPass(UINT pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override;
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
    HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override;
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

    const char* technique() const;

private:
    struct Parameter {
        EffectParameter myDecl;
        float myValues[16] = {};
        IDirect3DBaseTexture9* myTexture = nullptr;
        // Counts the changes, so each pass knows whether its program holds
        // the value.
        unsigned myVersion = 1;
    };
    struct Pass {
        EffectPass myDecl;
        unsigned myProgram = 0;
        // Uniform location per parameter, -1 where unused.
        std::vector<int> myLocations;
        // The parameter versions the program holds, 0 for none.
        std::vector<unsigned> mySent;
    };
    struct Technique {
        std::string myName;
        std::vector<Pass> myPasses;
    };

    GlEffect(GlDevice* device, const EffectDesc& desc);
    ~GlEffect();

    Parameter* _find(D3DXHANDLE name);
    // Uploads the parameters the pass's program does not hold yet and
    // sets the samplers' textures.
    void _apply();

    GlDevice* myDevice;
    EffectDesc myDesc;
    std::vector<Parameter> myParameters;
    std::vector<Technique> myTechniques;
    // The texture parameter each sampler reads, -1 for none.
    std::vector<int> mySamplerParameters;
    std::size_t myTechnique = 0;
    ULONG myRefs = 1;
    bool myInBegin = false;
    bool mySaved = false;
    int myPass = -1;
    struct GlStateCopy;
    GlStateCopy* mySavedState = nullptr;
};

}  // namespace platform
