// The traditional zip cipher: three keys updated by each plain byte through the CRC-32 table.
#include "core/util/zip/zipCryptStream.h"

#include "core/crc.h"

// Decrypts one entry as it is read. Attaching seeds three keys from the password and decrypts the
// header, which brings the keys to the state the data needs. Reads and seeks then go through
// readAndDecrypt, which moves the place and the keys on together: the keys depend on every plain
// byte so far, so mCurrentPos and mKeys are valid only as a pair. The password, end position and
// check byte have to be set before attaching.
ZipCryptRStream::~ZipCryptRStream()
{
   detachStream();
}

void ZipCryptRStream::initKeys()
{
   mKeys[0] = 0x12345678u;
   mKeys[1] = 0x23456789u;
   mKeys[2] = 0x34567890u;
   const U8* password = reinterpret_cast<const U8*>(mPassword.utf8());
   for (U32 i = 0; i < mPassword.length(); ++i)
      updateKeys(password[i]);
}

void ZipCryptRStream::updateKeys(U8 plain)
{
   // One step of the CRC register, without the final inversion.
   mKeys[0] = calculateCRC(&plain, 1, mKeys[0]);
   mKeys[1] = (mKeys[1] + (mKeys[0] & 0xFF)) * 134775813u + 1;
   const U8 high = U8(mKeys[1] >> 24);
   mKeys[2] = calculateCRC(&high, 1, mKeys[2]);
}

U8 ZipCryptRStream::decryptByte() const
{
   // The mask keeps the product within 32 bits. With mKeys[2] at 0x34567890, temp is 0x7892, and
   // 0x7892 * 0x7893 shifted down by 8 ends in 0xAB, the byte to XOR with.
   const U32 temp = (mKeys[2] | 2) & 0xFFFF;
   return U8((temp * (temp ^ 1)) >> 8);
}

bool ZipCryptRStream::readAndDecrypt(U32 count, U8* buffer)
{
   if (mStream->getPosition() != mCurrentPos && !mStream->setPosition(mCurrentPos))
      return false;
   if (!mStream->readBytes(count, buffer))
      return false;
   mCurrentPos += count;
   for (U32 i = 0; i < count; ++i)
   {
      buffer[i] ^= decryptByte();
      // The keys advance on the plain byte, so this has to follow the XOR.
      updateKeys(buffer[i]);
   }
   return true;
}

bool ZipCryptRStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mStream = stream;
   mStreamStartPos = stream->getPosition();
   mCurrentPos = mStreamStartPos;
   initKeys();

   U8 header[EncryptionHeaderSize];
   if (U64(mStreamStartPos) + EncryptionHeaderSize > mFileEndPos || !readAndDecrypt(EncryptionHeaderSize, header) ||
       (mHasCheckByte && header[EncryptionHeaderSize - 1] != mCheckByte))
   {
      // A wrong password would otherwise read as garbage that looks like success.
      detachStream();
      return false;
   }
   dMemset(header, 0, sizeof(header));
   mDataStartPos = mCurrentPos;
   mSnapshotPos = mCurrentPos;
   dMemcpy(mStartKeys, mKeys, sizeof(mKeys));
   dMemcpy(mSnapshotKeys, mKeys, sizeof(mKeys));
   setStatus(Ok);
   return true;
}

void ZipCryptRStream::detachStream()
{
   mStream = nullptr;
   mKeys[0] = mKeys[1] = mKeys[2] = 0;
   dMemset(mStartKeys, 0, sizeof(mStartKeys));
   dMemset(mSnapshotKeys, 0, sizeof(mSnapshotKeys));
   mSnapshotPos = 0;
   mLastBytesRead = 0;
   setStatus(Closed);
}

bool ZipCryptRStream::readBytes(U32 size, void* buffer)
{
   mLastBytesRead = 0;
   if (!mStream)
      return false;
   if (U64(mCurrentPos) + size > mFileEndPos)
      size = mCurrentPos < mFileEndPos ? mFileEndPos - mCurrentPos : 0;
   if (size == 0)
   {
      setStatus(EOS);
      return false;
   }
   // Saved before decrypting moves the keys, so a seek back to where this read began needs no
   // decryption.
   mSnapshotPos = mCurrentPos;
   dMemcpy(mSnapshotKeys, mKeys, sizeof(mKeys));
   if (!readAndDecrypt(size, static_cast<U8*>(buffer)))
   {
      setStatus(mStream->getStatus() == Ok ? IOError : mStream->getStatus());
      return false;
   }
   mLastBytesRead = size;
   // The read that delivers the last byte succeeds and already sets EOS.
   setStatus(mCurrentPos == mFileEndPos ? EOS : Ok);
   return true;
}

bool ZipCryptRStream::setPosition(U32 position)
{
   if (!mStream || position > mFileEndPos || position < mDataStartPos)
      return false;

   // The saved state also serves a forward seek. With data from 112, a snapshot at 500 and the
   // place at 300, a seek to 550 resumes at 500 and decrypts 50 bytes instead of 250.
   if (position < mCurrentPos || (mSnapshotPos <= position && mSnapshotPos > mCurrentPos))
   {
      if (mSnapshotPos <= position && mSnapshotPos >= mDataStartPos)
      {
         mCurrentPos = mSnapshotPos;
         dMemcpy(mKeys, mSnapshotKeys, sizeof(mKeys));
      }
      else
      {
         mCurrentPos = mDataStartPos;
         dMemcpy(mKeys, mStartKeys, sizeof(mKeys));
      }
   }

   U8 scratch[1024];
   while (mCurrentPos < position)
   {
      const U32 step = position - mCurrentPos < sizeof(scratch) ? position - mCurrentPos : U32(sizeof(scratch));
      if (!readAndDecrypt(step, scratch))
         return false;
   }
   setStatus(mCurrentPos == mFileEndPos ? EOS : Ok);
   return true;
}
