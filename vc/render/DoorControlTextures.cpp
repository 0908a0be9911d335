#include "vc/render/DoorControlTextures.h"

#include <cstdio>

namespace dwek::vc {

namespace {

// "<owner>/<member>" in a resource-name buffer.
struct MemberName {
    MemberName(const char* owner, const char* member) {
        std::snprintf(myText, sizeof myText, "%s/%s", owner ? owner : "", member);
    }
    char myText[256];
};

}  // namespace

DoorControlTextures::DoorControlTextures(const char* name)
    : myAlbedo(MemberName(name, "myAlbedo").myText, "doorcontrol_albedo"),
      myEmit(MemberName(name, "myEmit").myText, "doorcontrol_emit") {}

}  // namespace dwek::vc
