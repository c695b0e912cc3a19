// The records of a zip archive on disk: local file headers, central directory records and the
// end-of-central-directory record (single disk, 32-bit sizes, little-endian), and DOS dates.
//
// Readers check each record's signature and every length against what the stream holds; a short read
// fails the record. Writers put no extra fields.
#pragma once

#include "core/stream/stream.h"
#include "core/util/str.h"
#include "core/util/timeClass.h"

namespace Zip
{
   enum Signatures : U32
   {
      FileHeaderSignature = 0x04034B50,
      CentralDirSignature = 0x02014B50,
      EndOfCentralDirSignature = 0x06054B50,
      DataDescriptorSignature = 0x08074B50,
   };

   /// General purpose flag bits that the archive layer looks at.
   enum FileFlags : U16
   {
      Encrypted = 1 << 0,
      HasDataDescriptor = 1 << 3,
   };

   /// The local file header in front of each entry's data.
   class FileHeader
   {
   public:
      static constexpr U32 FixedSize = 30;

      FileHeader() = default;
      virtual ~FileHeader() = default;

      /// False on a wrong signature, a short read, or an extra field that runs past the stream.
      virtual bool read(Stream* stream);
      virtual bool write(Stream* stream);

      U32 mHeaderSig = FileHeaderSignature;
      U16 mExtractVer = 20;
      U16 mFlags = 0;
      U16 mCompressMethod = 0;
      U16 mModTime = 0;
      U16 mModDate = 0;
      U32 mCRC32 = 0;
      U32 mCompressedSize = 0;
      U32 mUncompressedSize = 0;
      String mFilename;
   };

   /// One record of the central directory: the entry's header fields and where its local header is.
   class CentralDir : public FileHeader
   {
   public:
      static constexpr U32 FixedSize = 46;

      /// Flags of the entry in memory; never stored in the file.
      enum InternalFlags : U32
      {
         Dirty = 1 << 0,        ///< the entry's current data lies in a temporary file
         Deleted = 1 << 2,      ///< left out when the archive is written again
         OpenForWrite = 1 << 3, ///< a stream writes the entry now
         WriteFailed = 1 << 4,  ///< writing the entry's data failed; the archive must not be replaced
      };

      CentralDir();
      explicit CentralDir(const FileHeader& header);
      ~CentralDir() override = default;

      bool read(Stream* stream) override;
      bool write(Stream* stream) override;

      void setFlag(U32 flag) { mInternalFlags |= flag; }
      void clearFlag(U32 flag) { mInternalFlags &= ~flag; }
      bool testFlag(U32 flag) const { return (mInternalFlags & flag) != 0; }

      String mFileComment;
      U16 mDiskNumStart = 0;
      U16 mInternalFileAttr = 0;
      U32 mExternalFileAttr = 0;
      U32 mLocalHeadOffset = 0;
      U16 mVersionMadeBy = 0;
      U32 mInternalFlags = 0;
   };

   /// The record at the end of the archive that says where the central directory is.
   class EndOfCentralDir
   {
   public:
      static constexpr U32 FixedSize = 22;

      EndOfCentralDir() = default;
      virtual ~EndOfCentralDir() = default;

      /// Positions the stream at the end record: the last signature in the final 64 KiB whose comment
      /// length reaches exactly to the end of the stream. The position is kept when there is none.
      virtual bool findInStream(Stream* stream);
      virtual bool read(Stream* stream);
      virtual bool write(Stream* stream);
      virtual void setComment(U32 length, const char* comment);
      virtual void setComment(const char* comment);

      U32 mHeaderSig = EndOfCentralDirSignature;
      U16 mDiskNum = 0;
      U16 mStartCDDiskNum = 0;
      U16 mNumEntriesInThisCD = 0;
      U16 mTotalEntriesInCD = 0;
      U32 mCDSize = 0;
      U32 mCDOffset = 0;
      String mZipComment;
   };

   /// A DOS time and date (two seconds resolution, years 1980 to 2107).
   struct DosTime
   {
      U16 time = 0;
      U16 date = 0;
   };

   /// Packs calendar fields (month 1-12); dates before 1980 or after 2107 are clamped to that range.
   DosTime toDosTime(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second);
   /// The current local time.
   DosTime getCurrentDosTime();
   Varnok::Time fromDosTime(U16 time, U16 date);
}
