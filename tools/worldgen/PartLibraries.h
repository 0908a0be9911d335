#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The level part libraries, their materials and textures, made by code.
namespace worldgen {

// One material of "materials.txt": its properties in file order.
struct MaterialDef {
    const char* name;
    const char* albedo;
    const char* emit;   // null when the surface gives no light
    const char* local;  // null without normal map
};

// An uncompressed 24-bit TGA image.
struct Image {
    std::string name;  // asset name, without ".tga"
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // R, G, B per pixel, top row first
};

const std::vector<MaterialDef>& materials();
// The text of "materials.txt", CR LF line ends.
std::string materialsText();
// Every texture the materials name ("nodraw" ones excepted).
std::vector<Image> textures();
// The bytes of a TGA file of the image (bottom row first).
std::string tgaBytes(const Image& image);

// The archive names of the five part libraries, in the assembler's order.
const std::vector<std::string>& libraryNames();

// Creates the in-memory materials and saves library index (0-4) to path
// through the world-document code. False when the file could not be written.
bool writeLibrary(size_t index, const char* path);

// name below folder, with one '/' between them however many folder ends
// with ("out" and "out/" give "out/name").
std::string joinPath(const std::string& folder, const std::string& name);

// Writes everything below folder (which must exist): "materials.txt", the
// textures and "zoldeworld/*.zolde". False (with a message on stderr) on
// failure, and for an empty folder name.
bool writeAll(const std::string& folder);

}  // namespace worldgen
