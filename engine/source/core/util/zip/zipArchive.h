// Zip::ZipArchive: reads, writes and rewrites zip archives (stored and deflated entries, reading of
// entries under the traditional zip encryption).
//
// An archive is opened on a file or a caller's stream in one of three modes. Its central directory
// becomes a tree of entries, looked up without regard to case and with '\' taken as '/'. Entries are
// read through streams that decrypt and inflate as they go, and written through streams that deflate
// into a temporary file. Nothing is written to the archive file before it is closed: closing an archive
// opened for writing writes the whole archive anew (unchanged entries copied as they are) next to the
// old one and only then puts it in its place, so a failure keeps the old archive.
//
// Failures print their messages only when $Pref::Zip::Verbose is true. One thread at a time.
#pragma once

#include "core/stream/fileStream.h"
#include "core/util/hashTable.h"
#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "core/util/zip/centralDir.h"

namespace Zip
{
   class Compressor;

   /// The password of encrypted entries (one for every archive), a deployment setting with no built-in
   /// value: set it from native code, or it is taken once from the environment variable
   /// SKELMORE_ZIP_PASSWORD. It is never printed.
   void setPassword(const String& password);
   const String& getPassword();

   class ZipArchive : public StrongRefBase
   {
   public:
      enum AccessMode
      {
         Read = 0,
         Write = 1,
         ReadWrite = 2,
      };

      /// One node of the entry tree: a file, or a directory made from the paths of the files below it.
      struct ZipEntry
      {
         typedef HashTable<String, ZipEntry*, StringNoCaseKeyTraits> ChildTable;

         ZipEntry() = default;
         /// Deletes the children.
         ~ZipEntry();
         ZipEntry(const ZipEntry&) = delete;
         ZipEntry& operator=(const ZipEntry&) = delete;

         ZipEntry* mParent = nullptr;
         String mName; ///< this path component
         bool mIsDirectory = false;
         CentralDir mCD;
         ChildTable mChildren;
      };

      ZipArchive();
      ~ZipArchive() override;

      /// Opens the file (FileStream mode Read, Write or ReadWrite as the mode says). Write starts an
      /// empty archive; ReadWrite opens a file without an archive in it as an empty one.
      virtual bool openArchive(const char* filename, AccessMode mode = Read);
      /// Opens on a stream the caller keeps. Such an archive is never written back.
      virtual bool openArchive(Stream* stream, AccessMode mode = Read);
      /// Writes the archive anew in Write and ReadWrite mode, then forgets everything. Close every
      /// entry stream first. A failed write is an error line, whatever $Pref::Zip::Verbose says.
      virtual void closeArchive();

      /// Read gives a stream of the entry's data; Write a stream that replaces (or creates) the entry.
      /// Null on failure. Hand the stream back with closeFile.
      virtual Stream* openFile(const char* filename, AccessMode mode = Read);
      virtual Stream* openFile(const char* filename, ZipEntry* entry, AccessMode mode = Read);
      /// Closes a stream from openFile; a written entry's data then waits for the archive's close. False
      /// when a written entry's data did not reach its temporary file whole (the archive will not be
      /// written back with it).
      virtual bool closeFile(Stream* stream);

      /// The entry (file or directory) of a path, or null.
      ZipEntry* findEntry(const char* filename);
      CentralDir* findCentralDir(const char* filename);

      /// Copies a file of the file system into the archive; with replace false an existing entry stays.
      /// A copy that fails is an error line, whatever $Pref::Zip::Verbose says.
      bool addFile(const char* filename, const char* pathInZip, bool replace = true);
      /// Writes an entry's data to a file and checks its CRC-32 (crcMismatch, when given, tells). The file
      /// is replaced only once the whole entry was written beside it and its CRC matched.
      bool extractFile(const char* pathInZip, const char* filename, bool* crcMismatch = nullptr);
      /// Marks an entry deleted (Write and ReadWrite mode only).
      bool deleteFile(const char* filename);

      /// Builds the entry tree from the central directory of the archive stream.
      bool readCentralDirectory();

      bool isOpen() const { return mStream != nullptr; }
      AccessMode getMode() const { return mMode; }
      /// The file name given to openArchive; empty for an archive on a caller's stream.
      const String& getFilename() const { return mFilename; }
      /// The archive stream.
      Stream* getStream() const { return mStream; }
      /// Hands over the file stream the archive was opened on; it is closed and deleted with the
      /// archive.
      void setDiskStream(FileStream* stream) { mDiskStream = stream; }
      /// The name messages give an archive opened on a caller's stream ("<no filename>" without one).
      void setStreamName(const String& name) { mStreamName = name; }

      ZipEntry* getRoot() const { return mRoot; }
      /// Every file entry: those of the central directory in its order, then new ones in the order
      /// they were opened (deleted ones included until the archive is written).
      U32 numEntries() const { return mEntries.size(); }
      const CentralDir& operator[](U32 index) const { return mEntries[index]->mCD; }
      const EndOfCentralDir& getEndOfCentralDir() const { return mEOCD; }
      void setComment(const char* comment) { mEOCD.setComment(comment); }

   protected:
      /// The data file of an entry whose write stream was closed.
      struct TempFile
      {
         CentralDir* cd;
         String path;
      };

      void insertEntry(ZipEntry* entry);
      void removeEntry(ZipEntry* entry);
      Stream* createNewFile(const char* filename, Compressor* compressor);
      Stream* openFileForRead(ZipEntry* entry);
      /// Writes the archive anew; false (old archive kept) when anything could not be written.
      bool rewriteArchive();
      bool writeArchiveTo(Stream* target);
      bool copyUnchangedEntry(ZipEntry* entry, Stream* target);
      bool copyNewEntry(const TempFile& file, Stream* target);

      void deleteTree();
      S32 findTempFile(const CentralDir* cd) const;
      void dropTempFile(U32 index);
      const char* describe() const;
      bool isVerbose() const;

      Stream* mStream = nullptr;
      FileStream* mDiskStream = nullptr;
      AccessMode mMode = Read;
      EndOfCentralDir mEOCD;
      ZipEntry* mRoot = nullptr;
      Vector<ZipEntry*> mEntries;
      /// File entries outside the tree (a later record of the same name took their place, or a part of
      /// their name is empty, "." or ".."); still in mEntries.
      Vector<ZipEntry*> mOrphans;
      String mFilename;
      String mStreamName;
      Vector<TempFile> mTempFiles;
   };
}
