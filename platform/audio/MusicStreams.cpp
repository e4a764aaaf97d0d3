/*
 * Wraps tracker modules, Ogg Vorbis, MP3 and shared sample buffers as StreamSource objects that
 * give the mixer interleaved 16-bit frames. Each Open function builds a stream and returns it only
 * after its decoder accepts the data; otherwise it returns null and, when asked, an error text.
 * Each decoding stream owns its encoded bytes for as long as it lives, and the Ogg and MP3 streams
 * read them in place through a cursor into that vector. A Read that returns fewer frames than
 * asked marks the end of the data.
 */
#include "platform/audio/MusicStreams.h"

#include "platform/audio/OggMemory.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform
{

namespace
{
void SetError(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}

// Renders at the mixer output rate in stereo, so its frames need no change of rate or layout.
class ModuleStream : public StreamSource
{
  public:
    ModuleStream(std::vector<uint8_t> bytes, openmpt_module* module)
        : mBytes(std::move(bytes)), mModule(module)
    {
    }
    ~ModuleStream() override { openmpt_module_destroy(mModule); }
    int Channels() const override { return 2; }
    int SampleRate() const override { return Mixer::kOutputRate; }
    size_t Read(int16_t* out, size_t frames) override
    {
        // Returns the frame count rendered, which drops to 0 at the end of the song.
        return openmpt_module_read_interleaved_stereo(mModule, Mixer::kOutputRate, frames, out);
    }
    bool Seek(uint64_t frame) override
    {
        // Frames become seconds at 44100 per second, so frame 88200 is 2.0 s. This seek always
        // reports success.
        openmpt_module_set_position_seconds(mModule, static_cast<double>(frame) / Mixer::kOutputRate);
        return true;
    }
    bool SeekOrder(int order) override
    {
        // Refusing an order out of range keeps the caller from dropping the frames already
        // decoded.
        if (order < 0 || order >= openmpt_module_get_num_orders(mModule))
            return false;
        openmpt_module_set_position_order_row(mModule, order, 0);
        return true;
    }
    void SetAmplify(int percent) override
    {
        // 50 is the usual amplification; each doubling adds 6 dB.
        const double ratio = std::max(percent, 1) / 50.0;
        // ratio 2 (percent 100) gives 2000 × log10 2 ≈ 602 millibel, about +6 dB; percent 25 gives
        // −602; percent 0 counts as 1 and gives about −3398.
        const int millibel = static_cast<int>(std::clamp(2000.0 * std::log10(ratio), -4000.0, 1200.0));
        openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, millibel);
    }

  private:
    std::vector<uint8_t> mBytes;
    openmpt_module* mModule;
};

class OggStream : public StreamSource
{
  public:
    explicit OggStream(std::vector<uint8_t> bytes)
        : mBytes(std::move(bytes)), mMemory{mBytes.data(), mBytes.size(), 0}
    {
    }
    ~OggStream() override
    {
        // Set right after a successful open, even when the format is then refused, so the file is
        // always cleared.
        if (mOpen)
            ov_clear(&mFile);
    }
    bool Open(std::string* error)
    {
        if (ov_open_callbacks(&mMemory, &mFile, nullptr, 0, OggMemoryCallbacks()) != 0)
        {
            SetError(error, "not an Ogg Vorbis stream");
            return false;
        }
        mOpen = true;
        // Index −1 asks for the link now being read.
        const vorbis_info* info = ov_info(&mFile, -1);
        if (info == nullptr || (info->channels != 1 && info->channels != 2) ||
            info->rate < Mixer::kMinFrequency || info->rate > Mixer::kMaxFrequency)
        {
            SetError(error, "unsupported Ogg Vorbis format");
            return false;
        }
        mChannels = info->channels;
        mRate = static_cast<int>(info->rate);
        return true;
    }
    int Channels() const override { return mChannels; }
    int SampleRate() const override { return mRate; }
    size_t Read(int16_t* out, size_t frames) override
    {
        const size_t frameBytes = static_cast<size_t>(mChannels) * 2;
        // Counted in bytes: 1024 stereo frames ask for 4096 bytes.
        const size_t wanted = frames * frameBytes;
        size_t got = 0;
        int holes = 0;
        while (got < wanted)
        {
            int bitstream = 0;
            // Caps each request at 1 MiB so that it fits the int that ov_read takes.
            const size_t ask = std::min<size_t>(wanted - got, 1 << 20);
            const long n =
                ov_read(&mFile, reinterpret_cast<char*>(out) + got, static_cast<int>(ask), &bitstream);
            // A gap in the data is skipped up to seven times in one Read; the eighth gap ends it.
            if (n == OV_HOLE && ++holes < 8)
                continue;
            // Zero is the end of the file and a negative value is an error; either one ends the
            // read.
            if (n <= 0)
                break;
            // A later link of another format cannot be played by this voice: it ends here.
            const vorbis_info* info = ov_info(&mFile, -1);
            if (info == nullptr || info->channels != mChannels || info->rate != mRate)
                break;
            got += static_cast<size_t>(n);
        }
        // Bytes of a partial frame are not counted.
        return got / frameBytes;
    }
    // Vorbis PCM positions count samples per channel, which are frames here.
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&mFile, static_cast<ogg_int64_t>(frame)) == 0; }

  private:
    std::vector<uint8_t> mBytes;
    OggMemory mMemory;
    OggVorbis_File mFile{};
    bool mOpen = false;
    int mChannels = 2;
    int mRate = Mixer::kOutputRate;
};

struct Mp3Memory
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Copies at most what remains, so at the end it returns 0, which the decoder takes as the end of
// input.
mpg123_ssize_t Mp3Read(void* handle, void* buffer, size_t bytes)
{
    auto* memory = static_cast<Mp3Memory*>(handle);
    const size_t n = std::min(bytes, memory->size - memory->position);
    if (n > 0)
        std::memcpy(buffer, memory->data + memory->position, n);
    memory->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t Mp3Seek(void* handle, off_t offset, int whence)
{
    auto* memory = static_cast<Mp3Memory*>(handle);
    // SEEK_SET and any other value count from the start.
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(memory->position);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(memory->size);
    const off_t target = base + offset;
    // Any target from 0 to the size is allowed, the size itself included.
    if (target < 0 || static_cast<size_t>(target) > memory->size)
        return -1;
    memory->position = static_cast<size_t>(target);
    return target;
}

class Mp3Stream : public StreamSource
{
  public:
    explicit Mp3Stream(std::vector<uint8_t> bytes)
        : mBytes(std::move(bytes)), mMemory{mBytes.data(), mBytes.size(), 0}
    {
    }
    ~Mp3Stream() override
    {
        if (mHandle != nullptr)
        {
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }
    bool Open(std::string* error)
    {
        static std::once_flag once;
        // The decoder library is set up once per process, even when streams open on several
        // threads.
        std::call_once(once, [] { mpg123_init(); });
        int result = MPG123_OK;
        mHandle = mpg123_new(nullptr, &result);
        if (mHandle == nullptr)
        {
            SetError(error, "MP3 decoder unavailable");
            return false;
        }
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears every output format, then allows only signed 16-bit mono or stereo at each rate,
        // so decoded data always has the mixer's sample type.
        mpg123_format_none(mHandle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        // The conditions stop at the first failure; a handle made here is freed by the destructor
        // even when Open fails.
        if (mpg123_replace_reader_handle(mHandle, &Mp3Read, &Mp3Seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(mHandle, &mMemory) != MPG123_OK ||
            mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK ||
            (channels != 1 && channels != 2) || rate < Mixer::kMinFrequency || rate > Mixer::kMaxFrequency)
        {
            SetError(error, "not an MP3 stream");
            return false;
        }
        mRate = static_cast<int>(rate);
        mChannels = channels;
        return true;
    }
    int Channels() const override { return mChannels; }
    int SampleRate() const override { return mRate; }
    size_t Read(int16_t* out, size_t frames) override
    {
        const size_t frameBytes = static_cast<size_t>(mChannels) * 2;
        const size_t wanted = frames * frameBytes;
        size_t got = 0;
        while (got < wanted)
        {
            size_t done = 0;
            const int result =
                mpg123_read(mHandle, reinterpret_cast<unsigned char*>(out) + got, wanted - got, &done);
            // Bytes are counted before the result is checked, since a call that ends the data can
            // still return some.
            got += done;
            if (result == MPG123_NEW_FORMAT)
            {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(mHandle, &rate, &channels, &encoding);
                // A change of rate or channel count ends the stream; the same format goes on
                // decoding.
                if (rate != mRate || channels != mChannels)
                    break;
                continue;
            }
            if (result != MPG123_OK || done == 0)
                break;
        }
        return got / frameBytes;
    }
    bool Seek(uint64_t frame) override
    {
        // The offset counts samples per channel, that is frames; a negative result is an error.
        return mpg123_seek(mHandle, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }

  private:
    std::vector<uint8_t> mBytes;
    Mp3Memory mMemory;
    mpg123_handle* mHandle = nullptr;
    int mChannels = 2;
    int mRate = Mixer::kOutputRate;
};

// Converts a shared buffer's 8-bit or 16-bit PCM to signed 16-bit while reading, keeping its own
// read position.
class BufferStream : public StreamSource
{
  public:
    explicit BufferStream(std::shared_ptr<const SampleBuffer> buffer) : mBuffer(std::move(buffer)) {}
    int Channels() const override { return mBuffer->Format().channels; }
    int SampleRate() const override { return mBuffer->Format().sampleRate; }
    size_t Read(int16_t* out, size_t frames) override
    {
        // Limited to the frames that remain, so a read at the end returns 0.
        const size_t n = std::min(frames, mBuffer->Frames() - mPosition);
        const size_t values = n * static_cast<size_t>(Channels());
        const uint8_t* data = mBuffer->Bytes().data();
        const size_t first = mPosition * static_cast<size_t>(Channels());
        for (size_t i = 0; i < values; ++i)
        {
            if (mBuffer->Format().bitsPerSample == 8)
                out[i] = static_cast<int16_t>((data[first + i] - 128) * 256);
            else
                out[i] = static_cast<int16_t>(
                    static_cast<uint16_t>(data[2 * (first + i)] | (data[2 * (first + i) + 1] << 8)));
        }
        mPosition += n;
        return n;
    }
    bool Seek(uint64_t frame) override
    {
        // Seeking to exactly the last frame is allowed; the next Read then returns 0.
        if (frame > mBuffer->Frames())
            return false;
        mPosition = static_cast<size_t>(frame);
        return true;
    }

  private:
    std::shared_ptr<const SampleBuffer> mBuffer;
    size_t mPosition = 0;
};
} // namespace

std::unique_ptr<StreamSource> OpenModuleStream(std::vector<uint8_t> bytes, std::string* error)
{
    int code = 0;
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &openmpt_log_func_silent, nullptr,
                                           &openmpt_error_func_ignore, nullptr, &code, nullptr, nullptr);
    if (module == nullptr)
    {
        SetError(error, "not a tracker module");
        return nullptr;
    }
    // The encoded bytes move into the stream together with the module.
    return std::make_unique<ModuleStream>(std::move(bytes), module);
}

std::unique_ptr<StreamSource> OpenOggStream(std::vector<uint8_t> bytes, std::string* error)
{
    auto stream = std::make_unique<OggStream>(std::move(bytes));
    if (!stream->Open(error))
        return nullptr;
    return stream;
}

std::unique_ptr<StreamSource> OpenMp3Stream(std::vector<uint8_t> bytes, std::string* error)
{
    auto stream = std::make_unique<Mp3Stream>(std::move(bytes));
    if (!stream->Open(error))
        return nullptr;
    return stream;
}

std::unique_ptr<StreamSource> OpenBufferStream(std::shared_ptr<const SampleBuffer> buffer)
{
    if (!buffer)
        return nullptr;
    return std::make_unique<BufferStream>(std::move(buffer));
}

} // namespace platform
