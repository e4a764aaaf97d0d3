// The software device on a busy 1024x768 scene, and three of its workloads beside pixman
// (opaque copy, unscaled premultiplied "over", bilinear transformed "over"), one core.
#include "graphics/D3DInterface.h"
#include "graphics/Image.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kW = 1024, kH = 768;

class BenchHost : public D3DHost
{
  public:
    int GetWidth() const override { return kW; }
    int GetHeight() const override { return kH; }
};

struct Sprite
{
    int image;
    float x, y;
};

struct Transformed
{
    int image;
    float x, y, scale, angle;
};

// Everything the scene draws, made once.
struct Scene
{
    BenchHost host;
    std::unique_ptr<D3DInterface> d3d;
    std::unique_ptr<Image> background, glyphs, mask, masked;
    std::vector<std::vector<uint32_t>> spritePixels;
    std::vector<int> spriteSizes;
    std::vector<std::unique_ptr<Image>> sprites;
    std::vector<uint32_t> backgroundPixels;
    std::vector<Sprite> placed;
    std::vector<Transformed> turned;
    std::vector<BatchRecord> text;

    Scene()
    {
        d3d = std::make_unique<D3DInterface>(&host);
        d3d->Init(nullptr, true, false);
        std::mt19937 rng(1);
        backgroundPixels.resize(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                backgroundPixels[size_t(y) * kW + x] =
                    0xFF000000u | uint32_t(x / 4) << 16 | uint32_t(y / 3) << 8 | 0x40;
        background = MakeImage(backgroundPixels, kW, kH);
        for (int i = 0; i < 8; ++i)
        {
            const int size = 32 << (i % 4); // 32, 64, 128, 256
            std::vector<uint32_t> px(size_t(size) * size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // A soft disc: opaque inside, a ramp at the rim, transparent corners.
                    const float d = std::hypot(x - size / 2.0f, y - size / 2.0f) / (size / 2.0f);
                    const uint32_t a = d >= 1 ? 0 : (d < 0.8f ? 255 : uint32_t((1 - d) * 5 * 255));
                    px[size_t(y) * size + x] =
                        a << 24 | (a * (i * 30 % 256) / 255) << 16 | (a * 200 / 255) << 8 | (a / 2);
                }
            spritePixels.push_back(px);
            spriteSizes.push_back(size);
            sprites.push_back(MakeImage(px, size, size));
        }
        for (int i = 0; i < 200; ++i)
            placed.push_back({int(rng() % 8), float(rng() % (kW - 256)), float(rng() % (kH - 256))});
        for (int i = 0; i < 20; ++i)
            turned.push_back({int(rng() % 8), float(100 + rng() % (kW - 200)),
                              float(100 + rng() % (kH - 200)), 0.5f + float(rng() % 100) / 100.0f,
                              float(rng() % 628) / 100.0f});
        std::vector<uint32_t> page(256 * 256);
        for (size_t i = 0; i < page.size(); ++i)
            page[i] = (i * 7919) % 3 == 0 ? 0xFFFFFFFFu : 0;
        glyphs = MakeImage(page, 256, 256);
        glyphs->mFlags |= kImageFlagExactTexture;
        for (int i = 0; i < 2048; ++i)
        {
            BatchRecord r;
            r.kind = 1;
            r.x = float(20 + (i % 128) * 7);
            r.y = float(40 + (i / 128) * 14);
            r.src = FRect{float((i * 8) % 256), float((i / 32 * 12) % 240), 8, 12};
            r.color = Color(20, 20, 40);
            text.push_back(r);
        }
        std::vector<uint32_t> m(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                m[size_t(y) * 256 + x] = uint32_t(x) * 0x01010101u;
        mask = MakeImage(m, 256, 256);
        masked = MakeImage(spritePixels[3], 256, 256);
    }

    static std::unique_ptr<Image> MakeImage(const std::vector<uint32_t>& px, int w, int h)
    {
        auto image = std::make_unique<Image>();
        image->SetBits(px.data(), w, h, false);
        image->mPremultiply = 1;
        return image;
    }

    void DrawBackground(Image* screen) const
    {
        DrawSettings s;
        screen->DrawImageRect(background.get(), 0, 0, FRect{0, 0, kW, kH}, nullptr, gDefaultImageColor, &s);
    }
    void DrawSprites(Image* screen) const
    {
        DrawSettings s;
        for (const Sprite& p : placed)
        {
            const float size = float(spriteSizes[size_t(p.image)]);
            screen->DrawImageRect(sprites[size_t(p.image)].get(), p.x, p.y, FRect{0, 0, size, size}, nullptr,
                                  gDefaultImageColor, &s);
        }
    }
    void DrawTurned(Image* screen) const
    {
        DrawSettings s;
        for (const Transformed& t : turned)
        {
            const float c = std::cos(t.angle) * t.scale, sn = std::sin(t.angle) * t.scale;
            const float m[16] = {c, -sn, 0, 0, sn, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const float size = float(spriteSizes[size_t(t.image)]);
            screen->DrawImageMatrix(sprites[size_t(t.image)].get(), t.x, t.y, m, nullptr, gDefaultImageColor,
                                    &s, FRect{0, 0, size, size}, true);
        }
    }
    void DrawRest(Image* screen) const
    {
        DrawSettings s;
        screen->DrawImageWithMask(masked.get(), 600, 300, FRect{0, 0, 256, 256}, mask.get(),
                                  FRect{0, 0, 256, 256}, nullptr, gDefaultImageColor, &s);
        screen->DrawImageBatch(glyphs.get(), text, nullptr, &s);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_BusyScene(benchmark::State& state)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    for (auto _ : state)
    {
        scene.DrawBackground(screen);
        scene.DrawSprites(screen);
        scene.DrawTurned(screen);
        scene.DrawRest(screen);
        scene.d3d->EndScene();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMillisecond);

void BM_Ours_OpaqueCopy(benchmark::State& state)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    DrawSettings s;
    s.drawMode = DRAWMODE_NONE;
    for (auto _ : state)
        screen->DrawImageRect(scene.background.get(), 0, 0, FRect{0, 0, kW, kH}, nullptr, gDefaultImageColor,
                              &s);
}
BENCHMARK(BM_Ours_OpaqueCopy)->Unit(benchmark::kMicrosecond);

void BM_Ours_SpritesOver(benchmark::State& state)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    for (auto _ : state)
        scene.DrawSprites(screen);
}
BENCHMARK(BM_Ours_SpritesOver)->Unit(benchmark::kMicrosecond);

void BM_Ours_TransformedOver(benchmark::State& state)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    for (auto _ : state)
        scene.DrawTurned(screen);
}
BENCHMARK(BM_Ours_TransformedOver)->Unit(benchmark::kMicrosecond);

void BM_Ours_MaskedAndText(benchmark::State& state)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    for (auto _ : state)
        scene.DrawRest(screen);
}
BENCHMARK(BM_Ours_MaskedAndText)->Unit(benchmark::kMicrosecond);

// pixman over the same pixels.
struct PixmanScene
{
    std::vector<uint32_t> dstPixels = std::vector<uint32_t>(size_t(kW) * kH);
    pixman_image_t* dst;
    pixman_image_t* background;
    std::vector<pixman_image_t*> sprites;

    PixmanScene()
    {
        Scene& scene = GetScene();
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dstPixels.data(), kW * 4);
        background = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, scene.backgroundPixels.data(), kW * 4);
        for (size_t i = 0; i < scene.spritePixels.size(); ++i)
            sprites.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, scene.spriteSizes[i],
                                                       scene.spriteSizes[i], scene.spritePixels[i].data(),
                                                       scene.spriteSizes[i] * 4));
    }
};

PixmanScene& GetPixman()
{
    static PixmanScene p;
    return p;
}

void BM_Pixman_OpaqueCopy(benchmark::State& state)
{
    PixmanScene& p = GetPixman();
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_SRC, p.background, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}
BENCHMARK(BM_Pixman_OpaqueCopy)->Unit(benchmark::kMicrosecond);

void BM_Pixman_SpritesOver(benchmark::State& state)
{
    PixmanScene& p = GetPixman();
    Scene& scene = GetScene();
    for (auto _ : state)
        for (const Sprite& s : scene.placed)
        {
            const int size = scene.spriteSizes[size_t(s.image)];
            pixman_image_composite32(PIXMAN_OP_OVER, p.sprites[size_t(s.image)], nullptr, p.dst, 0, 0, 0, 0,
                                     int(s.x), int(s.y), size, size);
        }
}
BENCHMARK(BM_Pixman_SpritesOver)->Unit(benchmark::kMicrosecond);

void BM_Pixman_TransformedOver(benchmark::State& state)
{
    PixmanScene& p = GetPixman();
    Scene& scene = GetScene();
    for (auto _ : state)
        for (const Transformed& t : scene.turned)
        {
            const int size = scene.spriteSizes[size_t(t.image)];
            pixman_image_t* src = p.sprites[size_t(t.image)];
            // Destination to source: about the sprite centre, inverse rotation and scale.
            const double c = std::cos(t.angle) / t.scale, sn = std::sin(t.angle) / t.scale;
            const double extent = size * t.scale * 1.5;
            const double ox = t.x - extent / 2, oy = t.y - extent / 2;
            pixman_transform_t m;
            pixman_transform_init_identity(&m);
            m.matrix[0][0] = pixman_double_to_fixed(c);
            m.matrix[0][1] = pixman_double_to_fixed(sn);
            m.matrix[1][0] = pixman_double_to_fixed(-sn);
            m.matrix[1][1] = pixman_double_to_fixed(c);
            const double dx = ox - t.x, dy = oy - t.y;
            m.matrix[0][2] = pixman_double_to_fixed(c * dx + sn * dy + size / 2.0);
            m.matrix[1][2] = pixman_double_to_fixed(-sn * dx + c * dy + size / 2.0);
            pixman_image_set_transform(src, &m);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, p.dst, 0, 0, 0, 0, int(ox), int(oy),
                                     int(extent), int(extent));
            pixman_image_set_transform(src, nullptr);
        }
}
BENCHMARK(BM_Pixman_TransformedOver)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
