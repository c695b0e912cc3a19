// WinEPak: the pack-file archive. Game content may ship as ".sto" pack files beside the start-up script;
// at start-up their directories merge into one tree, and from then on the native file system asks this
// archive before the disk: a packed file or directory hides the loose one, and packed files are read-only.
//
// Pack file layout (little-endian):
//   head       1024 bytes   the pack's table: 256 32-bit words, stored in the clear
//   file data  variable     the bytes of the packed files
//   directory  N x 424      the entries (below), in tree order: an entry with children is followed by its
//                           first child; siblings are chained by index
//   trailer    4 bytes      N
// Entry: name[130] and path[262] (zero-terminated; the path is relative to the pack's directory), the
// modification time at 392 (a host file time: 100 ns units since 1601, low word first), the directory
// flag at 400, then S32 size at 404, data offset at 408, child count at 412, an unused word at 416 and the
// next sibling's index at 420 (negative ends the chain). The first entry and its siblings are the top of
// the pack and appear under the archive's root.
//
// The scramble transform, which obscures content and protects nothing (anyone with the seed, or with the
// engine, unscrambles it):
//   key      a 256-byte key from the seed text: h = FNV-1a 32 of the seed's bytes, then 256 times
//            h = h * 1103515245 + 12345 (mod 2^32) and key[i] = (h >> 16) & 0xFF. keySum is the sum of the
//            key's bytes, each taken as a signed 8-bit number.
//   bytes    every byte after the head, at file offset o, is XORed with head[o mod 1024] (the table's own
//            bytes in file order) and with key[(o xor (o >> 8)) mod 256]. This covers the file data, the
//            directory and the trailer alike.
//   count    N is the trailer's four bytes, unscrambled as above, read as a 32-bit number and XORed with
//            keySum (as an unsigned 32-bit number).
// The seed is a setting (EPak::setSeed, or the environment variable SKELMORE_PACK_SEED) whose default
// matches the packer's (tools/packSto.py). It is never printed.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "core/util/timeClass.h"
#include "platform/platformPaths.h"

#include <memory>
#include <string>
#include <vector>

namespace Varnok
{
   namespace FS
   {
      class FileNode;
   }
}

namespace EPak
{
   constexpr U32 TableSize = 1024;
   constexpr U32 EntrySize = 424;
   constexpr U32 NameSize = 130;
   constexpr U32 PathSize = 262;

   /// The seed's default value, shared with the packer.
   extern const char* const DefaultSeed;
   /// Replaces the seed for archives built from now on (an empty text restores the default).
   void setSeed(const char* seed);

   // The three pure operations of the scramble transform (see above).
   struct Key
   {
      U8 bytes[256];
      S32 sum;
   };
   Key makeKey(const char* seed);
   /// Unscrambles n bytes in place that lie at file offset offset of a pack with the given head.
   void unscrambleBytes(const U8* table, const Key& key, U64 offset, U8* bytes, U64 n);
   U32 unscrambleCount(const U8* table, const Key& key, U64 offset, const U8 scrambled[4]);

   /// A directory entry, unscrambled and checked.
   struct Entry
   {
      std::string name;
      std::string path;
      U64 fileTime = 0;
      bool isDirectory = false;
      S32 size = 0;
      S32 offset = 0;
      S32 childCount = 0;
      S32 nextSibling = -1;
   };

   struct Pack
   {
      std::string fileName;
      U8 table[TableSize];
      std::vector<Entry> entries;
      int handle = -1; ///< read-only, open as long as the archive lives
      ~Pack();
   };

   /// An open packed file. Reads re-position before each read, so any number may share the pack's file.
   class Reader
   {
   public:
      Reader(std::shared_ptr<const Pack> pack, const Entry& entry, const Key& key);
      /// Up to length bytes (fewer when less remains); false when no byte was read (at the end, or on a
      /// read error: see failed).
      bool read(void* buffer, U32 length, U32* count);
      U32 getPosition() const { return mPosition; }
      /// Mode 0 sets the position, 1 adds to it, 2 moves to the end; the result is limited to the size.
      U32 setPosition(S64 offset, S32 mode);
      U32 getSize() const { return mSize; }
      bool atEnd() const { return mAtEnd; }
      bool failed() const { return mFailed; }

   private:
      std::shared_ptr<const Pack> mPack; ///< kept open while the reader lives
      Key mKey;
      U32 mSize;
      U64 mDataOffset;
      U32 mPosition = 0;
      bool mAtEnd = false;
      bool mFailed = false;
   };

   /// What a listing of a packed directory yields per child.
   struct Record
   {
      U32 flags = 0;
      std::string name;
      Varnok::Time mtime;
      Varnok::Time atime;
      U64 size = 0;
   };

   class Archive;

   /// The children of one directory of the tree, in tree order.
   class Iterator
   {
   public:
      Iterator(const Archive* archive, S32 firstChild) : mArchive(archive), mNext(firstChild) {}
      /// The next child; false when none is left.
      bool next(Record* record);

   private:
      const Archive* mArchive;
      S32 mNext;
   };

   class Archive
   {
   public:
      /// An archive over the packs in baseDir (a host directory, '/' separators), found by their ".sto"
      /// extension; packs that fail their checks are reported and skipped.
      Archive(const std::string& baseDir, const char* seed);
      Archive(const Archive&) = delete;
      Archive& operator=(const Archive&) = delete;

      bool found() const { return !mPacks.empty(); }
      const std::string& getBaseDir() const { return mBaseDir; }

      /// The tree node of a path or -1. A host path must lie under the base directory; "game:/" (any
      /// four-letter root) and an empty rest name the root; other texts count from the root.
      S32 find(const char* path) const;
      bool isFile(const char* path) const;
      bool isDirectory(const char* path) const;
      /// The packed file's size, or -1.
      S32 getFileSize(const char* path) const;
      /// The packed file's modification time (a host file time); false when it is not a packed file.
      bool getFileTime(const char* path, U64* fileTime) const;
      std::unique_ptr<Reader> openFile(const char* path) const;
      std::unique_ptr<Iterator> openDirectory(const char* path) const;
      /// For a packed directory: flags Directory, its times, size 0 and name; false otherwise.
      bool getDirectoryAttributes(const char* path, Record* record) const;
      /// Adds the packed files when path (a host directory) is the base directory or above it, down to
      /// depth levels below path (-1: all); a deeper path adds nothing.
      void listFiles(const char* path, S32 depth, Vector<Platform::FileInfo>& list) const;

      // The tree, for iterators.
      struct Node
      {
         S32 pack = -1;  ///< which pack's entry the node shows (-1: the root)
         S32 entry = -1;
         S32 firstChild = -1;
         S32 nextSibling = -1;
         S32 parent = -1;
      };
      const Node& node(S32 index) const { return mNodes[size_t(index)]; }
      const Entry* entryOf(S32 index) const;

   private:
      bool openPack(const std::string& fileName, Pack& pack) const;
      void merge(S32 pack, S32 firstEntry, S32 parentNode);

      std::string mBaseDir;
      Key mKey;
      std::vector<std::shared_ptr<Pack>> mPacks;
      std::vector<Node> mNodes;
   };

   /// The process-wide archive, or null when none was built (or none was found).
   const Archive* get();
   /// Drops the process-wide archive (tests; the end of the process).
   void shutdown();
   /// Builds an archive over baseDir and makes it the process-wide one when it found a pack.
   bool install(const std::string& baseDir);

   /// Times of archive entries as the native file system converts host file times.
   Varnok::Time timeFromFileTime(U64 fileTime);
}

/// Builds the process-wide archive from the packs in the process's current directory; true when at least
/// one was loaded.
bool WinEPak();
