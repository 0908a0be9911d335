#pragma once
// An effect on the recording device: parsed like any effect (no GLSL is
// compiled), its calls and parameter values recorded on the device, its
// passes applying their states there and naming the draws they make. As on
// the OpenGL device, a value set inside a pass reaches the draws only at
// CommitChanges; each draw records the values committed then.

#include <string>
#include <vector>

#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/EffectParser.h"
#include "platform/d3d9/GlState.h"

namespace platform {

class RecordingDevice;

class RecordingEffect : public ID3DXEffect {
public:
    RecordingEffect(RecordingDevice* device, const EffectDesc& desc);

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
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    const char* technique() const { return myDesc.myTechniques[myTechnique].myName.c_str(); }
    // A parameter's floats (16 for a matrix) as last set, committed or not,
    // or null for an unknown name.
    const float* value(const char* parameter) const;
    IDirect3DBaseTexture9* texture(const char* parameter) const;

private:
    struct Parameter {
        EffectParameter myDecl;
        float myValues[16] = {};
        IDirect3DBaseTexture9* myTexture = nullptr;
    };

    ~RecordingEffect();
    Parameter* _find(D3DXHANDLE name);
    const Parameter* _find(D3DXHANDLE name) const;
    void _bindTextures();
    // Hands the values set so far to the device for the next draws.
    void _commit();

    RecordingDevice* myDevice;
    EffectDesc myDesc;
    std::vector<Parameter> myParameters;
    std::size_t myTechnique = 0;
    ULONG myRefs = 1;
    bool myInBegin = false;
    bool mySaved = false;
    int myPass = -1;
    GlState mySavedState;
};

}  // namespace platform
