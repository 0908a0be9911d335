#pragma once
// The Ogg Vorbis decoder: libvorbisfile, opened over the caller's own read,
// seek, close and tell callbacks (ov_open_callbacks).

#include <vorbis/vorbisfile.h>
