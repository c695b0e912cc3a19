// Varnok::FS: the virtual file system every other part of the engine sees.
//
// Paths name a root (a mount name such as "game") and a directory, file and extension inside it. One
// global mount system maps root names to file systems (the native one, memory, zip, redirects); file
// systems hand out reference-counted nodes: files to open, read and write, and directories to list.
// Change notifiers tell interested parties (the resource manager) when a watched file changed on disk.
// Main thread only.
#pragma once

#include "core/util/hashTable.h"
#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "core/util/timeClass.h"

namespace Varnok
{
   namespace FS
   {
      class FileSystemChangeNotifier;

      /// Base of every node and file system: reference counted, deleted by destroySelf.
      class FileBase : public StrongRefBase
      {
      public:
         ~FileBase() override = default;
      };

      /// A file or directory of a file system.
      class FileNode : public FileBase
      {
      public:
         enum Status
         {
            Open = 0,
            Closed,
            EndOfFile,
            UnknownError,
            FileSystemFull,
            NoSuchFile,
            AccessDenied,
            IllegalCall,
            SharingViolation,
            // 9 is reserved for a further error; no file system produces it.
         };

         /// Attribute flags, and the node kinds passed to FileSystem::create.
         enum Mode
         {
            File = 1u << 0,
            Directory = 1u << 1,
            ReadOnly = 1u << 4,
            Compressed = 1u << 5,
         };

         struct Attributes
         {
            U32 flags = 0;
            String name;
            Time mtime;
            Time atime;
            U64 size = 0;
         };

         FileNode() = default;
         ~FileNode() override = default;

         virtual Path getName() const = 0;
         virtual Status getStatus() const = 0;
         virtual bool getAttributes(Attributes* attributes) = 0;

         /// The modification time of the attributes; 0 when they cannot be read.
         virtual Time getModifiedTime();
         /// The size of the attributes; 0 when they cannot be read.
         virtual U64 getSize();
         /// The CRC-32 of the contents, recomputed only when the file changed since it was cached.
         virtual U32 getChecksum();

      protected:
         /// The CRC-32 of the whole contents (running value from all ones); 0 when it cannot.
         virtual U32 calculateChecksum() = 0;

      private:
         U32 mChecksum = 0;
         Time mLastChecksum;
      };
      typedef StrongRefPtr<FileNode> FileNodeRef;

      class File : public FileNode
      {
      public:
         enum SeekMode
         {
            Begin = 0,  ///< from the start
            Current,    ///< from the current position
            End,        ///< back from the end
         };
         enum AccessMode
         {
            Read = 0,
            Write = 1,       ///< creates or truncates
            ReadWrite = 2,   ///< opens or creates without truncating
            WriteAppend = 3, ///< opens or creates without truncating
         };

         virtual U32 getPosition() = 0;
         /// Returns the new position.
         virtual U32 setPosition(U32 offset, SeekMode mode) = 0;
         virtual bool open(AccessMode mode) = 0;
         virtual bool close() = 0;
         /// Returns the bytes read.
         virtual U32 read(void* buffer, U32 size) = 0;
         /// Returns the bytes written.
         virtual U32 write(const void* buffer, U32 size) = 0;
      };
      typedef StrongRefPtr<File> FileRef;

      class Directory : public FileNode
      {
      public:
         virtual bool open() = 0;
         virtual bool close() = 0;
         /// The next entry (its name is the entry's own name); false when none is left.
         virtual bool read(Attributes* entry) = 0;

      protected:
         U32 calculateChecksum() override { return 0; }
      };
      typedef StrongRefPtr<Directory> DirectoryRef;

      class FileSystem : public FileBase
      {
      public:
         FileSystem() = default;
         /// Deletes the change notifier.
         ~FileSystem() override;

         /// "Win32", "Mem", "Zip", "Redirect".
         virtual String getTypeStr() const = 0;
         /// The node for a path, or null.
         virtual FileNodeRef resolve(const Path& path) = 0;
         /// A new node of the kind (File or Directory), or null.
         virtual FileNodeRef create(const Path& path, FileNode::Mode kind) = 0;
         virtual bool remove(const Path& path) = 0;
         virtual bool rename(const Path& from, const Path& to) = 0;
         /// The path in the file system's own terms (the host path for the native file system).
         virtual Path mapTo(const Path& path) = 0;
         /// The inverse of mapTo; an empty path when the text is not the file system's.
         virtual Path mapFrom(const Path& path) = 0;

         FileSystemChangeNotifier* getChangeNotifier() const { return mChangeNotifier; }
         bool isReadOnly() const { return mReadOnly; }

      protected:
         FileSystemChangeNotifier* mChangeNotifier = nullptr;
         bool mReadOnly = false;
      };
      typedef StrongRefPtr<FileSystem> FileSystemRef;

      /// Watches files of one file system, grouped by directory, and calls their delegates when the
      /// file's modification time moves on. The concrete file system watches the directories.
      class FileSystemChangeNotifier
      {
      public:
         typedef Delegate<void(const Path&)> ChangeDelegate;
         typedef Signal<void(const Path&)> ChangeSignal;

         explicit FileSystemChangeNotifier(FileSystem* fileSystem) : mFS(fileSystem) {}
         virtual ~FileSystemChangeNotifier();
         FileSystemChangeNotifier(const FileSystemChangeNotifier&) = delete;
         FileSystemChangeNotifier& operator=(const FileSystemChangeNotifier&) = delete;

         /// Calls the delegate with the path whenever the file changes; false when it cannot be watched.
         virtual bool addNotification(const Path& path, ChangeDelegate callback);
         virtual bool removeNotification(const Path& path, ChangeDelegate callback);

         /// Starts polling once per frame (order 1.0 of the per-frame signal).
         void startNotifier();
         void stopNotifier();
         bool isNotifierActive() const { return mNotifying; }

      protected:
         struct FileInfo : StrongRefBase
         {
            Path filePath;          ///< as the caller gave it
            Time savedLastModTime;
            ChangeSignal signal;
         };
         typedef StrongRefPtr<FileInfo> FileInfoRef;

         struct PathKeyTraits
         {
            static U32 hash(const Path& key) { return key.getFullPath().getHashCaseInsensitive(); }
            static bool equal(const Path& a, const Path& b) { return a.getFullPath() == b.getFullPath(); }
         };
         typedef HashTable<Path, Vector<FileInfoRef>, PathKeyTraits> DirMap;

         /// Polls the watched directories once without waiting; reports at most one changed directory.
         virtual void internalProcessOnce() = 0;
         virtual bool internalAddNotification(const Path& dir) = 0;
         virtual bool internalRemoveNotification(const Path& dir) = 0;
         /// Called for a directory that changed: calls the delegates of its files that are newer.
         void internalNotifyDirChanged(const Path& dir);

         FileSystem* mFS;
         DirMap mDirMap;
         bool mNotifying = false;

      private:
         // The watch key of a path: the serving file system's mapTo followed by mapFrom.
         static Path canonicalPath(const Path& path);
      };

      /// The table from root names to file systems, the current directory, and every operation that
      /// finds a path's file system first.
      class MountSystem
      {
      public:
         MountSystem() = default;
         virtual ~MountSystem() = default;
         MountSystem(const MountSystem&) = delete;
         MountSystem& operator=(const MountSystem&) = delete;

         FileRef createFile(const Path& path);
         DirectoryRef createDirectory(const Path& path, FileSystemRef fs = nullptr);
         /// Creates every missing directory of the path (the file name is not created).
         virtual bool createPath(const Path& path);

         /// Opens an existing file, or creates it for the write modes (see OpenFile).
         FileRef openFile(const Path& path, File::AccessMode mode);
         DirectoryRef openDirectory(const Path& path);

         bool remove(const Path& path);
         bool rename(const Path& from, const Path& to);

         /// A redirect: the directory of path shown under a new root.
         virtual bool mount(const String& root, const Path& path);
         virtual bool mount(const String& root, FileSystemRef fs);
         /// Removes every mount of the file system.
         virtual bool unmount(FileSystemRef fs);
         /// Removes every mount of the root; returns the first file system removed.
         virtual FileSystemRef unmount(const String& root);

         /// The current directory becomes the path's root and directory; false when it has none.
         bool setCwd(const Path& path);
         const Path& getCwd() const { return mCWD; }

         /// The root that a full path without a root belongs to ("/x/y.cs" names a file of the host's own
         /// tree, not one below the current directory's root). Empty, the default, gives such a path the
         /// current directory's root.
         void setFullPathRoot(const String& root) { mFullPathRoot = root; }
         const String& getFullPathRoot() const { return mFullPathRoot; }

         FileSystemRef getFileSystem(const Path& path);
         bool getFileAttributes(const Path& path, FileNode::Attributes* attributes);
         FileNodeRef getFileNode(const Path& path);
         /// The serving file system's mapTo of the path as passed in.
         bool mapFSPath(const Path& path, Path& outPath);

         /// Appends the full paths of the entries under a directory whose names match the pattern
         /// (case-insensitive wildcards; tab-separated alternatives with multiMatch). Returns the number of
         /// texts in the list, or -1 when the path names no directory.
         virtual S32 findByPattern(const Path& basePath, const String& pattern, bool recursive, Vector<String>& outList,
                                   bool includeDirs = false, bool multiMatch = false);

         bool isFile(const Path& path);
         /// With a file system given, the path is resolved on it directly (not normalised).
         bool isDirectory(const Path& path, FileSystemRef fs = nullptr);
         bool isReadOnly(const Path& path);

         /// The path with the current directory's root and directory applied; a full path without a root
         /// gets the full-path root instead, when one is set.
         Path normalize(const Path& path) const;

         /// Starts (stops) polling the change notifier of every mounted file system that has one.
         void startFileChangeNotifications();
         void stopFileChangeNotifications();

         /// Drops every mount (at exit).
         void clear();

      protected:
         /// Prints "MountSystem: " and the message as a console warning.
         virtual void log(const char* message);
         virtual FileSystemRef removeMountFromList(const String& root);
         virtual FileSystemRef getFileSystemFromList(const Path& path) const;

      private:
         struct MountFS
         {
            String root;
            String path;
            FileSystemRef fileSystem;
         };

         S32 findByPatternAt(const Path& basePath, const String& pattern, bool recursive, Vector<String>& outList,
                             bool includeDirs, bool multiMatch, U32 depth);

         Vector<MountFS> mMountList;
         Path mCWD;
         String mFullPathRoot;
      };

      /// True when the path's directory and file name, taken as a path below a root, would climb above
      /// that root ("..", "a/../..", a file named ".."). File systems refuse such paths.
      bool PathClimbsAboveRoot(const Path& path);

      /// The global mount system.
      MountSystem* GetMountSystem();

      bool Mount(const String& root, FileSystemRef fs);
      bool MountRedirect(const String& root, const Path& path);
      FileSystemRef Unmount(const String& root);
      bool Unmount(FileSystemRef fs);

      bool SetCwd(const Path& path);
      const Path& GetCwd();
      void SetFullPathRoot(const String& root);

      FileSystemRef GetFileSystem(const Path& path);
      FileNodeRef GetFileNode(const Path& path);
      bool GetFSPath(const Path& path, Path& outPath);
      bool GetFileAttributes(const Path& path, FileNode::Attributes* attributes);

      /// Read of an existing file gives it opened, or null. The write modes create a missing file and
      /// return it whether or not it opened (its status tells).
      FileRef OpenFile(const Path& path, File::AccessMode mode);
      DirectoryRef OpenDirectory(const Path& path);
      FileRef CreateFile(const Path& path);
      DirectoryRef CreateDirectory(const Path& path);
      /// Reads a whole file into a new buffer (dMalloc; the caller frees it with dFree), zero-terminated
      /// on request. An empty file gives true with a null buffer.
      bool ReadFile(const Path& path, void*& buffer, U32& size, bool nullTerminate = false);

      bool IsFile(const Path& path);
      bool IsDirectory(const Path& path);
      bool IsReadOnly(const Path& path);
      bool CreatePath(const Path& path);
      bool Remove(const Path& path);
      bool Rename(const Path& from, const Path& to);

      /// A full path that names no existing file: name.ext, else name0.ext, name1.ext and so on.
      String MakeUniquePath(const char* path, const char* fileName, const char* ext);

      S32 FindByPattern(const Path& path, const String& pattern, bool recursive, Vector<String>& outList,
                        bool multiMatch = false);

      void StartFileChangeNotifications();
      void StopFileChangeNotifications();
   }

   /// A file system that shows a directory of another mount under its own root.
   class FileSystemRedirect : public FS::FileSystem
   {
   public:
      /// path's root and directory are the target; lookups go through the given mount system.
      FileSystemRedirect(FS::MountSystem* mountSystem, const Path& path);

      String getTypeStr() const override { return "Redirect"; }
      FS::FileNodeRef resolve(const Path& path) override;
      FS::FileNodeRef create(const Path& path, FS::FileNode::Mode kind) override;
      bool remove(const Path& path) override;
      bool rename(const Path& from, const Path& to) override;
      Path mapTo(const Path& path) override;
      Path mapFrom(const Path& path) override;

   private:
      friend class FileSystemRedirectChangeNotifier;

      /// The path under the target; false when it would climb above the target directory.
      bool merge(const Path& path, Path& outPath) const;

      Path mBasePath;
      FS::MountSystem* mMFS;
   };

   /// Forwards watches to the notifier of the file system that serves the redirected path.
   class FileSystemRedirectChangeNotifier : public FS::FileSystemChangeNotifier
   {
   public:
      explicit FileSystemRedirectChangeNotifier(FileSystemRedirect* fs) : FileSystemChangeNotifier(fs) {}

      bool addNotification(const Path& path, ChangeDelegate callback) override;
      bool removeNotification(const Path& path, ChangeDelegate callback) override;

   protected:
      void internalProcessOnce() override {}
      bool internalAddNotification(const Path&) override { return false; }
      bool internalRemoveNotification(const Path&) override { return false; }

   private:
      FS::FileSystemChangeNotifier* targetNotifier(const Path& path, Path& mapped) const;
   };
}
