// PNG reading and writing through libpng. Library errors come back through the jump buffer, so the
// functions that call into libpng keep only trivially destructible locals of their own; everything
// that must be freed lives in the caller's frame.
#include "graphics/ImageCodecs.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace
{
// position only grows and never passes size, as PngReadCallback checks.
struct PngMemorySource
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

struct PngErrorState
{
    char message[200];
};

// libpng must not get control back from an error handler; png_longjmp returns to the setjmp in the
// Inner function.
void PngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    // snprintf truncates to fit the 200-byte buffer and always ends it with a terminator.
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings are dropped, and the read or write goes on.
void PngWarning(png_structp, png_const_charp) {}

// Reads from the file's bytes; a short read raises the library error "Read Error".
void PngReadCallback(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    // Comparing against what is left avoids the overflow that position + length could cause.
    if (source->size - source->position < length)
        png_error(png, "Read Error");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// Kept in the caller's frame, so the vector and strings are destroyed normally after a longjmp.
struct PngDecodeState
{
    std::unique_ptr<ImageData> image;
    std::vector<png_bytep> rows;
    std::string error;
};

bool DecodePngInner(png_structp png, png_infop info, PngDecodeState& state)
{
    // Returns nonzero only after PngError; state.error is then empty, and the caller uses
    // errorState.message.
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Failing here returns without a jump, with the reason in state.error.
    if (!CheckImageSize(width, height, &state.error))
        return false;

    // Palette, grey below 8 bits and tRNS expand to 8-bit channels with alpha; 16-bit channels are
    // cut to 8 bits (the buffer holds 4 bytes per pixel); grey becomes RGB; a missing alpha channel
    // is filled opaque; bytes come out blue, green, red, alpha.
    png_set_expand(png);
    // Each of these transforms must be requested before png_read_update_info, which applies them
    // to the row layout.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // On a little-endian machine, B, G, R, A bytes read as one uint32 give 0xAARRGGBB, the same
    // layout JPEG decoding builds.
    png_set_bgr(png);
    // Makes png_read_image go through every Adam7 pass for interlaced files.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Any layout other than 4 bytes per pixel would not fit the image's 32-bit pixels, so decoding
    // stops.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
    {
        state.error = "unsupported PNG pixel layout";
        return false;
    }

    state.image = std::make_unique<ImageData>(static_cast<int32_t>(width), static_cast<int32_t>(height));
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = reinterpret_cast<png_bytep>(state.image->GetBits() + static_cast<size_t>(y) * width);
    png_read_image(png, state.rows.data());
    // A null info struct makes libpng read and discard chunks after the image data.
    png_read_end(png, nullptr);
    return true;
}

// Holds only a pointer to the caller's vector, which the write callback appends to.
struct PngEncodeState
{
    std::vector<uint8_t>* out;
};

void PngWriteCallback(png_structp png, png_bytep data, size_t length)
{
    auto* state = static_cast<PngEncodeState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + length);
}

void PngFlushCallback(png_structp) {}

bool EncodePngInner(png_structp png, png_infop info, const ImageData& image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Every channel is marked as 8 significant bits.
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.gray = significant.alpha = 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()),
                 static_cast<png_uint_32>(image.GetHeight()), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    // Set after png_write_info, so it changes only how rows are read, not the header; pixels go in
    // as B, G, R, A.
    png_set_bgr(png);
    const uint32_t* bits = image.GetBits();
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        png_write_row(png,
                      reinterpret_cast<png_const_bytep>(bits + static_cast<size_t>(y) * image.GetWidth()));
    png_write_end(png, nullptr);
    return true;
}
} // namespace

std::unique_ptr<ImageData> DecodePngImage(const uint8_t* data, size_t size, std::string* error)
{
    // Zero-initialised, so the message is empty unless PngError ran.
    PngErrorState errorState{};
    PngMemorySource source{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errorState, &PngError, &PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        // Handles a failed create: with no read struct, a null pointer is passed.
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        if (error)
            *error = "cannot start the PNG reader";
        return nullptr;
    }
    // Images wider or taller than kMaxImageSide make libpng raise an error while reading the
    // header.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_read_fn(png, &source, &PngReadCallback);

    PngDecodeState state;
    const bool ok = DecodePngInner(png, info, state);
    // Runs after success and failure alike.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
    {
        if (error)
            *error = state.error.empty() ? std::string("bad PNG file: ") + errorState.message : state.error;
        return nullptr;
    }
    return std::move(state.image);
}

bool EncodePngImage(const ImageData& image, std::vector<uint8_t>& out, std::string* error)
{
    // Cleared on every path.
    out.clear();
    if (!image.GetBits() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
    {
        if (error)
            *error = "cannot write an empty image";
        return false;
    }
    PngErrorState errorState{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errorState, &PngError, &PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        // Handles a failed create as in the reader.
        png_destroy_write_struct(png ? &png : nullptr, nullptr);
        if (error)
            *error = "cannot start the PNG writer";
        return false;
    }
    PngEncodeState state{&out};
    // The flush callback does nothing, since the bytes are already in the vector.
    png_set_write_fn(png, &state, &PngWriteCallback, &PngFlushCallback);
    const bool ok = EncodePngInner(png, info, image);
    png_destroy_write_struct(&png, &info);
    if (!ok)
    {
        // Bytes already appended before the error are thrown away.
        out.clear();
        if (error)
            *error = std::string("PNG writer: ") + errorState.message;
    }
    return ok;
}
