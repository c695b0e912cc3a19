// The pack-file archive: finding, checking and merging ".sto" packs, and serving their files.
#include "platformWin32/winEPak.h"

#include "console/console.h"
#include "core/volume.h"
#include "platform/platformFileIO.h"
#include "platform/platformVolume.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace EPak
{
   const char* const DefaultSeed = "Skelmore content pack";

   namespace
   {
      std::string sSeed;
      std::unique_ptr<Archive> sArchive;

      constexpr U32 MaxDepth = 128; ///< deeper trees cannot come from a real directory tree
      constexpr const char* Extension = ".sto";

      const char* currentSeed(const char* given)
      {
         if (given && given[0])
            return given;
         if (!sSeed.empty())
            return sSeed.c_str();
         const char* fromEnvironment = std::getenv("SKELMORE_PACK_SEED");
         return fromEnvironment && fromEnvironment[0] ? fromEnvironment : DefaultSeed;
      }

      U32 readU32(const U8* at)
      {
         return U32(at[0]) | U32(at[1]) << 8 | U32(at[2]) << 16 | U32(at[3]) << 24;
      }

      bool isSeparator(char c) { return c == '/' || c == '\\'; }

      // Texts equal without regard to case, with '/' and '\' equal.
      bool samePath(const std::string& a, const std::string& b)
      {
         if (a.size() != b.size())
            return false;
         for (size_t i = 0; i < a.size(); ++i)
         {
            const char x = a[i], y = b[i];
            if (isSeparator(x) && isSeparator(y))
               continue;
            if (dTolower(x) != dTolower(y))
               return false;
         }
         return true;
      }

      bool readAll(int handle, U64 offset, U8* buffer, U64 size)
      {
         while (size > 0)
         {
            const ssize_t got = pread(handle, buffer, size_t(size), off_t(offset));
            if (got < 0 && errno == EINTR)
               continue;
            if (got <= 0)
               return false;
            buffer += got;
            offset += U64(got);
            size -= U64(got);
         }
         return true;
      }

      // A zero-terminated text inside a fixed field; false when the field holds no terminator.
      bool fieldText(const U8* field, U32 size, std::string& out)
      {
         const void* end = std::memchr(field, 0, size);
         if (!end)
            return false;
         out.assign(reinterpret_cast<const char*>(field), size_t(static_cast<const U8*>(end) - field));
         return true;
      }

      // A name is one path component; a path is relative and never climbs.
      bool validName(const std::string& name)
      {
         if (name.empty() || name == "." || name == "..")
            return false;
         return name.find_first_of("/\\:") == std::string::npos;
      }

      bool validPath(const std::string& path)
      {
         if (path.empty() || isSeparator(path[0]) || path.find(':') != std::string::npos)
            return false;
         size_t start = 0;
         while (start <= path.size())
         {
            size_t end = path.find_first_of("/\\", start);
            if (end == std::string::npos)
               end = path.size();
            const std::string part = path.substr(start, end - start);
            if (part == "." || part == "..")
               return false;
            start = end + 1;
         }
         return true;
      }

      bool endsWithExtension(const char* name)
      {
         const size_t length = std::strlen(name);
         const size_t extLength = std::strlen(Extension);
         return length > extLength && dStricmp(name + length - extLength, Extension) == 0;
      }
   }

   //-----------------------------------------------------------------------
   // The transform

   Key makeKey(const char* seed)
   {
      U32 h = 2166136261u;
      for (const char* c = seed ? seed : ""; *c; ++c)
         h = (h ^ U8(*c)) * 16777619u;
      Key key;
      key.sum = 0;
      for (U32 i = 0; i < 256; ++i)
      {
         h = h * 1103515245u + 12345u;
         key.bytes[i] = U8((h >> 16) & 0xFF);
         key.sum += S8(key.bytes[i]);
      }
      return key;
   }

   void unscrambleBytes(const U8* table, const Key& key, U64 offset, U8* bytes, U64 n)
   {
      for (U64 i = 0; i < n; ++i)
      {
         const U64 o = offset + i;
         bytes[i] ^= table[o % TableSize] ^ key.bytes[(o ^ (o >> 8)) & 0xFF];
      }
   }

   U32 unscrambleCount(const U8* table, const Key& key, U64 offset, const U8 scrambled[4])
   {
      U8 bytes[4] = {scrambled[0], scrambled[1], scrambled[2], scrambled[3]};
      unscrambleBytes(table, key, offset, bytes, 4);
      return readU32(bytes) ^ U32(key.sum);
   }

   Varnok::Time timeFromFileTime(U64 fileTime)
   {
      // Host file times count 100 ns from 1601; ours count 10 us from year 1.
      return Varnok::Time(S64(fileTime / 100) + 5049120960000000LL);
   }

   //-----------------------------------------------------------------------
   // Packs

   Pack::~Pack()
   {
      if (handle >= 0)
         ::close(handle);
   }

   bool Archive::openPack(const std::string& fileName, Pack& pack) const
   {
      const std::string full = mBaseDir + "/" + fileName;
      pack.fileName = fileName;
      pack.handle = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      struct stat st;
      if (pack.handle < 0 || fstat(pack.handle, &st) != 0 || !S_ISREG(st.st_mode))
      {
         Con::errorf("WinEPak: cannot open %s", fileName.c_str());
         return false;
      }
      const U64 fileSize = U64(st.st_size);
      const auto reject = [&](const char* why) {
         Con::errorf("WinEPak: %s is not a valid pack (%s); skipped", fileName.c_str(), why);
         return false;
      };
      if (fileSize < TableSize + 4)
         return reject("too short");

      U8 trailer[4];
      if (!readAll(pack.handle, 0, pack.table, TableSize) || !readAll(pack.handle, fileSize - 4, trailer, 4))
         return reject("read failed");
      const U32 count = unscrambleCount(pack.table, mKey, fileSize - 4, trailer);
      if (count == 0)
         return reject("no entries");
      if (U64(count) * EntrySize > fileSize - TableSize - 4)
         return reject("entry count larger than the file");

      const U64 directoryStart = fileSize - 4 - U64(count) * EntrySize;
      std::vector<U8> directory(size_t(count) * EntrySize);
      if (!readAll(pack.handle, directoryStart, directory.data(), directory.size()))
         return reject("read failed");
      unscrambleBytes(pack.table, mKey, directoryStart, directory.data(), directory.size());

      pack.entries.resize(count);
      for (U32 i = 0; i < count; ++i)
      {
         const U8* raw = directory.data() + size_t(i) * EntrySize;
         Entry& entry = pack.entries[i];
         if (!fieldText(raw, NameSize, entry.name) || !fieldText(raw + NameSize, PathSize, entry.path))
            return reject("unterminated name");
         if (!validName(entry.name) || (i > 0 && !validPath(entry.path)))
            return reject("bad name");
         entry.fileTime = U64(readU32(raw + 392)) | U64(readU32(raw + 396)) << 32;
         entry.isDirectory = raw[400] != 0;
         entry.size = S32(readU32(raw + 404));
         entry.offset = S32(readU32(raw + 408));
         entry.childCount = S32(readU32(raw + 412));
         entry.nextSibling = S32(readU32(raw + 420));
         if (entry.isDirectory)
            entry.size = 0;
         else if (entry.size < 0 || entry.offset < S32(TableSize) ||
                  U64(entry.offset) + U64(entry.size) > directoryStart)
            return reject("file data outside the pack");
         if (entry.childCount < 0 || (entry.childCount > 0 && (!entry.isDirectory || i + 1 >= count)))
            return reject("bad child count");
         if (entry.nextSibling >= S32(count))
            return reject("bad sibling index");
      }
      // The top entry names itself: its path was the packer's own.
      pack.entries[0].path = pack.entries[0].name;

      // Every chain must end and no entry may be reached twice (that would be a cycle or a shared child).
      std::vector<bool> seen(count, false);
      struct Chain
      {
         S32 entry;
         U32 depth;
      };
      std::vector<Chain> pending = {{0, 0}};
      while (!pending.empty())
      {
         const Chain chain = pending.back();
         pending.pop_back();
         if (chain.depth > MaxDepth)
            return reject("nested too deep");
         for (S32 at = chain.entry; at >= 0; at = pack.entries[size_t(at)].nextSibling)
         {
            if (seen[size_t(at)])
               return reject("entries form a cycle");
            seen[size_t(at)] = true;
            if (pack.entries[size_t(at)].childCount > 0)
               pending.push_back({at + 1, chain.depth + 1});
         }
      }
      return true;
   }

   //-----------------------------------------------------------------------
   // The archive

   Archive::Archive(const std::string& baseDir, const char* seed) : mBaseDir(baseDir), mKey(makeKey(currentSeed(seed)))
   {
      while (mBaseDir.size() > 1 && mBaseDir.back() == '/')
         mBaseDir.pop_back();

      std::vector<std::string> names;
      if (DIR* dir = opendir(mBaseDir.empty() ? "/" : mBaseDir.c_str()))
      {
         while (dirent* entry = readdir(dir))
            if (endsWithExtension(entry->d_name))
               names.push_back(entry->d_name);
         closedir(dir);
      }
      // Directory order is the file system's whim; a fixed order makes equal times resolve the same way.
      std::sort(names.begin(), names.end());

      for (const std::string& name : names)
      {
         Con::printf("FOUND PAK: %s", name.c_str());
         auto pack = std::make_shared<Pack>();
         if (openPack(name, *pack))
            mPacks.push_back(std::move(pack));
      }
      if (mPacks.empty())
         return;

      mNodes.push_back(Node()); // the root
      for (S32 i = 0; i < S32(mPacks.size()); ++i)
         merge(i, 0, 0);
   }

   const Entry* Archive::entryOf(S32 index) const
   {
      const Node& n = mNodes[size_t(index)];
      if (n.pack < 0)
         return nullptr;
      return &mPacks[size_t(n.pack)]->entries[size_t(n.entry)];
   }

   void Archive::merge(S32 pack, S32 firstEntry, S32 parentNode)
   {
      const std::vector<Entry>& entries = mPacks[size_t(pack)]->entries;
      for (S32 at = firstEntry; at >= 0; at = entries[size_t(at)].nextSibling)
      {
         const Entry& entry = entries[size_t(at)];
         // The same path, or the same name (lookups go by name, so one directory never holds two
         // children that a lookup cannot tell apart).
         S32 child = mNodes[size_t(parentNode)].firstChild;
         while (child >= 0 && !samePath(entryOf(child)->path, entry.path) &&
                dStricmp(entryOf(child)->name.c_str(), entry.name.c_str()) != 0)
            child = mNodes[size_t(child)].nextSibling;

         if (child < 0)
         {
            Node added;
            added.pack = pack;
            added.entry = at;
            added.parent = parentNode;
            added.nextSibling = mNodes[size_t(parentNode)].firstChild;
            mNodes.push_back(added);
            child = S32(mNodes.size() - 1);
            mNodes[size_t(parentNode)].firstChild = child;
         }
         else if (entryOf(child)->fileTime < entry.fileTime)
         {
            mNodes[size_t(child)].pack = pack;
            mNodes[size_t(child)].entry = at;
         }
         // The pack's checks bound the depth and rule out cycles. Children go only under a directory.
         if (entry.childCount > 0 && entryOf(child)->isDirectory)
            merge(pack, at + 1, child);
      }
   }

   S32 Archive::find(const char* pathText) const
   {
      if (mNodes.empty() || !pathText || std::strlen(pathText) <= 1)
         return -1;
      std::string path = pathText;

      if (dStrnicmp(path.c_str(), "host:", 5) == 0)
         path.erase(0, 5);
      if (isSeparator(path[0]))
      {
         // A host path counts only when it is the base directory (the root) or lies under it.
         if (path.size() < mBaseDir.size() || dStrnicmp(path.c_str(), mBaseDir.c_str(), mBaseDir.size()) != 0)
            return -1;
         if (path.size() == mBaseDir.size())
            return 0;
         if (!isSeparator(path[mBaseDir.size()]) && mBaseDir != "/")
            return -1;
         path.erase(0, mBaseDir == "/" ? 1 : mBaseDir.size() + 1);
      }
      else if (path.size() >= 5 && path[4] == ':')
      {
         path.erase(0, 5);
         if (!path.empty() && isSeparator(path[0]))
            path.erase(0, 1);
      }
      if (!path.empty() && isSeparator(path.back()))
         path.pop_back();

      S32 at = 0;
      size_t start = 0;
      while (start < path.size())
      {
         size_t end = path.find_first_of("/\\", start);
         if (end == std::string::npos)
            end = path.size();
         const std::string component = path.substr(start, end - start);
         if (at > 0 && !entryOf(at)->isDirectory)
            return -1; // nothing lies below a file
         S32 child = mNodes[size_t(at)].firstChild;
         while (child >= 0 && dStricmp(entryOf(child)->name.c_str(), component.c_str()) != 0)
            child = mNodes[size_t(child)].nextSibling;
         if (child < 0)
            return -1;
         at = child;
         start = end + 1;
      }
      return at;
   }

   bool Archive::isFile(const char* path) const
   {
      const S32 at = find(path);
      return at > 0 && !entryOf(at)->isDirectory;
   }

   bool Archive::isDirectory(const char* path) const
   {
      const S32 at = find(path);
      return at == 0 || (at > 0 && entryOf(at)->isDirectory);
   }

   S32 Archive::getFileSize(const char* path) const
   {
      return isFile(path) ? entryOf(find(path))->size : -1;
   }

   bool Archive::getFileTime(const char* path, U64* fileTime) const
   {
      if (!isFile(path))
         return false;
      if (fileTime)
         *fileTime = entryOf(find(path))->fileTime;
      return true;
   }

   std::unique_ptr<Reader> Archive::openFile(const char* path) const
   {
      const S32 at = find(path);
      if (at <= 0 || entryOf(at)->isDirectory)
         return nullptr;
      return std::make_unique<Reader>(mPacks[size_t(mNodes[size_t(at)].pack)], *entryOf(at), mKey);
   }

   std::unique_ptr<Iterator> Archive::openDirectory(const char* path) const
   {
      const S32 at = find(path);
      if (at < 0 || (at > 0 && !entryOf(at)->isDirectory))
         return nullptr;
      return std::make_unique<Iterator>(this, mNodes[size_t(at)].firstChild);
   }

   bool Archive::getDirectoryAttributes(const char* path, Record* record) const
   {
      const S32 at = find(path);
      if (at <= 0 || !entryOf(at)->isDirectory)
         return false;
      const Entry* entry = entryOf(at);
      record->flags = Varnok::FS::FileNode::Directory;
      record->mtime = record->atime = timeFromFileTime(entry->fileTime);
      record->size = 0;
      record->name = entry->name;
      return true;
   }

   void Archive::listFiles(const char* pathText, S32 depth, Vector<Platform::FileInfo>& list) const
   {
      if (mNodes.empty() || !pathText)
         return;
      // Only the base directory and the directories above it list packed files.
      std::string path = pathText;
      while (path.size() > 1 && isSeparator(path.back()))
         path.pop_back();
      if (path.size() > mBaseDir.size() || dStrnicmp(path.c_str(), mBaseDir.c_str(), path.size()) != 0 ||
          (path.size() < mBaseDir.size() && path != "/" && !isSeparator(mBaseDir[path.size()])))
         return;
      S32 levelsBelow = 0;
      for (size_t i = path == "/" ? 1 : path.size(); i < mBaseDir.size(); ++i)
         if (isSeparator(mBaseDir[i]))
            ++levelsBelow;

      struct Pending
      {
         S32 node;
         S32 level;
      };
      std::vector<Pending> pending = {{mNodes[0].firstChild, levelsBelow}};
      while (!pending.empty())
      {
         const Pending next = pending.back();
         pending.pop_back();
         if (depth >= 0 && next.level > depth)
            continue;
         for (S32 at = next.node; at >= 0; at = mNodes[size_t(at)].nextSibling)
         {
            const Entry* entry = entryOf(at);
            if (entry->isDirectory)
            {
               pending.push_back({mNodes[size_t(at)].firstChild, next.level + 1});
               continue;
            }
            std::string directory = mBaseDir == "/" ? "" : mBaseDir;
            const size_t slash = entry->path.find_last_of("/\\");
            if (slash != std::string::npos)
            {
               directory += '/';
               directory.append(entry->path, 0, slash);
            }
            for (char& c : directory)
               if (c == '\\')
                  c = '/';
            Platform::FileInfo info;
            info.pFullPath = StringTable::insert(directory.empty() ? "/" : directory.c_str(), true);
            info.pFileName = StringTable::insert(entry->name.c_str(), true);
            info.fileSize = U32(entry->size);
            list.push_back(info);
         }
      }
   }

   //-----------------------------------------------------------------------
   // Readers and iterators

   Reader::Reader(std::shared_ptr<const Pack> pack, const Entry& entry, const Key& key)
      : mPack(std::move(pack)), mKey(key), mSize(U32(entry.size)), mDataOffset(U64(entry.offset))
   {
   }

   bool Reader::read(void* buffer, U32 length, U32* count)
   {
      if (count)
         *count = 0;
      const U32 wanted = std::min(length, mSize - std::min(mPosition, mSize));
      U32 got = 0;
      while (got < wanted)
      {
         const ssize_t n = pread(mPack->handle, static_cast<U8*>(buffer) + got, wanted - got,
                                 off_t(mDataOffset + mPosition + got));
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
         {
            // The pack was checked when it opened: a short read now means it changed or the disk failed.
            mFailed = true;
            break;
         }
         got += U32(n);
      }
      unscrambleBytes(mPack->table, mKey, mDataOffset + mPosition, static_cast<U8*>(buffer), got);
      mPosition += got;
      if (count)
         *count = got;
      if (got == 0)
      {
         mAtEnd = true;
         return false;
      }
      return true;
   }

   U32 Reader::setPosition(S64 offset, S32 mode)
   {
      S64 target;
      if (mode == 1)
         target = S64(mPosition) + offset;
      else if (mode == 2)
         target = mSize;
      else
         target = offset;
      mPosition = target < 0 || target > S64(mSize) ? (target < 0 ? 0 : mSize) : U32(target);
      mAtEnd = false;
      return mPosition;
   }

   bool Iterator::next(Record* record)
   {
      if (mNext < 0)
         return false;
      const Entry* entry = mArchive->entryOf(mNext);
      record->flags = entry->isDirectory ? U32(Varnok::FS::FileNode::Directory)
                                         : U32(Varnok::FS::FileNode::File | Varnok::FS::FileNode::ReadOnly);
      record->mtime = record->atime = timeFromFileTime(entry->fileTime);
      record->size = entry->isDirectory ? 0 : U64(entry->size);
      record->name = entry->name;
      mNext = mArchive->node(mNext).nextSibling;
      return true;
   }

   //-----------------------------------------------------------------------
   // The process-wide archive

   void setSeed(const char* seed)
   {
      sSeed = seed ? seed : "";
   }

   const Archive* get()
   {
      return sArchive.get();
   }

   void shutdown()
   {
      sArchive.reset();
   }

   bool install(const std::string& baseDir)
   {
      sArchive.reset();
      auto archive = std::make_unique<Archive>(baseDir, nullptr);
      if (!archive->found())
      {
         Con::printf("WinEPak: no %s found", Extension);
         return false;
      }
      sArchive = std::move(archive);
      return true;
   }
}

bool WinEPak()
{
   Con::printf("--------- WinEPak initialization ---------");
   return EPak::install(Platform::getCurrentDirectory());
}

bool Platform::openPackFiles()
{
   return WinEPak();
}
