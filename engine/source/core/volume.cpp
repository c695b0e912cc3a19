// The mount system, node checksums, pattern search and change notification of the virtual file system.
#include "core/volume.h"

#include "console/console.h"
#include "core/crc.h"
#include "core/strings/findMatch.h"
#include "core/util/journal/process.h"

namespace Varnok
{
   namespace FS
   {
      //-----------------------------------------------------------------------
      // Nodes

      Time FileNode::getModifiedTime()
      {
         // Time() stands for attributes that could not be read; modifiedTimeOf uses the same value
         // for a path that does not resolve.
         Attributes attributes;
         return getAttributes(&attributes) ? attributes.mtime : Time();
      }

      U64 FileNode::getSize()
      {
         Attributes attributes;
         // A result of 0 means either an empty file or attributes that could not be read.
         return getAttributes(&attributes) ? attributes.size : 0;
      }

      U32 FileNode::getChecksum()
      {
         // Time() marks a checksum that was never stored. After that the value is recalculated
         // only when the file is newer than the last stamp: stamped at 10:00 and modified at
         // 10:05, it is calculated afresh by a call at 10:06.
         const bool neverCached = mLastChecksum == Time();
         if (neverCached || getModifiedTime() > mLastChecksum)
            mChecksum = calculateChecksum();
         // A checksum of 0 is not stamped, so it does not count as cached. Nodes whose
         // calculateChecksum returns 0, such as ZipFileNode, therefore go through the calculation
         // at each call.
         if (mChecksum)
            mLastChecksum = Time::getCurrentTime();
         return mChecksum;
      }

      FileSystem::~FileSystem()
      {
         // The file system owns its notifier, whose destructor also takes it off the Process list.
         delete mChangeNotifier;
      }

      //-----------------------------------------------------------------------
      // Change notification

      static Time modifiedTimeOf(const Path& path)
      {
         // The lookup goes through the global mount system, so watched paths follow the mounts and
         // the working directory in force at the time of the call.
         FileNodeRef node = GetFileNode(path);
         return node ? node->getModifiedTime() : Time();
      }

      FileSystemChangeNotifier::~FileSystemChangeNotifier()
      {
         // Process holds a callback bound to this object and would otherwise call it after its
         // destruction.
         stopNotifier();
      }

      Path FileSystemChangeNotifier::canonicalPath(const Path& path)
      {
         FileSystemRef fs = GetFileSystem(path);
         if (!fs)
            return Path();
         // Mapping to the file system's own form and back gives one spelling for a directory,
         // which serves as the key of mDirMap. An empty result means that no mount covers the
         // path, and both callers give up on it.
         return fs->mapFrom(fs->mapTo(path));
      }

      bool FileSystemChangeNotifier::addNotification(const Path& path, ChangeDelegate callback)
      {
         if (path.isEmpty())
            return false;
         Path dir = canonicalPath(path);
         if (dir.isEmpty())
            return false;
         // Watches are grouped by directory: art/a.png and art/b.png both end up under the key
         // art.
         dir.setFileName(String());
         dir.setExtension(String());

         const Time lastModified = modifiedTimeOf(path);

         Vector<FileInfoRef>* files = mDirMap.findValue(dir);
         if (files)
         {
            // There is one record per file. A further callback for the same path joins the signal
            // of the existing record, and removeNotification relies on this when it stops at the
            // first match.
            for (FileInfoRef& info : *files)
               if (info->filePath == path)
               {
                  info->savedLastModTime = lastModified;
                  info->signal.notify(callback, 0.5f);
                  return true;
               }
         }

         // The platform watch covers a whole directory, so it is requested only with the first
         // file; later files of that directory just join the list.
         const bool newDirectory = files == nullptr;
         if (newDirectory)
            files = &mDirMap.insert(dir, Vector<FileInfoRef>()).value();

         // The record keeps the path as the caller passed it, not its canonical form, and that is
         // the form handed to the callbacks.
         FileInfoRef info = new FileInfo;
         info->filePath = path;
         info->savedLastModTime = lastModified;
         info->signal.notify(callback, 0.5f);
         files->push_back(info);

         return newDirectory ? internalAddNotification(dir) : true;
      }

      bool FileSystemChangeNotifier::removeNotification(const Path& path, ChangeDelegate callback)
      {
         if (path.isEmpty())
            return false;
         Path dir = canonicalPath(path);
         if (dir.isEmpty())
            return false;
         dir.setFileName(String());
         dir.setExtension(String());

         Vector<FileInfoRef>* files = mDirMap.findValue(dir);
         if (!files)
            return false;

         for (U32 i = 0; i < files->size(); ++i)
         {
            // A counted reference, not a reference into the vector, so the record stays valid when
            // its slot is erased below. The path is compared as passed, so callers should use the
            // spelling they gave to addNotification.
            FileInfoRef info = (*files)[i];
            if (info->filePath == path)
            {
               info->signal.remove(callback);
               // The record goes only with its last callback; until then the other listeners of
               // the file keep it alive.
               if (info->signal.isEmpty())
                  files->erase(i);
               break;
            }
         }

         // Other files of the directory are still watched, so the platform watch has to stay.
         if (!files->empty())
            return true;
         mDirMap.erase(dir);
         return internalRemoveNotification(dir);
      }

      // Called with a directory key when something in that directory changed. The notice does not
      // say which file, so each watched file's time is compared with the saved one, and callbacks
      // run only for those that became newer.
      void FileSystemChangeNotifier::internalNotifyDirChanged(const Path& dir)
      {
         Con::warnf("[FileSystemChangeNotifier::internalNotifyDirChanged] : [%s]", dir.getFullPath().utf8());

         Vector<FileInfoRef>* files = mDirMap.findValue(dir);
         if (!files)
            return;

         // Collected first: the delegates may add or remove watches while they run.
         Vector<FileInfoRef> changed;
         for (FileInfoRef& info : *files)
         {
            const Time lastModified = modifiedTimeOf(info->filePath);
            if (lastModified > info->savedLastModTime)
            {
               // Saved before the callbacks run, so a second notice for the same change finds
               // equal times and triggers nothing.
               info->savedLastModTime = lastModified;
               changed.push_back(info);
            }
         }

         // The counted references in this list keep each record alive even if a callback removes
         // its watch or the whole directory entry.
         for (FileInfoRef& info : changed)
         {
            Con::warnf("    : file changed [%s]", info->filePath.getFullPath().utf8());
            info->signal.trigger(info->filePath);
         }
      }

      void FileSystemChangeNotifier::startNotifier()
      {
         // The saved times are brought up to date first, so changes made while the notifier was
         // stopped are not reported after the start.
         for (DirMap::Iterator it = mDirMap.begin(); it != mDirMap.end(); ++it)
            for (FileInfoRef& info : it.value())
               info->savedLastModTime = modifiedTimeOf(info->filePath);

         // Registers only once, however often start is called; stopNotifier removes that single
         // registration.
         if (!mNotifying)
            Process::notify(this, &FileSystemChangeNotifier::internalProcessOnce, 1.0f);
         mNotifying = true;
      }

      void FileSystemChangeNotifier::stopNotifier()
      {
         // Only the polling ends. The watches stay in mDirMap, so startNotifier can resume with
         // them.
         if (mNotifying)
            Process::remove(this, &FileSystemChangeNotifier::internalProcessOnce);
         mNotifying = false;
      }

      //-----------------------------------------------------------------------
      // Mount system

      void MountSystem::log(const char* message)
      {
         Con::warnf("MountSystem: %s", message);
      }

      // Turns a path into the rooted form that the mount list and the file systems work with. With
      // a working directory of root game and path /data, the path art/a.png becomes
      // game:/data/art/a.png.
      Path MountSystem::normalize(const Path& path) const
      {
         Path result = path;
         // A path without a root gets mFullPathRoot if it is absolute and such a root is set; in
         // the other cases it gets the root of the working directory.
         if (result.getRoot().isEmpty())
            result.setRoot(result.isAbsolute() && !mFullPathRoot.isEmpty() ? mFullPathRoot : mCWD.getRoot());

         // This also applies to a relative path that names the working directory's root itself. A
         // relative path under another root is left as it is, since the working directory says
         // nothing about that root.
         if (result.getRoot().equal(mCWD.getRoot(), String::NoCase) && result.isRelative())
            result.setPath(Path::compressPath(Path::join(mCWD.getPath(), '/', result.getPath())));
         return result;
      }

      FileSystemRef MountSystem::getFileSystemFromList(const Path& path) const
      {
         // Mounts are searched in the order they were added, so of two mounts with the same root
         // the earlier one answers. Roots compare without regard to case.
         for (const MountFS& mount : mMountList)
            if (mount.root.equal(path.getRoot(), String::NoCase))
               return mount.fileSystem;
         return nullptr;
      }

      FileSystemRef MountSystem::removeMountFromList(const String& root)
      {
         for (U32 i = 0; i < mMountList.size(); ++i)
            if (mMountList[i].root.equal(root, String::NoCase))
            {
               // The reference is taken before the erase, which could otherwise release the last
               // one and destroy the file system.
               FileSystemRef fs = mMountList[i].fileSystem;
               mMountList.erase(i);
               return fs;
            }
         return nullptr;
      }

      bool MountSystem::mount(const String& root, FileSystemRef fs)
      {
         MountFS record;
         record.root = root;
         record.path = "/";
         record.fileSystem = fs;
         // A root that is already in use is accepted; the new mount is reached only after the
         // earlier one has been unmounted by its FileSystemRef.
         mMountList.push_back(record);
         return true;
      }

      bool MountSystem::mount(const String& root, const Path& path)
      {
         // The target is normalized now, so a later setCwd does not move the redirect.
         return mount(root, FileSystemRef(new FileSystemRedirect(this, normalize(path))));
      }

      bool MountSystem::unmount(FileSystemRef fs)
      {
         bool removed = false;
         // One file system may be mounted under several roots, so the whole list is searched.
         // Going backwards keeps an erase from shifting entries not yet visited, and the signed
         // index lets the loop end at -1.
         for (S32 i = S32(mMountList.size()) - 1; i >= 0; --i)
            if (mMountList[U32(i)].fileSystem.getPointer() == fs.getPointer())
            {
               mMountList.erase(U32(i));
               removed = true;
            }
         return removed;
      }

      FileSystemRef MountSystem::unmount(const String& root)
      {
         FileSystemRef first = removeMountFromList(root);
         // Mounts that share the root are removed as well, or the next one would start to answer
         // for it. Only the first, the one that was in effect, is returned.
         if (first)
            while (removeMountFromList(root))
            {
            }
         return first;
      }

      void MountSystem::clear()
      {
         mMountList.clear();
      }

      bool MountSystem::setCwd(const Path& path)
      {
         // A working directory needs a directory part, as normalize joins relative paths to it. On
         // refusal the old one stays in force.
         if (path.getPath().isEmpty())
            return false;
         mCWD = Path();
         // Only root and directory are taken over, so a file name in the given path is dropped.
         mCWD.setRoot(path.getRoot());
         mCWD.setPath(path.getPath());
         return true;
      }

      FileSystemRef MountSystem::getFileSystem(const Path& path)
      {
         return getFileSystemFromList(normalize(path));
      }

      FileNodeRef MountSystem::getFileNode(const Path& path)
      {
         const Path p = normalize(path);
         FileSystemRef fs = getFileSystemFromList(p);
         // The file system gets the normalized path, root included, and returns null itself if it
         // has no such node.
         return fs ? fs->resolve(p) : nullptr;
      }

      bool MountSystem::mapFSPath(const Path& path, Path& outPath)
      {
         FileSystemRef fs = getFileSystem(path);
         if (!fs)
            return false;
         // The path is handed over as the caller gave it, not normalized. When no mount covers it,
         // outPath is left untouched.
         outPath = fs->mapTo(path);
         return true;
      }

      FileRef MountSystem::createFile(const Path& path)
      {
         const Path p = normalize(path);
         FileSystemRef fs = getFileSystemFromList(p);
         if (!fs)
            return nullptr;
         if (fs->isReadOnly())
         {
            log(String::ToString("Cannot create file %s, filesystem is read-only", path.getFullPath().utf8()).utf8());
            return nullptr;
         }
         // The cast gives null if the file system returned no node or one that is not a File.
         return dynamicRefCast<File>(fs->create(p, FileNode::File));
      }

      DirectoryRef MountSystem::createDirectory(const Path& path, FileSystemRef fs)
      {
         const Path p = normalize(path);
         // A caller that already knows the file system passes it in and saves the lookup;
         // createPath does so for each level.
         if (!fs)
            fs = getFileSystemFromList(p);
         if (!fs)
            return nullptr;
         if (fs->isReadOnly())
         {
            log(String::ToString("Cannot create directory %s, filesystem is read-only", path.getFullPath().utf8())
                   .utf8());
            return nullptr;
         }
         return dynamicRefCast<Directory>(fs->create(p, FileNode::Directory));
      }

      bool MountSystem::remove(const Path& path)
      {
         const Path p = normalize(path);
         FileSystemRef fs = getFileSystemFromList(p);
         if (!fs)
            return false;
         if (fs->isReadOnly())
         {
            log(String::ToString("Cannot remove path %s, filesystem is read-only", path.getFullPath().utf8()).utf8());
            return false;
         }
         return fs->remove(p);
      }

      bool MountSystem::rename(const Path& from, const Path& to)
      {
         const Path source = normalize(from);
         const Path target = normalize(to);
         FileSystemRef sourceFS = getFileSystemFromList(source);
         FileSystemRef targetFS = getFileSystemFromList(target);
         if (!sourceFS || !targetFS)
            return false;
         // The file system objects are compared, not the root names. A rename between two roots
         // works if both mount the same object, and fails between two separate objects even if
         // they show the same directory.
         if (sourceFS.getPointer() != targetFS.getPointer())
         {
            log(String::ToString("Cannot rename path %s to a different filesystem", from.getFullPath().utf8()).utf8());
            return false;
         }
         if (sourceFS->isReadOnly())
         {
            log(String::ToString("Cannot rename path %s; source or target filesystem is read-only",
                                 from.getFullPath().utf8())
                   .utf8());
            return false;
         }
         return sourceFS->rename(source, target);
      }

      FileRef MountSystem::openFile(const Path& path, File::AccessMode mode)
      {
         FileNodeRef node = getFileNode(path);
         if (node)
         {
            // An existing node must be a File and accept the mode. A directory yields null here
            // and is not replaced by a new file.
            FileRef file = dynamicRefCast<File>(node);
            if (!file || !file->open(mode))
               return nullptr;
            return file;
         }
         // A missing file is created for every mode but Read.
         if (mode == File::Read)
            return nullptr;

         FileRef file = createFile(path);
         if (file)
            file->open(mode);
         return file;
      }

      DirectoryRef MountSystem::openDirectory(const Path& path)
      {
         // The cast turns both a missing path and a plain file into null.
         DirectoryRef dir = dynamicRefCast<Directory>(getFileNode(path));
         if (dir)
            dir->open();
         return dir;
      }

      bool MountSystem::getFileAttributes(const Path& path, FileNode::Attributes* attributes)
      {
         FileNodeRef node = getFileNode(path);
         return node && node->getAttributes(attributes);
      }

      bool MountSystem::isFile(const Path& path)
      {
         FileNode::Attributes attributes;
         return getFileAttributes(path, &attributes) && (attributes.flags & FileNode::File);
      }

      bool MountSystem::isDirectory(const Path& path, FileSystemRef fs)
      {
         FileNode::Attributes attributes;
         if (fs)
         {
            // Here the path goes straight to resolve without normalize, so a caller that passes a
            // file system must pass a normalized path too, as createPath does.
            FileNodeRef node = fs->resolve(path);
            return node && node->getAttributes(&attributes) && (attributes.flags & FileNode::Directory);
         }
         return getFileAttributes(path, &attributes) && (attributes.flags & FileNode::Directory);
      }

      bool MountSystem::isReadOnly(const Path& path)
      {
         FileSystemRef fs = getFileSystem(path);
         // False is also the answer for a path that no mount covers or that does not resolve, so
         // it does not prove that the path can be written.
         if (!fs)
            return false;
         // A read-only volume decides for everything in it, and the node need not be resolved.
         if (fs->isReadOnly())
            return true;
         FileNode::Attributes attributes;
         return getFileAttributes(path, &attributes) && (attributes.flags & FileNode::ReadOnly);
      }

      // Creates the directories of a path from the top down; the file name is ignored. For
      // game:/art/new/tex.png it makes sure of /art and then /art/new. After a failure the levels
      // already made remain.
      bool MountSystem::createPath(const Path& path)
      {
         if (path.getPath().isEmpty())
            return true;

         const Path normalized = normalize(path);
         FileSystemRef fs = getFileSystemFromList(normalized);
         if (!fs)
            return false;

         // A copy without the file name, so that the directory is tested and not the file. If it
         // exists, the walk below is not needed.
         Path dir;
         dir.setRoot(normalized.getRoot());
         dir.setPath(normalized.getPath());
         if (isDirectory(dir, fs))
            return true;

         const String& directories = normalized.getPath();
         dir.setPath(normalized.isAbsolute() ? String("/") : String());
         // The pointer runs through the text held by normalized, which must not change during the
         // loop; only dir is modified.
         const char* text = directories.utf8();
         if (*text == '/')
            ++text;
         while (*text)
         {
            const char* end = text;
            while (*end && *end != '/')
               ++end;
            // Empty parts, as in a//b or after a trailing slash, are skipped.
            if (end > text)
            {
               dir.setPath(Path::compressPath(Path::join(dir.getPath(), '/', String(text, U32(end - text)))));
               if (!isDirectory(dir, fs) && !createDirectory(dir, fs))
                  return false;
            }
            text = *end ? end + 1 : end;
         }
         return true;
      }

      // Deeper listings stop here: a directory link that points at its own parent would otherwise be
      // followed until the host's path length runs out.
      static const U32 MaxFindDepth = 64;

      S32 MountSystem::findByPattern(const Path& basePath, const String& pattern, bool recursive,
                                     Vector<String>& outList, bool includeDirs, bool multiMatch)
      {
         // The result is the size of outList, which includes anything it held before the call, or
         // -1 if basePath is not a directory or cannot be opened.
         return findByPatternAt(basePath, pattern, recursive, outList, includeDirs, multiMatch, 0);
      }

      S32 MountSystem::findByPatternAt(const Path& basePath, const String& pattern, bool recursive,
                                       Vector<String>& outList, bool includeDirs, bool multiMatch, U32 depth)
      {
         if (!basePath.isDirectory())
            return -1;
         DirectoryRef dir = openDirectory(basePath);
         if (!dir)
            return -1;

         // Each directory visited adds a line with the DIR: prefix, whether or not its name
         // matches the pattern.
         if (includeDirs)
            outList.push_back(String("DIR:") + basePath.getPath());

         const String base = basePath.getFullPath();
         Vector<String> subdirectories;
         FileNode::Attributes entry;
         while (dir->read(&entry))
         {
            // Names with a leading dot are left out, which covers the . and .. links as well as
            // hidden files and directories.
            if (entry.name.isEmpty() || entry.name.utf8()[0] == '.')
               continue;

            String found = Path::join(base, '/', entry.name);
            if ((entry.flags & FileNode::Directory) && recursive)
            {
               // The slash makes Path(sub) pass the isDirectory test at the top of the next call.
               // Without recursion a matching directory is listed without it.
               found += '/';
               subdirectories.push_back(found);
            }

            // The pattern is matched against the bare name, not the path. Directories take part
            // too, so one that matches is listed in addition to being searched.
            const bool matches = multiMatch ? FindMatch::isMatchMultipleExprs(pattern.utf8(), entry.name.utf8(), false)
                                            : FindMatch::isMatch(pattern.utf8(), entry.name.utf8(), false);
            if (matches)
               outList.push_back(found);
         }
         // Subdirectories were only collected so far and are visited after this close, so the
         // recursion does not keep a chain of open directories.
         dir->close();

         for (const String& sub : subdirectories)
         {
            // The base directory has depth 0, so depths 0 to 63 are listed. At depth 63 the test
            // is 64 >= 64, and the remaining subdirectories are skipped after one message.
            if (depth + 1 >= MaxFindDepth)
            {
               log(String::ToString("findByPattern stops at %s: directories are nested too deeply", sub.utf8()).utf8());
               break;
            }
            // The result is ignored, so a subdirectory that cannot be opened is passed over and
            // the search goes on.
            findByPatternAt(Path(sub), pattern, true, outList, includeDirs, multiMatch, depth + 1);
         }
         return S32(outList.size());
      }

      void MountSystem::startFileChangeNotifications()
      {
         for (MountFS& mount : mMountList)
         {
            FileSystemChangeNotifier* notifier = mount.fileSystem->getChangeNotifier();
            // A running notifier is left alone, because startNotifier would take the present file
            // times as known and swallow changes not yet reported. The test also covers a file
            // system mounted under several roots.
            if (notifier && !notifier->isNotifierActive())
               notifier->startNotifier();
         }
      }

      void MountSystem::stopFileChangeNotifications()
      {
         for (MountFS& mount : mMountList)
         {
            FileSystemChangeNotifier* notifier = mount.fileSystem->getChangeNotifier();
            if (notifier && notifier->isNotifierActive())
               notifier->stopNotifier();
         }
      }

      //-----------------------------------------------------------------------
      // The global mount system and its functions

      MountSystem* GetMountSystem()
      {
         // Lives until the process ends: file nodes and resources held by static objects may still reach
         // it during static destruction. The application shell empties it at shutdown (clear).
         static MountSystem* sMountSystem = new MountSystem;
         // The object is built on the first call, so static objects may use the mount system
         // before main starts.
         return sMountSystem;
      }

      // The functions from here on forward to the one global mount system, so they share its
      // mounts and working directory.
      bool Mount(const String& root, FileSystemRef fs) { return GetMountSystem()->mount(root, fs); }
      bool MountRedirect(const String& root, const Path& path) { return GetMountSystem()->mount(root, path); }
      FileSystemRef Unmount(const String& root) { return GetMountSystem()->unmount(root); }
      bool Unmount(FileSystemRef fs) { return GetMountSystem()->unmount(fs); }
      bool SetCwd(const Path& path) { return GetMountSystem()->setCwd(path); }
      const Path& GetCwd() { return GetMountSystem()->getCwd(); }
      void SetFullPathRoot(const String& root) { GetMountSystem()->setFullPathRoot(root); }
      FileSystemRef GetFileSystem(const Path& path) { return GetMountSystem()->getFileSystem(path); }
      FileNodeRef GetFileNode(const Path& path) { return GetMountSystem()->getFileNode(path); }
      bool GetFSPath(const Path& path, Path& outPath) { return GetMountSystem()->mapFSPath(path, outPath); }
      bool GetFileAttributes(const Path& path, FileNode::Attributes* attributes)
      {
         return GetMountSystem()->getFileAttributes(path, attributes);
      }
      FileRef OpenFile(const Path& path, File::AccessMode mode) { return GetMountSystem()->openFile(path, mode); }
      DirectoryRef OpenDirectory(const Path& path) { return GetMountSystem()->openDirectory(path); }
      FileRef CreateFile(const Path& path) { return GetMountSystem()->createFile(path); }
      DirectoryRef CreateDirectory(const Path& path) { return GetMountSystem()->createDirectory(path); }
      bool IsFile(const Path& path) { return GetMountSystem()->isFile(path); }
      bool IsDirectory(const Path& path) { return GetMountSystem()->isDirectory(path); }
      bool IsReadOnly(const Path& path) { return GetMountSystem()->isReadOnly(path); }
      bool CreatePath(const Path& path) { return GetMountSystem()->createPath(path); }
      bool Remove(const Path& path) { return GetMountSystem()->remove(path); }
      bool Rename(const Path& from, const Path& to) { return GetMountSystem()->rename(from, to); }
      void StartFileChangeNotifications() { GetMountSystem()->startFileChangeNotifications(); }
      void StopFileChangeNotifications() { GetMountSystem()->stopFileChangeNotifications(); }

      S32 FindByPattern(const Path& path, const String& pattern, bool recursive, Vector<String>& outList,
                        bool multiMatch)
      {
         // The fixed false is includeDirs, so no DIR: lines appear in this list.
         return GetMountSystem()->findByPattern(path, pattern, recursive, outList, false, multiMatch);
      }

      bool ReadFile(const Path& path, void*& buffer, U32& size, bool nullTerminate)
      {
         // Cleared first, so after any failure the caller has a null buffer and size 0.
         buffer = nullptr;
         size = 0;
         FileRef file = OpenFile(path, File::Read);
         if (!file)
            return false;

         const U64 fileSize = file->getSize();
         // Success without a buffer: callers must expect null here, even when they asked for a
         // terminator.
         if (fileSize == 0)
            return true;
         // Sizes are 32-bit from here on. The largest size let through is U32_MAX - 1, so want + 1
         // for the terminator still fits.
         if (fileSize >= U32_MAX)
            return false;

         const U32 want = U32(fileSize);
         U8* data = static_cast<U8*>(dMalloc(nullTerminate ? want + 1 : want));
         const U32 got = file->read(data, want);
         file->close();
         // A short read counts as a failure, and the partial data is freed.
         if (got != want)
         {
            dFree(data);
            return false;
         }
         if (nullTerminate)
            data[want] = 0;
         buffer = data;
         // The size leaves out the terminator. The buffer comes from dMalloc and now belongs to
         // the caller, who releases it with dFree.
         size = want;
         return true;
      }

      String MakeUniquePath(const char* path, const char* fileName, const char* ext)
      {
         String dir(path);
         if (!dir.isEmpty() && dir.utf8()[dir.length() - 1] != '/')
            dir += '/';
         Path unique(dir);
         unique.setFileName(fileName);
         unique.setExtension(ext);

         // The plain name is tried first and the counter starts at 0: if tex.png and tex0.png
         // exist, the result is tex1.png.
         for (S32 counter = 0; GetMountSystem()->isFile(unique); ++counter)
            unique.setFileName(String::ToString("%s%d", fileName, counter));
         return unique.getFullPath();
      }
   }
}
