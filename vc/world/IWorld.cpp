#include "vc/world/IWorld.h"

namespace dwek::vc {

IWorld::~IWorld() = default;

}  // namespace dwek::vc
