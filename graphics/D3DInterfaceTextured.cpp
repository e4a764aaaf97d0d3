// Textured draws of the device wrapper: quads from image pieces, quads through a matrix, masked
// quads, triangle lists, batched quads and subdivided grids.
#include "graphics/D3DInterface.h"

#include "graphics/TextureData.h"

#include <algorithm>
#include <cmath>

namespace
{
// The part of the source rectangle inside the image; the destination moves with its origin.
bool ClampSource(const Image* image, const FRect& src, FRect* out, float* dx, float* dy)
{
    // For example, a source of (-3, 2, 10, 5) on an 8x8 image becomes (0, 2, 7, 5) and *dx grows
    // by 3, so the visible part still lands where it would in the full draw.
    FRect s = src.Intersection(FRect{0, 0, float(image->mWidth), float(image->mHeight)});
    // The negated comparisons also reject NaN sizes.
    if (!(s.width > 0) || !(s.height > 0))
        return false;
    if (dx != nullptr)
        *dx += s.x - src.x;
    if (dy != nullptr)
        *dy += s.y - src.y;
    *out = s;
    return true;
}

// A rectangle of the source that lies inside a single texture piece, together with its texture
// coordinates in that piece.
struct PiecePart
{
    const platform::TexturePtr* texture; // the piece's own (no count taken per part)
    // The piece's position in the image's piece list; the walk uses it to find the texture.
    int32_t index;
    float ox, oy, w, h; // offset from the source origin and size, in image pixels
    // Texture coordinates of the part's corners, normalised to the piece's texture.
    float s0, t0, s1, t1;
};

// A part of a whole-pixel source rectangle: offset and size in whole pixels, and its texels in
// the piece's texture.
struct WholePiecePart
{
    const platform::TexturePtr* texture;
    int32_t index;
    int32_t ox, oy, w, h;
    // The texel rectangle in the piece's texture; its width and height are the part's size.
    platform::D3DRect texels;

    // The same part as the float walk gives it.
    PiecePart InFloats() const
    {
        // Texels become normalised coordinates by dividing by the texture's size; for example,
        // left 64 in a 256-wide texture gives s0 = 0.25.
        const float tw = static_cast<float>((*texture)->Width()),
                    th = static_cast<float>((*texture)->Height());
        return PiecePart{texture,
                         index,
                         static_cast<float>(ox),
                         static_cast<float>(oy),
                         static_cast<float>(w),
                         static_cast<float>(h),
                         static_cast<float>(texels.left) / tw,
                         static_cast<float>(texels.top) / th,
                         static_cast<float>(texels.right) / tw,
                         static_cast<float>(texels.bottom) / th};
    }
};

// Walks a source rectangle of width x height of the image's pieces part by part, row band by row
// band: `find(ox, oy, &part)` gives the index, size and texture place of the part at that offset
// from the source origin, false where no piece lies.
template <typename Part, typename N, typename Find, typename F>
void WalkParts(TextureData* data, N width, N height, Find&& find, F&& f)
{
    // oy moves down the source in bands. Each band's height is the height of the last part found
    // in that band.
    N oy = 0;
    while (oy < height)
    {
        N ox = 0, band = 0;
        while (ox < width)
        {
            Part part;
            // A failed lookup or an empty part ends the row, since the walk could not move forward
            // from it.
            if (!find(ox, oy, &part) || !(part.w > 0) || !(part.h > 0))
                break;
            // The walk fills in the texture and the offset itself, so find needs to supply only
            // the index, the size and the texture place.
            part.texture = &data->pieces[static_cast<size_t>(part.index)].texture;
            part.ox = ox;
            part.oy = oy;
            f(part);
            // The next part starts where this one ends.
            ox += part.w;
            band = part.h;
        }
        // A row that yields no part ends the whole walk, because oy could not advance.
        if (!(band > 0))
            break;
        oy += band;
    }
}

// Walks the source rectangle piece by piece.
template <typename F> void WalkPieces(TextureData* data, const FRect& s, F&& f)
{
    // At each offset, the float walk offers the rest of the source as w and h and asks
    // GetTexturePiece for the piece there. w and h come back as the part's size, and a null result
    // means no piece lies there.
    WalkParts<PiecePart>(
        data, s.width, s.height,
        [&](float ox, float oy, PiecePart* part)
        {
            part->w = s.width - ox;
            part->h = s.height - oy;
            return GetTexturePiece(data, s.x + ox, s.y + oy, &part->w, &part->h, &part->s0, &part->t0,
                                   &part->s1, &part->t1, &part->index) != nullptr;
        },
        f);
}

// The same for a source rectangle of whole pixels, in whole texels.
template <typename F> void WalkWholePieces(TextureData* data, const Rect& s, F&& f)
{
    // The whole-pixel walk asks GetTexturePieceTexels for the remaining width and height, and
    // takes the part's size from the texel rectangle it returns.
    WalkParts<WholePiecePart>(
        data, s.width, s.height,
        [&](int32_t ox, int32_t oy, WholePiecePart* part)
        {
            if (GetTexturePieceTexels(data, s.x + ox, s.y + oy, s.width - ox, s.height - oy, &part->texels,
                                      &part->index) == nullptr)
                return false;
            part->w = part->texels.right - part->texels.left;
            part->h = part->texels.bottom - part->texels.top;
            return true;
        },
        f);
}

// Whether v is a whole number small enough that it and the half pixels beside it are exact floats.
bool IsWhole(float v)
{
    // 4194304 is 2^22; below that, floats step by 0.5 or less, so v, v + 0.5 and v - 0.5 are
    // exact. The range test comes first, so the cast never sees a value beyond int32, and NaN
    // fails it. The cast back rejects fractions.
    return std::fabs(v) <= 4194304.0f && static_cast<float>(static_cast<int32_t>(v)) == v;
}

// Whether a draw of source s at (x, y) lies at whole pixels and whole texels; `source` gets s in
// whole numbers.
bool AtWholePixels(float x, float y, const FRect& s, Rect* source)
{
    // Any fractional value among the six sends the draw down the textured-quad path.
    if (!IsWhole(x) || !IsWhole(y) || !IsWhole(s.x) || !IsWhole(s.y) || !IsWhole(s.width) ||
        !IsWhole(s.height))
        return false;
    *source = Rect{int32_t(s.x), int32_t(s.y), int32_t(s.width), int32_t(s.height)};
    return true;
}

// A point through a row-major matrix that takes column vectors.
void Transform(const float* m, float x, float y, float* ox, float* oy, float* oz)
{
    *ox = m[0] * x + m[1] * y + m[3];
    *oy = m[4] * x + m[5] * y + m[7];
    *oz = m[8] * x + m[9] * y + m[11];
}

// Mask texture coordinates of a mask rectangle: by the single piece's size, or within the piece
// under its origin when the rectangle fits in it.
bool MaskCoordinates(Image* mask, const FRect& rect, platform::TexturePtr* texture, float* s0, float* t0,
                     float* s1, float* t1)
{
    // A mask with no texture data or no pieces cannot be sampled, so the caller skips the masked
    // draw.
    TextureData* data = mask->mTexture;
    if (data == nullptr || data->pieces.empty())
        return false;
    // With one piece, the rectangle maps straight into that texture's coordinates. For example, x
    // 32 and width 64 in a 128-wide texture give s0 0.25 and s1 0.75.
    if (data->pieces.size() == 1)
    {
        *texture = data->pieces[0].texture;
        if (!*texture)
            return false;
        const float tw = float((*texture)->Width()), th = float((*texture)->Height());
        *s0 = rect.x / tw;
        *t0 = rect.y / th;
        *s1 = (rect.x + rect.width) / tw;
        *t1 = (rect.y + rect.height) / th;
        return true;
    }
    // With several pieces, the rectangle must lie wholly inside the piece under its origin; a
    // returned size smaller than asked means it crosses a piece edge.
    float w = rect.width, h = rect.height;
    int32_t index = 0;
    if (GetTexturePiece(data, rect.x, rect.y, &w, &h, s0, t0, s1, t1, &index) == nullptr || w != rect.width ||
        h != rect.height)
        return false;
    *texture = data->pieces[static_cast<size_t>(index)].texture;
    return true;
}
// The texel of the mask's texture (as MaskCoordinates picks it) under the mask rectangle's
// origin, when the rectangle lies at whole texels.
bool MaskTexelOrigin(Image* mask, const FRect& rect, int32_t* x, int32_t* y)
{
    // Only a rectangle in whole numbers has a texel origin to report.
    if (!IsWhole(rect.x) || !IsWhole(rect.y) || !IsWhole(rect.width) || !IsWhole(rect.height))
        return false;
    TextureData* data = mask->mTexture;
    // The caller reaches this only after MaskCoordinates has succeeded, so mTexture has pieces.
    // With one piece, the texel origin is the rectangle's own origin, as in MaskCoordinates.
    if (data->pieces.size() == 1)
    {
        *x = static_cast<int32_t>(rect.x);
        *y = static_cast<int32_t>(rect.y);
        return true;
    }
    platform::D3DRect texels;
    int32_t index = 0;
    // With several pieces, the texel rectangle must keep the full size, or the mask rectangle
    // crosses a piece edge.
    if (GetTexturePieceTexels(data, int32_t(rect.x), int32_t(rect.y), int32_t(rect.width),
                              int32_t(rect.height), &texels, &index) == nullptr ||
        texels.right - texels.left != int32_t(rect.width) ||
        texels.bottom - texels.top != int32_t(rect.height))
        return false;
    *x = texels.left;
    *y = texels.top;
    return true;
}

// An image that keeps one texture set per cel loads the cel its source starts in.
void UpdateCelTextures(Image* image, const FRect& src, platform::Device* device)
{
    // Images without per-cel textures, or without texture data, are left as they are.
    if (!image->mPerCelTextures || image->mTexture == nullptr)
        return;
    const Rect cel0 = image->GetCelRect(0);
    if (cel0.width <= 0 || cel0.height <= 0)
        return;
    // Finds the column and row of the cel that holds the source's origin, using cel 0's size and
    // clamping into the grid. For example, src.x 130 with 64-wide cels gives column 2. A grid with
    // no columns or rows counts as one.
    const int32_t column = std::clamp(int32_t(src.x) / cel0.width, 0, std::max(image->mColumns, 1) - 1);
    const int32_t row = std::clamp(int32_t(src.y) / cel0.height, 0, std::max(image->mRows, 1) - 1);
    // Cels are numbered row by row, as row * columns + column.
    UpdateTextures(image, row * std::max(image->mColumns, 1) + column, image->mTexture, device);
}
} // namespace

// Draws four vertices as a two-triangle strip; every caller orders them top-left, bottom-left,
// top-right, bottom-right. callName labels any error.
void D3DInterface::DrawQuadStrip(const TexVertex* v, const char* callName)
{
    CheckD3DResult(callName, mDevice->DrawPrimitiveUP(platform::PT_TRIANGLESTRIP, 2, v, sizeof(TexVertex)));
}

// An offscreen draw is a plain rectangle draw with no clip.
void D3DInterface::DrawImageOffscreen(Image* image, float x, float y, const FRect& src, const Color& color,
                                      const DrawSettings* settings)
{
    DrawImageRect(image, x, y, src, nullptr, color, settings);
}

// Draws the image's source part at (x, y), unscaled, as one quad per texture piece. The steps run
// in a fixed order: clamp, begin the scene, make the textures, load the right cel, then set the
// draw mode before PackColor so the colour matches the mode.
void D3DInterface::DrawImageRect(Image* image, float x, float y, const FRect& src, const FRect* clip,
                                 const Color& color, const DrawSettings* settings)
{
    FRect s;
    if (image == nullptr || !ClampSource(image, src, &s, &x, &y) || !BeginScene())
        return;
    // If the textures cannot be made, nothing is drawn.
    if (!EnsureTextures(image, mDevice.get()))
        return;
    UpdateCelTextures(image, s, mDevice.get());
    SetupDrawMode(settings, image);
    SetupScissor(clip);
    const uint32_t c = PackColor(color);
    // Piece edges are the base plus whole offsets, so neighbouring pieces share them exactly.
    const float bx = x - 0.5f, by = y - 0.5f;
    // Each part's quad starts at its offset from the base and keeps its texel size, so one texel
    // covers one pixel.
    auto drawQuad = [&](const PiecePart& p)
    {
        const float x0 = bx + p.ox, y0 = by + p.oy, x1 = bx + (p.ox + p.w), y1 = by + (p.oy + p.h);
        const TexVertex v[4] = {{x0, y0, 0, c, p.s0, p.t0},
                                {x0, y1, 0, c, p.s0, p.t1},
                                {x1, y0, 0, c, p.s1, p.t0},
                                {x1, y1, 0, c, p.s1, p.t1}};
        CheckD3DResult("SetTexture", mDevice->SetTexture(0, *p.texture));
        DrawQuadStrip(v, "DrawPrimitive (Tri)");
    };
    // A plain image at whole pixels goes to the device's short cut, which takes each piece
    // wherever its quad would land texel for pixel.
    Rect whole;
    // 0xFFFFFFFF is opaque white in the packing above, so only an untinted draw can skip the
    // vertex colour and use the blit.
    if (c == 0xFFFFFFFFu && AtWholePixels(x, y, s, &whole))
    {
        // AtWholePixels has confirmed x and y are whole, so these casts are exact.
        const int32_t wholeX = static_cast<int32_t>(x), wholeY = static_cast<int32_t>(y);
        WalkWholePieces(image->mTexture, whole,
                        [&](const WholePiecePart& p)
                        {
                            // When the device declines the blit, that part is drawn as an ordinary
                            // quad instead.
                            if (!mDevice->BlitUnscaled(**p.texture, p.texels, wholeX + p.ox, wholeY + p.oy))
                                drawQuad(p.InFloats());
                        });
        return;
    }
    // Every other case draws each piece as a textured quad.
    WalkPieces(image->mTexture, s, drawQuad);
}

// Draws the source through matrix and then places it at (x, y). With centred set, the matrix acts
// about the source's centre; otherwise it acts about the source's top-left.
void D3DInterface::DrawImageMatrix(Image* image, float x, float y, const float* matrix, const FRect* clip,
                                   const Color& color, const DrawSettings* settings, const FRect& src,
                                   bool centred)
{
    FRect s;
    // cx and cy collect how far the clamped part starts past the requested origin.
    float cx = 0, cy = 0;
    if (image == nullptr || matrix == nullptr || !ClampSource(image, src, &s, &cx, &cy) || !BeginScene())
        return;
    if (!EnsureTextures(image, mDevice.get()))
        return;
    UpdateCelTextures(image, s, mDevice.get());
    SetupDrawMode(settings, image);
    SetupScissor(clip);
    const uint32_t c = PackColor(color);
    // Offsets of the clamped part within the requested source, about its origin or centre.
    const float ox0 = cx - (centred ? src.width / 2 : 0), oy0 = cy - (centred ? src.height / 2 : 0);
    // For example, a 40x20 source clamped by 10 on the left and drawn centred gives ox0 = 10 - 20
    // = -10, so the clamped part starts 10 left of the centre.
    WalkPieces(
        image->mTexture, s,
        [&](const PiecePart& p)
        {
            const float xs[2] = {ox0 + p.ox, ox0 + (p.ox + p.w)}, ys[2] = {oy0 + p.oy, oy0 + (p.oy + p.h)};
            const float ss[2] = {p.s0, p.s1}, ts[2] = {p.t0, p.t1};
            TexVertex v[4];
            // The corners go top-left, bottom-left, top-right, bottom-right, the order the strip
            // needs.
            const int order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
            for (int i = 0; i < 4; ++i)
            {
                float tx, ty, tz;
                Transform(matrix, xs[order[i][0]], ys[order[i][1]], &tx, &ty, &tz);
                // The position is added after the transform, with the same half-pixel shift as the
                // unrotated draws. The z the matrix produces goes into the vertex.
                v[i] = TexVertex{tx + (x - 0.5f), ty + (y - 0.5f), tz, c, ss[order[i][0]], ts[order[i][1]]};
            }
            CheckD3DResult("SetTexture gTexture", mDevice->SetTexture(0, *p.texture));
            DrawQuadStrip(v, "DrawPrimitive (Tri) 3");
        });
}

// Draws the image's source part with a second texture, the mask, on stage 1; each vertex carries
// coordinates into both textures. The early returns come before any device change. Stage 1 and the
// one-texture vertex format are restored at the end.
void D3DInterface::DrawImageWithMask(Image* image, float x, float y, const FRect& src, Image* mask,
                                     const FRect& maskRect, const FRect* clip, const Color& color,
                                     const DrawSettings* settings)
{
    FRect s;
    // Keeps the requested position, so relX and relY can measure how far clamping moved it.
    const float x00 = x, y00 = y;
    if (image == nullptr || mask == nullptr || !ClampSource(image, src, &s, &x, &y) || !BeginScene())
        return;
    if (!EnsureTextures(image, mDevice.get()) || !EnsureTextures(mask, mDevice.get()))
        return;
    platform::TexturePtr maskTexture;
    float ms0, mt0, ms1, mt1;
    // A mask rectangle that crosses the piece edges of a multi-piece mask skips the draw.
    if (!MaskCoordinates(mask, maskRect, &maskTexture, &ms0, &mt0, &ms1, &mt1))
        return;
    SetupDrawMode(settings, image);
    SetupScissor(clip);
    const uint32_t c = PackColor(color);
    // From here on, stage 1 and the two-texture format are set, and both paths below reach the
    // restore at the end.
    mDevice->SetFVF(kFVFTexVertex2);
    CheckD3DResult("SetTexture", mDevice->SetTexture(1, maskTexture));
    const float bx = x - 0.5f, by = y - 0.5f;
    // The whole requested source maps linearly onto the mask rectangle.
    const float relX = x - x00, relY = y - y00;
    auto drawQuad = [&](const PiecePart& p)
    {
        const float x0 = bx + p.ox, y0 = by + p.oy, x1 = bx + (p.ox + p.w), y1 = by + (p.oy + p.h);
        // Mask coordinates are spread over the whole requested source. For example, a source 100
        // wide clamped by 20 on the left (relX 20) maps a part at ox 0 with w 30 to 20% through
        // 50% of the way from ms0 to ms1.
        const float ma0 = ms0 + (relX + p.ox) / src.width * (ms1 - ms0);
        const float ma1 = ms0 + (relX + p.ox + p.w) / src.width * (ms1 - ms0);
        const float mb0 = mt0 + (relY + p.oy) / src.height * (mt1 - mt0);
        const float mb1 = mt0 + (relY + p.oy + p.h) / src.height * (mt1 - mt0);
        const TexVertex2 v[4] = {{x0, y0, 0, c, p.s0, p.t0, ma0, mb0},
                                 {x0, y1, 0, c, p.s0, p.t1, ma0, mb1},
                                 {x1, y0, 0, c, p.s1, p.t0, ma1, mb0},
                                 {x1, y1, 0, c, p.s1, p.t1, ma1, mb1}};
        CheckD3DResult("SetTexture gTexture", mDevice->SetTexture(0, *p.texture));
        CheckD3DResult("DrawPrimitive (Tri) 1",
                       mDevice->DrawPrimitiveUP(platform::PT_TRIANGLESTRIP, 2, v, sizeof(TexVertex2)));
    };
    // A plain image at whole pixels over a mask rectangle of its own size, at whole texels, goes
    // to the device's short cut, which takes each piece wherever its quad would land texel for
    // pixel on both textures.
    int32_t maskX = 0, maskY = 0;
    Rect whole;
    // The blit needs an untinted image at whole pixels and a mask rectangle of the source's size
    // at a whole texel origin.
    if (c == 0xFFFFFFFFu && AtWholePixels(x, y, s, &whole) && maskRect.width == src.width &&
        maskRect.height == src.height && MaskTexelOrigin(mask, maskRect, &maskX, &maskY))
    {
        const int32_t wholeX = static_cast<int32_t>(x), wholeY = static_cast<int32_t>(y);
        // The mask origin moves by the same clamping offset as the image, so both textures stay
        // aligned.
        const int32_t maskBaseX = maskX + static_cast<int32_t>(relX),
                      maskBaseY = maskY + static_cast<int32_t>(relY);
        WalkWholePieces(image->mTexture, whole,
                        [&](const WholePiecePart& p)
                        {
                            // When the device declines the masked blit, that part falls back to
                            // the two-texture quad.
                            if (!mDevice->BlitUnscaledMasked(**p.texture, p.texels, wholeX + p.ox,
                                                             wholeY + p.oy, maskBaseX + p.ox,
                                                             maskBaseY + p.oy))
                                drawQuad(p.InFloats());
                        });
    }
    else
        WalkPieces(image->mTexture, s, drawQuad);
    // Restores the one-texture state for later draws.
    mDevice->SetTexture(1, nullptr);
    mDevice->SetFVF(kFVFTexVertex);
}

namespace
{
// A polygon vertex in double precision, carrying every value that must be interpolated along cut
// edges.
struct ClipVertex
{
    double x, y, U, V; // position and image texel coordinates
    // Colour channels 0..255 held as doubles, so cuts blend them smoothly before Channel rounds
    // them.
    double a, r, g, b;
};

// Keeps the part of a polygon where sign * (coordinate - limit) >= 0.
void ClipPolygon(std::vector<ClipVertex>& poly, bool onU, double limit, double sign)
{
    // One Sutherland-Hodgman pass: each edge from p to q keeps p when it is inside and adds the
    // crossing point where the edge changes side.
    std::vector<ClipVertex> out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const ClipVertex& p = poly[i];
        // The last vertex's edge wraps round to the first.
        const ClipVertex& q = poly[(i + 1) % n];
        const double dp = sign * ((onU ? p.U : p.V) - limit), dq = sign * ((onU ? q.U : q.V) - limit);
        if (dp >= 0)
            out.push_back(p);
        if ((dp >= 0) != (dq >= 0))
        {
            // t is where the edge crosses the limit; for example, dp 2 and dq -6 give t = 0.25.
            // The two sides differ, so dp - dq is never 0.
            const double t = dp / (dp - dq);
            ClipVertex m;
            m.x = p.x + (q.x - p.x) * t;
            m.y = p.y + (q.y - p.y) * t;
            // The cut coordinate is set to the limit itself rather than interpolated.
            m.U = onU ? limit : p.U + (q.U - p.U) * t;
            m.V = onU ? p.V + (q.V - p.V) * t : limit;
            m.a = p.a + (q.a - p.a) * t;
            m.r = p.r + (q.r - p.r) * t;
            m.g = p.g + (q.g - p.g) * t;
            m.b = p.b + (q.b - p.b) * t;
            out.push_back(m);
        }
    }
    // An input of fewer than three vertices still runs, and yields a polygon the caller drops.
    poly.swap(out);
}

// Rounds to the nearest integer and clamps to 0..255, so 254.6 gives 255 and -0.4 gives 0.
uint32_t Channel(double v)
{
    const long r = std::lround(v);
    return static_cast<uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}
} // namespace

// Draws count textured triangles whose u and v run over the whole image in 0..1. A vertex colour
// of 0 takes the call's colour instead.
void D3DInterface::DrawTriangles(Image* image, const TriVertex (*triangles)[3], int32_t count,
                                 const Color& color, float offsetX, float offsetY, const FRect* clip,
                                 const DrawSettings* settings)
{
    // Nothing is drawn for a missing image, missing triangles or a count of zero or less.
    if (image == nullptr || triangles == nullptr || count <= 0 || !BeginScene())
        return;
    if (!EnsureTextures(image, mDevice.get()))
        return;
    SetupDrawMode(settings, image);
    SetupScissor(clip);
    const uint32_t defaultColor = PackColor(color);
    TextureData* data = image->mTexture;
    auto colorOf = [&](const TriVertex& v)
    { return v.color == 0 ? defaultColor : PackColor(Color(v.color)); };
    // The image fits in one piece (at most 1 piece across and down), so one texture serves every
    // triangle.
    if (data->widthInPieces <= 1.0f && data->heightInPieces <= 1.0f)
    {
        CheckD3DResult("SetTexture", mDevice->SetTexture(0, data->pieces[0].texture));
        std::vector<TexVertex> batch;
        // Triangles go to the device in batches of up to 100, reusing one vertex vector.
        for (int32_t first = 0; first < count; first += 100)
        {
            const int32_t n = std::min(100, count - first);
            batch.clear();
            // u and v are multiplied by widthInPieces and heightInPieces; for example, with
            // widthInPieces 0.75, u = 1 becomes 0.75.
            for (int32_t t = first; t < first + n; ++t)
                for (const TriVertex& v : triangles[t])
                    batch.push_back(TexVertex{v.x + offsetX, v.y + offsetY, 0, colorOf(v),
                                              v.u * data->widthInPieces, v.v * data->heightInPieces});
            // Each batch of n triangles is n * 3 vertices in list order.
            CheckD3DResult("DrawPrimitive (TriList)",
                           mDevice->DrawPrimitiveUP(platform::PT_TRIANGLELIST, uint32_t(n), batch.data(),
                                                    sizeof(TexVertex)));
        }
        return;
    }
    // Over several pieces each triangle is cut to every piece it touches, so that no pixel is
    // drawn twice and every part samples its own piece.
    const double W = image->mWidth, H = image->mHeight;
    std::vector<ClipVertex> poly;
    std::vector<TexVertex> fan;
    for (int32_t t = 0; t < count; ++t)
    {
        // The triangle's bounds, in image pixels.
        double minU = 1e30, maxU = -1e30, minV = 1e30, maxV = -1e30;
        for (const TriVertex& v : triangles[t])
        {
            minU = std::min(minU, v.u * W), maxU = std::max(maxU, v.u * W);
            minV = std::min(minV, v.v * H), maxV = std::max(maxV, v.v * H);
        }
        // These are the rows and columns of pieces the bounding box covers. The ceil minus one
        // keeps a maximum that sits on a piece edge out of the next piece. For example, with
        // pieceWidth 256, U from 100 to 512 gives columns 0 and 1.
        const int32_t c0 = std::clamp(int32_t(std::floor(minU / data->pieceWidth)), 0, data->columns - 1);
        const int32_t c1 = std::clamp(int32_t(std::ceil(maxU / data->pieceWidth)) - 1, 0, data->columns - 1);
        const int32_t r0 = std::clamp(int32_t(std::floor(minV / data->pieceHeight)), 0, data->rows - 1);
        const int32_t r1 = std::clamp(int32_t(std::ceil(maxV / data->pieceHeight)) - 1, 0, data->rows - 1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
            {
                // Pieces are stored row by row.
                const TexturePiece& piece = data->pieces[static_cast<size_t>(r) * data->columns + c];
                // Pieces without a texture are skipped.
                if (!piece.texture)
                    continue;
                poly.clear();
                for (const TriVertex& v : triangles[t])
                {
                    const uint32_t col = colorOf(v);
                    // Colours are unpacked into channels so ClipPolygon can interpolate them.
                    poly.push_back(ClipVertex{double(v.x) + offsetX, double(v.y) + offsetY, v.u * W, v.v * H,
                                              double(col >> 24), double((col >> 16) & 255),
                                              double((col >> 8) & 255), double(col & 255)});
                }
                // Piece bounds in image pixels; the last row and column stop at the image's edge.
                const double left = double(c) * data->pieceWidth, top = double(r) * data->pieceHeight;
                const double right = std::min(W, left + data->pieceWidth),
                             bottom = std::min(H, top + data->pieceHeight);
                // Outer edges of the image are not cut: clamped sampling covers what lies beyond.
                if (c > 0)
                    ClipPolygon(poly, true, left, 1.0);
                if (c < data->columns - 1)
                    ClipPolygon(poly, true, right, -1.0);
                // Once fewer than three vertices remain nothing can be drawn, so the V cuts are
                // skipped.
                if (r > 0 && poly.size() >= 3)
                    ClipPolygon(poly, false, top, 1.0);
                if (r < data->rows - 1 && poly.size() >= 3)
                    ClipPolygon(poly, false, bottom, -1.0);
                if (poly.size() < 3)
                    continue;
                fan.clear();
                // Texture coordinates are taken from the piece's top-left and divided by the piece
                // texture's own size.
                const double tw = piece.texture->Width(), th = piece.texture->Height();
                for (const ClipVertex& v : poly)
                    fan.push_back(TexVertex{float(v.x), float(v.y), 0,
                                            (Channel(v.a) << 24) | (Channel(v.r) << 16) |
                                                (Channel(v.g) << 8) | Channel(v.b),
                                            float((v.U - left) / tw), float((v.V - top) / th)});
                CheckD3DResult("SetTexture gTexture", mDevice->SetTexture(0, piece.texture));
                // Clipping a triangle by half-planes leaves it convex, so a fan of k vertices
                // covers it with k - 2 triangles.
                CheckD3DResult("DrawPrimitive (Tri) 4",
                               mDevice->DrawPrimitiveUP(platform::PT_TRIANGLEFAN, uint32_t(fan.size() - 2),
                                                        fan.data(), sizeof(TexVertex)));
            }
    }
}

// Draws many records of one image, optionally through one mask, in few device calls. Quads are
// gathered into one section per texture piece, and each section is then drawn as indexed
// triangles. Records of kind 0 go through their matrix about the source's centre; all other kinds
// are placed unrotated at their offset.
void D3DInterface::DrawImageBatch(Image* image, Image* mask, const std::vector<BatchRecord>& records,
                                  const FRect* clip, const DrawSettings* settings)
{
    if (image == nullptr || records.empty() || !BeginScene())
        return;
    if (!EnsureTextures(image, mDevice.get()))
        return;
    platform::TexturePtr maskTexture;
    // A size of 1 by 1 keeps the divisions below harmless when there is no mask; the mask
    // coordinates are then dropped.
    float mtw = 1, mth = 1;
    if (mask != nullptr)
    {
        if (!EnsureTextures(mask, mDevice.get()))
            return;
        // A batch with a mask needs the mask in one piece; records with their own mask rectangle
        // over a mask of several pieces are drawn one by one.
        if (mask->mTexture->pieces.size() != 1 || !mask->mTexture->pieces[0].texture)
        {
            for (const BatchRecord& rec : records)
                if (rec.hasMaskRect && rec.kind == 1)
                    DrawImageWithMask(image, rec.x, rec.y, rec.src, mask, rec.maskRect, clip, rec.color,
                                      settings);
            return;
        }
        // The mask is in one piece, so one texture and its size serve every record.
        maskTexture = mask->mTexture->pieces[0].texture;
        mtw = float(maskTexture->Width());
        mth = float(maskTexture->Height());
    }
    SetupDrawMode(settings, image);
    SetupScissor(clip);
    TextureData* data = image->mTexture;
    const size_t pieces = data->pieces.size();
    // One section per piece; the mask's coordinates follow the source's, in the mask image.
    std::vector<std::vector<TexVertex2>>& sections = mBatchSections;
    if (sections.size() < pieces)
        sections.resize(pieces);
    for (auto& section : sections)
        section.clear();
    for (const BatchRecord& rec : records)
    {
        FRect s;
        float cx = 0, cy = 0;
        // Records whose source misses the image are dropped.
        if (!ClampSource(image, rec.src, &s, &cx, &cy))
            continue;
        // Each record packs its own colour, under the draw mode set once for the whole batch.
        const uint32_t c = PackColor(rec.color);
        const float ox0 = cx - (rec.kind == 0 ? rec.src.width / 2 : 0),
                    oy0 = cy - (rec.kind == 0 ? rec.src.height / 2 : 0);
        // A record's own mask rectangle: the whole requested source maps linearly onto it.
        const bool ownMask = mask != nullptr && rec.hasMaskRect && rec.src.width != 0 && rec.src.height != 0;
        // The record's mask rectangle in normalised mask coordinates; for example, x 16 and width
        // 32 in a 64-wide mask give 0.25 to 0.75.
        const float ms0 = rec.maskRect.x / mtw, mt0 = rec.maskRect.y / mth,
                    ms1 = (rec.maskRect.x + rec.maskRect.width) / mtw,
                    mt1 = (rec.maskRect.y + rec.maskRect.height) / mth;
        WalkPieces(data, s,
                   [&](const PiecePart& p)
                   {
                       const float xs[2] = {ox0 + p.ox, ox0 + (p.ox + p.w)},
                                   ys[2] = {oy0 + p.oy, oy0 + (p.oy + p.h)};
                       const float ss[2] = {p.s0, p.s1}, ts[2] = {p.t0, p.t1};
                       // Without its own rectangle, a record samples the mask at the same pixels
                       // as the image, divided by the mask's size.
                       float mxs[2] = {(s.x + p.ox) / mtw, (s.x + p.ox + p.w) / mtw};
                       float mys[2] = {(s.y + p.oy) / mth, (s.y + p.oy + p.h) / mth};
                       if (ownMask)
                       {
                           // Maps linearly from the requested source onto the record's mask
                           // rectangle, as DrawImageWithMask does.
                           mxs[0] = ms0 + (cx + p.ox) / rec.src.width * (ms1 - ms0);
                           mxs[1] = ms0 + (cx + p.ox + p.w) / rec.src.width * (ms1 - ms0);
                           mys[0] = mt0 + (cy + p.oy) / rec.src.height * (mt1 - mt0);
                           mys[1] = mt0 + (cy + p.oy + p.h) / rec.src.height * (mt1 - mt0);
                       }
                       const int order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
                       // Each quad goes into the section of the piece it samples.
                       auto& out = sections[static_cast<size_t>(p.index)];
                       for (const auto& o : order)
                       {
                           float tx = xs[o[0]], ty = ys[o[1]], tz = 0;
                           // Other kinds skip the matrix: the offsets stand as they are and z
                           // stays 0.
                           if (rec.kind == 0)
                               Transform(rec.matrix, xs[o[0]], ys[o[1]], &tx, &ty, &tz);
                           out.push_back(TexVertex2{tx + (rec.x - 0.5f), ty + (rec.y - 0.5f), tz, c, ss[o[0]],
                                                    ts[o[1]], mxs[o[0]], mys[o[1]]});
                       }
                   });
    }
    if (mask != nullptr)
    {
        // The mask goes on stage 1 with the two-texture vertex format.
        mDevice->SetFVF(kFVFTexVertex2);
        mDevice->SetTexture(1, maskTexture);
    }
    std::vector<TexVertex>& plain = mBatchPlain;
    std::vector<uint16_t>& indices = mScratchIndices;
    // 16-bit indices reach 16,384 quads: longer sections go in several draws.
    constexpr size_t kQuadsPerDraw = 16384;
    for (size_t i = 0; i < pieces; ++i)
    {
        const auto& section = sections[i];
        const size_t quads = section.size() / 4;
        if (quads == 0)
            continue;
        CheckD3DResult("SetTexture", mDevice->SetTexture(0, data->pieces[i].texture));
        for (size_t first = 0; first < quads; first += kQuadsPerDraw)
        {
            const size_t n = std::min(kQuadsPerDraw, quads - first);
            indices.clear();
            for (size_t q = 0; q < n; ++q)
            {
                const uint16_t b = static_cast<uint16_t>(q * 4);
                // Each quad is two triangles, 0-1-2 and 2-1-3, over the top-left, bottom-left,
                // top-right and bottom-right vertices.
                for (uint16_t k :
                     {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(2), uint16_t(1), uint16_t(3)})
                    indices.push_back(static_cast<uint16_t>(b + k));
            }
            // This draw's vertices start at quad first, so index 0 is that quad's first vertex.
            const TexVertex2* v2 = section.data() + first * 4;
            if (mask != nullptr)
                CheckD3DResult("DrawIndexedPrimitiveUP",
                               mDevice->DrawIndexedPrimitiveUP(
                                   platform::PT_TRIANGLELIST, 0, uint32_t(n * 4), uint32_t(n * 2),
                                   indices.data(), platform::FMT_INDEX16, v2, sizeof(TexVertex2)));
            else
            {
                // Without a mask, the vertices are copied into the one-texture layout that the
                // current vertex format expects.
                plain.clear();
                for (size_t k = 0; k < n * 4; ++k)
                    plain.push_back(TexVertex{v2[k].x, v2[k].y, v2[k].z, v2[k].color, v2[k].u, v2[k].v});
                CheckD3DResult("DrawIndexedPrimitiveUP",
                               mDevice->DrawIndexedPrimitiveUP(
                                   platform::PT_TRIANGLELIST, 0, uint32_t(n * 4), uint32_t(n * 2),
                                   indices.data(), platform::FMT_INDEX16, plain.data(), sizeof(TexVertex)));
            }
        }
    }
    // Restores the one-texture state for later draws.
    if (mask != nullptr)
    {
        mDevice->SetTexture(1, nullptr);
        mDevice->SetFVF(kFVFTexVertex);
    }
}

// Draws the source through matrix about the source's centre and places it at (x, y), as a grid of
// columns by rows cells that all share one normal. The source must lie in one piece.
void D3DInterface::DrawImageRotated(Image* image, const float* matrix, const FRect& src, int32_t columns,
                                    int32_t rows, float x, float y, const FRect* clip, const Color& color,
                                    const DrawSettings* settings)
{
    // The grid has (columns + 1) * (rows + 1) vertices, and 65,536 is as many as 16-bit indices
    // can number; 255 by 255 cells gives exactly 65,536.
    if (image == nullptr || matrix == nullptr || columns <= 0 || rows <= 0 ||
        int64_t(columns + 1) * (rows + 1) > 65536 || !BeginScene())
        return;
    if (!EnsureTextures(image, mDevice.get()))
        return;
    float w = src.width, h = src.height, s0, t0, s1, t1;
    int32_t index = 0;
    // The source must lie in one piece.
    if (GetTexturePiece(image->mTexture, src.x, src.y, &w, &h, &s0, &t0, &s1, &t1, &index) == nullptr ||
        w != src.width || h != src.height)
        return;
    SetupDrawMode(settings, image);
    SetupScissor(clip);
    const uint32_t c = PackColor(color);
    float cx[4], cy[4], cz[4];
    const float hx = src.width / 2, hy = src.height / 2;
    // The corners are offset from the source's centre.
    const float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {-hx, hy}, {hx, hy}}; // TL, TR, BL, BR
    for (int i = 0; i < 4; ++i)
    {
        Transform(matrix, corners[i][0], corners[i][1], &cx[i], &cy[i], &cz[i]);
        cx[i] += x - 0.5f;
        cy[i] += y - 0.5f;
    }
    // The normal is the cross product of the matrix's first two columns, its x and y axes, scaled
    // to unit length. A degenerate matrix leaves it at zero.
    float nx = matrix[4] * matrix[9] - matrix[8] * matrix[5];
    float ny = matrix[8] * matrix[1] - matrix[0] * matrix[9];
    float nz = matrix[0] * matrix[5] - matrix[4] * matrix[1];
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0)
        nx /= len, ny /= len, nz /= len;
    std::vector<NormalTexVertex>& verts = mGridVertices;
    verts.clear();
    // Each vertex moves down the left and right edges by t, then across between them by s; every
    // vertex takes the top-left corner's z.
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t col = 0; col <= columns; ++col)
        {
            const float t = float(r) / float(rows), s = float(col) / float(columns);
            const float lx = cx[0] + (cx[2] - cx[0]) * t, ly = cy[0] + (cy[2] - cy[0]) * t;
            const float rx = cx[1] + (cx[3] - cx[1]) * t, ry = cy[1] + (cy[3] - cy[1]) * t;
            // Texture coordinates are spread evenly from s0, t0 to s1, t1.
            verts.push_back(NormalTexVertex{lx + (rx - lx) * s, ly + (ry - ly) * s, cz[0], nx, ny, nz, c,
                                            s0 + s * (s1 - s0), t0 + t * (t1 - t0)});
        }
    std::vector<uint16_t>& indices = mScratchIndices;
    indices.clear();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t col = 0; col < columns; ++col)
        {
            // The top-left vertex of cell (r, col) is i, and the row below starts columns + 1
            // vertices later. The two triangles are top-left, bottom-left, top-right and
            // bottom-left, top-right, bottom-right.
            const int32_t i = r * (columns + 1) + col;
            for (int32_t k : {i, i + columns + 1, i + 1, i + columns + 1, i + 1, i + columns + 2})
                indices.push_back(static_cast<uint16_t>(k));
        }
    CheckD3DResult("SetTexture",
                   mDevice->SetTexture(0, image->mTexture->pieces[static_cast<size_t>(index)].texture));
    // Switches to the vertex format with normals; the line after the draw restores the plain
    // format.
    mDevice->SetFVF(kFVFNormalTexVertex);
    CheckD3DResult("DrawIndexedPrimitiveUP",
                   mDevice->DrawIndexedPrimitiveUP(
                       platform::PT_TRIANGLELIST, 0, uint32_t(verts.size()), uint32_t(columns * rows * 2),
                       indices.data(), platform::FMT_INDEX16, verts.data(), sizeof(NormalTexVertex)));
    mDevice->SetFVF(kFVFTexVertex);
}

// Frees the memory of every scratch buffer the draws reuse, under the device lock. Swapping with
// an empty vector releases capacity that clear() would keep.
void D3DInterface::FreeDrawScratchBuffers()
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    std::vector<TexVertex>().swap(mLineVertices);
    std::vector<std::vector<TexVertex2>>().swap(mBatchSections);
    std::vector<TexVertex>().swap(mBatchPlain);
    std::vector<NormalTexVertex>().swap(mGridVertices);
    std::vector<uint16_t>().swap(mScratchIndices);
}
