// Zip::ZipStatFilter: counts what passes through a stream into a central directory record.
#pragma once

#include "core/stream/filterStream.h"
#include "core/util/zip/centralDir.h"

namespace Zip
{
   /// Every byte read or written through the filter adds to the record's uncompressed size and CRC-32;
   /// detaching completes the CRC.
   class ZipStatFilter : public FilterStream
   {
   public:
      ZipStatFilter() = default;
      explicit ZipStatFilter(CentralDir* cd) : mCD(cd) {}
      ~ZipStatFilter() override { detachStream(); }

      void setCentralDir(CentralDir* cd) { mCD = cd; }
      CentralDir* getCentralDir() const { return mCD; }

      /// Clears the record's size and starts its CRC.
      bool attachStream(Stream* stream) override;
      /// Completes the record's CRC.
      void detachStream() override;
      Stream* getStream() const override { return mStream; }

      bool readBytes(U32 size, void* buffer) override;
      bool writeBytes(U32 size, const void* buffer) override;

   private:
      void count(const void* buffer, U32 size);

      Stream* mStream = nullptr;
      CentralDir* mCD = nullptr;
   };
}
