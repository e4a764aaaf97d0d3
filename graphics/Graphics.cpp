// The state operations and primitive draws of the drawing context.
#include "graphics/Graphics.h"

#include <cmath>
#include <cstring>

namespace
{
// Where a context made without a destination draws: 0 x 0, every operation does nothing.
ImageInterface& DefaultDestination()
{
    // One shared destination with default fields; the constructor reads its size for the clip.
    static ImageInterface destination;
    return destination;
}
} // namespace

// Without a transform the matrix is left as it was; GetTransform and MultiplyTransform read it
// only when the flag is set.
void GraphicsState::CopyState(const GraphicsState& other)
{
    mTransX = other.mTransX;
    mTransY = other.mTransY;
    mClipRect = other.mClipRect;
    mSettings.drawMode = other.mSettings.drawMode;
    mSettings.cull = other.mSettings.cull;
    mSettings.shaderProgram = other.mSettings.shaderProgram;
    mSettings.transform = other.mSettings.transform;
    if (other.mSettings.transform)
        std::memcpy(mSettings.matrix, other.mSettings.matrix, sizeof mSettings.matrix);
    mColor = other.mColor;
    mFont = other.mFont;
    mColorizeImages = other.mColorizeImages;
    mColorMultiplierSet = other.mColorMultiplierSet;
    mColorMultiplier = other.mColorMultiplier;
    mBatching = other.mBatching;
    mBatchLayer = other.mBatchLayer;
    mOffscreenLayer = other.mOffscreenLayer;
}

Graphics::Graphics(ImageInterface* destination)
    : mDestImage(destination ? destination : &DefaultDestination())
{
    mClipRect = FRect{0, 0, static_cast<float>(mDestImage->mWidth), static_cast<float>(mDestImage->mHeight)};
}

// Starts from a default state and the other's destination; CopyGraphics then flushes both batches
// and copies the state.
Graphics::Graphics(Graphics& other) : GraphicsState(), mDestImage(other.mDestImage)
{
    CopyGraphics(other);
}

Graphics::~Graphics()
{
    // The batch is flushed first, so no batched quad is left undrawn when the context ends.
    FlushBatch();
    if (mOffscreenLayer)
        SetOffscreenLayer(false);
}

void Graphics::CopyGraphics(Graphics& other)
{
    // What the other context batched so far goes to its destination now: it lies under whatever
    // the copy draws, and no quad is drawn by both.
    other.FlushBatch();
    FlushBatch();
    CopyState(other);
    mDestImage = other.mDestImage;
}

void Graphics::SetState(const GraphicsState& state)
{
    // Flushes only when batching turns off; turning it on, or keeping it on, lets the batch grow.
    if (mBatching && !state.mBatching)
        FlushBatch();
    // The layer is switched through SetOffscreenLayer, which takes or gives back the layer image,
    // rather than by copying its flag.
    if (mOffscreenLayer != state.mOffscreenLayer)
        SetOffscreenLayer(state.mOffscreenLayer != 0);
    CopyState(state);
}

void Graphics::SetDrawMode(int32_t mode)
{
    // While the offscreen layer is on, the draw mode stays as it is and any change is dropped.
    if (!mOffscreenLayer)
        mSettings.drawMode = mode;
}

void Graphics::SetShaderProgram(ShaderProgram* program)
{
    if (program == mSettings.shaderProgram)
        return;
    // Quads batched under the old program are drawn with it before the change.
    FlushBatch();
    mSettings.shaderProgram = program;
}

void Graphics::SetColorMultiplier(const Color& color, bool set)
{
    mColorMultiplier = color;
    mColorMultiplierSet = set ? 1 : 0;
}

void Graphics::SetBatching(bool batching, int32_t layerDelta)
{
    if (mBatching && !batching)
        FlushBatch();
    mBatchLayer += layerDelta;
    mBatching = batching ? 1 : 0;
}

void Graphics::MultiplyTransform(const Matrix4& matrix)
{
    if (!mSettings.transform)
    {
        // The first multiply takes the matrix as it is, so no matrix left over in the settings is
        // used.
        std::memcpy(mSettings.matrix, matrix.m, sizeof mSettings.matrix);
        mSettings.transform = 1;
        return;
    }
    Matrix4 product = GetTransform();
    MatrixMultiply(product, product, matrix);
    std::memcpy(mSettings.matrix, product.m, sizeof mSettings.matrix);
}

Matrix4 Graphics::GetTransform() const
{
    Matrix4 matrix;
    if (mSettings.transform)
        std::memcpy(matrix.m, mSettings.matrix, sizeof matrix.m);
    return matrix;
}

void Graphics::ClipRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The clip is kept in translated coordinates and only shrinks here; no overlap gives the empty
    // rectangle.
    mClipRect = mClipRect.Intersection(FRect{static_cast<float>(x) + mTransX, static_cast<float>(y) + mTransY,
                                             static_cast<float>(w), static_cast<float>(h)});
}

void Graphics::ClipRect(const FRect& r)
{
    // Width and height are truncated toward zero but the position is not: (1.5, 2, 10.9, 3.7)
    // becomes (1.5, 2, 10, 3) before the translation.
    mClipRect = mClipRect.Intersection(
        FRect{r.x + mTransX, r.y + mTransY, std::trunc(r.width), std::trunc(r.height)});
}

void Graphics::SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const FRect wanted{static_cast<float>(x) + mTransX, static_cast<float>(y) + mTransY,
                       static_cast<float>(w), static_cast<float>(h)};
    // Bounded by the destination rather than the current clip, so it can widen the clip again.
    mClipRect = wanted.Intersection(
        FRect{0, 0, static_cast<float>(mDestImage->mWidth), static_cast<float>(mDestImage->mHeight)});
}

Color Graphics::GetDrawColor() const
{
    return mColorMultiplierSet ? mColor.Modulate(mColorMultiplier) : mColor;
}

Color Graphics::GetImageColor() const
{
    // Without colorizing, images use gDefaultImageColor whatever colour is set; the multiplier
    // applies either way.
    const Color& base = mColorizeImages ? mColor : gDefaultImageColor;
    return mColorMultiplierSet ? base.Modulate(mColorMultiplier) : base;
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The translated position is truncated to an integer: x 3 with translation 1.7 gives 4.
    const Rect r{static_cast<int32_t>(static_cast<float>(x) + mTransX),
                 static_cast<int32_t>(static_cast<float>(y) + mTransY), w, h};
    const Rect clip{static_cast<int32_t>(mClipRect.x), static_cast<int32_t>(mClipRect.y),
                    static_cast<int32_t>(mClipRect.width), static_cast<int32_t>(mClipRect.height)};
    mDestImage->FillRect(r.Intersection(clip), GetDrawColor(), &mSettings);
}

void Graphics::DrawRect(int32_t w, int32_t h)
{
    // The far corners sit at w - 1 and h - 1: w 4 puts them at x 0 and 3, and the fifth point
    // closes the outline.
    const float right = static_cast<float>(w - 1), bottom = static_cast<float>(h - 1);
    DrawPolyline({{0, 0}, {right, 0}, {right, bottom}, {0, bottom}, {0, 0}});
}

void Graphics::DrawPolyline(const std::vector<FPoint>& points)
{
    std::vector<FPoint> moved;
    moved.reserve(points.size());
    for (const FPoint& p : points)
        moved.push_back(FPoint{p.x + mTransX, p.y + mTransY});
    mDestImage->DrawPolyline(moved, &mClipRect, GetDrawColor(), &mSettings);
}
