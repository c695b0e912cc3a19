// A lighting system's chunk for the scene lighting tests and the cache-file fuzz target, laid out as an
// interior's chunk: CRC, block size, detail count and the detail levels' lightmap counts, index count and
// indices, image count and PNG images, extra size and extra bytes. Every count is bounded by the bytes
// left before anything is allocated for it.
#pragma once

#include "core/stream/memStream.h"
#include "core/stream/stream.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/persistInfo.h"
#include "lighting/sceneLightingInterface.h"

#include <memory>
#include <vector>

struct TestLightmapChunk : public PersistInfo::PersistChunk
{
   static constexpr U32 Type = 7;
   /// Signature, header chunk and end chunk: no PNG is shorter.
   static constexpr U32 MinPngBytes = 8 + 25 + 12;

   std::vector<U32> detailCounts;
   std::vector<U32> indices;
   std::vector<std::unique_ptr<GBitmap>> images;

   TestLightmapChunk() { mChunkType = Type; }

   bool read(Stream& stream) override
   {
      U32 blockSize = 0;
      if (!PersistChunk::read(stream) || !stream.read(&blockSize))
         return false;
      U32 count = 0;
      if (!stream.read(&count) || count > PersistInfo::bytesLeft(stream) / 4)
         return false;
      detailCounts.resize(count);
      for (U32& value : detailCounts)
         if (!stream.read(&value))
            return false;
      if (!stream.read(&count) || count > PersistInfo::bytesLeft(stream) / 4)
         return false;
      indices.resize(count);
      for (U32& value : indices)
         if (!stream.read(&value))
            return false;
      if (!stream.read(&count) || count > PersistInfo::bytesLeft(stream) / MinPngBytes)
         return false;
      for (U32 i = 0; i < count; ++i)
      {
         auto image = std::make_unique<GBitmap>();
         if (!GBitmap::readBitmap("png", stream, image.get()))
            return false;
         images.push_back(std::move(image));
      }
      U32 extra = 0;
      if (!stream.read(&extra) || extra > PersistInfo::bytesLeft(stream))
         return false;
      return stream.setPosition(stream.getPosition() + extra);
   }

   bool write(Stream& stream) override
   {
      MemStream body(4096);
      bool ok = body.write(U32(detailCounts.size()));
      for (U32 value : detailCounts)
         ok = ok && body.write(value);
      ok = ok && body.write(U32(indices.size()));
      for (U32 value : indices)
         ok = ok && body.write(value);
      ok = ok && body.write(U32(images.size()));
      for (auto& image : images)
         ok = ok && GBitmap::writeBitmap("png", body, image.get());
      return ok && PersistChunk::write(stream) && stream.write(body.getStreamSize()) &&
             stream.writeBytes(body.getStreamSize(), body.getBuffer()) && stream.write(U32(0));
   }
};

/// Reads the test chunk and nothing else; lights no objects.
class TestChunkReader : public SceneLightingInterface
{
public:
   SceneLighting::ObjectProxy* createObjectProxy(SceneObject*, SceneLighting::ObjectProxyList*) override
   {
      return nullptr;
   }
   PersistInfo::PersistChunk* createPersistChunk(U32 type) override
   {
      return type == TestLightmapChunk::Type ? new TestLightmapChunk : nullptr;
   }
   bool createPersistChunkFromProxy(SceneLighting::ObjectProxy*, PersistInfo::PersistChunk**) override { return false; }
   U32 getObjectTypeMask() override { return 0; }
};
