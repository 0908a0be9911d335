// Nothing references this file: test builds add it to the media link set,
// where it only registers a tunable at static initialisation. The build
// test looks it up by name to prove that programs keep the set's objects.
#include "constant/Bool.h"

namespace {

constant::Bool MEDIA_SET_PROBE("MEDIA_SET_PROBE", constant::unit::BOOLEAN, true,
                               "media set kept whole by its programs");

}  // namespace
