// Zip::ZipCrcCheckStream: checks an entry's data against the CRC-32 of its record as it is read.
#pragma once

#include "core/stream/filterStream.h"
#include "core/util/str.h"

namespace Zip
{
   /// The outermost stream of an entry opened for reading. The bytes read from the start onwards, in
   /// whatever pieces and seeks, run through the CRC; the read that completes the entry fails (status
   /// IOError, with an error line) when the CRC differs from the record's, so damaged data never passes
   /// for good.
   class ZipCrcCheckStream : public FilterStream, public IStreamByteCount
   {
   public:
      /// archiveName and entryName are for the message.
      ZipCrcCheckStream(U32 expectedCrc, const String& archiveName, const String& entryName);

      /// The entry's data stream; its size is what the CRC covers.
      ~ZipCrcCheckStream() override { detachStream(); }

      bool attachStream(Stream* stream) override;
      void detachStream() override;
      Stream* getStream() const override { return mStream; }

      bool readBytes(U32 size, void* buffer) override;
      bool setPosition(U32 position) override;

      U32 getLastBytesRead() override { return mLastBytesRead; }
      U32 getLastBytesWritten() override { return 0; }

      /// The whole entry was read and its CRC differed.
      bool crcMismatch() const { return mMismatch; }
      /// Whether a mismatch prints its error line (on unless the caller reports it itself).
      void setReportMismatch(bool report) { mReport = report; }

   private:
      void check();

      Stream* mStream = nullptr;
      IStreamByteCount* mCounter = nullptr;
      U32 mExpectedCrc;
      U32 mSize = 0;
      String mArchiveName;
      String mEntryName;
      U32 mCrc = 0xFFFFFFFFu;
      U32 mChecked = 0; ///< bytes from the start that have run through the CRC
      U32 mLastBytesRead = 0;
      bool mDone = false;
      bool mMismatch = false;
      bool mReport = true;
   };
}
