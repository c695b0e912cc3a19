// Test helper: a small tmpfs of its own, mounted on a fresh temporary directory, for tests of what the
// engine does when a disk fills up. Mounting needs root; a test skips with reason() when it is refused.
#pragma once

#include "support/tempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk
{
public:
   /// A tmpfs of the given size at path() + "/disk"; path() itself is an ordinary temporary directory.
   explicit SmallDisk(size_t bytes)
   {
      if (!mTemp.made())
      {
         mReason = "no temporary directory";
         return;
      }
      mPath = mTemp.path();
      std::error_code error;
      std::filesystem::create_directory(disk(), error);
      const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
      if (::mount("skelmore-test", disk().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
         mReason = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
      else
         mMounted = true;
   }
   ~SmallDisk()
   {
      // Before the directory itself goes, with the tmpfs out of the way.
      if (mMounted)
         ::umount2(disk().c_str(), MNT_DETACH);
   }
   SmallDisk(const SmallDisk&) = delete;
   SmallDisk& operator=(const SmallDisk&) = delete;

   bool mounted() const { return mMounted; }
   const std::string& reason() const { return mReason; }
   const std::string& path() const { return mPath; }
   std::string disk() const { return mPath + "/disk"; }

   /// Fills the disk with a file of its own until nothing more goes in.
   void fill() const
   {
      std::ofstream out(disk() + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (out.write(block.data(), std::streamsize(block.size())) && out.flush())
      {
      }
      // The last block may have gone in part; what is left is less than a block.
      std::ofstream tail(disk() + "/filler2", std::ios::binary);
      for (int i = 0; i < 4096 && tail.put('f') && tail.flush(); ++i)
      {
      }
   }

private:
   TempDir mTemp{"disk"};
   std::string mPath;
   bool mMounted = false;
   std::string mReason;
};
