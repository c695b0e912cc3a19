// Fuzz entry point for the zip archive reader: any bytes as an archive.
//
// The bytes are opened as an archive in Read and ReadWrite mode and as a mounted zip volume; every entry
// is read (decrypting and inflating as needed), seeked back and read again, the directory tree is
// listed, and the archive is written back with one entry added. Besides not crashing, an entry written
// into an archive must read back as written, before and after the archive is written back.
#pragma once

#include "core/memVolume.h"
#include "core/stream/filterStream.h"
#include "core/stream/memStream.h"
#include "core/util/zip/zipArchive.h"
#include "core/util/zip/zipVolume.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zipfuzz
{
   // Bounds that keep one input quick: entries looked at, bytes read from each.
   const uint32_t MaxEntries = 64;
   const uint32_t MaxEntryBytes = 64 * 1024;

   inline void readEntry(Zip::ZipArchive& archive, const char* name)
   {
      Stream* stream = archive.openFile(name, Zip::ZipArchive::Read);
      if (!stream)
         return;
      IStreamByteCount* counter = dynamic_cast<IStreamByteCount*>(stream);
      uint8_t buffer[4096];
      uint32_t total = 0;
      while (total < MaxEntryBytes && stream->readBytes(sizeof(buffer), buffer))
      {
         total += counter ? counter->getLastBytesRead() : uint32_t(sizeof(buffer));
         if (stream->getStatus() != Stream::Ok)
            break;
      }
      if (stream->setPosition(0))
         stream->readBytes(16, buffer);
      archive.closeFile(stream);
   }

   inline void readArchive(Zip::ZipArchive& archive)
   {
      const uint32_t count = archive.numEntries() < MaxEntries ? archive.numEntries() : MaxEntries;
      for (uint32_t i = 0; i < count; ++i)
      {
         const String name = archive[i].mFilename;
         readEntry(archive, name.utf8());
         archive.findEntry(name.utf8());
      }
      archive.findEntry("a/b/c");
   }

   // Lists a directory of the mounted volume and everything below it.
   inline void listVolume(Varnok::FS::FileSystem* fs, const String& path, uint32_t depth)
   {
      Varnok::FS::DirectoryRef dir = dynamicRefCast<Varnok::FS::Directory>(fs->resolve(Varnok::Path(path)));
      if (!dir || !dir->open() || depth > 8)
         return;
      Varnok::FS::FileNode::Attributes a;
      dir->getAttributes(&a);
      uint32_t listed = 0;
      while (listed++ < MaxEntries && dir->read(&a))
      {
         const String child = Varnok::Path::join(path, '/', a.name);
         if (a.flags & Varnok::FS::FileNode::Directory)
            listVolume(fs, child, depth + 1);
         else if (Varnok::FS::FileRef file = dynamicRefCast<Varnok::FS::File>(fs->resolve(Varnok::Path(child))))
         {
            uint8_t buffer[512];
            if (file->open(Varnok::FS::File::Read))
               file->read(buffer, sizeof(buffer));
            file->getAttributes(&a);
            file->close();
         }
      }
      dir->close();
   }
}

/// Returns 0, or 1 when an entry written into the archive read back differently, or a rewritten archive
/// lost it.
inline int fuzzZipTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   Zip::setPassword("pinwheel");
   int broken = 0;

   {
      MemStream stream(uint32_t(size), bytes.data(), true, false);
      Zip::ZipArchive archive;
      if (archive.openArchive(&stream, Zip::ZipArchive::Read))
         zipfuzz::readArchive(archive);
   }

   {
      MemStream stream(uint32_t(size), bytes.data(), true, false);
      Zip::ZipArchive archive;
      if (archive.openArchive(&stream, Zip::ZipArchive::ReadWrite))
      {
         zipfuzz::readArchive(archive);
         if (archive.numEntries())
            archive.deleteFile(archive[0].mFilename.utf8());
         static const char text[] = "written by the fuzz target";
         if (Stream* out = archive.openFile("fuzz/written.txt", Zip::ZipArchive::Write))
         {
            out->writeBytes(sizeof(text), text);
            archive.closeFile(out);
            Stream* in = archive.openFile("fuzz/written.txt", Zip::ZipArchive::Read);
            char back[sizeof(text)] = {};
            if (!in || !in->readBytes(sizeof(back), back) || std::memcmp(back, text, sizeof(text)) != 0)
               broken = 1;
            if (in)
               archive.closeFile(in);
         }
      }
   }

   {
      Varnok::FS::FileSystemRef mem = new Varnok::Mem::MemFileSystem("fuzzzipmem:/");
      Varnok::FS::Mount("fuzzzipmem", mem);
      if (Varnok::FS::FileRef file = Varnok::FS::OpenFile(Varnok::Path("fuzzzipmem:/pack.zip"), Varnok::FS::File::Write))
      {
         file->write(bytes.data(), uint32_t(size));
         file->close();
      }
      for (bool fakeRoot : {false, true})
      {
         Varnok::FS::FileSystemRef zip = new Varnok::ZipFileSystem("fuzzzipmem:/pack.zip", fakeRoot);
         zipfuzz::listVolume(zip, "", 0);
      }

      // Written back: the raw copy of every entry follows the offsets and sizes the input claims. The
      // result is the old file, untouched, or an archive that holds the new entry as written.
      static const char text[] = "added by the fuzz target";
      bool rewritten = false;
      {
         Zip::ZipArchive archive;
         if (archive.openArchive("fuzzzipmem:/pack.zip", Zip::ZipArchive::ReadWrite))
         {
            if (Stream* out = archive.openFile("fuzz/added.txt", Zip::ZipArchive::Write))
            {
               out->writeBytes(sizeof(text), text);
               archive.closeFile(out);
               rewritten = true;
            }
            archive.closeArchive();
         }
      }
      void* after = nullptr;
      U32 afterSize = 0;
      if (rewritten && Varnok::FS::ReadFile(Varnok::Path("fuzzzipmem:/pack.zip"), after, afterSize))
      {
         const bool unchanged = afterSize == size && (size == 0 || std::memcmp(after, data, size) == 0);
         if (!unchanged)
         {
            Zip::ZipArchive archive;
            char back[sizeof(text)] = {};
            Stream* in = archive.openArchive("fuzzzipmem:/pack.zip", Zip::ZipArchive::Read)
                            ? archive.openFile("fuzz/added.txt", Zip::ZipArchive::Read)
                            : nullptr;
            if (!in || !in->readBytes(sizeof(back), back) || std::memcmp(back, text, sizeof(text)) != 0)
               broken = 1;
            if (in)
               archive.closeFile(in);
         }
         dFree(after);
      }
      Varnok::FS::Unmount(mem);
   }
   return broken;
}
