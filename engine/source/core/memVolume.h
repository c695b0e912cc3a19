// Varnok::Mem::MemFileSystem: a file system whose files live in memory (the shader generator's
// "shadergen:" mount when generated files cannot be written to disk).
//
// The file system owns records of its directories and files; nodes handed out share those records, so a
// node stays usable (on the detached data) after its file is removed or renamed.
#pragma once

#include "core/volume.h"

namespace Varnok
{
   namespace Mem
   {
      class MemFileSystem;

      /// The data of one file.
      struct MemFileData : StrongRefBase
      {
         Path path;
         U8* buffer = nullptr;
         U32 bufferSize = 0; ///< capacity
         U32 fileSize = 0;
         Time modified;
         Time accessed;

         explicit MemFileData(const Path& p);
         ~MemFileData() override;
      };
      typedef StrongRefPtr<MemFileData> MemFileDataRef;

      /// One directory: its files and subdirectories in creation order.
      struct MemDirectoryData : StrongRefBase
      {
         Path path;
         Vector<MemFileDataRef> files;
         Vector<StrongRefPtr<MemDirectoryData>> directories;

         explicit MemDirectoryData(const Path& p) : path(p) {}
      };
      typedef StrongRefPtr<MemDirectoryData> MemDirectoryDataRef;

      class MemFileSystem : public FS::FileSystem
      {
      public:
         /// volume: the mount path the records are named under, a root followed by ":/".
         explicit MemFileSystem(const String& volume);

         String getTypeStr() const override { return "Mem"; }
         FS::FileNodeRef resolve(const Path& path) override;
         FS::FileNodeRef create(const Path& path, FS::FileNode::Mode kind) override;
         bool remove(const Path& path) override;
         bool rename(const Path& from, const Path& to) override;
         Path mapTo(const Path& path) override;
         Path mapFrom(const Path& path) override;

      private:
         FS::FileNodeRef find(MemDirectoryData* dir, const String& fullPath);
         MemDirectoryDataRef findDirectory(MemDirectoryData* dir, const String& fullPath);
         MemDirectoryDataRef findParent(const Path& path);

         String mVolume;
         MemDirectoryDataRef mRootDir;
      };

      class MemFile : public FS::File
      {
      public:
         MemFile(MemFileSystem* fs, MemFileData* data);
         ~MemFile() override;

         Path getName() const override { return mData->path; }
         Status getStatus() const override { return mStatus; }
         bool getAttributes(Attributes* attributes) override;

         U32 getPosition() override;
         U32 setPosition(U32 offset, SeekMode mode) override;
         bool open(AccessMode mode) override;
         bool close() override;
         U32 read(void* buffer, U32 size) override;
         U32 write(const void* buffer, U32 size) override;

      protected:
         U32 calculateChecksum() override;

      private:
         bool isUsable() const { return mStatus == Open || mStatus == EndOfFile; }

         FS::FileSystemRef mFileSystem;
         MemFileDataRef mData;
         Status mStatus = Closed;
         U32 mCurrentPos = 0;
      };

      class MemDirectory : public FS::Directory
      {
      public:
         MemDirectory(MemFileSystem* fs, MemDirectoryData* data);

         Path getName() const override { return mData->path; }
         Status getStatus() const override { return mStatus; }
         bool getAttributes(Attributes* attributes) override;

         bool open() override;
         bool close() override;
         /// Subdirectories first, then files; each entry's name is its own name.
         bool read(Attributes* entry) override;

      private:
         FS::FileSystemRef mFileSystem;
         MemDirectoryDataRef mData;
         Status mStatus = Closed;
         U32 mSearchIndex = 0;
      };
   }
}
