// JPEG reading and writing through libjpeg. Library errors leave through JpegErrorExit, which keeps
// the library's message and jumps back; the functions holding the jump point keep only trivially
// destructible locals of their own.
#include "graphics/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace
{
// JpegError: `manager` must stay the first member, because info->err points at it and
// JpegErrorExit casts that pointer back to the whole struct.
struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces the library's default error exit, which ends the process, with a jump back into the
// function that holds `jump`.
[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    // This is valid because info.err was set to &jpegError.manager and `manager` is the struct's
    // first member.
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // setjmp then returns 1 in the Inner function, which returns false while state.error is still
    // empty, so the caller reports `message`.
    std::longjmp(error->jump, 1);
}

// Warnings (corrupt data, premature end) are not printed; the decode goes on as the library allows.
void JpegOutputMessage(j_common_ptr) {}

// Must run, and info.err must be set, before jpeg_create_*, because creation can already raise an
// error.
void SetUpError(JpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegErrorExit;
    error.manager.output_message = &JpegOutputMessage;
    // Left empty when no library error occurs; callers use it only when state.error is empty.
    error.message[0] = 0;
}

// Lives in the caller's frame, so its vector and strings are destroyed normally even when a
// longjmp leaves DecodeJpegInner's frame.
struct JpegDecodeState
{
    std::unique_ptr<ImageData> image;
    std::vector<uint8_t> row;
    std::string error;
};

// Alpha 0xFF in the top byte, then red, green and blue: Opaque(1, 2, 3) is 0xFF010203.
inline uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

bool DecodeJpegInner(jpeg_decompress_struct& info, JpegError& error, const uint8_t* data, size_t size,
                     JpegDecodeState& state)
{
    // Returns 0 when first called. It returns nonzero after JpegErrorExit, and from then on no
    // more of this frame runs.
    if (setjmp(error.jump))
        return false;
    jpeg_create_decompress(&info);
    // A buffer that ends early is completed with an end-of-image marker (with a warning), so a
    // truncated file decodes with its missing part grey; an empty one is an error.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // TRUE makes a stream holding only tables, with no image, an error.
    jpeg_read_header(&info, TRUE);
    // Checked before start_decompress, so an oversized image allocates nothing; the reason goes
    // into state.error.
    if (!CheckImageSize(info.image_width, info.image_height, &state.error))
        return false;
    // Grey keeps 1 component, CMYK and YCCK give 4 CMYK components, and every other space is
    // converted to 3-component RGB.
    switch (info.jpeg_color_space)
    {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        break;
    default:
        info.out_color_space = JCS_RGB;
        break;
    }
    jpeg_start_decompress(&info);
    // output_components is known only after jpeg_start_decompress.
    const int components = info.output_components;
    if (components != 1 && components != 3 && components != 4)
    {
        state.error = "unsupported JPEG component count " + std::to_string(components);
        return false;
    }
    const uint32_t width = info.output_width;
    state.image =
        std::make_unique<ImageData>(static_cast<int32_t>(width), static_cast<int32_t>(info.output_height));
    // One row buffer serves every scanline, sized for width times components bytes.
    state.row.resize(static_cast<size_t>(width) * components);
    // Adobe's CMYK files store the inks inverted (255 = no ink).
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height)
    {
        // Read before jpeg_read_scanlines, which advances output_scanline.
        const uint32_t y = info.output_scanline;
        JSAMPROW row = state.row.data();
        // Asking for one row gives back 0 or 1; any other result ends the loop.
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        uint32_t* out = state.image->GetBits() + static_cast<size_t>(y) * width;
        const uint8_t* in = state.row.data();
        for (uint32_t x = 0; x < width; ++x, in += components)
        {
            if (components == 1)
                out[x] = Opaque(in[0], in[0], in[0]);
            else if (components == 3)
                out[x] = Opaque(in[0], in[1], in[2]);
            else
            {
                uint32_t c = in[0], m = in[1], yy = in[2], k = in[3];
                if (!inverted)
                {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                // Each ink is scaled by black. In an inverted file, c=128 and k=255 give red
                // 128*255/255 = 128; c=255 and k=255 give white.
                out[x] = Opaque(c * k / 255, m * k / 255, yy * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Compressed bytes go to a vector, 4096 at a time.
struct JpegVectorDestination
{
    // Must stay first, because info->dest points at it and the callbacks cast back to the whole
    // struct.
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* out;
    uint8_t buffer[4096];
};

// Called by jpeg_start_compress to give the library the empty 4096-byte buffer.
void JpegInitDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<JpegVectorDestination*>(info->dest);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
}

// The library calls this only when the buffer is full, so all 4096 bytes are appended. TRUE tells
// it no suspension is wanted.
boolean JpegEmptyOutputBuffer(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<JpegVectorDestination*>(info->dest);
    dest->out->insert(dest->out->end(), dest->buffer, dest->buffer + sizeof dest->buffer);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
    return TRUE;
}

// Appends only the bytes written: with 100 bytes still free, 3996 go out.
void JpegTermDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<JpegVectorDestination*>(info->dest);
    dest->out->insert(dest->out->end(), dest->buffer,
                      dest->buffer + (sizeof dest->buffer - dest->manager.free_in_buffer));
}

// Held in the caller's frame, like the decode state, so the row vector outlives a longjmp.
struct JpegEncodeState
{
    std::vector<uint8_t> row;
    JpegVectorDestination destination;
};

bool EncodeJpegInner(jpeg_compress_struct& info, JpegError& error, const ImageData& image, int quality,
                     JpegEncodeState& state)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(image.GetWidth());
    info.image_height = static_cast<JDIMENSION>(image.GetHeight());
    // Only red, green and blue are passed, so the alpha byte is dropped.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The colour space must be set before jpeg_set_defaults, which chooses its settings from it.
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, quality, TRUE);
    state.destination.manager.init_destination = &JpegInitDestination;
    state.destination.manager.empty_output_buffer = &JpegEmptyOutputBuffer;
    state.destination.manager.term_destination = &JpegTermDestination;
    // The destination must be in place before jpeg_start_compress calls init_destination.
    info.dest = &state.destination.manager;
    jpeg_start_compress(&info, TRUE);
    const size_t width = static_cast<size_t>(image.GetWidth());
    state.row.resize(width * 3);
    while (info.next_scanline < info.image_height)
    {
        // next_scanline is the row the library wants next; every write of one row advances it.
        const uint32_t* in = image.GetBits() + info.next_scanline * width;
        for (size_t x = 0; x < width; ++x)
        {
            // Bits 16 to 23 hold red; the cast keeps the low 8 bits.
            state.row[x * 3 + 0] = static_cast<uint8_t>(in[x] >> 16);
            state.row[x * 3 + 1] = static_cast<uint8_t>(in[x] >> 8);
            state.row[x * 3 + 2] = static_cast<uint8_t>(in[x]);
        }
        JSAMPROW row = state.row.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace

std::unique_ptr<ImageData> DecodeJpegImage(const uint8_t* data, size_t size, std::string* error)
{
    // Zeroed so that jpeg_destroy_decompress has defined fields to read whichever path
    // DecodeJpegInner took.
    jpeg_decompress_struct info{};
    JpegError jpegError{};
    SetUpError(jpegError);
    info.err = &jpegError.manager;
    JpegDecodeState state;
    const bool ok = DecodeJpegInner(info, jpegError, data, size, state);
    // Runs after success and failure alike, freeing the library's memory.
    jpeg_destroy_decompress(&info);
    if (!ok)
    {
        if (error)
            *error = state.error.empty() ? std::string("bad JPEG file: ") + jpegError.message : state.error;
        return nullptr;
    }
    return std::move(state.image);
}

bool EncodeJpegImage(const ImageData& image, std::vector<uint8_t>& out, int quality, std::string* error)
{
    // Cleared on every path, so a failed call never leaves old bytes behind.
    out.clear();
    if (!image.GetBits() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
    {
        if (error)
            *error = "cannot write an empty image";
        return false;
    }
    jpeg_compress_struct info{};
    JpegError jpegError{};
    SetUpError(jpegError);
    info.err = &jpegError.manager;
    JpegEncodeState state{};
    state.destination.out = &out;
    const bool ok = EncodeJpegInner(info, jpegError, image, quality, state);
    jpeg_destroy_compress(&info);
    if (!ok)
    {
        // Bytes already flushed before the error are thrown away.
        out.clear();
        if (error)
            *error = std::string("JPEG writer: ") + jpegError.message;
    }
    return ok;
}
