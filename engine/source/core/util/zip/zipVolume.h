// Varnok::ZipFileSystem: a zip archive mounted as a read-only volume of the virtual file system.
//
// Mount it with Varnok::FS::Mount(root, new ZipFileSystem(zipFile)); every file resolved through it is
// read straight out of the archive, and directories list the entry tree. The archive is opened at the
// first lookup. In fake-root mode the volume's root holds one directory named after the zip file
// (art/pack.zip shows as art/pack), and paths may name the entries with or without that prefix.
#pragma once

#include "core/stream/fileStream.h"
#include "core/stream/filterStream.h"
#include "core/util/zip/zipArchive.h"
#include "core/volume.h"

namespace Varnok
{
   typedef StrongRefPtr<Zip::ZipArchive> ZipArchiveRef;

   class ZipFileSystem : public FS::FileSystem
   {
   public:
      /// Opens the zip file (through the virtual file system) for reading.
      explicit ZipFileSystem(const String& zipFilename, bool zipNameIsDir = false);
      ~ZipFileSystem() override;

      String getTypeStr() const override { return "Zip"; }
      FS::FileNodeRef resolve(const Path& path) override;
      FS::FileNodeRef create(const Path&, FS::FileNode::Mode) override { return nullptr; }
      bool remove(const Path&) override { return false; }
      bool rename(const Path&, const Path&) override { return false; }
      Path mapTo(const Path& path) override { return path; }
      Path mapFrom(const Path& path) override { return path; }

      const String& getFakeRoot() const { return mFakeRoot; }
      /// The archive (null before the first lookup, or when the zip file did not open).
      Zip::ZipArchive* getArchive() const { return mZipArchive.getPointer(); }

   private:
      void openArchive();

      bool mInitted = false;
      bool mZipNameIsDir;
      String mZipFilename;
      String mFakeRoot;
      FileStream* mZipArchiveStream = nullptr; ///< owned until the archive takes it over
      ZipArchiveRef mZipArchive;
   };

   /// A file of a mounted archive, holding the entry stream opened when it was resolved.
   class ZipFileNode : public FS::File
   {
   public:
      ZipFileNode(const Path& path, ZipArchiveRef archive, Zip::ZipArchive::ZipEntry* entry, Stream* stream);
      ~ZipFileNode() override;

      Path getName() const override { return mPath; }
      Status getStatus() const override;
      bool getAttributes(Attributes* attributes) override;

      U32 getPosition() override;
      /// Only from the start (Begin); the result is the new position, 0 when refused.
      U32 setPosition(U32 offset, SeekMode mode) override;
      /// Read only, and only while the node holds its stream.
      bool open(AccessMode mode) override;
      /// Hands the stream back to the archive; the node cannot be opened again.
      bool close() override;
      U32 read(void* buffer, U32 size) override;
      U32 write(const void* buffer, U32 size) override;

   protected:
      U32 calculateChecksum() override { return 0; }

   private:
      Path mPath;
      ZipArchiveRef mArchive;
      Zip::ZipArchive::ZipEntry* mEntry;
      Stream* mStream;
      IStreamByteCount* mByteCount;
   };

   /// A directory of a mounted archive; lists the children of its entry.
   class ZipDirectoryNode : public FS::Directory
   {
   public:
      ZipDirectoryNode(const Path& path, ZipArchiveRef archive, Zip::ZipArchive::ZipEntry* entry);

      Path getName() const override { return mPath; }
      Status getStatus() const override { return Open; }
      bool getAttributes(Attributes* attributes) override;

      bool open() override;
      bool close() override;
      bool read(Attributes* entry) override;

   private:
      Path mPath;
      ZipArchiveRef mArchive;
      Zip::ZipArchive::ZipEntry* mEntry;
      Zip::ZipArchive::ZipEntry::ChildTable::Iterator mIterator;
   };

   /// The volume root in fake-root mode: one directory named after the zip file.
   class ZipFakeRootNode : public FS::Directory
   {
   public:
      ZipFakeRootNode(const Path& path, ZipArchiveRef archive, const String& fakeRoot);

      Path getName() const override { return mPath; }
      Status getStatus() const override { return Open; }
      bool getAttributes(Attributes* attributes) override;

      bool open() override;
      bool close() override;
      bool read(Attributes* entry) override;

   private:
      Path mPath;
      ZipArchiveRef mArchive;
      String mFakeRoot;
      bool mListed = false;
   };
}
