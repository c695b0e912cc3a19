// ZipCryptRStream: reads an entry protected by the traditional zip encryption (the three-key stream
// cipher of the published zip format).
#pragma once

#include "core/stream/filterStream.h"
#include "core/util/str.h"

/// Decrypts the attached archive stream from the entry's 12-byte encryption header up to the end of its
/// data. Positions are those of the source. The stream keeps its own place, so other readers of the
/// same source may move it in between.
class ZipCryptRStream : public FilterStream, public IStreamByteCount
{
public:
   static constexpr U32 EncryptionHeaderSize = 12;

   ZipCryptRStream() = default;
   ~ZipCryptRStream() override;

   void setPassword(const String& password) { mPassword = password; }
   /// The absolute source position where the entry's data ends.
   void setFileEndPos(U32 position) { mFileEndPos = position; }
   /// The byte the last decrypted header byte must equal (the CRC's or the time's high byte); a wrong
   /// password fails the attach.
   void setCheckByte(U8 checkByte)
   {
      mCheckByte = checkByte;
      mHasCheckByte = true;
   }

   /// Reads and decrypts the header at the source's position; false when it cannot be read or the
   /// password does not match.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   /// At most up to the end of the entry's data; fails when nothing is left.
   bool readBytes(U32 size, void* buffer) override;
   bool writeBytes(U32, const void*) override { return false; }
   bool hasCapability(U32 bits) const override { return (bits & (CapRead | CapPosition)) != 0 && mStream; }
   U32 getPosition() const override { return mCurrentPos; }
   bool setPosition(U32 position) override;

   U32 getLastBytesRead() override { return mLastBytesRead; }
   U32 getLastBytesWritten() override { return 0; }

private:
   void initKeys();
   void updateKeys(U8 plain);
   U8 decryptByte() const;
   /// Reads count bytes from the source at the stream's own place and decrypts them.
   bool readAndDecrypt(U32 count, U8* buffer);

   Stream* mStream = nullptr;
   U32 mStreamStartPos = 0; ///< where the encryption header starts
   U32 mDataStartPos = 0;   ///< where the entry's data starts
   U32 mFileEndPos = 0;
   U32 mCurrentPos = 0;
   U32 mKeys[3] = {0, 0, 0};
   // The cipher runs only forwards, so a seek starts from the nearest known state before the target:
   // the data start, the current place, or where the last read began. Readers that put the source back
   // after every read (the stored-entry window) then cost no more than reading through once.
   U32 mStartKeys[3] = {0, 0, 0};
   U32 mSnapshotPos = 0;
   U32 mSnapshotKeys[3] = {0, 0, 0};
   String mPassword;
   U8 mCheckByte = 0;
   bool mHasCheckByte = false;
   U32 mLastBytesRead = 0;
};
