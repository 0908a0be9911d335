/*
 * Bundles the arguments of a CreateDevice call into one value that can be copied, compared and
 * changed.
 */
#pragma once

#include "platform/d3d9/D3D9.h"

namespace dxut::shell {

struct DeviceSettings {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    D3DFORMAT AdapterFormat;
    DWORD BehaviorFlags;
    D3DPRESENT_PARAMETERS pp;
};

}  // namespace dxut::shell
