#pragma once
// The drawing context every draw receives. It keeps the drawing state (translation, clip, draw
// mode, colour, font, transform, batching), translates and clips, and hands each primitive to a
// drawing operation of its destination image, which performs it on the device. It never touches
// the device itself.
#include "framework/core/Matrix4.h"
#include "graphics/Color.h"
#include "graphics/DrawSettings.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Font;
class ShaderProgram;

// The state a Graphics carries; always copied as a whole.
class GraphicsState
{
  public:
    // Copies every field; the matrix only when the source has its transform set.
    void CopyState(const GraphicsState& other);

    float mTransX = 0, mTransY = 0;
    FRect mClipRect;
    // Draw mode, cull flag, shader program, transform flag and matrix: what the device applies.
    DrawSettings mSettings;
    Color mColor = gDefaultDrawColor;
    Font* mFont = nullptr;
    uint8_t mColorizeImages = 0;
    uint8_t mColorMultiplierSet = 0;
    Color mColorMultiplier;
    uint8_t mBatching = 0;
    int32_t mBatchLayer = 0;
    uint8_t mOffscreenLayer = 0;
};

class Graphics : public GraphicsState
{
  public:
    // A context drawing into `destination`, or into the default destination (0 x 0, draws
    // nothing) when none is given. The clip covers the whole destination.
    explicit Graphics(ImageInterface* destination = nullptr);
    // A copy for a child's drawing; the other context's batch is drawn first (see CopyGraphics).
    Graphics(Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    // Flushes the batch and leaves the offscreen layer.
    virtual ~Graphics();

    // State and destination from another context. The other context's batch is flushed first and
    // this one's own batch is drawn before it is replaced, so the copy starts with an empty batch:
    // each batched quad is drawn once, in the order it was drawn.
    void CopyGraphics(Graphics& other);
    // Flushes when batching goes off, switches the offscreen layer when it differs, then copies.
    void SetState(const GraphicsState& state);
    ImageInterface* GetDestImage() const { return mDestImage; }

    void Translate(float dx, float dy)
    {
        mTransX += dx;
        mTransY += dy;
    }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    // Ignored while the offscreen layer is on.
    void SetDrawMode(int32_t mode);
    int32_t GetDrawMode() const { return mSettings.drawMode; }
    void SetCulling(bool cull) { mSettings.cull = cull ? 1 : 0; }
    // Flushes the batch first when the program changes.
    void SetShaderProgram(ShaderProgram* program);
    ShaderProgram* GetShaderProgram() const { return mSettings.shaderProgram; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize ? 1 : 0; }
    // A colour every draw colour is modulated by; cleared with `set` false.
    void SetColorMultiplier(const Color& color, bool set = true);
    // Flushes when batching goes off; the batch layer moves by `layerDelta`.
    void SetBatching(bool batching, int32_t layerDelta = 0);
    // The transform becomes transform x matrix (the matrix itself on the first call).
    void MultiplyTransform(const Matrix4& matrix);
    void ClearTransform() { mSettings.transform = 0; }
    bool HasTransform() const { return mSettings.transform != 0; }
    Matrix4 GetTransform() const;
    // Shrinks the clip to (x, y, w, h) moved by the translation.
    void ClipRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void ClipRect(const FRect& r);
    // Replaces the clip by (x, y, w, h) moved by the translation, within the destination.
    void SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetClipRect(const Rect& r) { SetClipRect(r.x, r.y, r.width, r.height); }
    const FRect& GetClipRect() const { return mClipRect; }

    // The colour of primitives and of images (opaque white unless colorizing), with the multiplier.
    Color GetDrawColor() const;
    Color GetImageColor() const;

    // Primitives.
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void FillRectRecord(const Rect& r) { FillRect(r.x, r.y, r.width, r.height); }
    void DrawRect(int32_t w, int32_t h);
    void DrawPolyline(const std::vector<FPoint>& points);

    // Images.
    void DrawImage(Image* image, int32_t x, int32_t y);
    void DrawImageRect(Image* image, int32_t x, int32_t y, const Rect& src);
    void DrawImageRectF(Image* image, float x, float y, const FRect& src);
    void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel);
    void DrawImageMasked(Image* image, float x, float y, const FRect& src, Image* mask,
                         const FRect& maskRect);
    void DrawImageComposited(Image* image, float x, float y, const FRect& src);
    void DrawImageMatrixComposited(Image* image, const Matrix4& matrix, const FRect& src, float x, float y);
    void DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawImageMatrix(Image* image, TransformState& transform, const Rect& src, float x, float y);
    // Through the transform's matrix as a grid of columns x rows cells.
    void DrawImageRotated(Image* image, const Rect& src, TransformState& transform, int32_t columns,
                          int32_t rows, float x, float y);

    // Text with the current font (nothing without one). Justification: -1 left, 0 centred,
    // 1 right. y is the baseline.
    void DrawString(const std::wstring& text, int32_t x, int32_t y);
    // Writes characters [first, first + count) (count -1: to the end) and returns their width.
    int32_t WriteString(const std::wstring& text, int32_t x, int32_t y, int32_t width = -1,
                        int32_t justification = -1, bool draw = true, int32_t first = 0, int32_t count = -1);
    // Characters [first, end) in the rectangle (measured only when not `draw`); -1 when there is
    // nothing to write.
    int32_t WriteStringPart(const std::wstring& text, const Rect& r, int32_t justification, int32_t first,
                            int32_t end, bool draw = true);
    // One line that word wrapping made: characters [first, end) with their baseline at y.
    struct WrappedLine
    {
        int32_t first, end, y;
        int32_t width = 0; // as the font measures it
        bool operator==(const WrappedLine&) const = default;
    };
    // Word-wrapped lines in the rectangle's width (its height is not used); returns the height.
    // With `laidOut`, nothing is drawn and the lines are stored there instead, so that a long text
    // can be laid out once and its visible lines written one by one.
    int32_t WriteWordWrapped(const Rect& r, const std::wstring& text, int32_t lineSpacing = -1,
                             int32_t justification = -1, int32_t* widest = nullptr,
                             std::vector<WrappedLine>* laidOut = nullptr);
    // Word-wrapped with the first baseline at y.
    int32_t DrawWordWrapped(const std::wstring& text, int32_t x, int32_t y, int32_t width,
                            int32_t justification = -1);
    // The height the text takes wrapped in `width` with the font of `g`.
    static int32_t GetWordWrappedHeight(Graphics* g, int32_t width, const std::wstring& text,
                                        int32_t* widest = nullptr);

    // Draws every batched quad: layers, then draw modes, then images, in ascending order.
    void FlushBatch();
    // On: the following draws go additively into a cleared layer image of the destination's size
    // (so images faded against each other sum up to a cross-fade). Off: the layer is drawn over
    // the destination with premultiplied alpha and given back to the pool. Only the context that
    // switched the layer on composites it; its copies draw into the layer and leave it alone.
    void SetOffscreenLayer(bool on);

    // The process-wide pool of layer images.
    static Image* GetLayerImage(int32_t width, int32_t height);
    static void ReleaseLayerImage(Image* image);
    static void PurgeLayerImages();
    // The shader programs of the composited draw modes (multiply, overlay, softlight); the
    // application fills the table.
    static void SetCompositeProgram(int32_t drawMode, ShaderProgram* program);
    static ShaderProgram* GetCompositeProgram(int32_t drawMode);

    // One (layer, draw mode, image) entry of the batch: plain quads and masked quads per mask.
    struct MaskedRecord
    {
        BatchRecord record;
        FRect maskRect;
    };
    struct BatchEntry
    {
        std::vector<BatchRecord> records;
        std::map<Image*, std::vector<MaskedRecord>> masks;
    };
    using Batch = std::map<int32_t, std::map<int32_t, std::map<Image*, BatchEntry>>>;
    const Batch& GetBatch() const { return mBatch; }

  protected:
    // The plain image draw at a final position (translation and offset added).
    void DrawImageAt(Image* image, float x, float y, const FRect& src);
    // The transform draw core at a final position: the matrix works about the source centre,
    // which lands on (x, y).
    void DrawImageThroughMatrix(Image* image, const Matrix4& matrix, const FRect& src, float x, float y);
    void DrawMatrixCompositedAt(Image* image, const Matrix4& matrix, const FRect& src, float x, float y);
    // The bounds of the quad of `src` placed at (x, y) as the device places it, through `matrix`
    // about the source centre when given and through the state's transform when set; false when
    // a transform is not a plain 2D one (the bounds are then unknown).
    bool QuadBounds(const FRect& src, float x, float y, const Matrix4* matrix, FRect* bounds) const;
    // Whether that quad lies wholly inside the clip.
    bool QuadInsideClip(const FRect& src, float x, float y, const Matrix4* matrix) const;

    ImageInterface* mDestImage;
    Batch mBatch;
    ImageInterface* mSavedDestImage = nullptr;
};
