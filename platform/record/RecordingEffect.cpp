/*
 * Stands in for a D3DX effect without running a shader: parameter values stay in memory and a
 * technique's passes become state calls on the device. A drawing sequence goes SetTechnique,
 * Begin, BeginPass, draws, EndPass, End; myInBegin and myPass (-1 between passes) turn away a
 * Begin, a pass call or an End made out of turn. The setters change only myParameters, and _commit
 * copies the whole set to the device from BeginPass and CommitChanges. Begin may also keep the
 * device state for End to put back.
 */
#include "platform/record/RecordingEffect.h"

#include <cstdio>
#include <cstring>

#include "platform/record/RecordingDevice.h"

namespace platform {

RecordingEffect::RecordingEffect(RecordingDevice* device, const EffectDesc& desc) : myDevice(device), myDesc(desc) {
    myDevice->AddRef();
    for (const EffectParameter& p : desc.myParameters) {
        Parameter param;
        param.myDecl = p;
        if (p.myFloats == 16) {
            for (int i = 0; i < 4; ++i) {
                // Matrices start as the identity: in 16 floats the diagonal is at 0, 5, 10 and 15.
                // Other values start at zero.
                param.myValues[i * 5] = 1.0f;
            }
        }
        myParameters.push_back(param);
    }
}

RecordingEffect::~RecordingEffect() {
    for (Parameter& p : myParameters) {
        if (p.myTexture) {
            p.myTexture->Release();
        }
    }
    // Last, because giving up this reference may end the device.
    myDevice->Release();
}

ULONG RecordingEffect::Release() {
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    // The count is returned from a local, since the member is gone once the object is deleted.
    return left;
}

RecordingEffect::Parameter* RecordingEffect::_find(D3DXHANDLE name) {
    for (Parameter& p : myParameters) {
        // A null name matches nothing, so callers need only test the result. With duplicate names
        // the first one declared wins.
        if (name && p.myDecl.myName == name) {
            return &p;
        }
    }
    return nullptr;
}

const RecordingEffect::Parameter* RecordingEffect::_find(D3DXHANDLE name) const {
    return const_cast<RecordingEffect*>(this)->_find(name);
}

const float* RecordingEffect::value(const char* parameter) const {
    const Parameter* p = _find(parameter);
    // A texture parameter has no floats and gives null, like an unknown name.
    return p && p->myDecl.myFloats ? p->myValues : nullptr;
}

IDirect3DBaseTexture9* RecordingEffect::texture(const char* parameter) const {
    const Parameter* p = _find(parameter);
    return p ? p->myTexture : nullptr;
}

HRESULT RecordingEffect::SetTechnique(D3DXHANDLE technique) {
    // Recorded before the lookup, so a failed call shows in the log too. A failure leaves the
    // earlier technique selected.
    myDevice->record("Effect::SetTechnique(%s)", technique ? technique : "null");
    for (std::size_t i = 0; technique && i < myDesc.myTechniques.size(); ++i) {
        if (myDesc.myTechniques[i].myName == technique) {
            myTechnique = i;
            return S_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT RecordingEffect::Begin(UINT* passes, DWORD flags) {
    if (myInBegin) {
        return D3DERR_INVALIDCALL;
    }
    myDevice->record("Effect::Begin(%s)", technique());
    myInBegin = true;
    mySaved = (flags & D3DXFX_DONOTSAVESTATE) == 0;
    if (mySaved) {
        // Taken before a pass has set anything. With D3DXFX_DONOTSAVESTATE there is no copy, and
        // what the passes set stays on the device after End.
        mySavedState = myDevice->state();
    }
    if (passes) {
        *passes = static_cast<UINT>(myDesc.myTechniques[myTechnique].myPasses.size());
    }
    return S_OK;
}

void RecordingEffect::_bindTextures() {
    // A sampler's place in the list is its texture unit. One whose parameter is not found gets
    // null, which clears the unit instead of leaving an earlier texture there.
    for (DWORD unit = 0; unit < myDesc.mySamplers.size(); ++unit) {
        const Parameter* p = _find(myDesc.mySamplers[unit].myTexture.c_str());
        myDevice->SetTexture(unit, p ? p->myTexture : nullptr);
    }
}

HRESULT RecordingEffect::BeginPass(UINT pass) {
    const EffectTechnique& t = myDesc.myTechniques[myTechnique];
    // Fails outside Begin, while another pass is open, or for a pass past the end: with 2 passes,
    // 0 and 1 are accepted.
    if (!myInBegin || myPass >= 0 || pass >= t.myPasses.size()) {
        return D3DERR_INVALIDCALL;
    }
    myDevice->record("Effect::BeginPass(%u)", pass);
    myPass = static_cast<int>(pass);
    for (const auto& s : t.myPasses[pass].myStates) {
        myDevice->SetRenderState(s.first, s.second);
    }
    for (DWORD unit = 0; unit < myDesc.mySamplers.size(); ++unit) {
        for (const auto& s : myDesc.mySamplers[unit].myStates) {
            myDevice->SetSamplerState(unit, s.first, s.second);
        }
    }
    _bindTextures();
    myDevice->setEffectPass(t.myName, myPass);
    // Without this commit the pass's first draws would not see values set before BeginPass.
    _commit();
    return S_OK;
}

void RecordingEffect::_commit() {
    // The whole set is rebuilt each time, so the device never mixes values of two commits. Texture
    // pointers are copied without a reference: they tell which texture was used but do not keep it
    // alive.
    std::vector<RecordedParameter> committed(myParameters.size());
    for (std::size_t i = 0; i < myParameters.size(); ++i) {
        const Parameter& p = myParameters[i];
        RecordedParameter& r = committed[i];
        r.myName = p.myDecl.myName;
        r.myFloats = p.myDecl.myFloats;
        std::memcpy(r.myValues, p.myValues, sizeof r.myValues);
        r.myTexture = p.myTexture;
    }
    myDevice->setEffectParameters(committed);
}

HRESULT RecordingEffect::CommitChanges() {
    if (myPass < 0) {
        return D3DERR_INVALIDCALL;
    }
    myDevice->record("Effect::CommitChanges()");
    // The device still has the textures bound at the last commit, so a changed texture parameter
    // has to be bound again.
    _bindTextures();
    _commit();
    return S_OK;
}

HRESULT RecordingEffect::EndPass() {
    if (myPass < 0) {
        return D3DERR_INVALIDCALL;
    }
    myDevice->record("Effect::EndPass()");
    myPass = -1;
    myDevice->setEffectPass(std::string(), -1);
    return S_OK;
}

HRESULT RecordingEffect::End() {
    if (!myInBegin) {
        return D3DERR_INVALIDCALL;
    }
    myDevice->record("Effect::End()");
    myInBegin = false;
    // Also closes a pass left open, without an EndPass line in the log.
    myPass = -1;
    myDevice->setEffectPass(std::string(), -1);
    if (mySaved) {
        // Replaces the whole state, so changes the caller made directly on the device since Begin
        // are undone as well.
        myDevice->setState(mySavedState);
    }
    return S_OK;
}

HRESULT RecordingEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    return matrix ? SetValue(parameter, matrix->m, 64) : D3DERR_INVALIDCALL;
}

HRESULT RecordingEffect::SetFloat(D3DXHANDLE parameter, float value) {
    return SetValue(parameter, &value, 4);
}

HRESULT RecordingEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    const Parameter* p = _find(parameter);
    // The parameter decides how much of the vector is read: with 3 floats, 12 bytes are taken and
    // w is dropped. Textures and matrices are refused.
    if (!p || !vector || p->myDecl.myFloats == 0 || p->myDecl.myFloats == 16) {
        return D3DERR_INVALIDCALL;
    }
    return SetValue(parameter, vector, static_cast<UINT>(p->myDecl.myFloats) * 4);
}

HRESULT RecordingEffect::SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) {
    Parameter* p = _find(parameter);
    if (!p || !data || p->myDecl.myFloats == 0) {
        return D3DERR_INVALIDCALL;
    }
    const UINT room = static_cast<UINT>(p->myDecl.myFloats) * 4;
    // Extra bytes are dropped and a short value leaves the rest as it was: SetFloat on a 4-float
    // parameter changes only the first float, and 64 bytes given to it are cut to 16.
    const UINT taken = bytes < room ? bytes : room;
    std::memcpy(p->myValues, data, taken);
    // Every float given, so the log shows whole vectors and matrices.
    char values[16 * 24] = "";
    std::size_t at = 0;
    for (UINT i = 0; i < taken / 4 && at < sizeof values; ++i) {
        const int n =
            std::snprintf(values + at, sizeof values - at, i ? ", %g" : "%g", static_cast<double>(p->myValues[i]));
        at += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    myDevice->record("Effect::SetValue(%s, %s)", parameter, values);
    return S_OK;
}

HRESULT RecordingEffect::SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) {
    Parameter* p = _find(parameter);
    if (!p || p->myDecl.myFloats != 0) {
        return D3DERR_INVALIDCALL;
    }
    myDevice->record("Effect::SetTexture(%s, %s)", parameter, texture ? "texture" : "null");
    if (texture) {
        // The new reference is taken before the old one is dropped, so setting the same texture
        // again cannot destroy it in between.
        texture->AddRef();
    }
    if (p->myTexture) {
        p->myTexture->Release();
    }
    p->myTexture = texture;
    return S_OK;
}

// Only logged: parameters and the textures they hold are kept through a device loss.
HRESULT RecordingEffect::OnLostDevice() {
    myDevice->record("Effect::OnLostDevice()");
    return S_OK;
}

HRESULT RecordingEffect::OnResetDevice() {
    myDevice->record("Effect::OnResetDevice()");
    return S_OK;
}

}  // namespace platform
