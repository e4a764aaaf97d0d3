/*
 * Builds the device-test fixture and its pixel helpers. StartDevice installs an adapter
 * description, then creates a TestHost and a D3DInterface bound to it, and initialises the device;
 * TearDown destroys the device and restores the platform's adapter and creation-failure settings
 * for the next test. Images are built from pixel vectors, pattern functions or a fill colour.
 * ReadPixels copies their words out, drawing render targets into an ordinary image first.
 * MatchesGolden compares those words with a PNG read by ReadPng, and on mismatch writes the actual
 * image and a difference image with WritePng.
 */
#include "tests/graphics/DeviceTestSupport.h"

#include "tests/support/TestPaths.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

bool DeviceTest::StartDevice(int w, int h, const platform::AdapterDescription& adapter)
{
    // Set before the device exists, so the Init call at the end runs against this adapter.
    platform::SetAdapterDescription(adapter);
    host = std::make_unique<TestHost>(w, h);
    // The device holds a raw pointer to the host, so the host is created first and is reset only
    // after the device.
    d3d = std::make_unique<D3DInterface>(host.get());
    // Any result other than RESULT_OK gives false, but d3d stays constructed so a test can call
    // Init again.
    return d3d->Init(nullptr, true, false) == RESULT_OK;
}

void DeviceTest::TearDown()
{
    // The device goes first; the platform settings are reset afterwards so the next test starts
    // with the default adapter and with creation succeeding.
    d3d.reset();
    platform::SetAdapterDescription({});
    platform::SetDirect3DCreateFails(false);
}

std::unique_ptr<Image> DeviceTest::MakeImage(int w, int h, const std::vector<uint32_t>& pixels)
{
    auto image = std::make_unique<Image>();
    image->SetBits(pixels.data(), w, h, false);
    image->mPremultiply = 1; // the pixels are premultiplied already
    return image;
}

std::unique_ptr<Image> DeviceTest::MakeImage(int w, int h, uint32_t (*pattern)(int x, int y))
{
    // Converting w to size_t before multiplying keeps w * h from overflowing int.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = pattern(x, y);
    return MakeImage(w, h, pixels);
}

std::unique_ptr<Image> DeviceTest::MakeTarget(int w, int h, uint32_t fill)
{
    return MakeImage(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, fill));
}

std::vector<uint32_t> DeviceTest::ReadPixels(Image* image)
{
    Image* source = image;
    std::unique_ptr<Image> copy;
    // Render targets are not read directly; their pixels are drawn into a plain image of the same
    // size, which starts at 0.
    if (image->mRenderTarget)
    {
        copy = MakeTarget(image->mWidth, image->mHeight, 0);
        DrawSettings opaque;
        // DRAWMODE_NONE copies source pixels instead of blending them over the zero fill.
        opaque.drawMode = DRAWMODE_NONE;
        copy->DrawImageOffscreen(image, 0, 0, FRect{0, 0, float(image->mWidth), float(image->mHeight)},
                                 gDefaultImageColor, &opaque);
        source = copy.get();
    }
    const uint32_t* bits = source->GetBits();
    // An image without bits reads as an empty vector.
    if (bits == nullptr)
        return {};
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(source->mWidth) * source->mHeight);
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int w, int h)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any write error; the structs and file are released and false is
    // returned.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            // Splits a 0xAARRGGBB word into R, G, B, A bytes, e.g. 0x80FF2010 gives FF 20 10 80.
            row[x * 4] = (p >> 16) & 255;
            row[x * 4 + 1] = (p >> 8) & 255;
            row[x * 4 + 2] = p & 255;
            row[x * 4 + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* w, int* h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA; // bytes B, G, R, A: 0xAARRGGBB words on little-endian machines
    // The buffer is sized for the BGRA format just chosen: four bytes per pixel.
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A stride of 0 asks for rows packed back to back, which the loop below relies on.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    pixels->resize(static_cast<size_t>(*w) * *h);
    // Explicit shifts rebuild 0xAARRGGBB from bytes B, G, R, A whatever the machine's byte order.
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = uint32_t(bytes[i * 4]) | (uint32_t(bytes[i * 4 + 1]) << 8) |
                       (uint32_t(bytes[i * 4 + 2]) << 16) | (uint32_t(bytes[i * 4 + 3]) << 24);
    return true;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint32_t>& pixels, int w,
                                         int h)
{
    const std::filesystem::path golden = sunny::test::GoldenPath(name);
    std::vector<uint32_t> expected;
    int ew = 0, eh = 0;
    // A missing or unreadable golden is written only when SUNNY_UPDATE_GOLDEN is exactly "1"; that
    // run passes and reports the path. Otherwise the test fails.
    if (!ReadPng(golden.string(), &expected, &ew, &eh))
    {
        const char* update = std::getenv("SUNNY_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1")
        {
            std::filesystem::create_directories(golden.parent_path());
            WritePng(golden.string(), pixels, w, h);
            return ::testing::AssertionSuccess() << "wrote " << golden;
        }
        return ::testing::AssertionFailure() << "no golden image " << golden;
    }
    // Passes only when both sizes and every pixel match exactly.
    if (ew == w && eh == h && expected == pixels)
        return ::testing::AssertionSuccess();
    const std::filesystem::path out = sunny::test::BinaryDir() / "golden-failures";
    std::filesystem::create_directories(out);
    const std::string stem = std::filesystem::path(name).stem().string();
    // The actual image is always written; a difference image is written only when the sizes match,
    // and otherwise the count stays 0.
    WritePng((out / (stem + "-actual.png")).string(), pixels, w, h);
    size_t differing = 0;
    if (ew == w && eh == h)
    {
        std::vector<uint32_t> diff(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            // Opaque black marks equal pixels, opaque magenta differing ones.
            diff[i] = pixels[i] == expected[i] ? 0xFF000000u : 0xFFFF00FFu;
            differing += pixels[i] != expected[i];
        }
        WritePng((out / (stem + "-diff.png")).string(), diff, w, h);
    }
    return ::testing::AssertionFailure() << name << " differs in " << differing << " pixels (size " << w
                                         << "x" << h << " vs " << ew << "x" << eh << "); see " << out;
}
