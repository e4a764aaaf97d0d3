// The image draws of the drawing context and its batch. Batched quads are kept within the clip on
// this side: a quad cut by the clip is cut here (source rectangle and all), and a quad that a
// transform carries elsewhere is batched only when it lies wholly inside the clip; otherwise the
// batch is flushed and the quad drawn at once, where the device's scissor keeps it in the clip.
#include "graphics/Graphics.h"

#include <cstring>

namespace
{
// True when the matrix leaves depth out of the x and y results and has no perspective, so the quad
// stays in the z = 0 plane. Apply reads it row by row with the translation in m[3] and m[7], so
// only m[0], m[1], m[3], m[4], m[5] and m[7] may differ from the identity.
bool IsPlain2D(const float* m)
{
    return m[2] == 0 && m[6] == 0 && m[14] == 0 && m[8] == 0 && m[9] == 0 && m[11] == 0 && m[10] == 1 &&
           m[12] == 0 && m[13] == 0 && m[15] == 1;
}

// p' = M p for a point at depth 0.
FPoint Apply(const float* m, float x, float y)
{
    return FPoint{m[0] * x + m[1] * y + m[3], m[4] * x + m[5] * y + m[7]};
}

// Edges are inclusive: with clip {0, 0, 100, 100}, a quad at x = 90 with w = 10 ends at 100 <= 100
// and counts as inside.
bool Contains(const FRect& clip, float x, float y, float w, float h)
{
    return x >= clip.x && y >= clip.y && x + w <= clip.x + clip.width && y + h <= clip.y + clip.height;
}

// The matrix field is not set here; DrawImageThroughMatrix copies it in for its kind 0 records,
// while plain rectangle draws use kind 1.
BatchRecord MakeRecord(uint8_t kind, float x, float y, const FRect& src, const Color& color)
{
    BatchRecord record;
    record.kind = kind;
    record.x = x;
    record.y = y;
    record.src = src;
    record.color = color;
    return record;
}
} // namespace

// Returns false when either the view transform or the quad's matrix moves points in depth or has
// perspective, so callers treat the bounds as unknown. With a matrix, the quad is centred on the
// matrix origin and then moved to (x, y); without one, (x, y) is its top-left corner. Example: src
// 10 x 6 at (5, 5) with no matrix or view gives bounds {4.5, 4.5, 10, 6}.
bool Graphics::QuadBounds(const FRect& src, float x, float y, const Matrix4* matrix, FRect* bounds) const
{
    // The device places the quad's corners half a pixel up and left of the image's pixels.
    const float* view = mSettings.transform ? mSettings.matrix : nullptr;
    if ((view && !IsPlain2D(view)) || (matrix && !IsPlain2D(matrix->m)))
        return false;
    const float left = matrix ? -src.width * 0.5f : 0, top = matrix ? -src.height * 0.5f : 0;
    const float corners[4][2] = {
        {left, top}, {left + src.width, top}, {left, top + src.height}, {left + src.width, top + src.height}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i)
    {
        FPoint p{corners[i][0], corners[i][1]};
        if (matrix)
            p = Apply(matrix->m, p.x, p.y);
        // The half-pixel shift comes before the view transform, so the view transform also moves
        // and scales it.
        p.x += x - 0.5f;
        p.y += y - 0.5f;
        if (view)
            p = Apply(view, p.x, p.y);
        // The first corner seeds all four extremes, and the later corners widen them.
        x0 = i == 0 ? p.x : std::min(x0, p.x);
        y0 = i == 0 ? p.y : std::min(y0, p.y);
        x1 = i == 0 ? p.x : std::max(x1, p.x);
        y1 = i == 0 ? p.y : std::max(y1, p.y);
    }
    *bounds = FRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// False also when QuadBounds cannot give bounds, which sends callers to the scissored direct draw.
// Example: clip {0, 0, 100, 100} with a 10 x 10 quad at (0, 0) gives bounds {-0.5, -0.5, 10, 10};
// -0.5 >= -0.5 and 9.5 <= 99.5, so the quad is inside.
bool Graphics::QuadInsideClip(const FRect& src, float x, float y, const Matrix4* matrix) const
{
    // A pixel is drawn when its centre (integer coordinates) lies in the quad; pixels within the
    // clip have centres from clip.x to clip.x + width - 1. So the quad is inside when its corners
    // lie within the clip moved by -0.5.
    FRect b;
    return QuadBounds(src, x, y, matrix, &b) && b.x >= mClipRect.x - 0.5f && b.y >= mClipRect.y - 0.5f &&
           b.x + b.width <= mClipRect.x + mClipRect.width - 0.5f &&
           b.y + b.height <= mClipRect.y + mClipRect.height - 0.5f;
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y)
{
    if (image)
        DrawImageRect(image, x, y, Rect{0, 0, image->mWidth, image->mHeight});
}

// This has no null check of its own; DrawImageRectF does it before anything reads the image.
void Graphics::DrawImageRect(Image* image, int32_t x, int32_t y, const Rect& src)
{
    DrawImageRectF(image, static_cast<float>(x), static_cast<float>(y),
                   FRect{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.width),
                         static_cast<float>(src.height)});
}

// The context translation is always added, and the image's offset only when it is set; DrawImageAt
// then receives final destination coordinates.
void Graphics::DrawImageRectF(Image* image, float x, float y, const FRect& src)
{
    if (!image)
        return;
    x += mTransX;
    y += mTransY;
    if (image->mOffsetSet)
    {
        x += image->mOffsetX;
        y += image->mOffsetY;
    }
    DrawImageAt(image, x, y, src);
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel)
{
    if (image)
        DrawImageRect(image, x, y, image->GetCelRect(cel));
}

void Graphics::DrawImageAt(Image* image, float x, float y, const FRect& src)
{
    if (!mBatching)
    {
        // Without batching, the device's scissor applies the clip rectangle, so the quad needs no
        // cutting.
        mDestImage->DrawImageRect(image, x, y, src, &mClipRect, GetImageColor(), &mSettings);
        return;
    }
    if (mSettings.transform)
    {
        // A transformed quad cannot be cut to the clip here, so it is batched only when its bounds
        // are proven inside the clip.
        if (QuadInsideClip(src, x, y, nullptr))
            mBatch[mBatchLayer][mSettings.drawMode][image].records.push_back(
                MakeRecord(1, x, y, src, GetImageColor()));
        else
        {
            // Flushing first keeps the draw order: earlier batched quads end up beneath this one.
            FlushBatch();
            mDestImage->DrawImageRect(image, x, y, src, &mClipRect, GetImageColor(), &mSettings);
        }
        return;
    }
    if (Contains(mClipRect, x, y, src.width, src.height))
    {
        mBatch[mBatchLayer][mSettings.drawMode][image].records.push_back(
            MakeRecord(1, x, y, src, GetImageColor()));
        return;
    }
    // The destination and the source are cut by the same offsets. Example: clip {0, 0, 100, 100}
    // with a 16 x 16 quad at (-4, 10) and src {20, 0, 16, 16} gives cut {0, 10, 12, 16} and part
    // {24, 0, 12, 16}.
    const FRect cut = FRect{x, y, src.width, src.height}.Intersection(mClipRect);
    // A quad wholly outside the clip draws nothing.
    if (cut.width <= 0 || cut.height <= 0)
        return;
    const FRect part{src.x + (cut.x - x), src.y + (cut.y - y), cut.width, cut.height};
    mBatch[mBatchLayer][mSettings.drawMode][image].records.push_back(
        MakeRecord(1, cut.x, cut.y, part, GetImageColor()));
}

void Graphics::DrawImageMasked(Image* image, float x, float y, const FRect& src, Image* mask,
                               const FRect& maskRect)
{
    if (!image)
        return;
    x += mTransX;
    y += mTransY;
    if (image->mOffsetSet)
    {
        x += image->mOffsetX;
        y += image->mOffsetY;
    }
    // This follows the same three cases as DrawImageAt. The direct draw is used when there is no
    // batching, or when a transformed quad is not proven inside the clip.
    if (!mBatching || (mSettings.transform && !QuadInsideClip(src, x, y, nullptr)))
    {
        if (mBatching)
            FlushBatch();
        mDestImage->DrawImageWithMask(image, x, y, src, mask, maskRect, &mClipRect, GetImageColor(),
                                      &mSettings);
        return;
    }
    MaskedRecord masked{MakeRecord(1, x, y, src, GetImageColor()), maskRect};
    if (!mSettings.transform && !Contains(mClipRect, x, y, src.width, src.height))
    {
        const FRect cut = FRect{x, y, src.width, src.height}.Intersection(mClipRect);
        // The size checks also keep the proportional cut below from dividing by zero.
        if (cut.width <= 0 || cut.height <= 0 || src.width <= 0 || src.height <= 0)
            return;
        // The mask rectangle is cut in proportion.
        masked.maskRect.x += (cut.x - x) * maskRect.width / src.width;
        // Example: src 20 wide with a mask rectangle 40 wide, cut by 5 pixels on the left, moves
        // the mask x by 10 and leaves a mask width of 15 * 40 / 20 = 30.
        masked.maskRect.y += (cut.y - y) * maskRect.height / src.height;
        masked.maskRect.width = cut.width * maskRect.width / src.width;
        masked.maskRect.height = cut.height * maskRect.height / src.height;
        masked.record.x = cut.x;
        masked.record.y = cut.y;
        masked.record.src = FRect{src.x + (cut.x - x), src.y + (cut.y - y), cut.width, cut.height};
    }
    // Masked quads are grouped by mask under their image, and FlushBatch draws each group as one
    // batch.
    mBatch[mBatchLayer][mSettings.drawMode][image].masks[mask].push_back(masked);
}

void Graphics::DrawImageThroughMatrix(Image* image, const Matrix4& matrix, const FRect& src, float x, float y)
{
    if (mBatching)
    {
        // When the clip is the whole destination, it cuts nothing beyond the destination's own
        // edges, so the quad is batched without the bounds test.
        const bool wholeDestination = mClipRect == FRect{0, 0, static_cast<float>(mDestImage->mWidth),
                                                         static_cast<float>(mDestImage->mHeight)};
        if (wholeDestination || QuadInsideClip(src, x, y, &matrix))
        {
            BatchRecord record = MakeRecord(0, x, y, src, GetImageColor());
            std::memcpy(record.matrix, matrix.m, sizeof record.matrix);
            mBatch[mBatchLayer][mSettings.drawMode][image].records.push_back(record);
            return;
        }
        FlushBatch();
    }
    // This path is used when not batching, and after a flush when the quad may cross the clip; the
    // scissor then keeps it inside.
    mDestImage->DrawImageMatrix(image, x, y, matrix.m, &mClipRect, GetImageColor(), &mSettings, src, true);
}

void Graphics::DrawImageMatrix(Image* image, TransformState& transform, const Rect& src, float x, float y)
{
    if (!image)
        return;
    const FRect srcF{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.width),
                     static_cast<float>(src.height)};
    // With no rotation, scale or freeze, this becomes a plain draw whose top-left corner is the
    // position plus origin minus half the source size. DrawImageRectF then adds the translation
    // and the image offset.
    if (!transform.rotated && !transform.scaled && !transform.frozen)
    {
        DrawImageRectF(image, transform.x + transform.originX - srcF.width * 0.5f + x,
                       transform.y + transform.originY - srcF.height * 0.5f + y, srcF);
        return;
    }
    Matrix4 matrix = GetTransformMatrix(transform);
    if (image->mOffsetSet)
    {
        // Centre the image within the frame its offset belongs to.
        const float slackX = (static_cast<float>(image->mFrameWidth) - srcF.width) * 0.5f;
        const float slackY = (static_cast<float>(image->mFrameHeight) - srcF.height) * 0.5f;
        Matrix4 before, after;
        MatrixTranslate(before, image->mOffsetX - slackX, image->mOffsetY - slackY, 0);
        MatrixTranslate(after, slackX, slackY, 0);
        MatrixMultiply(matrix, matrix, before);
        MatrixMultiply(matrix, after, matrix);
    }
    // Only the context translation is added here: the image offset is already inside the matrix.
    DrawImageThroughMatrix(image, matrix, srcF, x + mTransX, y + mTransY);
}

void Graphics::DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!image || image->mWidth <= 0 || image->mHeight <= 0)
        return;
    Matrix4 scale;
    MatrixScale(scale, static_cast<float>(w) / static_cast<float>(image->mWidth),
                static_cast<float>(h) / static_cast<float>(image->mHeight), 1);
    // The quad is centred on the matrix origin, so the centre of the target rectangle is passed.
    // Example: a 50 x 20 image stretched to 100 x 40 at (10, 10) scales by 2 about (60, 30), so
    // its corners span 10 to 110 and 10 to 50.
    DrawImageThroughMatrix(image, scale,
                           FRect{0, 0, static_cast<float>(image->mWidth), static_cast<float>(image->mHeight)},
                           static_cast<float>(x) + static_cast<float>(w) * 0.5f + mTransX,
                           static_cast<float>(y) + static_cast<float>(h) * 0.5f + mTransY);
}

void Graphics::DrawImageRotated(Image* image, const Rect& src, TransformState& transform, int32_t columns,
                                int32_t rows, float x, float y)
{
    if (!image)
        return;
    const Matrix4& matrix = GetTransformMatrix(transform);
    // This goes straight to the device with the transform matrix, the grid counts and the
    // translated position, without using the batch.
    mDestImage->DrawImageRotated(image, matrix.m,
                                 FRect{static_cast<float>(src.x), static_cast<float>(src.y),
                                       static_cast<float>(src.width), static_cast<float>(src.height)},
                                 columns, rows, &mClipRect, GetImageColor(), &mSettings, x + mTransX,
                                 y + mTransY);
}

// Swapping the batch out first leaves mBatch empty while the drawing runs. Quads are drawn layer
// by layer, then by draw mode, then by image, in the containers' iteration order.
void Graphics::FlushBatch()
{
    if (!mBatching || mBatch.empty())
        return;
    Batch batch;
    batch.swap(mBatch);
    const int32_t savedMode = mSettings.drawMode;
    for (auto& [layer, modes] : batch)
        for (auto& [mode, images] : modes)
        {
            // Each group is drawn with the mode it was recorded under, and the context's own mode
            // is restored at the end.
            mSettings.drawMode = mode;
            for (auto& [image, entry] : images)
            {
                // Every quad was cut to its clip when recorded: no scissor here.
                if (!entry.records.empty())
                    mDestImage->DrawImageBatch(image, entry.records, nullptr, &mSettings);
                // One batch per mask, each quad with its own part of the mask.
                for (auto& [mask, masked] : entry.masks)
                {
                    std::vector<BatchRecord> records;
                    records.reserve(masked.size());
                    for (const MaskedRecord& m : masked)
                    {
                        // Each masked quad becomes a plain record that carries its own part of the
                        // mask.
                        records.push_back(m.record);
                        records.back().maskRect = m.maskRect;
                        records.back().hasMaskRect = true;
                    }
                    mDestImage->DrawImageBatchWithMask(image, mask, records, nullptr, &mSettings);
                }
            }
        }
    mSettings.drawMode = savedMode;
}
