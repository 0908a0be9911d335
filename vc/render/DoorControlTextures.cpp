/*
 * Pairs two textures with fixed asset names and with resource names derived from the owner's.
 */
#include "vc/render/DoorControlTextures.h"

#include "dxut/ResourceName.h"

namespace dwek::vc {

DoorControlTextures::DoorControlTextures(const char* name)
    : myAlbedo(dxut::ResourceName(name, "myAlbedo").myText, "doorcontrol_albedo"),
      myEmit(dxut::ResourceName(name, "myEmit").myText, "doorcontrol_emit") {}

}  // namespace dwek::vc
