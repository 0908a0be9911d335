#include "model/BeastBase.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<BeastBase>> BEASTS;

constant::UnsignedInt BeastBase::HIT_POINTS("HIT_POINTS", constant::unit::COUNT, 15u);
constant::Float BeastBase::MIN_SCARE("MIN_SCARE", constant::unit::FACTOR, 0.125f, "0 -> 1");
constant::Float BeastBase::HIT_IMPULSE_FACTOR("HIT_IMPULSE_FACTOR", constant::unit::MULTIPLIER, 0.01f);

namespace {

uint32_t locLastId = 0;

}  // namespace

BeastBase::BeastBase(const core::Vec3f& position) : myPosition(position) {
  locLastId = (locLastId + 1) & ID_MASK;
  myWord = locLastId | ((locLastId & 1u) ? CEILING_BIT : 0u);
  setHitPoints(HIT_POINTS.myValue);
}

void BeastBase::deleteAll() { BEASTS.clear(); }

void BeastBase::resetIds() { locLastId = 0; }

}  // namespace dwek::model
