/*
 * Builds TGA images byte by byte, writes them to a temporary folder and checks what Tga24 and
 * Tga32 make of them. One helper lays out header, id and pixels, and a second one patches a colour
 * map into the result, so the order of these two calls matters. None of the helpers checks that
 * the sizes agree, which lets the refusal tests claim more data than the file holds. Loaded pixels
 * are expected top row first and in red, green, blue order, whereas the file stores them bottom
 * row first and blue first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fs/Tga24.h"
#include "fs/Tga32.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The header is 18 bytes with 16-bit sizes stored low byte first: a width of 256 gives 0 in byte
// 12 and 1 in byte 13. Fields not set here stay zero, which includes the bottom-first row order.
// Type 2 is uncompressed true colour. The id length has a single byte, so an id can have at most
// 255 characters.
std::string tgaFile(unsigned width, unsigned height, unsigned bpp, const std::string& pixels, unsigned char type = 2,
                    const std::string& id = "") {
    std::string h(18, '\0');
    h[0] = static_cast<char>(id.size());
    h[2] = static_cast<char>(type);
    h[12] = static_cast<char>(width & 0xFF);
    h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height & 0xFF);
    h[15] = static_cast<char>(height >> 8);
    h[16] = static_cast<char>(bpp);
    return h + id + pixels;
}

// Declares a colour map in a file made by tgaFile and puts mapBytes of it
// between the id field and the pixels.
std::string withColourMap(std::string file, unsigned char mapType, unsigned first, unsigned length, unsigned entryBits,
                          const std::string& mapBytes) {
    // These fields are written as given and not compared with mapBytes, so a map can be declared
    // longer than the bytes supplied.
    file[1] = static_cast<char>(mapType);
    file[3] = static_cast<char>(first & 0xFF);
    file[4] = static_cast<char>(first >> 8);
    file[5] = static_cast<char>(length & 0xFF);
    file[6] = static_cast<char>(length >> 8);
    file[7] = static_cast<char>(entryBits);
    // The cast keeps id lengths above 127 from turning negative where char is signed. For "IDENT"
    // the map goes in at 18 + 5 = 23.
    const std::size_t idEnd = 18 + static_cast<unsigned char>(file[0]);
    return file.insert(idEnd, mapBytes);
}

// Lets pixel values up to 255 be written as plain ints without narrowing errors in the braces.
std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

class TgaTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so an image has to be loaded before the next one is put.
    // The write is checked with EXPECT because the ASSERT macros need a function that returns
    // void.
    std::string put(const std::string& content) {
        std::string path = myDir.file("image.tga");
        EXPECT_TRUE(testsupport::writeFile(path, content));
        return path;
    }
    testsupport::TempDir myDir;
};

TEST_F(TgaTest, Loads24BitRowsTopFirstInRgbOrder) {
    // File rows bottom first: [blue, green], then [red, white], each B, G, R.
    std::string pixels = bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    std::unique_ptr<fs::Tga24> image(fs::Tga24::load(put(tgaFile(2, 2, 24, pixels)).c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->myWidth, 2u);
    EXPECT_EQ(image->myHeight, 2u);
    std::vector<int> got(image->myPixels, image->myPixels + 12);
    // The file's second row, red and white, comes first here, then blue and green. Blue is stored
    // as 255, 0, 0 and arrives as 0, 0, 255.
    EXPECT_EQ(got, (std::vector<int>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));
}

TEST_F(TgaTest, Loads32BitPixelsAsRgba) {
    std::unique_ptr<fs::Tga32> image(fs::Tga32::load(put(tgaFile(1, 1, 32, bytes({1, 2, 3, 4}))).c_str()));
    ASSERT_TRUE(image);
    // Only the first and third bytes change places; alpha stays last.
    EXPECT_EQ(std::vector<int>(image->myPixels, image->myPixels + 4), (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(TgaTest, SkipsTheImageId) {
    std::string path = put(tgaFile(1, 1, 24, bytes({10, 20, 30}), 2, "IDENT"));
    std::unique_ptr<fs::Tga24> image(fs::Tga24::load(path.c_str()));
    ASSERT_TRUE(image);
    // If the five id bytes were not skipped, the letters of "IDENT" would show up as colours.
    EXPECT_EQ(std::vector<int>(image->myPixels, image->myPixels + 3), (std::vector<int>{30, 20, 10}));
}

TEST_F(TgaTest, SkipsTheColourMapOfATrueColourImage) {
    // Rows bottom first: [blue], then [red]; the map is filled with 0xEE so
    // that a map read as pixels shows.
    struct Case {
        const char* name;
        unsigned bpp;
        unsigned first;
        unsigned length;
        unsigned entryBits;
        std::size_t mapBytes;  // what the header makes of it
        std::string id;
    };
    // The bytes to skip are the length times the entry size rounded up to whole bytes: 3 entries
    // of 15 bits take 3 * 2 = 6, and 3 of one bit take 3. The first index adds nothing: with first
    // 7 and length 5 at 16 bits it is still 5 * 2 = 10.
    const Case cases[] = {
        {"24-bit entries", 24, 0, 4, 24, 12, ""},
        {"15-bit entries take two bytes", 24, 0, 3, 15, 6, ""},
        {"32-bit entries after an id", 32, 0, 2, 32, 8, "IDENT"},
        {"first entry not zero", 32, 7, 5, 16, 10, ""},
        {"one-bit entries take a byte", 24, 0, 3, 1, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool as32 = c.bpp == 32;
        const std::string pixels = as32 ? bytes({255, 0, 0, 128, 0, 0, 255, 64}) : bytes({255, 0, 0, 0, 0, 255});
        const std::string file = withColourMap(tgaFile(1, 2, c.bpp, pixels, 2, c.id), 1, c.first, c.length, c.entryBits,
                                               std::string(c.mapBytes, '\xEE'));
        const std::string path = put(file);
        if (as32) {
            std::unique_ptr<fs::Tga32> image(fs::Tga32::load(path.c_str()));
            ASSERT_TRUE(image);
            // Alpha moves with its row: the red pixel, stored second with 64, comes first.
            EXPECT_EQ(std::vector<int>(image->myPixels, image->myPixels + 8),
                      (std::vector<int>{255, 0, 0, 64, 0, 0, 255, 128}));
        } else {
            std::unique_ptr<fs::Tga24> image(fs::Tga24::load(path.c_str()));
            ASSERT_TRUE(image);
            EXPECT_EQ(std::vector<int>(image->myPixels, image->myPixels + 6), (std::vector<int>{255, 0, 0, 0, 0, 255}));
        }
    }
}

TEST_F(TgaTest, MapFieldsWithoutADeclaredMapSkipNothing) {
    // Colour-map type 0: the length and entry size mean nothing, the pixels
    // follow the header.
    const std::string file = withColourMap(tgaFile(1, 1, 24, bytes({10, 20, 30})), 0, 0, 4, 24, "");
    std::unique_ptr<fs::Tga24> image(fs::Tga24::load(put(file).c_str()));
    ASSERT_TRUE(image);
    // Skipping what the fields describe, 4 * 3 = 12 bytes, would run past the three bytes of
    // pixels.
    EXPECT_EQ(std::vector<int>(image->myPixels, image->myPixels + 3), (std::vector<int>{30, 20, 10}));
}

TEST_F(TgaTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        std::string file;
        bool as32;
        std::string log;  // expected line after "(<path>): ", empty for none
    };
    // The bytes needed are width * height * bytes per pixel, compared with what is left after
    // header, id and map. For the huge image 65535 * 65535 * 4 = 17179344900 doesn't fit in 32
    // bits, so the size has to be worked out in a wider type. A map cut short, such as 100 bytes
    // where 256 * 3 = 768 are declared, leaves 0 bytes for pixels and not a negative number. Zero
    // width is refused without a log line.
    const Case cases[] = {
        {"32 bits as 24", tgaFile(1, 1, 32, bytes({1, 2, 3, 4})), false, "image bpp was 32, expected 24"},
        {"compressed", tgaFile(1, 1, 24, bytes({1, 2, 3}), 10), false, "image was type 10, expected type 2"},
        {"24 bits as 32", tgaFile(1, 1, 24, bytes({1, 2, 3})), true,
         "header.myImageType == 2 (!= 2) || header.myBpp == 24 (!= 32)"},
        {"zero width", tgaFile(0, 5, 24, ""), false, ""},
        {"pixels cut short", tgaFile(2, 2, 24, bytes({1, 2, 3})), false,
         "2x2 image needs 12 bytes of pixels, the file holds 3"},
        {"huge size claimed", tgaFile(65535, 65535, 32, bytes({1, 2, 3, 4})), true,
         "65535x65535 image needs 17179344900 bytes of pixels, the file holds 4"},
        {"id longer than the file", tgaFile(1, 1, 24, "", 2, "ABC"), false,
         "1x1 image needs 3 bytes of pixels, the file holds 0"},
        {"header cut short", std::string(10, '\0'), false, "file shorter than a TGA header"},
        {"cut inside the colour map", withColourMap(tgaFile(1, 1, 24, ""), 1, 0, 256, 24, std::string(100, '\0')),
         false, "1x1 image needs 3 bytes of pixels, the file holds 0"},
        {"cut inside the colour map, 32 bits",
         withColourMap(tgaFile(1, 1, 32, ""), 1, 0, 256, 32, std::string(1000, '\0')), true,
         "1x1 image needs 4 bytes of pixels, the file holds 0"},
        {"pixels cut short after the colour map",
         withColourMap(tgaFile(2, 2, 24, bytes({1, 2, 3, 4, 5})), 1, 0, 16, 24, std::string(48, '\0')), false,
         "2x2 image needs 12 bytes of pixels, the file holds 5"},
        {"pixels cut short after the colour map, 32 bits",
         withColourMap(tgaFile(2, 1, 32, bytes({1, 2, 3, 4, 5})), 1, 0, 2, 16, std::string(4, '\0')), true,
         "2x1 image needs 8 bytes of pixels, the file holds 5"},
    };
    for (const Case& c : cases) {
        dwektest::LogCapture log;
        std::string path = put(c.file);
        // The loaders return different pointer types, so each branch compares with null to give
        // both a common type.
        bool loaded = c.as32 ? fs::Tga32::load(path.c_str()) != nullptr : fs::Tga24::load(path.c_str()) != nullptr;
        EXPECT_FALSE(loaded) << c.name;
        if (c.log.empty()) {
            EXPECT_TRUE(log.indentedLines().empty()) << c.name;
        } else {
            // Both the function name and the path have to appear, so that a log line points to the
            // loader and the image concerned.
            std::string function = c.as32 ? "fs::Tga32::load" : "fs::Tga24::load";
            EXPECT_TRUE(log.contains("ERROR: " + function + "(): (" + path + "): " + c.log)) << c.name;
        }
    }
}

}  // namespace
