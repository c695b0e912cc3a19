// Reading and writing the zip records field by field, and DOS dates.
#include "core/util/zip/centralDir.h"

#include "platform/platformTime.h"

namespace Zip
{
   namespace
   {
      // Built byte by byte, so neither the host's byte order nor the alignment of p matters: 0x34,
      // 0x12 gives 0x1234.
      U16 getU16(const U8* p) { return U16(p[0] | p[1] << 8); }
      // The casts come before the shifts because a byte promotes to a signed int, where a high
      // byte shifted by 24 would reach the sign bit.
      U32 getU32(const U8* p) { return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24; }

      // Little-endian fields into a fixed-size record buffer.
      struct RecordWriter
      {
         // Next byte to write. The fields a caller writes must add up to exactly the record's
         // FixedSize, since the whole buffer is then sent to the stream.
         U8* p;
         void u16(U16 v)
         {
            *p++ = U8(v);
            *p++ = U8(v >> 8);
         }
         void u32(U32 v)
         {
            u16(U16(v));
            u16(U16(v >> 16));
         }
      };

      // A name or comment longer than its 16-bit length field cannot be written.
      bool fitsU16(const String& text) { return text.length() <= 0xFFFF; }
   }

   //--------------------------------------------------------------------------
   // FileHeader

   // Skips count bytes of the stream; false when they are not there.
   static bool skip(Stream* stream, U32 count)
   {
      if (count == 0)
         return true;
      // Summed in 64 bits so that a position near 4 GiB plus count cannot wrap round and pass the
      // size check.
      const U64 target = U64(stream->getPosition()) + count;
      if (target > stream->getStreamSize())
         return false;
      return stream->setPosition(U32(target));
   }

   // Reads count bytes into text; false on a short read.
   static bool readText(Stream* stream, U32 count, String& text)
   {
      if (count == 0)
      {
         // Clears what an earlier read may have left in text.
         text = String();
         return true;
      }
      // Checked before allocating, so a length that runs past the stream fails at once and leaves
      // text as it was.
      if (U64(stream->getPosition()) + count > stream->getStreamSize())
         return false;
      char* buffer = static_cast<char*>(dMalloc(count));
      const bool ok = stream->readBytes(count, buffer);
      // The buffer has no terminating zero, so the length must be passed along.
      if (ok)
         text = String(buffer, count);
      dFree(buffer);
      return ok;
   }

   // On success the stream stands at the first byte of the entry's data; openFileForRead and
   // copyUnchangedEntry in ZipArchive rely on that. A wrong signature changes no member, but a
   // failure in the name or extra field comes after the numbers have been set.
   bool FileHeader::read(Stream* stream)
   {
      U8 record[FixedSize];
      if (!stream->readBytes(FixedSize, record))
         return false;
      if (getU32(record) != FileHeaderSignature)
         return false;

      mHeaderSig = FileHeaderSignature;
      mExtractVer = getU16(record + 4);
      mFlags = getU16(record + 6);
      mCompressMethod = getU16(record + 8);
      mModTime = getU16(record + 10);
      mModDate = getU16(record + 12);
      mCRC32 = getU32(record + 14);
      mCompressedSize = getU32(record + 18);
      mUncompressedSize = getU32(record + 22);
      const U16 nameLength = getU16(record + 26);
      const U16 extraLength = getU16(record + 28);

      // The extra field is stepped over whole; no block of it is interpreted.
      return readText(stream, nameLength, mFilename) && skip(stream, extraLength);
   }

   // The name is checked before a byte goes out. An extra field that read() stepped over is not
   // written back, so the new header can be shorter than the old one and the data offset must be
   // taken from the target.
   bool FileHeader::write(Stream* stream)
   {
      if (!fitsU16(mFilename))
         return false;
      U8 record[FixedSize];
      RecordWriter w{record};
      w.u32(FileHeaderSignature);
      w.u16(mExtractVer);
      w.u16(mFlags);
      w.u16(mCompressMethod);
      w.u16(mModTime);
      w.u16(mModDate);
      w.u32(mCRC32);
      w.u32(mCompressedSize);
      w.u32(mUncompressedSize);
      w.u16(U16(mFilename.length()));
      w.u16(0); // no extra field
      return stream->writeBytes(FixedSize, record) && stream->writeBytes(mFilename.length(), mFilename.utf8());
   }

   //--------------------------------------------------------------------------
   // CentralDir

   CentralDir::CentralDir()
   {
      // The base class has set the local header's signature, which is replaced here.
      mHeaderSig = CentralDirSignature;
   }

   // Takes over the shared fields; those that exist only in the directory record, such as the
   // offset and the internal flags, keep their defaults.
   CentralDir::CentralDir(const FileHeader& header) : FileHeader(header)
   {
      mHeaderSig = CentralDirSignature;
   }

   // On success the stream stands at the next record, which lets readCentralDirectory call this in
   // a loop. The maker version comes first here, so the shared fields lie two bytes further on
   // than in the local header. mInternalFlags is left alone.
   bool CentralDir::read(Stream* stream)
   {
      U8 record[FixedSize];
      if (!stream->readBytes(FixedSize, record))
         return false;
      if (getU32(record) != CentralDirSignature)
         return false;

      mHeaderSig = CentralDirSignature;
      mVersionMadeBy = getU16(record + 4);
      mExtractVer = getU16(record + 6);
      mFlags = getU16(record + 8);
      mCompressMethod = getU16(record + 10);
      mModTime = getU16(record + 12);
      mModDate = getU16(record + 14);
      mCRC32 = getU32(record + 16);
      mCompressedSize = getU32(record + 20);
      mUncompressedSize = getU32(record + 24);
      const U16 nameLength = getU16(record + 28);
      const U16 extraLength = getU16(record + 30);
      const U16 commentLength = getU16(record + 32);
      mDiskNumStart = getU16(record + 34);
      mInternalFileAttr = getU16(record + 36);
      mExternalFileAttr = getU32(record + 38);
      mLocalHeadOffset = getU32(record + 42);

      // Name, extra field and comment follow the fixed part in this order, so the extra field has
      // to be skipped before the comment can be read.
      if (!readText(stream, nameLength, mFilename) || !skip(stream, extraLength) ||
          !readText(stream, commentLength, mFileComment))
         return false;

      // Some writers mark empty entries as compressed; they read as stored.
      if (mCompressMethod != 0 && mCompressedSize == 0 && mUncompressedSize == 0)
         mCompressMethod = 0;
      return true;
   }

   // Both lengths are checked before anything is written. mInternalFlags has no place in the
   // record and stays in memory.
   bool CentralDir::write(Stream* stream)
   {
      if (!fitsU16(mFilename) || !fitsU16(mFileComment))
         return false;
      U8 record[FixedSize];
      RecordWriter w{record};
      w.u32(CentralDirSignature);
      w.u16(mVersionMadeBy);
      w.u16(mExtractVer);
      w.u16(mFlags);
      w.u16(mCompressMethod);
      w.u16(mModTime);
      w.u16(mModDate);
      w.u32(mCRC32);
      w.u32(mCompressedSize);
      w.u32(mUncompressedSize);
      w.u16(U16(mFilename.length()));
      w.u16(0); // no extra field
      w.u16(U16(mFileComment.length()));
      w.u16(mDiskNumStart);
      w.u16(mInternalFileAttr);
      w.u32(mExternalFileAttr);
      w.u32(mLocalHeadOffset);
      return stream->writeBytes(FixedSize, record) && stream->writeBytes(mFilename.length(), mFilename.utf8()) &&
             stream->writeBytes(mFileComment.length(), mFileComment.utf8());
   }

   //--------------------------------------------------------------------------
   // EndOfCentralDir

   bool EndOfCentralDir::findInStream(Stream* stream)
   {
      const U32 saved = stream->getPosition();
      const U32 size = stream->getStreamSize();
      if (size < FixedSize)
         return false;

      // The record and a comment of at most 65,535 bytes end the file. Scanning backwards finds the
      // real record before any signature-like bytes inside entry data or the comment.
      const U32 window = FixedSize + 0xFFFF;
      // A stream of 100,000 bytes is searched from 34,443 on, as the window is 22 + 65,535 =
      // 65,557 bytes; a shorter stream is searched whole.
      const U32 start = size > window ? size - window : 0;
      const U32 length = size - start;
      U8* bytes = static_cast<U8*>(dMalloc(length));
      bool found = false;
      U32 at = 0;
      if (stream->setPosition(start) && stream->readBytes(length, bytes))
      {
         // Starts where a record without a comment would lie. The index is signed so that it can
         // drop below zero and end the loop.
         for (S64 i = S64(length) - FixedSize; i >= 0; --i)
         {
            const U8* p = bytes + i;
            // A signature counts only if its comment ends exactly at the end of the stream: with
            // 1000 bytes and a 10-byte comment, the record must start at 968.
            if (getU32(p) == EndOfCentralDirSignature && U64(i) + FixedSize + getU16(p + 20) == length)
            {
               found = true;
               at = start + U32(i);
               break;
            }
         }
      }
      dFree(bytes);

      if (found && stream->setPosition(at))
         return true;
      stream->setPosition(saved);
      return false;
   }

   // Expects the stream at the record, where findInStream leaves it. The disk numbers and entry
   // counts are taken as they are; readCentralDirectory compares them.
   bool EndOfCentralDir::read(Stream* stream)
   {
      U8 record[FixedSize];
      if (!stream->readBytes(FixedSize, record))
         return false;
      if (getU32(record) != EndOfCentralDirSignature)
         return false;
      mHeaderSig = EndOfCentralDirSignature;
      mDiskNum = getU16(record + 4);
      mStartCDDiskNum = getU16(record + 6);
      mNumEntriesInThisCD = getU16(record + 8);
      mTotalEntriesInCD = getU16(record + 10);
      mCDSize = getU32(record + 12);
      mCDOffset = getU32(record + 16);
      return readText(stream, getU16(record + 20), mZipComment);
   }

   bool EndOfCentralDir::write(Stream* stream)
   {
      if (!fitsU16(mZipComment))
         return false;
      U8 record[FixedSize];
      RecordWriter w{record};
      w.u32(EndOfCentralDirSignature);
      w.u16(mDiskNum);
      w.u16(mStartCDDiskNum);
      w.u16(mNumEntriesInThisCD);
      w.u16(mTotalEntriesInCD);
      w.u32(mCDSize);
      w.u32(mCDOffset);
      w.u16(U16(mZipComment.length()));
      return stream->writeBytes(FixedSize, record) && stream->writeBytes(mZipComment.length(), mZipComment.utf8());
   }

   // A null pointer or zero length clears the comment. The text needs no terminating zero, as the
   // length is given.
   void EndOfCentralDir::setComment(U32 length, const char* comment)
   {
      mZipComment = comment && length ? String(comment, length) : String();
   }

   void EndOfCentralDir::setComment(const char* comment)
   {
      setComment(comment ? dStrlen(comment) : 0, comment);
   }

   //--------------------------------------------------------------------------
   // DOS time and date

   DosTime toDosTime(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second)
   {
      // The year has 7 bits counted from 1980, so 2107 (1980 + 127) is the last that fits. Outside
      // the range the whole moment moves to the nearest end, not just the year: 31 December 1979
      // becomes 1 January 1980, 00:00:00.
      if (year < 1980)
      {
         year = 1980;
         month = 1;
         day = 1;
         hour = minute = second = 0;
      }
      else if (year > 2107)
      {
         year = 2107;
         month = 12;
         day = 31;
         hour = 23;
         minute = 59;
         second = 58;
      }
      DosTime dos;
      // Hour, minute and half seconds take 5, 6 and 5 bits: 13:45:31 gives 26624 + 1440 + 15 =
      // 28079, and the odd second is lost.
      dos.time = U16(hour * 2048 + minute * 32 + second / 2);
      // Year, month and day take 7, 4 and 5 bits: 15 March 2024 gives 22528 + 96 + 15 = 22639.
      dos.date = U16((year - 1980) * 512 + month * 32 + day);
      return dos;
   }

   DosTime getCurrentDosTime()
   {
      Platform::LocalTime local;
      Platform::getLocalTime(local);
      // LocalTime counts years from 1900 and months from 0.
      return toDosTime(local.year + 1900, local.month + 1, local.monthday, local.hour, local.min, local.sec);
   }

   Varnok::Time fromDosTime(U16 time, U16 date)
   {
      const S32 year = (date >> 9) + 1980;
      const S32 month = (date >> 5) & 15;
      const S32 day = date & 31;
      const S32 hour = time >> 11;
      const S32 minute = (time >> 5) & 63;
      const S32 second = (time & 31) * 2;
      return Varnok::Time(year, month, day, hour, minute, second, 0);
   }
}
