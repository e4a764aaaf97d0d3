// The software device on a busy 1024x768 scene, its workloads beside pixman (opaque copy,
// unscaled premultiplied "over" at three sprite sizes, bilinear rotated "over") and its blend
// programs beside plain "over". Each comparison times both sides in alternating rounds and keeps
// each side's fastest round, so one run on one pinned core reports every ratio:
//   speed_vs_pixman = pixman's time / ours (1 = as fast as pixman),
//   cost_vs_over    = the blend's time / plain "over" (1 = as cheap).
#include "framework/core/Matrix4.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ShaderProgram.h"

#include "bench/SimdBenchMain.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <time.h>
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

// A premultiplied soft disc: opaque inside, a ramp at the rim, transparent corners.
std::vector<uint32_t> SoftDisc(int size, int hue)
{
    std::vector<uint32_t> px(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot(x - size / 2.0f, y - size / 2.0f) / (size / 2.0f);
            const uint32_t a = d >= 1 ? 0 : (d < 0.8f ? 255 : uint32_t((1 - d) * 5 * 255));
            px[size_t(y) * size + x] =
                a << 24 | (a * uint32_t(hue * 30 % 256) / 255) << 16 | (a * 200 / 255) << 8 | (a / 2);
        }
    return px;
}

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
            spritePixels.push_back(SoftDisc(size, i));
            spriteSizes.push_back(size);
            sprites.push_back(MakeImage(spritePixels.back(), size, size));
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

// The thread's own processor time: rounds in which other processes share the core are not
// charged for the time they ran.
double Now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One side of a comparison: `prepare` (untimed) puts the destination back, `run` is timed.
struct Workload
{
    std::function<void()> prepare, run;
};

double TimeOnce(const Workload& w, int reps)
{
    if (w.prepare)
        w.prepare();
    const double start = Now();
    for (int i = 0; i < reps; ++i)
        w.run();
    return (Now() - start) / reps;
}

// Enough repetitions that one round of `w` takes about two milliseconds, timed after a first
// call (which may make textures: timed alone it would leave the rounds one draw long and cold).
int RepsFor(const Workload& w)
{
    TimeOnce(w, 1);
    const double once = TimeOnce(w, 1);
    return std::clamp(int(0.002 / std::max(once, 1e-9)), 1, 10000);
}

// Alternating rounds of `ours` and `other` (one round each per iteration); the fastest round of
// each side is its time. `ratioName` is other/ours when `speed`, else ours/other.
void Compare(benchmark::State& state, const Workload& ours, const Workload& other, const char* ratioName,
             bool speed)
{
    const int repsOurs = RepsFor(ours), repsOther = RepsFor(other);
    double bestOurs = 1e30, bestOther = 1e30;
    for (auto _ : state)
    {
        bestOurs = std::min(bestOurs, TimeOnce(ours, repsOurs));
        bestOther = std::min(bestOther, TimeOnce(other, repsOther));
    }
    state.counters["ours_us"] = bestOurs * 1e6;
    state.counters[speed ? "pixman_us" : "over_us"] = bestOther * 1e6;
    state.counters[ratioName] = speed ? bestOther / bestOurs : bestOurs / bestOther;
}

constexpr int kRounds = 15;

void BM_BusyScene(benchmark::State& state)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    const Workload frame{nullptr, [&]
                         {
                             scene.DrawBackground(screen);
                             scene.DrawSprites(screen);
                             scene.DrawTurned(screen);
                             scene.DrawRest(screen);
                             scene.d3d->EndScene();
                         }};
    double best = 1e30;
    for (auto _ : state)
        best = std::min(best, TimeOnce(frame, 1));
    state.counters["fps"] = 1.0 / best;
    state.counters["frame_ms"] = best * 1e3;
}
BENCHMARK(BM_BusyScene)->Iterations(kRounds * 4)->Unit(benchmark::kMillisecond);

// The parts of the busy scene on their own (fastest round), to see where a frame goes.
void BM_ScenePart(benchmark::State& state, void (Scene::*part)(Image*) const)
{
    Scene& scene = GetScene();
    Image* screen = scene.d3d->GetScreenImage();
    const Workload w{nullptr, [&] { (scene.*part)(screen); }};
    const int reps = RepsFor(w);
    double best = 1e30;
    for (auto _ : state)
        best = std::min(best, TimeOnce(w, reps));
    state.counters["part_us"] = best * 1e6;
}
BENCHMARK_CAPTURE(BM_ScenePart, background, &Scene::DrawBackground)->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_ScenePart, sprites, &Scene::DrawSprites)->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_ScenePart, turned, &Scene::DrawTurned)->Iterations(kRounds);
BENCHMARK_CAPTURE(BM_ScenePart, masked_and_text, &Scene::DrawRest)->Iterations(kRounds);

// pixman's side: the destination and the scene's pictures as pixman images.
struct PixmanScene
{
    std::vector<uint32_t> dstPixels = std::vector<uint32_t>(size_t(kW) * kH);
    pixman_image_t* dst;
    pixman_image_t* background;

    PixmanScene()
    {
        Scene& scene = GetScene();
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dstPixels.data(), kW * 4);
        background = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, scene.backgroundPixels.data(), kW * 4);
    }
    void Reset()
    {
        std::copy(GetScene().backgroundPixels.begin(), GetScene().backgroundPixels.end(), dstPixels.begin());
    }
};

PixmanScene& GetPixman()
{
    static PixmanScene p;
    return p;
}

// One sprite size drawn many times, for ours and for pixman.
struct SpriteSet
{
    int size;
    std::vector<uint32_t> pixels;
    std::unique_ptr<Image> image;
    pixman_image_t* picture;
    std::vector<Sprite> placed;
    std::vector<Transformed> turned;

    explicit SpriteSet(int spriteSize) : size(spriteSize), pixels(SoftDisc(spriteSize, 3))
    {
        image = Scene::MakeImage(pixels, size, size);
        picture = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, pixels.data(), size * 4);
        std::mt19937 rng{uint32_t(size)};
        const int count = std::max(4, 200000 / (size * size));
        for (int i = 0; i < count; ++i)
        {
            placed.push_back({0, float(rng() % (kW - size)), float(rng() % (kH - size))});
            const float margin = size * 0.75f;
            turned.push_back({0, margin + float(rng() % uint32_t(kW - 2 * margin)),
                              margin + float(rng() % uint32_t(kH - 2 * margin)), 1.0f,
                              float(rng() % 628) / 100.0f});
        }
    }
};

SpriteSet& GetSprites(int size)
{
    static std::vector<std::unique_ptr<SpriteSet>> sets;
    for (auto& s : sets)
        if (s->size == size)
            return *s;
    sets.push_back(std::make_unique<SpriteSet>(size));
    return *sets.back();
}

// Our rotation of a sprite about its centre: the matrix the scene hands the device.
Matrix4 Rotation(const Transformed& t)
{
    const float c = std::cos(t.angle) * t.scale, sn = std::sin(t.angle) * t.scale;
    Matrix4 m;
    m.m[0] = c;
    m.m[1] = -sn;
    m.m[4] = sn;
    m.m[5] = c;
    return m;
}

// pixman draws a rotated sprite over as many pixels as ours covers: a square of the turned
// sprite's area about its centre. (The square's corners lie outside the sprite and pixman samples
// them as transparent, just as ours samples the sprite's own transparent corners.)
void PixmanTurned(pixman_image_t* dst, pixman_image_t* src, int size, const Transformed& t)
{
    const int side = int(std::lround(size * t.scale));
    const int left = int(std::lround(t.x - side / 2.0)), top = int(std::lround(t.y - side / 2.0));
    // Destination to source: about the sprite centre, inverse rotation and scale. With the source
    // origin at the destination's, the transform sees destination coordinates.
    const double c = std::cos(t.angle) / t.scale, sn = std::sin(t.angle) / t.scale, h = size / 2.0;
    pixman_transform_t m;
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = pixman_double_to_fixed(c);
    m.matrix[0][1] = pixman_double_to_fixed(sn);
    m.matrix[1][0] = pixman_double_to_fixed(-sn);
    m.matrix[1][1] = pixman_double_to_fixed(c);
    m.matrix[0][2] = pixman_double_to_fixed(-c * t.x - sn * t.y + h);
    m.matrix[1][2] = pixman_double_to_fixed(sn * t.x - c * t.y + h);
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, left, top, 0, 0, left, top, side, side);
    pixman_image_set_transform(src, nullptr);
}

Workload OursPrepared(const std::function<void()>& run)
{
    Scene& scene = GetScene();
    return {[&scene] { scene.DrawBackground(scene.d3d->GetScreenImage()); }, run};
}

Workload PixmanPrepared(const std::function<void()>& run)
{
    return {[] { GetPixman().Reset(); }, run};
}

void BM_OpaqueCopy(benchmark::State& state)
{
    Scene& scene = GetScene();
    PixmanScene& p = GetPixman();
    Image* screen = scene.d3d->GetScreenImage();
    const Workload ours{nullptr, [&]
                        {
                            DrawSettings s;
                            s.drawMode = DRAWMODE_NONE;
                            screen->DrawImageRect(scene.background.get(), 0, 0, FRect{0, 0, kW, kH}, nullptr,
                                                  gDefaultImageColor, &s);
                        }};
    const Workload theirs{nullptr, [&] {
                              pixman_image_composite32(PIXMAN_OP_SRC, p.background, nullptr, p.dst, 0, 0, 0,
                                                       0, 0, 0, kW, kH);
                          }};
    Compare(state, ours, theirs, "speed_vs_pixman", true);
}
BENCHMARK(BM_OpaqueCopy)->Iterations(kRounds);

void BM_UnscaledOver(benchmark::State& state)
{
    SpriteSet& set = GetSprites(int(state.range(0)));
    Image* screen = GetScene().d3d->GetScreenImage();
    PixmanScene& p = GetPixman();
    const float size = float(set.size);
    const Workload ours = OursPrepared(
        [&]
        {
            DrawSettings s;
            for (const Sprite& sp : set.placed)
                screen->DrawImageRect(set.image.get(), sp.x, sp.y, FRect{0, 0, size, size}, nullptr,
                                      gDefaultImageColor, &s);
        });
    const Workload theirs = PixmanPrepared(
        [&]
        {
            for (const Sprite& sp : set.placed)
                pixman_image_composite32(PIXMAN_OP_OVER, set.picture, nullptr, p.dst, 0, 0, 0, 0, int(sp.x),
                                         int(sp.y), set.size, set.size);
        });
    Compare(state, ours, theirs, "speed_vs_pixman", true);
}
BENCHMARK(BM_UnscaledOver)->Arg(16)->Arg(64)->Arg(256)->Iterations(kRounds);

void BM_RotatedOver(benchmark::State& state)
{
    SpriteSet& set = GetSprites(int(state.range(0)));
    Image* screen = GetScene().d3d->GetScreenImage();
    PixmanScene& p = GetPixman();
    const float size = float(set.size);
    const Workload ours = OursPrepared(
        [&]
        {
            DrawSettings s;
            for (const Transformed& t : set.turned)
                screen->DrawImageMatrix(set.image.get(), t.x, t.y, Rotation(t).m, nullptr, gDefaultImageColor,
                                        &s, FRect{0, 0, size, size}, true);
        });
    const Workload theirs = PixmanPrepared(
        [&]
        {
            for (const Transformed& t : set.turned)
                PixmanTurned(p.dst, set.picture, set.size, t);
        });
    Compare(state, ours, theirs, "speed_vs_pixman", true);
}
BENCHMARK(BM_RotatedOver)->Arg(64)->Arg(256)->Iterations(kRounds);

// The composited draw modes against plain "over", through the drawing context on the screen
// (whole-screen clip), unrotated and rotated.
struct Composites
{
    // A pixel-stage source naming the device's built-in program.
    static std::string Source(const char* name)
    {
        return std::string("// @program ") + name +
               "\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return 0; }\n";
    }
    ShaderProgram multiply{Source("multiply"), ""};
    ShaderProgram overlay{Source("overlay"), ""};
    ShaderProgram softlight{Source("softlight"), ""};
    Composites()
    {
        Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, &multiply);
        Graphics::SetCompositeProgram(DRAWMODE_OVERLAY, &overlay);
        Graphics::SetCompositeProgram(DRAWMODE_SOFTLIGHT, &softlight);
    }
};

void BM_Blend(benchmark::State& state)
{
    static Composites programs;
    const int mode = int(state.range(0));
    SpriteSet& set = GetSprites(int(state.range(1)));
    const bool rotated = state.range(2) != 0;
    Image* screen = GetScene().d3d->GetScreenImage();
    const FRect src{0, 0, float(set.size), float(set.size)};
    // At most 40 sprites a round: a slow blend still finishes its rounds in reasonable time.
    const size_t count = std::min<size_t>(set.placed.size(), 40);
    auto draw = [&](int drawMode)
    {
        return OursPrepared(
            [&, drawMode]
            {
                Graphics g(screen);
                g.SetDrawMode(drawMode);
                DrawSettings over;
                for (size_t i = 0; i < count; ++i)
                {
                    const Transformed& t = set.turned[i];
                    if (!rotated)
                    {
                        if (drawMode == DRAWMODE_NORMAL)
                            g.DrawImageRectF(set.image.get(), set.placed[i].x, set.placed[i].y, src);
                        else
                            g.DrawImageComposited(set.image.get(), set.placed[i].x, set.placed[i].y, src);
                    }
                    else if (drawMode == DRAWMODE_NORMAL)
                        screen->DrawImageMatrix(set.image.get(), t.x, t.y, Rotation(t).m, nullptr,
                                                gDefaultImageColor, &over, src, true);
                    else // about the sprite centre, like the plain draw
                        g.DrawImageMatrixComposited(set.image.get(), Rotation(t), src, t.x, t.y);
                }
            });
    };
    Compare(state, draw(mode), draw(DRAWMODE_NORMAL), "cost_vs_over", false);
}
BENCHMARK(BM_Blend)
    ->ArgNames({"mode", "size", "rotated"})
    ->ArgsProduct({{DRAWMODE_MULTIPLY, DRAWMODE_OVERLAY, DRAWMODE_SOFTLIGHT}, {64, 256}, {0, 1}})
    ->Iterations(kRounds);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAtChosenSimdLevel(argc, argv);
}
