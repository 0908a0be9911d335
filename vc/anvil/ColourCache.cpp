/*
 * Turns a texture's name into one light colour: the image is loaded, its channels are summed over
 * the pixels and the means are packed into one word. The cache keeps each answer by name,
 * including the 0 of a failed read, so a missing file is not tried again until clear().
 */
#include "vc/anvil/ColourCache.h"

#include <memory>

#include "fs/Tga24.h"

namespace dwek::vc::anvil {

namespace {

uint32_t locToByte(float mean) {
    if (mean >= 1.0f)
        return 255;
    if (mean <= 0.0f)
        return 0;
    // Adding 0.5 rounds to the nearest step: a mean of 0.5 gives 127.5 + 0.5 = 128.
    return uint32_t(mean * 255.0f + 0.5f);
}

}  // namespace

uint32_t averageTgaColour(const char* name) {
    std::unique_ptr<fs::Tga24> image(fs::Tga24::load(core::String().format("%s.tga", name).text()));
    if (!image)
        return 0;
    const uint64_t count = uint64_t(image->myWidth) * image->myHeight;
    // An image without pixels has no mean: no light.
    if (count == 0 || !image->myPixels)
        return 0;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    const uint8_t* p = image->myPixels;
    for (uint64_t i = 0; i < count; ++i, p += 3) {
        sum[0] += float(p[0]);
        sum[1] += float(p[1]);
        sum[2] += float(p[2]);
    }
    uint32_t rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = locToByte(sum[c] / float(count) / 255.0f);
    // Alpha is set, so a readable black image gives 0xff000000 and stays distinct from the 0 of a
    // failure.
    return 0xff000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

uint32_t ColourCache::get(const char* name) {
    core::String key(name);
    auto it = myColours.find(key);
    if (it != myColours.end())
        return it->second;
    uint32_t colour = averageTgaColour(name);
    myColours.emplace(key, colour);
    return colour;
}

}  // namespace dwek::vc::anvil
