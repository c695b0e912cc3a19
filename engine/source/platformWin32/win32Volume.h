// The native file system of the virtual file system: a host directory mounted as a volume, its file and
// directory nodes, and its change notifier (inotify, polled once a frame).
//
// Every lookup asks the pack-file archive first when there is one: a packed file or directory hides the
// disk's, and packed files open for reading only (a write mode opens the disk's copy).
//
// Lookups try the exact letter case first, then a case-insensitive match of each path component, since
// content was written for a case-insensitive file system. Paths that would climb above the volume's root
// are refused.
#pragma once

#include "core/volume.h"
#include "platformWin32/winEPak.h"

#include <dirent.h>
#include <memory>

namespace Varnok
{
   namespace Win32
   {
      /// The node status of a host error number.
      FS::FileNode::Status statusFromErrno(int error);

      class Win32FileSystem : public FS::FileSystem
      {
      public:
         /// rootPath: the host directory this volume stands for ('/' separators).
         explicit Win32FileSystem(const String& rootPath);

         String getTypeStr() const override { return "Win32"; }
         FS::FileNodeRef resolve(const Path& path) override;
         FS::FileNodeRef create(const Path& path, FS::FileNode::Mode kind) override;
         bool remove(const Path& path) override;
         bool rename(const Path& from, const Path& to) override;
         /// The host path; an empty path when the path would leave the volume.
         Path mapTo(const Path& path) override;
         Path mapFrom(const Path& path) override;

         const String& getRootPath() const { return mRootPath; }

         /// The host path of a volume path (existing components found without regard to case); false when
         /// the path climbs above the root.
         bool getNativePath(const Path& path, String& outPath) const;

      private:
         String mRootPath;
      };

      class Win32File : public FS::File
      {
      public:
         Win32File(const Path& path, const String& realPath);
         ~Win32File() override;

         Path getName() const override { return mPath; }
         Status getStatus() const override { return mStatus; }
         bool getAttributes(Attributes* attributes) override;

         U32 getPosition() override;
         /// End counts back from the end of the file.
         U32 setPosition(U32 offset, SeekMode mode) override;
         bool open(AccessMode mode) override;
         bool close() override;
         U32 read(void* buffer, U32 size) override;
         U32 write(const void* buffer, U32 size) override;

      protected:
         U32 calculateChecksum() override;

      private:
         bool isUsable() const { return (mHandle >= 0 || mReader) && (mStatus == Open || mStatus == EndOfFile); }

         Path mPath;
         String mRealPath;
         int mHandle = -1;
         std::unique_ptr<EPak::Reader> mReader; ///< instead of the handle for a packed file
         Status mStatus = Closed;
      };

      class Win32Directory : public FS::Directory
      {
      public:
         Win32Directory(const Path& path, const String& realPath);
         ~Win32Directory() override;

         Path getName() const override { return mPath; }
         Status getStatus() const override { return mStatus; }
         bool getAttributes(Attributes* attributes) override;

         bool open() override;
         bool close() override;
         /// The next entry other than "." and ".."; false at the end (status EndOfFile) or on error.
         bool read(Attributes* entry) override;

      private:
         Path mPath;
         String mRealPath;
         DIR* mHandle = nullptr;
         std::unique_ptr<EPak::Iterator> mIterator; ///< the packed children, listed before the disk's
         bool mListsPack = false;                   ///< the directory is in the archive: disk names it holds are hidden
         bool mHostTried = false;
         Status mStatus = Closed;
      };

      class Win32FileSystemChangeNotifier : public FS::FileSystemChangeNotifier
      {
      public:
         explicit Win32FileSystemChangeNotifier(FS::FileSystem* fs) : FileSystemChangeNotifier(fs) {}
         ~Win32FileSystemChangeNotifier() override;

      protected:
         void internalProcessOnce() override;
         bool internalAddNotification(const Path& dir) override;
         bool internalRemoveNotification(const Path& dir) override;

      private:
         // Parallel lists, one entry per watched directory.
         Vector<Path> mDirs;
         Vector<S32> mWatches;
         Vector<bool> mPending; ///< changed since it was last reported
         int mInotify = -1;
      };
   }
}
