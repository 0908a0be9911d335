#pragma once

namespace zolde::world {

struct ImageSize
{
	int width = 0;
	int height = 0;
};

// Stand-in for the graphics toolkit's texture size query until that exists:
// tries "<asset>.png", ".tga", ".dds", ".jpg", ".bmp" in this order and reads
// the size from the first image header it understands. No device is needed.
// To retire it, point textureSize() at the toolkit's Texture::getImageSize.
class ImageProbe
{
public:
	static bool getImageSize(const char* asset, ImageSize* out);
	// Size from the bytes of one image file; false when the format is not known.
	static bool sizeFromMemory(const unsigned char* data, unsigned size, ImageSize* out);
};

} // namespace zolde::world
