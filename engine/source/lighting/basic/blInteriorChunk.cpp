// Interior chunks of the lighting cache file.
#include "lighting/basic/blInteriorChunk.h"

#include "core/stream/memStream.h"
#include "core/stream/stream.h"
#include "lighting/basic/lightmapImageIO.h"

namespace
{
   // Reads a count and then that many words. The count is checked against the bytes left before
   // the resize, so a corrupt one cannot cause a huge allocation: with 10 bytes left, at most 2
   // words are accepted. A failure part way leaves the vector partly filled.
   bool readWords(Stream& stream, std::vector<U32>& words)
   {
      U32 count = 0;
      if (!stream.read(&count) || count > PersistInfo::bytesLeft(stream) / sizeof(U32))
         return false;
      words.resize(count);
      for (U32& word : words)
         if (!stream.read(&word))
            return false;
      return true;
   }

   bool writeWords(Stream& stream, const std::vector<U32>& words)
   {
      if (!stream.write(U32(words.size())))
         return false;
      for (U32 word : words)
         if (!stream.write(word))
            return false;
      return true;
   }
}

bool blInteriorChunk::read(Stream& stream)
{
   detailCounts.clear();
   indices.clear();
   images.clear();

   // Read only to move past it; the counts inside the block steer the parsing.
   U32 blockSize = 0;
   if (!PersistChunk::read(stream) || !stream.read(&blockSize))
      return false;
   if (!readWords(stream, detailCounts) || !readWords(stream, indices))
      return false;
   U32 count = 0;
   if (!stream.read(&count) || count > PersistInfo::bytesLeft(stream) / LightmapImageIO::MinPngBytes)
      return false;
   for (U32 i = 0; i < count; ++i)
   {
      GBitmap* image = LightmapImageIO::read(stream);
      if (!image)
         return false;
      // The unique_ptr takes ownership at once, so images read before a later failure are freed
      // with the chunk.
      images.emplace_back(image);
   }
   U32 extra = 0;
   if (!stream.read(&extra) || extra > PersistInfo::bytesLeft(stream))
      return false;
   return stream.setPosition(stream.getPosition() + extra);
}

bool blInteriorChunk::write(Stream& stream)
{
   // The block size comes before the data it measures: the data is put together first.
   MemStream body(4096);
   // The order must match read. With one detail count of 0 and no images, the body is 8 + 4 + 4 =
   // 16 bytes.
   bool ok = writeWords(body, detailCounts) && writeWords(body, indices) && body.write(U32(images.size()));
   for (auto& image : images)
      ok = ok && LightmapImageIO::write(body, image.get());
   // The last zero is the extra size, which read expects after the images.
   return ok && PersistChunk::write(stream) && stream.write(body.getStreamSize()) &&
          stream.writeBytes(body.getStreamSize(), body.getBuffer()) && stream.write(U32(0));
}
