// The stored and deflate methods and their registry.
#include "core/util/zip/compressor.h"

#include "core/stream/filterStream.h"
#include "core/util/zip/zipSubStream.h"

namespace Zip
{
   // A constant initialiser, so the list head is set before the constructors of the static
   // compressors run and link themselves in.
   Compressor* Compressor::sFirst = nullptr;

   // Links itself in at the front, so of two compressors with the same method number the later one
   // is found. The instance must outlive its use through the list, as nothing unlinks it.
   Compressor::Compressor(S32 method, const char* name) : mMethod(method), mName(name), mNext(sFirst)
   {
      sFirst = this;
   }

   Compressor* Compressor::findCompressor(S32 method)
   {
      for (Compressor* walk = sFirst; walk; walk = walk->mNext)
         if (walk->mMethod == method)
            return walk;
      return nullptr;
   }

   Stream* CompressorDeflate::createReadStream(const CentralDir* cdir, Stream* source)
   {
      ZipSubRStream* stream = new ZipSubRStream;
      stream->setUncompressedSize(cdir->mUncompressedSize);
      if (!stream->attachStream(source))
      {
         delete stream;
         return nullptr;
      }
      return stream;
   }

   // The caller keeps target on failure; only the new filter is deleted.
   Stream* CompressorDeflate::createWriteStream(const CentralDir*, Stream* target)
   {
      ZipSubWStream* stream = new ZipSubWStream;
      if (!stream->attachStream(target))
      {
         delete stream;
         return nullptr;
      }
      return stream;
   }

   // Limits reading to the entry's mCompressedSize bytes from the source's current position, so
   // the local header must already have been read.
   Stream* CompressorStored::createReadStream(const CentralDir* cdir, Stream* source)
   {
      ResizeFilterStream* stream = new ResizeFilterStream;
      stream->attachStream(source);
      // An empty window must still lie inside the source: at its very end, take one at the start.
      const bool placed = stream->setStreamOffset(source->getPosition(), cdir->mCompressedSize) ||
                          (cdir->mCompressedSize == 0 && stream->setStreamOffset(0, 0));
      if (!placed)
      {
         delete stream;
         return nullptr;
      }
      return stream;
   }

   namespace
   {
      // Their constructors register methods 8 and 0.
      CompressorDeflate sDeflate;
      CompressorStored sStored;
   }
}
