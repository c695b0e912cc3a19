// Native volumes on POSIX: files through descriptors, listings through opendir, watches through inotify.
#include "platformWin32/win32Volume.h"

#include "console/console.h"
#include "core/crc.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Varnok
{
   namespace Win32
   {
      //-----------------------------------------------------------------------
      // Host helpers

      FS::FileNode::Status statusFromErrno(int error)
      {
         switch (error)
         {
         case ENOENT:
         case ENOTDIR:
         case ENAMETOOLONG:
         case ELOOP:
            return FS::FileNode::NoSuchFile;
         case EACCES:
         case EPERM:
         case EROFS:
         case EISDIR:
            return FS::FileNode::AccessDenied;
         case ETXTBSY:
         case EBUSY:
            return FS::FileNode::SharingViolation;
         case ENOSPC:
         case EDQUOT:
         case EFBIG:
            return FS::FileNode::FileSystemFull;
         default:
            return FS::FileNode::UnknownError;
         }
      }

      // Host times become host file times (100 ns units since 1601), then ours, as packed times do.
      static Time timeFromHost(const timespec& ts)
      {
         const S64 seconds = S64(ts.tv_sec) + 11644473600LL;
         if (seconds < 0)
            return Time(0);
         return EPak::timeFromFileTime(U64(seconds) * 10000000ull + U64(ts.tv_nsec) / 100u);
      }

      static const EPak::Archive* archive()
      {
         return EPak::get();
      }

      static bool hostWritable(const char* path)
      {
         return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
      }

      // Flags of a host entry: Directory for directories, File for regular files (devices, pipes and
      // sockets are neither, as system files are not), ReadOnly when we may not write it.
      static void fillAttributes(const struct stat& st, bool writable, FS::FileNode::Attributes* attributes)
      {
         attributes->flags = 0;
         if (S_ISDIR(st.st_mode))
            attributes->flags |= FS::FileNode::Directory;
         else if (S_ISREG(st.st_mode))
            attributes->flags |= FS::FileNode::File;
         if (!writable)
            attributes->flags |= FS::FileNode::ReadOnly;
         attributes->mtime = timeFromHost(st.st_mtim);
         attributes->atime = timeFromHost(st.st_atim);
         attributes->size = S_ISREG(st.st_mode) ? U64(st.st_size) : 0;
      }

      // The name in directory dir that equals name without regard to case (the smallest in byte order
      // when several do), or an empty String.
      static String findCaseInsensitive(const String& dir, const char* name, U32 length)
      {
         DIR* handle = opendir(dir.isEmpty() ? "/" : dir.utf8());
         if (!handle)
            return String();
         String best;
         while (dirent* entry = readdir(handle))
         {
            if (dStrlen(entry->d_name) == length && dStrnicmp(entry->d_name, name, length) == 0 &&
                (best.isEmpty() || dStrcmp(entry->d_name, best.utf8()) < 0))
               best = entry->d_name;
         }
         closedir(handle);
         return best;
      }

      //-----------------------------------------------------------------------
      // Win32FileSystem

      Win32FileSystem::Win32FileSystem(const String& rootPath) : mRootPath(Path::cleanSeparators(rootPath))
      {
         mReadOnly = false;
         mChangeNotifier = new Win32FileSystemChangeNotifier(this);
      }

      bool Win32FileSystem::getNativePath(const Path& path, String& outPath) const
      {
         if (FS::PathClimbsAboveRoot(path))
            return false;

         // Resolved as text, as the host's own lookups would not pass through a missing "a" in "a/..".
         const String inside = Path::compressPath(Path::join(path.getPath(), '/', path.getFullFileName()));
         const String exact = Path::join(mRootPath, '/', inside);
         struct stat st;
         if (inside.isEmpty() || lstat(exact.utf8(), &st) == 0)
         {
            outPath = exact;
            return true;
         }

         // Walk the components below the root, taking the host's spelling of each one that exists.
         String current = mRootPath;
         const char* text = inside.utf8();
         while (*text)
         {
            const char* end = text;
            while (*end && *end != '/')
               ++end;
            const U32 length = U32(end - text);
            if (length > 0)
            {
               const String component(text, length);
               String next = Path::join(current, '/', component);
               if (lstat(next.utf8(), &st) != 0)
               {
                  const String match = findCaseInsensitive(current, text, length);
                  if (match.isEmpty())
                  {
                     // Missing from here on: the rest keeps the caller's spelling.
                     outPath = Path::join(current, '/', String(text));
                     return true;
                  }
                  next = Path::join(current, '/', match);
               }
               current = next;
            }
            text = *end ? end + 1 : end;
         }
         outPath = current;
         return true;
      }

      FS::FileNodeRef Win32FileSystem::resolve(const Path& path)
      {
         String realPath;
         if (!getNativePath(path, realPath))
            return nullptr;
         if (const EPak::Archive* packs = archive())
         {
            if (packs->isFile(realPath.utf8()))
               return new Win32File(path, realPath);
            if (packs->isDirectory(realPath.utf8()))
               return new Win32Directory(path, realPath);
         }
         struct stat st;
         if (stat(realPath.utf8(), &st) != 0)
            return nullptr;
         if (S_ISDIR(st.st_mode))
            return new Win32Directory(path, realPath);
         if (S_ISREG(st.st_mode))
            return new Win32File(path, realPath);
         return nullptr; // devices, pipes and sockets are not files of a volume
      }

      FS::FileNodeRef Win32FileSystem::create(const Path& path, FS::FileNode::Mode kind)
      {
         String realPath;
         if (!getNativePath(path, realPath))
            return nullptr;
         if (kind == FS::FileNode::File)
            return new Win32File(path, realPath);
         if (kind == FS::FileNode::Directory)
         {
            if (mkdir(realPath.utf8(), 0777) != 0)
               return nullptr;
            return new Win32Directory(path, realPath);
         }
         return nullptr;
      }

      bool Win32FileSystem::remove(const Path& path)
      {
         String realPath;
         if (!getNativePath(path, realPath))
            return false;
         struct stat st;
         if (lstat(realPath.utf8(), &st) != 0)
            return false;
         if (S_ISDIR(st.st_mode))
            return rmdir(realPath.utf8()) == 0;
         return unlink(realPath.utf8()) == 0;
      }

      bool Win32FileSystem::rename(const Path& from, const Path& to)
      {
         String source, target;
         if (!getNativePath(from, source) || !getNativePath(to, target))
            return false;
         return ::rename(source.utf8(), target.utf8()) == 0;
      }

      Path Win32FileSystem::mapTo(const Path& path)
      {
         String realPath;
         if (!getNativePath(path, realPath))
            return Path();
         return Path(realPath);
      }

      Path Win32FileSystem::mapFrom(const Path& path)
      {
         const String text = path.getFullPath();
         if (text.length() < mRootPath.length() || text.compare(mRootPath, mRootPath.length(), String::NoCase) != 0)
            return Path();
         return Path(text.substr(mRootPath.length()));
      }

      //-----------------------------------------------------------------------
      // Win32File

      Win32File::Win32File(const Path& path, const String& realPath) : mPath(path), mRealPath(realPath) {}

      Win32File::~Win32File()
      {
         close();
      }

      bool Win32File::open(AccessMode mode)
      {
         close();
         if (mRealPath.isEmpty())
            return false;

         // The archive is never written: only the reading modes are served from it.
         const EPak::Archive* packs = archive();
         if ((mode == Read || mode == ReadWrite) && packs)
         {
            mReader = packs->openFile(mRealPath.utf8());
            if (mReader)
            {
               mStatus = Open;
               return true;
            }
         }

         int flags = O_CLOEXEC | O_NONBLOCK; // never block on a pipe; cleared once the file is known
         switch (mode)
         {
         case Read:
            flags |= O_RDONLY;
            break;
         case Write:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
         case ReadWrite:
            flags |= O_RDWR | O_CREAT;
            break;
         case WriteAppend:
            flags |= O_WRONLY | O_CREAT; // the caller positions the file
            break;
         }

         const int handle = ::open(mRealPath.utf8(), flags, 0666);
         if (handle < 0)
         {
            mStatus = statusFromErrno(errno);
            return false;
         }
         struct stat st;
         if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode))
         {
            ::close(handle);
            mStatus = AccessDenied;
            return false;
         }
         fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
         posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
         mHandle = handle;
         mStatus = Open;
         return true;
      }

      bool Win32File::close()
      {
         // A file system that writes late (over the network, say) tells of a failed write only here.
         const bool ok = mHandle < 0 || ::close(mHandle) == 0 || errno == EINTR;
         mHandle = -1;
         mReader.reset();
         mStatus = Closed;
         return ok;
      }

      // Positions are 64-bit on the host; the node's interface has 32 bits.
      static U32 clampPosition(off_t position)
      {
         if (position > off_t(U32_MAX))
         {
            Con::warnf("Win32File - position %lld is beyond 4 GiB; reported as %u", (long long)position, U32_MAX);
            return U32_MAX;
         }
         return U32(position);
      }

      U32 Win32File::getPosition()
      {
         if (!isUsable())
            return 0;
         if (mReader)
            return mReader->getPosition();
         const off_t position = lseek(mHandle, 0, SEEK_CUR);
         return position < 0 ? 0 : clampPosition(position);
      }

      U32 Win32File::setPosition(U32 offset, SeekMode mode)
      {
         if (mReader)
         {
            mStatus = Open;
            if (mode == End)
               return mReader->setPosition(S64(mReader->getSize()) - S64(offset), 0);
            return mReader->setPosition(mode == Current ? S64(S32(offset)) : S64(offset), mode == Current ? 1 : 0);
         }
         off_t result = -1;
         if (mHandle >= 0)
         {
            switch (mode)
            {
            case Current:
               result = lseek(mHandle, off_t(S32(offset)), SEEK_CUR);
               break;
            case End:
               result = lseek(mHandle, -off_t(offset), SEEK_END);
               break;
            default:
               result = lseek(mHandle, off_t(offset), SEEK_SET);
               break;
            }
         }
         if (result < 0)
         {
            mStatus = UnknownError;
            return 0;
         }
         mStatus = Open;
         return clampPosition(result);
      }

      U32 Win32File::read(void* buffer, U32 size)
      {
         if (!isUsable())
            return 0;
         if (mReader)
         {
            U32 got = 0;
            if (size > 0)
               mReader->read(buffer, size, &got);
            if (mReader->failed())
               mStatus = UnknownError;
            else if (got < size)
               mStatus = EndOfFile;
            return got;
         }
         U8* out = static_cast<U8*>(buffer);
         U32 total = 0;
         while (total < size)
         {
            const ssize_t got = ::read(mHandle, out + total, size - total);
            if (got < 0)
            {
               if (errno == EINTR)
                  continue;
               mStatus = statusFromErrno(errno);
               return total;
            }
            if (got == 0)
               break;
            total += U32(got);
         }
         if (total < size)
            mStatus = EndOfFile;
         return total;
      }

      U32 Win32File::write(const void* buffer, U32 size)
      {
         if (!isUsable() || size == 0)
            return 0;
         if (mReader)
         {
            mStatus = AccessDenied; // packed files are read-only
            return 0;
         }
         const U8* in = static_cast<const U8*>(buffer);
         U32 total = 0;
         while (total < size)
         {
            const ssize_t put = ::write(mHandle, in + total, size - total);
            if (put < 0)
            {
               if (errno == EINTR)
                  continue;
               mStatus = statusFromErrno(errno);
               return total;
            }
            if (put == 0)
            {
               mStatus = FileSystemFull;
               return total;
            }
            total += U32(put);
         }
         return total;
      }

      bool Win32File::getAttributes(Attributes* attributes)
      {
         if (const EPak::Archive* packs = archive(); packs && packs->isFile(mRealPath.utf8()))
         {
            // Packed files carry no times of their own here, only their size.
            *attributes = Attributes();
            attributes->flags = FS::FileNode::File | FS::FileNode::ReadOnly;
            attributes->size = U64(packs->getFileSize(mRealPath.utf8()));
            attributes->name = mPath.getFullPath();
            return true;
         }
         struct stat st;
         const bool ok = mHandle >= 0 ? fstat(mHandle, &st) == 0 : stat(mRealPath.utf8(), &st) == 0;
         if (!ok)
            return false;
         fillAttributes(st, hostWritable(mRealPath.utf8()), attributes);
         attributes->name = mPath.getFullPath();
         return true;
      }

      U32 Win32File::calculateChecksum()
      {
         if (const EPak::Archive* packs = archive())
            if (std::unique_ptr<EPak::Reader> reader = packs->openFile(mRealPath.utf8()))
            {
               U8 chunk[64 * 1024];
               U32 crc = 0xFFFFFFFFu;
               U32 got = 0;
               while (reader->read(chunk, sizeof(chunk), &got))
                  crc = calculateCRC(chunk, S32(got), crc);
               return reader->failed() || reader->getPosition() != reader->getSize() ? 0 : crc;
            }

         const int handle = ::open(mRealPath.utf8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
         if (handle < 0)
            return 0;
         struct stat st;
         if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) || U64(st.st_size) > U64(S32_MAX))
         {
            ::close(handle);
            return 0;
         }

         // In chunks rather than whole: the result is the same and large files need no big buffer.
         U8 chunk[64 * 1024];
         U32 crc = 0xFFFFFFFFu;
         U64 total = 0;
         for (;;)
         {
            const ssize_t got = ::read(handle, chunk, sizeof(chunk));
            if (got < 0 && errno == EINTR)
               continue;
            if (got <= 0)
            {
               ::close(handle);
               return got < 0 || total != U64(st.st_size) ? 0 : crc;
            }
            crc = calculateCRC(chunk, S32(got), crc);
            total += U64(got);
         }
      }

      //-----------------------------------------------------------------------
      // Win32Directory

      Win32Directory::Win32Directory(const Path& path, const String& realPath) : mPath(path), mRealPath(realPath) {}

      Win32Directory::~Win32Directory()
      {
         close();
      }

      bool Win32Directory::open()
      {
         close();
         const EPak::Archive* packs = archive();
         if (packs && packs->isDirectory(mRealPath.utf8()))
         {
            // The packed children first, then the disk's (which may not exist at all).
            mIterator = packs->openDirectory(mRealPath.utf8());
            mListsPack = true;
            mStatus = Open;
            return true;
         }
         mHandle = opendir(mRealPath.utf8());
         mHostTried = true;
         if (!mHandle)
         {
            mStatus = errno == ENOENT || errno == ENOTDIR ? NoSuchFile : statusFromErrno(errno);
            return false;
         }
         mStatus = Open;
         return true;
      }

      bool Win32Directory::close()
      {
         mIterator.reset();
         mListsPack = false;
         mHostTried = false;
         if (!mHandle)
            return false;
         closedir(mHandle);
         mHandle = nullptr;
         return true;
      }

      bool Win32Directory::read(Attributes* entry)
      {
         if (mStatus != Open)
            return false;
         if (mIterator)
         {
            EPak::Record record;
            if (mIterator->next(&record))
            {
               *entry = Attributes();
               entry->flags = record.flags;
               entry->mtime = record.mtime;
               entry->atime = record.atime;
               entry->size = record.size;
               entry->name = record.name.c_str();
               return true;
            }
            mIterator.reset();
         }
         if (!mHandle && !mHostTried)
         {
            mHostTried = true;
            mHandle = opendir(mRealPath.utf8());
         }
         if (!mHandle)
         {
            mStatus = EndOfFile; // only the packed entries exist
            return false;
         }
         for (;;)
         {
            errno = 0;
            dirent* found = readdir(mHandle);
            if (!found)
            {
               mStatus = errno ? statusFromErrno(errno) : EndOfFile;
               return false;
            }
            if (dStrcmp(found->d_name, ".") == 0 || dStrcmp(found->d_name, "..") == 0)
               continue;
            // A disk entry that the archive holds is hidden by the packed one listed already.
            const EPak::Archive* packs = mListsPack ? archive() : nullptr;
            if (packs && packs->find(Path::join(mRealPath, '/', String(found->d_name)).utf8()) >= 0)
               continue;

            *entry = Attributes();
            struct stat st;
            if (fstatat(dirfd(mHandle), found->d_name, &st, 0) == 0)
            {
               const String full = Path::join(mRealPath, '/', String(found->d_name));
               fillAttributes(st, hostWritable(full.utf8()), entry);
            }
            entry->name = found->d_name;
            return true;
         }
      }

      bool Win32Directory::getAttributes(Attributes* attributes)
      {
         EPak::Record record;
         if (const EPak::Archive* packs = archive(); packs && packs->getDirectoryAttributes(mRealPath.utf8(), &record))
         {
            *attributes = Attributes();
            attributes->flags = record.flags;
            attributes->mtime = record.mtime;
            attributes->atime = record.atime;
            attributes->name = mPath.getFullPath();
            return true;
         }
         struct stat st;
         if (stat(mRealPath.utf8(), &st) != 0)
         {
            mStatus = statusFromErrno(errno);
            return false;
         }
         fillAttributes(st, hostWritable(mRealPath.utf8()), attributes);
         attributes->name = mPath.getFullPath();
         return true;
      }

      //-----------------------------------------------------------------------
      // Change notification

      static const U32 WatchMask =
         IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

      Win32FileSystemChangeNotifier::~Win32FileSystemChangeNotifier()
      {
         if (mInotify >= 0)
            ::close(mInotify);
      }

      bool Win32FileSystemChangeNotifier::internalAddNotification(const Path& dir)
      {
         // Packed files never change: with an archive nothing is watched.
         if (archive())
            return false;
         for (const Path& watched : mDirs)
            if (watched == dir)
               return false;

         const String native = mFS->mapTo(dir).getFullPath();
         if (mInotify < 0)
            mInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
         const int watch = mInotify < 0 || native.isEmpty() ? -1 : inotify_add_watch(mInotify, native.utf8(), WatchMask);
         if (watch < 0)
         {
            Con::errorf("[Win32FileSystemChangeNotifier::internalAddNotification] : failed on [%s] [%d]", native.utf8(),
                        errno);
            return false;
         }
         mDirs.push_back(dir);
         mWatches.push_back(watch);
         mPending.push_back(false);
         return true;
      }

      bool Win32FileSystemChangeNotifier::internalRemoveNotification(const Path& dir)
      {
         for (U32 i = 0; i < mDirs.size(); ++i)
         {
            if (mDirs[i] != dir)
               continue;
            const S32 watch = mWatches[i];
            mDirs.erase(i);
            mWatches.erase(i);
            mPending.erase(i);
            // Two watched paths can name one host directory (and share its watch).
            if (!mWatches.contains(watch))
               inotify_rm_watch(mInotify, watch);
            return true;
         }
         return false;
      }

      void Win32FileSystemChangeNotifier::internalProcessOnce()
      {
         if (mDirs.empty() || mInotify < 0 || archive())
            return;

         alignas(inotify_event) char buffer[8192];
         for (;;)
         {
            const ssize_t got = ::read(mInotify, buffer, sizeof(buffer));
            if (got <= 0)
               break;
            for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= got;)
            {
               const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + offset);
               for (U32 i = 0; i < mWatches.size(); ++i)
                  if (event->mask & IN_Q_OVERFLOW || mWatches[i] == event->wd)
                     mPending[i] = true;
               offset += ssize_t(sizeof(inotify_event)) + event->len;
            }
         }

         // One directory per frame, the first in watch order; the others stay pending.
         for (U32 i = 0; i < mPending.size(); ++i)
            if (mPending[i])
            {
               mPending[i] = false;
               const Path dir = mDirs[i];
               internalNotifyDirChanged(dir);
               return;
            }
      }
   }
}
