/*
 * Finds the pixel size of an image asset without decoding it. getImageSize tries one file
 * extension after another, reads the file into memory and hands the bytes to sizeFromMemory, which
 * recognises the format by its leading bytes and picks the size from the header. A file that is
 * absent, empty, unreadable or not understood just moves the search on to the next extension.
 */
#include "zolde/world/ImageProbe.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/ScopedRead.h"

namespace zolde::world {

namespace {

// The order is the order of preference. The closing nullptr ends the loop in getImageSize and also
// lets it look one entry ahead to spot the last candidate.
const char* const locExtensions[] = { "png", "tga", "dds", "jpg", "bmp", nullptr };

unsigned locBe16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
unsigned locBe32(const unsigned char* p) { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]; }
unsigned locLe16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
unsigned locLe32(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24; }

// Common exit of the format branches: a zero or negative size is refused and leaves out untouched.
bool locSet(ImageSize* out, long width, long height)
{
	if (width <= 0 || height <= 0)
		return false;
	out->width = int(width);
	out->height = int(height);
	return true;
}

// Walks the JPEG segments from marker to marker until a frame header gives the size.
bool locJpeg(const unsigned char* d, unsigned n, ImageSize* out)
{
	unsigned i = 2;
	while (i + 4 <= n) {
		if (d[i] != 0xFF)
			return false;
		unsigned marker = d[i + 1];
		// These markers stand alone with no length field, so only their two bytes are skipped.
		if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
			i += 2;
			continue;
		}
		unsigned length = locBe16(d + i + 2);
		// C0 to CF are frame headers except C4, C8 and CC, which carry no picture size.
		bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
		if (frame) {
			// Marker, length and precision take five bytes, then height comes before width, two
			// bytes each: nine in all.
			if (i + 9 > n)
				return false;
			return locSet(out, locBe16(d + i + 7), locBe16(d + i + 5));
		}
		if (length < 2)
			return false;
		// The length counts its own two bytes but not the marker: a segment at 2 with length 16
		// puts the next marker at 20.
		i += 2 + length;
	}
	return false;
}

} // namespace

bool ImageProbe::sizeFromMemory(const unsigned char* d, unsigned n, ImageSize* out)
{
	static const unsigned char png[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
	if (n >= 24 && std::equal(png, png + 8, d))
		return locSet(out, long(locBe32(d + 16)), long(locBe32(d + 20)));
	if (n >= 20 && d[0] == 'D' && d[1] == 'D' && d[2] == 'S' && d[3] == ' ')
		return locSet(out, long(locLe32(d + 16)), long(locLe32(d + 12)));
	if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8)
		return locJpeg(d, n, out);
	if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
		// A BMP stores a negative height when its rows run top-down, so -480 is reported as 480.
		long height = long(int32_t(locLe32(d + 22)));
		return locSet(out, long(int32_t(locLe32(d + 18))), height < 0 ? -height : height);
	}
	// TGA has no magic: accept the uncompressed and run-length true-colour,
	// grey and colour-mapped types with a plausible depth.
	if (n >= 18) {
		unsigned type = d[2];
		unsigned bpp = d[16];
		bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
		bool bppOk = bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
		if (typeOk && bppOk)
			return locSet(out, long(locLe16(d + 12)), long(locLe16(d + 14)));
	}
	return false;
}

bool ImageProbe::getImageSize(const char* asset, ImageSize* out)
{
	if (!asset || !out)
		return false;
	core::String path;
	for (int i = 0; locExtensions[i]; ++i) {
		// Only the last candidate records a missing file, so an asset counts
		// as missing only when no extension was found.
		bool record = locExtensions[i + 1] == nullptr;
		path.format("%s.%s", asset, locExtensions[i]);
		fs::ScopedRead read(fs::impl()->openBinary(path.text(), record));
		if (!read.get())
			continue;
		unsigned size = read->size();
		if (size == 0)
			continue;
		std::vector<unsigned char> data(size);
		if (!read->readExact(data.data(), size))
			continue;
		if (sizeFromMemory(data.data(), size, out))
			return true;
	}
	return false;
}

} // namespace zolde::world
