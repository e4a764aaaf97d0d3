#pragma once
// Shared pieces of the device tests: a host for the device wrapper, a fixture that sets up a
// headless device, images from pixel patterns, read-back and golden PNG comparison.
#include "graphics/D3DInterface.h"
#include "graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestHost : public D3DHost
{
  public:
    TestHost(int w, int h) : width(w), height(h) {}
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void SetRefreshRateFallback(bool on) override { fallback = on; }
    void SetRuntimeError(const std::string& text) override { runtimeError = text; }
    void SetDrawRects(const Rect& draw, const Rect& dest) override
    {
        drawRect = draw;
        destRect = dest;
    }
    void DebugOutput(const std::string& text) override { debug += text; }

    int width, height;
    bool fallback = false;
    std::string runtimeError, debug;
    Rect drawRect, destRect;
};

class DeviceTest : public ::testing::Test
{
  protected:
    // A headless device of w x h with the given adapter; true when it started.
    bool StartDevice(int w = 64, int h = 64, const platform::AdapterDescription& adapter = {});
    void TearDown() override;

    // An image with one pixel per element, premultiplied as given.
    std::unique_ptr<Image> MakeImage(int w, int h, const std::vector<uint32_t>& pixels);
    std::unique_ptr<Image> MakeImage(int w, int h, uint32_t (*pattern)(int x, int y));
    // An ordinary image to draw into, filled with one colour.
    std::unique_ptr<Image> MakeTarget(int w, int h, uint32_t fill);
    // The pixels of any image (render targets are copied out through a draw).
    std::vector<uint32_t> ReadPixels(Image* image);

    std::unique_ptr<TestHost> host;
    std::unique_ptr<D3DInterface> d3d;
};

// Compares pixels with tests/golden/NAME exactly; a missing golden is written when
// SUNNY_UPDATE_GOLDEN=1. On failure the actual and a difference image go to the build folder.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint32_t>& pixels, int w,
                                         int h);
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int w, int h);
bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* w, int* h);
