#include "vc/render/Bolter.h"

#include "constant/Vector3f.h"

namespace dwek::vc {

namespace {

constant::Vector3f OFFSET("OFFSET", constant::unit::METERS, core::Vec3f{0.75f, -1.2f, 1.2f});
constant::Vector3f LIGHT_OFFSET("LIGHT_OFFSET", constant::unit::METERS, core::Vec3f{-0.58f, 0.26f, 2.8f});

}  // namespace

core::Vec3f Bolter::modelPosition() const {
    const core::Vec3f kick{0.0f, 0.0f, myKick};
    return myPosition + myOrientation.transform(OFFSET.myValue + kick);
}

core::Vec3f Bolter::lightPosition() const {
    const core::Vec3f kick{0.0f, 0.0f, myKick};
    return myPosition + myOrientation.transform(OFFSET.myValue + kick + LIGHT_OFFSET.myValue);
}

}  // namespace dwek::vc
