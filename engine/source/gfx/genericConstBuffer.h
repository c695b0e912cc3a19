// Back-end-neutral shader constant storage. GenericConstBufferLayout names parameters at byte offsets of a
// buffer (and reads its serialized form from precompiled shader files); GenericConstBuffer holds the bytes
// with per-parameter dirty marks, so that only the registers between the first and the last changed
// parameter are uploaded.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"

class Stream;

class GenericConstBufferLayout
{
public:
   struct ParamDesc
   {
      String name;
      U32 offset = 0;         ///< bytes into the buffer
      U32 size = 0;           ///< bytes
      U32 constType = 0;      ///< GFXShaderConstType
      U32 arraySize = 0;
      U32 alignValue = 0;     ///< bytes per element
      U32 index = 0;          ///< position of the parameter's dirty mark
   };

   /// The size of one serialized parameter record, as the stream states it.
   static constexpr U32 SerializedRecordSize = 28;
   /// Larger layouts are refused when read: no shader model has that many constant registers.
   static constexpr U32 MaxBufferSize = 64 * 1024;

   virtual ~GenericConstBufferLayout() = default;

   void addParameter(const String& name, U32 constType, U32 offset, U32 size, U32 arraySize, U32 alignValue);
   /// False when index is past the last parameter.
   bool getDesc(U32 index, ParamDesc& out) const;
   U32 getParameterCount() const { return mParams.size(); }
   U32 getBufferSize() const { return mBufferSize; }
   U32 getTimeStamp() const { return mTimeStamp; }
   void clear();

   /// Reads a serialized layout. Every record is checked against the stream and the buffer it describes
   /// before it is used; a bad layout is rejected whole (the layout is left empty) with false.
   bool read(Stream* stream);

   /// Copies size bytes of data over the parameter's bytes in buffer; true when they differed. Matrix
   /// types go through setMatrix.
   virtual bool set(const ParamDesc& param, U32 constType, U32 size, const void* data, U8* buffer);
   virtual bool setMatrix(const ParamDesc& param, U32 constType, U32 size, const void* data, U8* buffer);

protected:
   /// Whether size bytes at the parameter's offset lie inside the buffer.
   bool fits(const ParamDesc& param, U32 size) const;

   Vector<ParamDesc> mParams;
   U32 mBufferSize = 0;
   U32 mCurrentIndex = 0;
   U32 mTimeStamp = 0;
};

class GenericConstBuffer
{
public:
   /// Storage of the layout's size filled with 0xFF; a buffer without a layout ignores writes.
   explicit GenericConstBuffer(GenericConstBufferLayout* layout);
   ~GenericConstBuffer();
   GenericConstBuffer(const GenericConstBuffer&) = delete;
   GenericConstBuffer& operator=(const GenericConstBuffer&) = delete;

   void set(const GenericConstBufferLayout::ParamDesc& param, U32 constType, U32 size, const void* data);

   bool isDirty() const { return mDirty; }
   void setDirty(bool dirty);
   /// The bytes from the first to the last parameter that is both dirty and written: null (and 0, 0) when
   /// there is none.
   const U8* getDirtyBuffer(U32* start, U32* size) const;
   /// Same layout size and the same bytes.
   bool isEqual(const GenericConstBuffer* other) const;

   const U8* getBuffer() const { return mBuffer; }
   U32 getBufferSize() const { return mBufferSize; }
   const GenericConstBufferLayout* getLayout() const { return mLayout; }

private:
   GenericConstBufferLayout* mLayout;
   U8* mBuffer = nullptr;
   U32 mBufferSize = 0;
   Vector<bool> mDirtyFields;
   Vector<bool> mHasData;
   bool mDirty = false;
};
