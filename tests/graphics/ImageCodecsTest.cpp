/*
 * Checks the PNG, JPEG, GIF and TGA decoders and the PNG and JPEG writers by comparing decoded
 * pixels as packed 32-bit ARGB words, with alpha in the top byte. Inputs come from libjpeg
 * directly or from fixture writers that build PNG, GIF and TGA files from a spec. Most tests run a
 * table of cases through one decoder call each, using `Decode` to pass a byte vector to the
 * decoder's pointer, size and error-string signature. Further tests decode every truncated prefix
 * of a valid file, which must give either an image or an error message, and files with huge
 * declared sizes, which must be refused with a "too large" message.
 */
#include "graphics/ImageCodecs.h"
#include "tests/graphics/ImageFixtures.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <functional>

using namespace sunny::test;

namespace
{
std::vector<uint32_t> Pixels(const ImageData& image)
{
    // Copies `mBits.size()` words starting at GetBits, so EXPECT_EQ can compare whole images
    // against plain vectors.
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + image.mBits.size());
}

std::unique_ptr<ImageData> Decode(std::unique_ptr<ImageData> (*decode)(const uint8_t*, size_t, std::string*),
                                  const std::vector<uint8_t>& bytes, std::string* error = nullptr)
{
    // A decoder returns null on failure and writes its message through `error` when one is given.
    return decode(bytes.data(), bytes.size(), error);
}

// A JPEG of one flat colour through libjpeg, in the given colour space (1, 3 or 4 components).
std::vector<uint8_t> FlatJpeg(int width, int height, J_COLOR_SPACE space, std::vector<uint8_t> sample)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // The standard libjpeg error manager; its default error exit ends the process instead of
    // returning to this helper.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows `buffer` itself; it is released with free once the data has been
    // copied out.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    // The component count comes from the sample, so the sample has to match `space`.
    info.input_components = static_cast<int>(sample.size());
    info.in_color_space = space;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    // One row of the repeated sample serves every scanline, giving a single flat colour.
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), sample.begin(), sample.end());
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

void ExpectNear(uint32_t actual, uint32_t expected, int tolerance)
{
    // Compares each of the four bytes separately, because lossy JPEG can move each channel a
    // little.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), tolerance)
            << std::hex << actual << " vs " << expected;
}
} // namespace

TEST(PngCodecTest, LayoutsDecodeToStraightArgb)
{
    struct Case
    {
        const char* what;
        PngSpec spec;
        std::vector<uint32_t> expected;
    };
    // The palette alpha list covers only indices 0 and 1, so index 2 stays opaque, and a colour
    // with alpha 0 keeps its RGB (straight, not premultiplied). The 2-bit byte 0b00011011 unpacks
    // high bits first into indices 0 to 3. Sixteen-bit samples keep their high byte: 0x1234 gives
    // 0x12 and 0x8001 gives 0x80.
    const Case cases[] = {
        {"palette with tRNS",
         {PNG_COLOR_TYPE_PALETTE, 8, false, 3, 1, {0, 1, 2}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}},
         {0x00FF0000u, 0x8000FF00u, 0xFF0000FFu}},
        {"palette of 2 bits",
         {PNG_COLOR_TYPE_PALETTE, 2, false, 4, 1, {0b00011011}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
         {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}},
        {"grey of 1 bit",
         {PNG_COLOR_TYPE_GRAY, 1, false, 2, 1, {0b10000000}, {}, {}},
         {0xFFFFFFFFu, 0xFF000000u}},
        {"grey with tRNS",
         {PNG_COLOR_TYPE_GRAY, 8, false, 2, 1, {7, 9}, {}, {}, 9},
         {0xFF070707u, 0x00090909u}},
        {"grey with alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 1, 1, {200, 50}, {}, {}}, {0x32C8C8C8u}},
        {"RGB of 16 bits",
         {PNG_COLOR_TYPE_RGB,
          16,
          false,
          2,
          1,
          {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0x80, 0x01},
          {},
          {}},
         {0xFF12569Au, 0xFFFF0080u}},
        {"RGBA of 16 bits",
         {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 1, 1, {0xAB, 0, 0xCD, 0, 0xEF, 0, 0x40, 0x01}, {}, {}},
         {0x40ABCDEFu}},
    };
    for (const Case& c : cases)
    {
        std::string error;
        auto image = Decode(&DecodePngImage, WritePng(c.spec), &error);
        ASSERT_TRUE(image) << c.what << ": " << error;
        EXPECT_EQ(image->GetWidth(), c.spec.width) << c.what;
        EXPECT_EQ(Pixels(*image), c.expected) << c.what;
    }
}

TEST(PngCodecTest, InterlacedMatchesPlainForEverySize)
{
    // Adam7 passes leave some rows and columns empty for small sizes: every size up to 9 x 9.
    for (int w = 1; w <= 9; ++w)
        for (int h = 1; h <= 9; ++h)
        {
            PngSpec spec{PNG_COLOR_TYPE_RGB_ALPHA, 8, true, w, h, {}, {}, {}};
            std::vector<uint32_t> expected;
            for (int i = 0; i < w * h; ++i)
            {
                // Different multipliers give each channel its own sequence, wrapping at 256, so a
                // misplaced pixel or channel shows up.
                const uint8_t r = uint8_t(i * 7), g = uint8_t(i * 13 + 1), b = uint8_t(i * 29 + 2),
                              a = uint8_t(255 - i);
                spec.samples.insert(spec.samples.end(), {r, g, b, a});
                expected.push_back(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
            }
            auto image = Decode(&DecodePngImage, WritePng(spec));
            ASSERT_TRUE(image) << w << "x" << h;
            EXPECT_EQ(Pixels(*image), expected) << w << "x" << h;
        }
}

TEST(PngCodecTest, WriterRoundTripsExactly)
{
    ImageData image(3, 2);
    // The values include alpha 0 and alpha 1 with non-zero colour, which only survive exactly if
    // no premultiplying happens along the way.
    image.mBits = {0x00000000u, 0x80FF0000u, 0xFF00FF00u, 0x7F0000FFu, 0x01020304u, 0xFFFFFFFFu};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodePngImage(image, bytes));
    auto back = Decode(&DecodePngImage, bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(Pixels(*back), image.mBits);

    // The file path is checked on its own, apart from the in-memory encoder.
    const std::string path = (MakeTempDir("png") / "out.png").string();
    ASSERT_TRUE(WritePngImage(path, image));
    auto fromFile = ReadPngImage(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(Pixels(*fromFile), image.mBits);
}

TEST(JpegCodecTest, ColourSpacesDecodeToOpaqueRgb)
{
    struct Case
    {
        const char* what;
        J_COLOR_SPACE space;
        std::vector<uint8_t> sample;
        uint32_t expected;
    };
    // libjpeg writes CMYK with the Adobe marker, whose convention stores inks inverted.
    const Case cases[] = {
        {"grey", JCS_GRAYSCALE, {90}, 0xFF5A5A5Au},
        {"colour", JCS_RGB, {200, 100, 30}, 0xFFC8641Eu},
        {"cmyk red", JCS_CMYK, {255, 0, 0, 255}, 0xFFFF0000u},
        {"cmyk half grey", JCS_CMYK, {255, 255, 255, 128}, 0xFF808080u},
    };
    for (const Case& c : cases)
    {
        std::string error;
        auto image = Decode(&DecodeJpegImage, FlatJpeg(16, 8, c.space, c.sample), &error);
        ASSERT_TRUE(image) << c.what << ": " << error;
        // Every one of the 16 x 8 pixels must come out near the flat colour, within 3 per channel.
        ASSERT_EQ(image->GetWidth(), 16);
        ASSERT_EQ(image->GetHeight(), 8);
        for (uint32_t p : Pixels(*image))
            ExpectNear(p, c.expected, 3);
    }
}

TEST(JpegCodecTest, WriterDropsAlphaAndRoundTrips)
{
    ImageData image(8, 8);
    for (uint32_t& p : image.mBits)
        p = 0x20336699u;
    const std::string path = (MakeTempDir("jpeg") / "out.jpg").string();
    ASSERT_TRUE(WriteJpegImage(path, image));
    auto back = ReadJpegImage(path);
    ASSERT_TRUE(back);
    for (uint32_t p : Pixels(*back))
        ExpectNear(p, 0xFF336699u, 3);
    // A path in a directory that does not exist makes the writer return false.
    EXPECT_FALSE(WriteJpegImage((MakeTempDir("jpeg2") / "no" / "such.jpg").string(), image));
    // An empty image is refused by the PNG writer.
    EXPECT_FALSE(WritePngImage(path, ImageData()));
}

TEST(JpegCodecTest, EmptyFailsAndTruncatedStillDecodes)
{
    std::string error;
    // An empty input must fail and must also say why.
    EXPECT_FALSE(Decode(&DecodeJpegImage, {}, &error));
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> bytes = FlatJpeg(32, 32, JCS_RGB, {10, 200, 10});
    // Cut in the middle of the scan data (after the start-of-scan marker).
    const uint8_t sos[] = {0xFF, 0xDA};
    // std::search returns the end when FF DA is not found, so the assertion below checks that the
    // marker was found.
    const size_t scan = std::search(bytes.begin(), bytes.end(), sos, sos + 2) - bytes.begin();
    ASSERT_LT(scan, bytes.size());
    // Keeps the marker and half of the bytes after it; the decoder still returns the full declared
    // height.
    bytes.resize(scan + (bytes.size() - scan) / 2);
    auto image = Decode(&DecodeJpegImage, bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetHeight(), 32);
}

namespace
{
// Colours without alpha; Expected adds the opaque alpha byte.
const std::vector<uint32_t> kPalette4 = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};

GifSpec Pattern(int w, int h, int colors, int minimumSize)
{
    GifSpec spec{w, h, {}, {}, minimumSize};
    // A fixed seed and a linear congruential step give the same index pattern on every run; bits
    // from 16 up are reduced modulo the colour count.
    uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        spec.indices.push_back(uint8_t((seed >> 16) % colors));
    }
    for (int i = 0; i < colors; ++i)
        spec.globalPalette.push_back(uint32_t(i * 0x010203));
    return spec;
}

std::vector<uint32_t> Expected(const GifSpec& spec)
{
    std::vector<uint32_t> out;
    for (uint8_t i : spec.indices)
        out.push_back(int(i) == spec.transparentIndex ? 0u : 0xFF000000u | spec.globalPalette[i]);
    return out;
}
} // namespace

TEST(GifReaderTest, DecodesEveryCodingCase)
{
    struct Case
    {
        const char* what;
        GifSpec spec;
    };
    // A 4 x 2 image using all four colours, with index 3 marked transparent.
    GifSpec transparent{4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, kPalette4, 2};
    transparent.transparentIndex = 3;
    GifSpec interlaced = Pattern(3, 5, 4, 2);
    interlaced.interlaced = true;
    GifSpec tallInterlaced = Pattern(7, 19, 16, 4);
    tallInterlaced.interlaced = true;
    GifSpec runs{300, 2, std::vector<uint8_t>(600, 1), kPalette4, 2}; // long runs: codes used as soon as made
    GifSpec withClears = Pattern(200, 120, 16, 4);                    // table fills, clear codes follow
    GifSpec deferred = Pattern(200, 120, 16, 4);                      // table fills, no clear: keep decoding
    deferred.clearWhenFull = false;
    // 256 colours fill a whole byte per index, and the table keeps filling without a clear.
    GifSpec fullByte = Pattern(64, 64, 256, 8);
    fullByte.clearWhenFull = false;
    const Case cases[] = {{"transparent index", transparent},       {"interlaced height 5", interlaced},
                          {"interlaced height 19", tallInterlaced}, {"runs", runs},
                          {"table full with clears", withClears},   {"table full without clear", deferred},
                          {"8-bit codes without clear", fullByte}};
    for (const Case& c : cases)
    {
        std::string error;
        auto image = Decode(&DecodeGifImage, WriteGif(c.spec), &error);
        ASSERT_TRUE(image) << c.what << ": " << error;
        EXPECT_EQ(image->GetWidth(), c.spec.width);
        EXPECT_EQ(image->GetHeight(), c.spec.height);
        EXPECT_EQ(Pixels(*image), Expected(c.spec)) << c.what;
    }
}

TEST(GifReaderTest, ShortCodeStreamLeavesTheRestTransparent)
{
    // The end code arrives after 3 of 8 pixels: the image keeps them, the rest is cleared.
    GifSpec spec{4, 2, {0, 1, 2}, kPalette4, 2};
    auto image = Decode(&DecodeGifImage, WriteGif(spec));
    ASSERT_TRUE(image);
    // The first three entries of kPalette4 (red, green, blue) come out opaque, and the five pixels
    // the stream never reached are 0.
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0, 0, 0, 0, 0}));
}

TEST(GifReaderTest, BadFilesGiveAnError)
{
    GifSpec noPalette{2, 1, {0, 1}, {}, 2};
    GifSpec zeroWidth{0, 1, {}, kPalette4, 2};
    GifSpec noImage{2, 1, {0, 1}, kPalette4, 2};
    std::vector<uint8_t> onlyTrailer = WriteGif(noImage);
    // Keeps the 13-byte header and the 12-byte global table of four 3-byte colours, then ends with
    // the trailer byte 0x3B, so no image follows.
    onlyTrailer.resize(13 + 12);
    onlyTrailer.push_back(0x3B);
    // In order: no bytes; a 13-byte header with no colour table and no image; no palette; zero
    // width; trailer only.
    const std::vector<std::vector<uint8_t>> files = {
        {},
        {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0},
        WriteGif(noPalette),
        WriteGif(zeroWidth),
        onlyTrailer,
    };
    for (size_t i = 0; i < files.size(); ++i)
    {
        std::string error;
        EXPECT_FALSE(Decode(&DecodeGifImage, files[i], &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
}

TEST(TgaReaderTest, LayoutTable)
{
    const std::vector<uint32_t> argb = {0x80112233u, 0xFF445566u, 0x00778899u, 0x01AABBCCu};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool loads;
    };
    // Only the plain and ID-field cases load; the 24-bit, bottom-up, run-length and zero-height
    // files must fail with a message.
    const Case cases[] = {
        {"plain", WriteTga(2, 2, argb), true},
        {"with ID field and colour map", WriteTga(2, 2, argb, 32, 0x28, 2, 5, 3), true},
        {"24 bits", WriteTga(2, 2, argb, 24), false},
        {"bottom-up", WriteTga(2, 2, argb, 32, 0x08), false},
        {"run-length coded", WriteTga(2, 2, argb, 32, 0x28, 10), false},
        {"zero height", WriteTga(2, 0, {}), false},
    };
    for (const Case& c : cases)
    {
        std::string error;
        auto image = Decode(&DecodeTgaImage, c.file, &error);
        EXPECT_EQ(bool(image), c.loads) << c.what << ": " << error;
        if (image)
        {
            // A loaded file must give back exactly the ARGB words it was written from.
            EXPECT_EQ(Pixels(*image), argb) << c.what;
        }
        else
        {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(ImageCodecsTest, EveryTruncationFailsCleanlyOrDecodes)
{
    // Every prefix of a valid file of each format: an image or an error, never a read past the end.
    struct Case
    {
        const char* what;
        std::unique_ptr<ImageData> (*decode)(const uint8_t*, size_t, std::string*);
        std::vector<uint8_t> file;
    };
    PngSpec interlaced{PNG_COLOR_TYPE_RGB, 8, true, 5, 5, std::vector<uint8_t>(75, 0x5A), {}, {}};
    GifSpec gif = Pattern(20, 9, 16, 4);
    gif.interlaced = true;
    const Case cases[] = {
        {"png", &DecodePngImage, WritePng(interlaced)},
        {"jpeg", &DecodeJpegImage, FlatJpeg(9, 9, JCS_RGB, {1, 2, 3})},
        {"gif", &DecodeGifImage, WriteGif(gif)},
        {"tga", &DecodeTgaImage, WriteTga(3, 3, std::vector<uint32_t>(9, 0x12345678u))},
    };
    for (const Case& c : cases)
    {
        // The full file has to decode first, or a failing prefix would prove nothing about
        // truncation.
        ASSERT_TRUE(Decode(c.decode, c.file)) << c.what;
        // Covers every proper prefix, the empty one included; a prefix that happens to decode is
        // accepted without checks.
        for (size_t n = 0; n < c.file.size(); ++n)
        {
            // An exact-size copy so that the sanitizer sees any read beyond it.
            std::vector<uint8_t> prefix(c.file.begin(), c.file.begin() + n);
            std::string error;
            auto image = c.decode(prefix.data(), prefix.size(), &error);
            // Only failures are checked, and each has to carry a message.
            if (!image)
            {
                EXPECT_FALSE(error.empty()) << c.what << " at " << n;
            }
        }
    }
}

TEST(ImageCodecsTest, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    std::vector<uint8_t> tga = WriteTga(1, 1, {0});
    // Bytes 12 to 15 of a TGA header hold the width and height as little-endian 16-bit values.
    tga[12] = tga[13] = tga[14] = tga[15] = 0xFF; // 65535 x 65535
    std::vector<uint8_t> gif = WriteGif(GifSpec{2, 1, {0, 1}, kPalette4, 2});
    std::string error;
    EXPECT_FALSE(Decode(&DecodeTgaImage, tga, &error));
    // The message must name the size, showing the check happened before any allocation.
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // The descriptor's width and height: bytes 5-8 after the ',' that opens it.
    const size_t descriptor = std::find(gif.begin() + 13 + 12, gif.end(), 0x2C) - gif.begin();
    gif[descriptor + 5] = gif[descriptor + 6] = gif[descriptor + 7] = gif[descriptor + 8] = 0xFF;
    EXPECT_FALSE(Decode(&DecodeGifImage, gif, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}
