// The memory file system: records found by their full path text, nodes sharing the records.
#include "core/memVolume.h"

#include "core/crc.h"

namespace Varnok
{
   namespace Mem
   {
      static const U32 InitialFileCapacity = 1024;

      // Records are named by the path re-split from its full text, so "mem:/a" and a directory-form
      // path of the same text (directory "/a", no file name) name the same record.
      static Path canonical(const Path& path)
      {
         return Path(path.getFullPath());
      }

      static bool startsWith(const String& text, const String& prefix)
      {
         return text.length() >= prefix.length() && dStrncmp(text.utf8(), prefix.utf8(), prefix.length()) == 0;
      }

      // A new file has 1024 zeroed bytes of capacity but a fileSize of 0, so it reads as empty
      // until something is written.
      MemFileData::MemFileData(const Path& p) : path(p)
      {
         bufferSize = InitialFileCapacity;
         buffer = static_cast<U8*>(dMalloc(bufferSize));
         dMemset(buffer, 0, bufferSize);
         modified = accessed = Time::getCurrentTime();
      }

      MemFileData::~MemFileData()
      {
         dFree(buffer);
      }

      //-----------------------------------------------------------------------

      MemFileSystem::MemFileSystem(const String& volume) : mVolume(volume)
      {
         // Every lookup starts at this record. Its path is the volume text itself, so a path must
         // begin with that text to be found.
         mRootDir = new MemDirectoryData(Path(volume));
      }

      FS::FileNodeRef MemFileSystem::find(MemDirectoryData* dir, const String& fullPath)
      {
         const String dirPath = dir->path.getFullPath();
         if (dirPath == fullPath)
            return new MemDirectory(this, dir);
         // This plain text test only prunes the search. "mem:/a" also passes for "mem:/ab/c"; the
         // descent then finds nothing and the caller's loop goes on to the next sibling.
         if (!startsWith(fullPath, dirPath))
            return nullptr;

         for (MemDirectoryDataRef& sub : dir->directories)
            if (FS::FileNodeRef node = find(sub, fullPath))
               return node;
         for (MemFileDataRef& file : dir->files)
            if (file->path.getFullPath() == fullPath)
               return new MemFile(this, file);
         return nullptr;
      }

      // Walks like find() but returns the record instead of a node, because create, remove and
      // rename have to change the lists inside it.
      MemDirectoryDataRef MemFileSystem::findDirectory(MemDirectoryData* dir, const String& fullPath)
      {
         const String dirPath = dir->path.getFullPath();
         if (dirPath == fullPath)
            return dir;
         if (!startsWith(fullPath, dirPath))
            return nullptr;
         for (MemDirectoryDataRef& sub : dir->directories)
            if (MemDirectoryDataRef found = findDirectory(sub, fullPath))
               return found;
         return nullptr;
      }

      MemDirectoryDataRef MemFileSystem::findParent(const Path& path)
      {
         // Re-splitting makes the last component the file name even for a directory-form path, so
         // "mem:/a/b" gives the parent "mem:/a". The result is null when no such directory exists.
         const Path p = canonical(path);
         const Path parent(p.getRoot() + ":" + p.getPath());
         return findDirectory(mRootDir, parent.getFullPath());
      }

      FS::FileNodeRef MemFileSystem::resolve(const Path& path)
      {
         return find(mRootDir, path.getFullPath());
      }

      FS::FileNodeRef MemFileSystem::create(const Path& path, FS::FileNode::Mode kind)
      {
         // An existing record wins whatever its type: kind is not compared, and the contents of an
         // existing file are kept.
         if (FS::FileNodeRef existing = resolve(path))
            return existing;
         MemDirectoryDataRef parent = findParent(path);
         // Missing parents are not created along the way, so directories have to be made from the
         // top down.
         if (!parent)
            return nullptr;

         if (kind == FS::FileNode::File)
         {
            MemFileDataRef data = new MemFileData(canonical(path));
            parent->files.push_back(data);
            return new MemFile(this, data);
         }
         if (kind == FS::FileNode::Directory)
         {
            MemDirectoryDataRef data = new MemDirectoryData(canonical(path));
            parent->directories.push_back(data);
            return new MemDirectory(this, data);
         }
         return nullptr;
      }

      bool MemFileSystem::remove(const Path& path)
      {
         MemDirectoryDataRef parent = findParent(path);
         if (!parent)
            return false;
         const String fullPath = path.getFullPath();
         for (U32 i = 0; i < parent->directories.size(); ++i)
            if (parent->directories[i]->path.getFullPath() == fullPath)
            {
               // Erasing drops only the parent's reference. The directory goes with everything
               // below it, without a check that it is empty, while nodes already handed out keep
               // their records alive.
               parent->directories.erase(i);
               return true;
            }
         for (U32 i = 0; i < parent->files.size(); ++i)
            if (parent->files[i]->path.getFullPath() == fullPath)
            {
               parent->files.erase(i);
               return true;
            }
         return false;
      }

      // A renamed directory takes its contents along: every path below it gets the new prefix.
      static void renameContents(MemDirectoryData* dir, const String& oldPrefix, const String& newPrefix)
      {
         // Swaps the leading text only: with "mem:/a" renamed to "mem:/c", "mem:/a/b.txt" loses
         // its first 6 characters and becomes "mem:/c/b.txt".
         auto moved = [&](const Path& p) {
            const String text = p.getFullPath();
            return Path(newPrefix + text.substr(oldPrefix.length()));
         };
         for (MemFileDataRef& file : dir->files)
            file->path = moved(file->path);
         for (MemDirectoryDataRef& sub : dir->directories)
         {
            // The full prefixes are passed down unchanged, since each record stores its whole path
            // and not just its own name.
            sub->path = moved(sub->path);
            renameContents(sub, oldPrefix, newPrefix);
         }
      }

      bool MemFileSystem::rename(const Path& from, const Path& to)
      {
         // The target must not exist yet, so renaming something to its own name also returns
         // false.
         if (!resolve(from) || resolve(to))
            return false;
         MemDirectoryDataRef fromParent = findParent(from);
         MemDirectoryDataRef toParent = findParent(to);
         if (!fromParent || !toParent)
            return false;

         const String fromPath = from.getFullPath();
         for (U32 i = 0; i < fromParent->directories.size(); ++i)
         {
            // This strong reference keeps the record alive between its removal from the old list
            // and its insertion into the new one.
            MemDirectoryDataRef dir = fromParent->directories[i];
            if (dir->path.getFullPath() != fromPath)
               continue;
            // A directory cannot move into itself or below itself.
            const String targetParent = toParent->path.getFullPath();
            // The added slash keeps siblings apart: "mem:/a" may move into "mem:/ab" but not into
            // "mem:/a/b". The check comes before any change, so a refusal leaves the tree as it
            // was.
            if (targetParent == fromPath || startsWith(targetParent, fromPath + "/"))
               return false;
            fromParent->directories.erase_fast(i);
            dir->path = canonical(to);
            // dir->path already holds the new name here, which is why the old prefix comes from
            // fromPath, saved before the change.
            renameContents(dir, fromPath, dir->path.getFullPath());
            toParent->directories.push_back(dir);
            return true;
         }
         for (U32 i = 0; i < fromParent->files.size(); ++i)
         {
            MemFileDataRef file = fromParent->files[i];
            if (file->path.getFullPath() != fromPath)
               continue;
            fromParent->files.erase_fast(i);
            file->path = canonical(to);
            toParent->files.push_back(file);
            return true;
         }
         return false;
      }

      Path MemFileSystem::mapTo(const Path& path)
      {
         return Path(Path::join(Path::join(Path::join(mVolume, '/', path.getPath()), '/', path.getFileName()), '.',
                                path.getExtension()));
      }

      Path MemFileSystem::mapFrom(const Path& path)
      {
         const String text = path.getFullPath();
         // The volume is compared without regard to case, and a path outside it gives an empty
         // Path. With the volume "shadergen:/", "shadergen:/x.hlsl" maps to "x.hlsl".
         if (text.length() < mVolume.length() || text.compare(mVolume, mVolume.length(), String::NoCase) != 0)
            return Path();
         return Path(text.substr(mVolume.length()));
      }

      //-----------------------------------------------------------------------

      MemFile::MemFile(MemFileSystem* fs, MemFileData* data) : mFileSystem(fs), mData(data) {}

      MemFile::~MemFile()
      {
         if (mStatus != Closed)
            close();
      }

      bool MemFile::getAttributes(Attributes* attributes)
      {
         attributes->flags = FS::FileNode::File;
         attributes->name = mData->path.getFullPath();
         attributes->size = mData->fileSize;
         attributes->mtime = mData->modified;
         attributes->atime = mData->accessed;
         return true;
      }

      U32 MemFile::calculateChecksum()
      {
         // Covers the whole contents regardless of the current position, and returns the running
         // value without a final inversion.
         return calculateCRC(mData->buffer, S32(mData->fileSize), 0xFFFFFFFFu);
      }

      bool MemFile::open(AccessMode mode)
      {
         mStatus = Open;
         mCurrentPos = 0;
         // Only the size is reset: the buffer keeps its capacity and its old bytes, which is why
         // write() has to clear gaps itself. Modes other than Write and WriteAppend keep the
         // contents and start at 0.
         if (mode == Write)
            mData->fileSize = 0;
         else if (mode == WriteAppend)
            mCurrentPos = mData->fileSize;
         return true;
      }

      bool MemFile::close()
      {
         mStatus = Closed;
         return true;
      }

      U32 MemFile::getPosition()
      {
         return isUsable() ? mCurrentPos : 0;
      }

      U32 MemFile::setPosition(U32 offset, SeekMode mode)
      {
         if (!isUsable())
            return 0;
         S64 position;
         switch (mode)
         {
         case Current:
            // The offset is read as signed here, so 0xFFFFFFFC moves 4 bytes back. For End it is
            // an unsigned distance back from the end: size 100 and offset 10 give 90.
            position = S64(mCurrentPos) + S32(offset);
            break;
         case End:
            position = S64(mData->fileSize) - S64(offset);
            break;
         default:
            position = offset;
            break;
         }
         // Clamped to the U32 range but not to the file size. A position past the end is allowed:
         // read() then returns 0 bytes, and write() fills the gap.
         mCurrentPos = U32(position < 0 ? 0 : position > S64(U32_MAX) ? S64(U32_MAX) : position);
         // Seeking clears EndOfFile, even if the new position is still at the end.
         mStatus = Open;
         return mCurrentPos;
      }

      U32 MemFile::read(void* buffer, U32 size)
      {
         if (!isUsable())
            return 0;
         // The comparison prevents unsigned wrap-around: at position 100 in a 60-byte file, the
         // bare subtraction would give a huge count.
         const U32 available = mCurrentPos < mData->fileSize ? mData->fileSize - mCurrentPos : 0;
         const U32 count = size < available ? size : available;
         dMemcpy(buffer, mData->buffer + mCurrentPos, count);
         mCurrentPos += count;
         mData->accessed = Time::getCurrentTime();
         // Reading exactly up to the end already sets EndOfFile, so callers must go by the
         // returned count: reading 10 bytes of a 10-byte file returns 10 with this status.
         if (mCurrentPos >= mData->fileSize)
            mStatus = EndOfFile;
         return count;
      }

      U32 MemFile::write(const void* buffer, U32 size)
      {
         if (!isUsable() || size == 0)
            return 0;

         // Added in 64 bits, since position plus size can exceed the U32 range.
         const U64 end = U64(mCurrentPos) + size;
         if (end > mData->bufferSize)
         {
            U64 capacity = mData->bufferSize ? mData->bufferSize : InitialFileCapacity;
            // Doubles until the write fits: position 1000 and size 3000 need 4000 bytes, so 1024
            // grows through 2048 to 4096.
            while (capacity < end)
               capacity *= 2;
            if (capacity > U32_MAX)
            {
               // This status makes isUsable() false, so later reads, writes and seeks return 0
               // until open() is called again. The stored data is unchanged.
               mStatus = FileSystemFull;
               return 0;
            }
            // The result is held apart until checked, so a failed allocation does not overwrite
            // mData->buffer with null.
            U8* grown = static_cast<U8*>(dRealloc(mData->buffer, dsize_t(capacity)));
            if (!grown)
            {
               mStatus = FileSystemFull;
               return 0;
            }
            dMemset(grown + mData->bufferSize, 0, dsize_t(capacity - mData->bufferSize));
            mData->buffer = grown;
            mData->bufferSize = U32(capacity);
         }

         // A write past the end leaves a gap of zeros, never older contents.
         if (mCurrentPos > mData->fileSize)
            dMemset(mData->buffer + mData->fileSize, 0, mCurrentPos - mData->fileSize);

         dMemcpy(mData->buffer + mCurrentPos, buffer, size);
         mCurrentPos += size;
         // Overwriting bytes inside the file leaves its size alone; only a write that ends past
         // the old end extends it.
         if (mCurrentPos > mData->fileSize)
            mData->fileSize = mCurrentPos;
         mData->modified = mData->accessed = Time::getCurrentTime();
         return size;
      }

      //-----------------------------------------------------------------------

      MemDirectory::MemDirectory(MemFileSystem* fs, MemDirectoryData* data) : mFileSystem(fs), mData(data) {}

      bool MemDirectory::getAttributes(Attributes* attributes)
      {
         attributes->flags = FS::FileNode::Directory;
         attributes->name = mData->path.getFullPath();
         return true;
      }

      bool MemDirectory::open()
      {
         // Reopening restarts the listing from the first entry.
         mSearchIndex = 0;
         mStatus = Open;
         return true;
      }

      bool MemDirectory::close()
      {
         return true;
      }

      bool MemDirectory::read(Attributes* entry)
      {
         if (mStatus != Open)
            return false;

         // mSearchIndex runs over both lists as one sequence: with 2 subdirectories and 3 files, 0
         // and 1 are directories, and index 3 is files[1].
         const U32 dirCount = mData->directories.size();
         const U32 fileCount = mData->files.size();
         if (mSearchIndex < dirCount)
         {
            MemDirectoryData* dir = mData->directories[mSearchIndex++];
            *entry = Attributes();
            entry->flags = FS::FileNode::Directory;
            entry->name = dir->path.getFullFileName();
            return true;
         }
         if (mSearchIndex < dirCount + fileCount)
         {
            MemFileData* file = mData->files[mSearchIndex++ - dirCount];
            entry->flags = FS::FileNode::File;
            entry->name = file->path.getFullFileName();
            entry->size = file->fileSize;
            entry->mtime = file->modified;
            entry->atime = file->accessed;
            return true;
         }
         // The listing is exhausted; entry is left untouched, and further calls keep returning
         // false unless entries are added or open() restarts it.
         return false;
      }
   }
}
