#pragma once
// A growable byte buffer with its data size counted in bits and two bit positions that are
// cleared together with it.
#include <cstdint>
#include <vector>

class Buffer
{
  public:
    Buffer() = default;
    virtual ~Buffer() = default;

    void Clear();
    // Replaces the contents by a copy of the bytes; a null pointer or a length below 1 empties it.
    void SetData(const void* data, int length);
    // The first byte, or null when empty.
    uint8_t* GetDataPtr() { return mData.empty() ? nullptr : mData.data(); }
    // Bytes of data: (bits + 7) / 8.
    int GetDataLen() const { return static_cast<int>((int64_t(mDataBitSize) + 7) / 8); }

  protected:
    std::vector<uint8_t> mData;
    int32_t mDataBitSize = 0;
    int32_t mReadBitPos = 0;
    int32_t mWriteBitPos = 0;
};
