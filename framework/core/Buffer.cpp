#include "framework/core/Buffer.h"

#include <climits>

void Buffer::Clear()
{
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
    mData.clear();
}

void Buffer::SetData(const void* data, int length)
{
    Clear();
    if (data == nullptr || length <= 0)
        return;
    // The size is kept in bits in a signed 32-bit field: longer data does not fit.
    if (length > INT_MAX / 8)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mData.assign(bytes, bytes + length);
    mDataBitSize = length * 8;
}
