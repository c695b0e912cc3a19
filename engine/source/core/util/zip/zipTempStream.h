// Zip::ZipTempStream: the file that holds an entry's compressed data from the moment it is opened for
// writing until the archive is written.
#pragma once

#include "core/stream/fileStream.h"
#include "core/util/zip/centralDir.h"

namespace Zip
{
   /// A FileStream bound to an entry's record. A generated file is made new (never an existing file)
   /// in the engine's private temporary directory and removed when the stream closes, unless the
   /// archive keeps it. The stream does not offer positioning to its users; the archive rewinds it.
   class ZipTempStream : public FileStream
   {
   public:
      explicit ZipTempStream(CentralDir* cd = nullptr) : mCD(cd) {}
      ~ZipTempStream() override;

      void setCentralDir(CentralDir* cd) { mCD = cd; }
      CentralDir* getCentralDir() const { return mCD; }

      /// Creates a generated file and opens it for reading and writing.
      virtual bool openTemporary();
      /// An empty path asks for a generated file (opened ReadWrite whatever the mode).
      bool open(const String& path, AccessMode mode) override;
      /// Closes; a generated file is removed unless keepFile was called.
      bool close() override;

      bool hasCapability(U32 bits) const override;
      /// Back to the start, positioning granted for the call.
      bool rewind();

      /// The file stays when the stream closes; the caller owns it from then on.
      void keepFile() { mKeepFile = true; }
      const String& getFilename() const { return mFilename; }
      bool isGenerated() const { return mDeleteOnClose; }

   private:
      CentralDir* mCD;
      bool mDeleteOnClose = false;
      bool mKeepFile = false;
      bool mGrantPosition = false;
      String mFilename;
   };
}
