// Fuzz entry point for the pack-file archive: any bytes as a ".sto" pack.
//
// The input is the pack in its plain form: the target scrambles it with the default seed before the
// archive reads it, so that mutations reach the directory checks instead of dying as noise. Every
// packed file is read whole, every directory listed, and a few paths looked up. Besides not crashing,
// a pack that passes its checks must serve each file whole: the bytes read equal its entry's size.
#pragma once

#include "platformWin32/winEPak.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace packfuzz
{
   const uint32_t MaxEntries = 256;

   inline const std::string& directory()
   {
      static std::string dir;
      if (dir.empty())
      {
         char pattern[] = "/tmp/skelmore-packfuzz-XXXXXX";
         const char* made = mkdtemp(pattern);
         if (!made)
            return dir = "/tmp";
         dir = made;
         // The directory lasts as long as the process that fills it.
         std::atexit(
            []
            {
               std::error_code error;
               std::filesystem::remove_all(directory(), error);
            });
      }
      return dir;
   }

   /// Walks one directory of the tree; false when a packed file did not read whole.
   inline bool walk(const EPak::Archive& archive, const std::string& path, uint32_t depth, uint32_t& seen)
   {
      std::unique_ptr<EPak::Iterator> it = archive.openDirectory(path.c_str());
      if (!it || depth > 32)
         return true;
      EPak::Record record;
      while (seen++ < MaxEntries && it->next(&record))
      {
         const std::string child = path + (path.back() == '/' ? "" : "/") + record.name;
         if (record.flags & 2)
         {
            if (!walk(archive, child, depth + 1, seen))
               return false;
            continue;
         }
         std::unique_ptr<EPak::Reader> reader = archive.openFile(child.c_str());
         if (!reader)
            return false; // listed, so it must open
         uint8_t buffer[4096];
         uint64_t total = 0;
         uint32_t got = 0;
         while (reader->read(buffer, sizeof(buffer), &got))
            total += got;
         if (reader->failed() || total != record.size)
            return false;
         reader->setPosition(-1, 1);
         reader->setPosition(0, 2);
      }
      return true;
   }
}

/// Returns 0, or 1 when a pack that was accepted did not serve one of its files whole.
inline int fuzzPackTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   if (size >= EPak::TableSize + 4)
   {
      // Scrambling is its own inverse: applying the transform turns the plain form into a pack.
      const EPak::Key key = EPak::makeKey(EPak::DefaultSeed);
      const size_t tail = size - 4;
      for (int i = 0; i < 4; ++i)
         bytes[tail + size_t(i)] ^= uint8_t(uint32_t(key.sum) >> (8 * i));
      EPak::unscrambleBytes(bytes.data(), key, EPak::TableSize, bytes.data() + EPak::TableSize,
                            size - EPak::TableSize);
   }
   const std::string path = packfuzz::directory() + "/input.sto";
   const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
   if (handle < 0)
      return 0;
   const bool written = size == 0 || write(handle, bytes.data(), size) == ssize_t(size);
   close(handle);
   if (!written)
      return 0;

   EPak::Archive archive(packfuzz::directory(), EPak::DefaultSeed);
   uint32_t seen = 0;
   const int broken = archive.found() && !packfuzz::walk(archive, "game:/", 0, seen) ? 1 : 0;
   archive.find((packfuzz::directory() + "/a/b").c_str());
   archive.find("game:/a\\b/");
   archive.getFileSize("game:/a");
   Vector<Platform::FileInfo> files;
   archive.listFiles(packfuzz::directory().c_str(), -1, files);
   unlink(path.c_str());
   return broken;
}
