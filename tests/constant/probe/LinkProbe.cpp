// Nothing references this file: it only registers a tunable at static
// initialisation. The constant tests look it up by name to prove that the
// library keeps such objects when it is linked.
#include "constant/Bool.h"

namespace {

constant::Bool LINK_PROBE("LINK_PROBE", constant::unit::BOOLEAN, true, "kept by whole-archive linking");

}  // namespace
