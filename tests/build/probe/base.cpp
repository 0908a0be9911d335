// Nothing references this file: test builds add it to the base link set,
// where it only registers a tunable at static initialisation. The build
// test looks it up by name to prove that programs keep the set's objects.
#include "constant/Bool.h"

namespace {

constant::Bool BASE_SET_PROBE("BASE_SET_PROBE", constant::unit::BOOLEAN, true, "base set kept whole by its programs");

}  // namespace
