// Zip::Compressor: the compression methods an archive can read and write, found by method number.
#pragma once

#include "core/stream/stream.h"
#include "core/util/zip/centralDir.h"

namespace Zip
{
   /// One compression method. The process-wide instances link themselves into a list at start-up.
   class Compressor
   {
   public:
      Compressor(S32 method, const char* name);
      virtual ~Compressor() = default;
      Compressor(const Compressor&) = delete;
      Compressor& operator=(const Compressor&) = delete;

      /// A stream that gives the entry's uncompressed data, read from source at its position; null on
      /// failure. The caller deletes it (detaching it from the source).
      virtual Stream* createReadStream(const CentralDir* cdir, Stream* source) = 0;
      /// The stream the entry's uncompressed data is written into, ending up in target.
      virtual Stream* createWriteStream(const CentralDir* cdir, Stream* target) = 0;

      S32 getMethod() const { return mMethod; }
      const char* getName() const { return mName; }

      /// The compressor of a method number, or null.
      static Compressor* findCompressor(S32 method);

   private:
      S32 mMethod;
      const char* mName;
      Compressor* mNext;
      static Compressor* sFirst;
   };

   /// Method 8: raw deflate.
   class CompressorDeflate : public Compressor
   {
   public:
      CompressorDeflate() : Compressor(8, "Deflate") {}
      Stream* createReadStream(const CentralDir* cdir, Stream* source) override;
      Stream* createWriteStream(const CentralDir* cdir, Stream* target) override;
   };

   /// Method 0: the bytes as they are.
   class CompressorStored : public Compressor
   {
   public:
      CompressorStored() : Compressor(0, "Stored") {}
      Stream* createReadStream(const CentralDir* cdir, Stream* source) override;
      /// The target itself.
      Stream* createWriteStream(const CentralDir* cdir, Stream* target) override { return target; }
   };
}
