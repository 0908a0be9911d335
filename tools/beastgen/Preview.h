#pragma once
// Pictures of what beastgen makes, for looking at it: a small software
// raster of the beast's key frames (textured, lit, depth-tested) and the
// textures shown over a checkerboard.

#include <vector>

#include "tools/beastgen/Beast.h"
#include "tools/beastgen/Skins.h"

namespace beastgen {

enum View { VIEW_SIDE, VIEW_TOP, VIEW_FRONT, VIEW_THREE_QUARTER };

// One row per frame, one column per view, each cell `cell` pixels wide and
// three quarters of that high. Side and front cells show the ground line
// and, in the side view, the radius-5 sphere around the body centre.
Image frameSheet(const BeastMesh& mesh, const Image& skin, const std::vector<int>& frames,
                 const std::vector<View>& views, int cell);

// The pictures side by side, `columns` to a row, on black.
Image tiled(const std::vector<Image>& pictures, int columns);

// The image scaled up by `scale`, transparency shown over a checkerboard.
Image checkered(const Image& image, int scale);

}  // namespace beastgen
