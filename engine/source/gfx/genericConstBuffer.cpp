// Constant-buffer layouts, their serialized form, and generic buffers with dirty ranges.
#include "gfx/genericConstBuffer.h"

#include "core/stream/stream.h"
#include "math/mMathFn.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"

#include <cstring>

// Keeps shader constants as raw bytes placed by parameter records, and tracks which parameters
// changed so that one contiguous range can be uploaded. A layout is filled by addParameter or read
// first, because a buffer takes its storage size and number of marks from it once, at
// construction. Writes go from the buffer to the layout, which compares and copies, and a reported
// change sets the marks at the parameter's index. getDirtyBuffer turns the marks into a byte range
// but leaves them set, so the caller ends an upload with setDirty(false). The buffer holds a plain
// pointer to the layout, which must outlive its use.
void GenericConstBufferLayout::addParameter(const String& name, U32 constType, U32 offset, U32 size, U32 arraySize,
                                            U32 alignValue)
{
   ParamDesc desc;
   desc.name = name;
   desc.constType = constType;
   desc.offset = offset;
   desc.size = size;
   desc.arraySize = arraySize;
   desc.alignValue = alignValue;
   desc.index = mCurrentIndex++;
   mParams.push_back(desc);
   mBufferSize = getMax(mBufferSize, offset + size);
}

bool GenericConstBufferLayout::getDesc(U32 index, ParamDesc& out) const
{
   if (index >= mParams.size())
      return false;
   out = mParams[index];
   return true;
}

void GenericConstBufferLayout::clear()
{
   mParams.clear();
   ++mTimeStamp;
   mBufferSize = 0;
   mCurrentIndex = 0;
}

// Parses into locals and replaces the members only once every record has passed, so a failed read
// leaves the earlier parameters as they were.
bool GenericConstBufferLayout::read(Stream* stream)
{
   U32 recordSize = 0;
   if (!stream->read(&recordSize) || recordSize != SerializedRecordSize)
      return false;
   U32 count = 0;
   if (!stream->read(&count))
      return false;

   // Each record takes at least its name's length byte and six words: a count the stream cannot hold is
   // refused before anything is made for it.
   const U32 remaining = stream->getStreamSize() - getMin(stream->getPosition(), stream->getStreamSize());
   // Dividing avoids the overflow that multiplying an unchecked count could cause. With 100 bytes
   // left, at most 100 / 25 = 4 records are accepted.
   if (count > remaining / (1 + 6 * sizeof(U32)))
      return false;

   Vector<ParamDesc> params;
   params.reserve(count);
   U32 bufferSize = 0;
   U32 currentIndex = 0;
   for (U32 i = 0; i < count; ++i)
   {
      ParamDesc desc;
      if (!stream->read(desc.name) || !stream->read(&desc.offset) || !stream->read(&desc.size) ||
          !stream->read(&desc.constType) || !stream->read(&desc.arraySize) || !stream->read(&desc.alignValue) ||
          !stream->read(&desc.index))
         return false;
      // The parameter must lie inside a buffer of sane size, and its dirty mark inside the layout.
      if (desc.offset > MaxBufferSize || desc.size > MaxBufferSize - desc.offset || desc.index >= count ||
          desc.constType >= GFXSCT_COUNT)
         return false;
      bufferSize = getMax(bufferSize, desc.offset + desc.size);
      currentIndex = getMax(currentIndex, desc.index);
      params.push_back(desc);
   }

   // clear also advances the time stamp, so a successful read shows up as a change in
   // getTimeStamp.
   clear();
   mParams = params;
   mBufferSize = bufferSize;
   // A later addParameter continues after the highest index read and so does not reuse a mark.
   mCurrentIndex = currentIndex + 1;
   return true;
}

bool GenericConstBufferLayout::fits(const ParamDesc& param, U32 size) const
{
   // The first test keeps the subtraction from going below zero. In a 64-byte buffer at offset 48,
   // 16 bytes fit and 20 do not.
   return param.offset <= mBufferSize && size <= mBufferSize - param.offset;
}

bool GenericConstBufferLayout::set(const ParamDesc& param, U32 constType, U32 size, const void* data, U8* buffer)
{
   PROFILE_SCOPE(GenericConstBufferLayout_set);
   // setMatrix is virtual, so a derived layout can store matrices its own way while other types
   // keep the plain copy below.
   if (constType == GFXSCT_Float2x2 || constType == GFXSCT_Float3x3 || constType == GFXSCT_Float4x4)
      return setMatrix(param, constType, size, data, buffer);
   if (!fits(param, size))
   {
      AssertFatal(false, "GenericConstBufferLayout::set - the value runs past the end of the buffer");
      return false;
   }
   U8* at = buffer + param.offset;
   // Equal bytes report false, which keeps a repeated value from being marked for upload.
   if (std::memcmp(at, data, size) == 0)
      return false;
   std::memcpy(at, data, size);
   return true;
}

bool GenericConstBufferLayout::setMatrix(const ParamDesc& param, U32 constType, U32 size, const void* data,
                                         U8* buffer)
{
   if (!fits(param, size))
   {
      AssertFatal(false, "GenericConstBufferLayout::setMatrix - the value runs past the end of the buffer");
      return false;
   }
   U8* at = buffer + param.offset;
   if (std::memcmp(at, data, size) == 0)
      return false;
   std::memcpy(at, data, size);
   return true;
}

GenericConstBuffer::GenericConstBuffer(GenericConstBufferLayout* layout) : mLayout(layout)
{
   if (!layout || layout->getBufferSize() == 0)
      return;
   mBufferSize = layout->getBufferSize();
   mBuffer = new U8[mBufferSize];
   // Filling with 0xFF instead of zero makes a first write of 0.0f differ from the storage, so it
   // is marked and uploaded.
   std::memset(mBuffer, 0xFF, mBufferSize);
   mDirtyFields.setSize(layout->getParameterCount());
   mHasData.setSize(layout->getParameterCount());
   for (U32 i = 0; i < mDirtyFields.size(); ++i)
      mDirtyFields[i] = mHasData[i] = false;
}

GenericConstBuffer::~GenericConstBuffer()
{
   delete[] mBuffer;
}

void GenericConstBuffer::set(const GenericConstBufferLayout::ParamDesc& param, U32 constType, U32 size,
                             const void* data)
{
   if (!mBuffer || param.index >= mDirtyFields.size())
      return;
   if (mLayout->set(param, constType, size, data, mBuffer))
   {
      mDirty = true;
      mDirtyFields[param.index] = true;
      mHasData[param.index] = true;
   }
}

// Passing true marks every field, yet getDirtyBuffer still skips those without a recorded write.
void GenericConstBuffer::setDirty(bool dirty)
{
   mDirty = dirty;
   for (U32 i = 0; i < mDirtyFields.size(); ++i)
      mDirtyFields[i] = dirty;
}

// Clean bytes between two changed parameters are included: changes at bytes 16 to 32 and 64 to 80
// give start 16 and size 64.
const U8* GenericConstBuffer::getDirtyBuffer(U32* start, U32* size) const
{
   PROFILE_SCOPE(GenericConstBuffer_getDirtyBuffer);
   // These starting values leave first above end when no parameter qualifies, which leads to the
   // null result.
   U32 first = U32_MAX, end = 0;
   const U32 count = mLayout ? getMin(mDirtyFields.size(), mLayout->getParameterCount()) : 0;
   for (U32 i = 0; i < count; ++i)
   {
      if (!mDirtyFields[i] || !mHasData[i])
         continue;
      GenericConstBufferLayout::ParamDesc desc;
      mLayout->getDesc(i, desc);
      first = getMin(first, desc.offset);
      end = getMax(end, desc.offset + desc.size);
   }
   if (first < end && end <= mBufferSize)
   {
      *start = first;
      *size = end - first;
      return mBuffer + first;
   }
   *start = 0;
   *size = 0;
   return nullptr;
}

bool GenericConstBuffer::isEqual(const GenericConstBuffer* other) const
{
   PROFILE_SCOPE(GenericConstBuffer_isEqual);
   if (!other || mBufferSize != other->mBufferSize)
      return false;
   // The size test comes first because two empty buffers have null storage, which must not reach
   // memcmp.
   return mBufferSize == 0 || std::memcmp(mBuffer, other->mBuffer, mBufferSize) == 0;
}
