// The drawing context's state and what it hands to its destination, seen through a destination
// that records the calls.
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One destination call as recorded; fields that a given entry point has no use for keep their
// defaults. `clipped` is kept apart from `clip` because an empty rectangle alone cannot tell a
// null clip pointer from a passed one.
struct Call
{
    std::string what;
    ImageInterface* image = nullptr;
    float x = 0, y = 0;
    FRect src;
    Rect rect;
    FRect clip;
    bool clipped = false;
    int32_t drawMode = 0;
    std::vector<BatchRecord> records;
    std::vector<FPoint> points;
};

// Fills the fields every entry point shares. A null clip is stored as an empty FRect with
// `clipped` false. Null settings store a draw mode of -1, so a call made without settings is told
// apart from one in mode 0.
Call MakeCall(const char* what, ImageInterface* image, float x, float y, const FRect& src, const FRect* clip,
              const DrawSettings* settings)
{
    Call c;
    c.what = what;
    c.image = image;
    c.x = x;
    c.y = y;
    c.src = src;
    c.clip = clip ? *clip : FRect{};
    c.clipped = clip != nullptr;
    c.drawMode = settings ? settings->drawMode : -1;
    return c;
}

// A destination that draws nothing and appends each call to `calls` in the order it arrives.
// Colours are ignored. The width and height set here are what Graphics sees as the destination's
// size, so a new context's clip is 64 x 32 for a 64 x 32 recorder.
class Recorder : public ImageInterface
{
  public:
    Recorder(int32_t w, int32_t h)
    {
        mWidth = w;
        mHeight = h;
    }
    // FillRect takes no clip pointer, so `clipped` stays false; the integer rectangle goes into
    // `rect`.
    void FillRect(const Rect& r, const Color&, const DrawSettings* s) override
    {
        Call c = MakeCall("fill", nullptr, 0, 0, {}, nullptr, s);
        c.rect = r;
        calls.push_back(c);
    }
    // No settings are passed on, so a polyline always records draw mode -1.
    void DrawPolyline(const std::vector<FPoint>& points, const FRect* clip, const Color&,
                      const DrawSettings*) override
    {
        Call c = MakeCall("polyline", nullptr, 0, 0, {}, clip, nullptr);
        c.points = points;
        calls.push_back(c);
    }
    void DrawImageRect(ImageInterface* image, float x, float y, const FRect& src, const FRect* clip,
                       const Color&, const DrawSettings* s) override
    {
        calls.push_back(MakeCall("rect", image, x, y, src, clip, s));
    }
    // The matrix and the trailing flag are ignored; only position, source, clip and settings are
    // kept.
    void DrawImageMatrix(ImageInterface* image, float x, float y, const float*, const FRect* clip,
                         const Color&, const DrawSettings* s, const FRect& src, bool) override
    {
        calls.push_back(MakeCall("matrix", image, x, y, src, clip, s));
    }
    void DrawImageBatch(ImageInterface* image, const std::vector<BatchRecord>& records, const FRect* clip,
                        const DrawSettings* s) override
    {
        Call c = MakeCall("batch", image, 0, 0, {}, clip, s);
        c.records = records;
        calls.push_back(c);
    }
    // The mask image is dropped; only the image, clip, settings and the records, with their own
    // mask rectangles, are kept.
    void DrawImageBatchWithMask(ImageInterface* image, ImageInterface*,
                                const std::vector<BatchRecord>& records, const FRect* clip,
                                const DrawSettings* s) override
    {
        Call c = MakeCall("masked batch", image, 0, 0, {}, clip, s);
        c.records = records;
        calls.push_back(c);
    }
    void DrawImageWithMask(ImageInterface* image, float x, float y, const FRect& src, ImageInterface*,
                           const FRect& maskRect, const FRect* clip, const Color&,
                           const DrawSettings* s) override
    {
        Call c = MakeCall("mask", image, x, y, src, clip, s);
        // The float mask rectangle is truncated to integers to fit the shared `rect` field.
        c.rect =
            Rect{int32_t(maskRect.x), int32_t(maskRect.y), int32_t(maskRect.width), int32_t(maskRect.height)};
        calls.push_back(c);
    }
    std::vector<Call> calls;
};

// An Image with only its size set and no pixels, which is enough for the size checks made while
// drawing; the caller owns it.
Image* MakeSource(int32_t w, int32_t h)
{
    Image* image = new Image();
    image->mWidth = w;
    image->mHeight = h;
    return image;
}
} // namespace

// A default-constructed Graphics has an empty clip, and drawing through it must simply return.
TEST(GraphicsStateTest, NewContextAndDefaultDestination)
{
    Recorder dest(64, 32);
    Graphics g(&dest);
    EXPECT_EQ(g.GetClipRect(), (FRect{0, 0, 64, 32}));
    EXPECT_EQ(g.GetColor(), gDefaultDrawColor);
    EXPECT_EQ(g.GetDrawMode(), 0);
    Graphics none;
    EXPECT_EQ(none.GetClipRect(), FRect{});
    none.FillRect(0, 0, 10, 10); // the default destination does nothing
}

TEST(GraphicsStateTest, ClipOperations)
{
    Recorder dest(100, 80);
    Graphics g(&dest);
    g.Translate(10, 5);
    g.ClipRect(0, 0, 50, 50);
    // The clip is given in local coordinates, so the translation of 10, 5 moves its origin.
    EXPECT_EQ(g.GetClipRect(), (FRect{10, 5, 50, 50}));
    g.ClipRect(-20, -20, 200, 200); // can only shrink
    EXPECT_EQ(g.GetClipRect(), (FRect{10, 5, 50, 50}));
    g.ClipRect(FRect{1, 1, 5.9f, 5.9f}); // float sizes truncate
    // The new rectangle is offset by the current translation (1 + 10, 1 + 5) and intersected with
    // the clip; 5.9 truncates to 5.
    EXPECT_EQ(g.GetClipRect(), (FRect{11, 6, 5, 5}));
    g.SetClipRect(-10, -5, 500, 500); // back to the whole destination, not beyond
    // SetClipRect replaces the clip rather than intersecting it, but the result is clamped to the
    // 100 x 80 destination.
    EXPECT_EQ(g.GetClipRect(), (FRect{0, 0, 100, 80}));
}

TEST(GraphicsStateTest, TransformsMultiplyInOrder)
{
    Graphics g;
    Matrix4 a, b;
    MatrixTranslate(a, 3, 4, 0);
    MatrixScale(b, 2, 5, 1);
    g.MultiplyTransform(a);
    EXPECT_TRUE(g.HasTransform());
    g.MultiplyTransform(b);
    Matrix4 expected;
    // Applying a and then b must give MatrixMultiply(expected, a, b), so the order of the
    // arguments matters.
    MatrixMultiply(expected, a, b);
    EXPECT_TRUE(MatrixEquals(g.GetTransform(), expected));
}

TEST(GraphicsStateTest, CopiesAreIndependentAndSetStateFlushes)
{
    Recorder dest(100, 100);
    std::unique_ptr<Image> sprite(MakeSource(8, 8));
    Graphics g(&dest);
    g.SetBatching(true);
    g.DrawImage(sprite.get(), 1, 1);
    // The copy draws over what the original batched: that goes to the destination first, once.
    Graphics copy(g);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].what, "batch");
    // The copy flushed the original's batch, so neither context holds records afterwards.
    EXPECT_TRUE(g.GetBatch().empty());
    EXPECT_TRUE(copy.GetBatch().empty());
    copy.Translate(5, 5);
    copy.SetColor(Color(1, 2, 3));
    // Translation and colour set on the copy leave the original untouched.
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.GetColor(), gDefaultDrawColor);
    copy.DrawImage(sprite.get(), 1, 1);
    EXPECT_EQ(copy.GetBatch().size(), 1u);

    GraphicsState unbatched;
    unbatched.CopyState(g);
    // Turns batching off in the state to be applied, so SetState has to flush g's pending draw at
    // 2, 2.
    unbatched.mBatching = 0;
    g.DrawImage(sprite.get(), 2, 2);
    g.SetState(unbatched);
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_EQ(dest.calls[1].what, "batch");
    EXPECT_TRUE(g.GetBatch().empty());
    copy.SetBatching(false); // the copy's own batch flushes on its own
    ASSERT_EQ(dest.calls.size(), 3u);
    // Only the copy's one record reaches this flush: the original's batch went out earlier and was
    // not shared.
    EXPECT_EQ(dest.calls[2].records.size(), 1u);
}

TEST(GraphicsStateTest, ColoursForPrimitivesAndImages)
{
    Graphics g;
    g.SetColor(Color(200, 100, 50, 255));
    // Images keep the default image colour until colourising is turned on.
    EXPECT_EQ(g.GetImageColor(), gDefaultImageColor);
    g.SetColorizeImages(true);
    EXPECT_EQ(g.GetImageColor(), Color(200, 100, 50, 255));
    g.SetColorMultiplier(Color(255, 255, 255, 128));
    // The multiplier scales each channel: 255 leaves the RGB values as they are, and alpha 255
    // scaled by 128/255 gives 128.
    EXPECT_EQ(g.GetDrawColor(), Color(200, 100, 50, 128));
}

TEST(GraphicsStateTest, FillAndOutlineAreTranslatedAndClipped)
{
    Recorder dest(50, 50);
    Graphics g(&dest);
    g.Translate(2.7f, 3.2f);
    g.ClipRect(0, 0, 20, 20);
    g.FillRect(10, 10, 30, 30);
    g.DrawRect(4, 3);
    ASSERT_EQ(dest.calls.size(), 2u);
    // The fill is cut by the clip and moved by the truncated translation: 10 + 2.7 gives 12 and 10
    // + 3.2 gives 13, and the clip's far edge 20 further on leaves 10 x 10.
    EXPECT_EQ(dest.calls[0].rect, (Rect{12, 13, 10, 10}));
    // The outline keeps the float translation and spans width - 1 and height - 1: 2.7 to 5.7 for a
    // width of 4, and 3.2 to 5.2 for a height of 3.
    const std::vector<FPoint> outline = {
        {2.7f, 3.2f}, {5.7f, 3.2f}, {5.7f, 5.2f}, {2.7f, 5.2f}, {2.7f, 3.2f}};
    EXPECT_EQ(dest.calls[1].points, outline);
}

TEST(GraphicsStateTest, BatchedQuadsAreCutByTheClip)
{
    struct Case
    {
        const char* what;
        float x, y;
        size_t records;
        FRect placed; // x, y and the source rectangle's size of the record
        FRect src;
    };
    // The clip spans 10 to 30. A quad at 6, 7 loses 4 columns and 3 rows from both its placement
    // and its source; one at 27, 28 keeps 3 x 2; one at 40 is dropped and no batch is sent at all.
    const Case cases[] = {
        {"inside", 12, 12, 1, {12, 12, 8, 8}, {0, 0, 8, 8}},
        {"left and top cut", 6, 7, 1, {10, 10, 4, 5}, {4, 3, 4, 5}},
        {"right and bottom cut", 27, 28, 1, {27, 28, 3, 2}, {0, 0, 3, 2}},
        {"outside", 40, 12, 0, {}, {}},
    };
    std::unique_ptr<Image> sprite(MakeSource(8, 8));
    for (const Case& c : cases)
    {
        Recorder dest(64, 64);
        Graphics g(&dest);
        g.SetClipRect(10, 10, 20, 20);
        g.SetBatching(true);
        g.DrawImageRectF(sprite.get(), c.x, c.y, FRect{0, 0, 8, 8});
        g.SetBatching(false);
        if (c.records == 0)
        {
            EXPECT_TRUE(dest.calls.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(dest.calls.size(), 1u) << c.what;
        ASSERT_EQ(dest.calls[0].records.size(), c.records) << c.what;
        const BatchRecord& r = dest.calls[0].records[0];
        EXPECT_EQ((FRect{r.x, r.y, r.src.width, r.src.height}), c.placed) << c.what;
        EXPECT_EQ(r.src, c.src) << c.what;
        // A quad cut to the clip needs no clip pointer when the batch is drawn.
        EXPECT_FALSE(dest.calls[0].clipped) << c.what;
    }
}

TEST(GraphicsStateTest, TransformedBatchedQuadOutsideTheClipIsDrawnAtOnce)
{
    std::unique_ptr<Image> sprite(MakeSource(8, 8));
    std::unique_ptr<Image> other(MakeSource(4, 4));
    Recorder dest(64, 64);
    Graphics g(&dest);
    g.SetClipRect(0, 0, 32, 32);
    Matrix4 shift;
    MatrixTranslate(shift, 20, 0, 0);
    g.MultiplyTransform(shift);
    g.SetBatching(true);
    g.DrawImage(other.get(), 0, 0);   // lands at 20..24: inside, batched
    g.DrawImage(sprite.get(), 0, 0);  // lands at 20..28: inside, batched
    g.DrawImage(sprite.get(), 10, 0); // lands at 30..38: crosses the clip: flush, then drawn at once
    ASSERT_EQ(dest.calls.size(), 3u);
    EXPECT_EQ(dest.calls[0].what, "batch");
    // The two images at the start of the batch arrive as two separate batch calls.
    EXPECT_EQ(dest.calls[1].what, "batch");
    EXPECT_EQ(dest.calls[2].what, "rect");
    // A quad that crosses the clip under a transform is not cut; it is drawn with the clip pointer
    // instead.
    EXPECT_TRUE(dest.calls[2].clipped);
    EXPECT_EQ(dest.calls[2].clip, (FRect{0, 0, 32, 32}));
}

TEST(GraphicsStateTest, FlushOrderIsLayerThenModeThenImage)
{
    std::unique_ptr<Image> a(MakeSource(2, 2)), b(MakeSource(2, 2));
    Recorder dest(64, 64);
    Graphics g(&dest);
    g.SetBatching(true, 1);
    g.SetDrawMode(1);
    g.DrawImage(a.get(), 0, 0);
    g.SetDrawMode(0);
    g.DrawImage(b.get(), 0, 0);
    g.SetBatching(true, -1); // a lower layer: flushed first
    g.DrawImage(a.get(), 5, 5);
    g.SetBatching(false);
    ASSERT_EQ(dest.calls.size(), 3u);
    // Layer -1 goes out before layer 1, so the first call is the quad placed at 5, 5.
    EXPECT_EQ(dest.calls[0].records[0].x, 5);
    EXPECT_EQ(dest.calls[1].drawMode, 0);
    EXPECT_EQ(dest.calls[1].image, b.get());
    // Within layer 1, mode 0 is flushed before mode 1.
    EXPECT_EQ(dest.calls[2].drawMode, 1);
    // Flushing draws in each batch's own mode but leaves the context in the mode set last.
    EXPECT_EQ(g.GetDrawMode(), 0);
}

TEST(GraphicsStateTest, MaskedBatchCutsTheMaskInProportion)
{
    std::unique_ptr<Image> image(MakeSource(8, 8)), mask(MakeSource(16, 16));
    Recorder dest(64, 64);
    Graphics g(&dest);
    g.SetClipRect(10, 10, 40, 40);
    g.SetBatching(true);
    g.DrawImageMasked(image.get(), 6, 8, FRect{0, 0, 8, 8}, mask.get(), FRect{0, 0, 16, 16});
    // Each SetBatching(false) flushes, which is why the two masked draws arrive as two calls.
    g.SetBatching(false);
    g.SetBatching(true);
    g.DrawImageMasked(image.get(), 20, 20, FRect{0, 0, 8, 8}, mask.get(), FRect{1, 2, 16, 16});
    g.SetBatching(false);
    // Each flush draws its masked quads as one batch, each quad with its own part of the mask.
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_EQ(dest.calls[0].what, "masked batch");
    ASSERT_EQ(dest.calls[0].records.size(), 1u);
    const BatchRecord& cut = dest.calls[0].records[0];
    // The clip begins at 10, 10, so a quad at 6, 8 loses 4 columns and 2 rows, leaving a source of
    // 4, 2, 4, 6.
    EXPECT_EQ(cut.src, (FRect{4, 2, 4, 6}));
    EXPECT_TRUE(cut.hasMaskRect);
    // The 16 x 16 mask covers the 8 x 8 image at twice the scale, so the cut doubles: 8, 4, 8, 12.
    EXPECT_EQ(cut.maskRect, (FRect{8, 4, 8, 12}));
    ASSERT_EQ(dest.calls[1].records.size(), 1u);
    // A quad fully inside the clip keeps its mask rectangle unchanged.
    EXPECT_EQ(dest.calls[1].records[0].maskRect, (FRect{1, 2, 16, 16}));
}
