// What the save tests of the spline objects share: a fresh host directory mounted under a name for as long
// as its owner lives, a host file's bytes, and text cut into lines without their line ends.
#pragma once

#include "support/tempDir.h"

#include "core/volume.h"
#include "platform/platformVolume.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace envtest
{
   /// Lines without "\n" or "\r\n".
   inline std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
      {
         if (!line.empty() && line.back() == '\r')
            line.pop_back();
         out.push_back(line);
      }
      return out;
   }

   inline std::string fileBytes(const std::string& hostPath)
   {
      std::ifstream in(hostPath, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   }

   /// The index of the first line holding `needle`; lines.size() when none does.
   inline size_t firstLineWith(const std::vector<std::string>& lines, const std::string& needle)
   {
      for (size_t i = 0; i < lines.size(); ++i)
         if (lines[i].find(needle) != std::string::npos)
            return i;
      return lines.size();
   }

   /// A TempDir mounted as `mountName`; unmounted when it goes. ready() is false when either step failed.
   class MountedTempDir
   {
   public:
      MountedTempDir(const char* tag, const char* mountName) : mDir(tag)
      {
         if (!mDir.made())
            return;
         mDisk = Platform::FS::createNativeFS(mDir.path().c_str());
         mMounted = Varnok::FS::Mount(mountName, mDisk);
      }
      ~MountedTempDir()
      {
         if (mMounted)
            Varnok::FS::Unmount(mDisk);
      }
      MountedTempDir(const MountedTempDir&) = delete;
      MountedTempDir& operator=(const MountedTempDir&) = delete;

      bool ready() const { return mMounted; }
      std::string operator/(const std::string& relative) const { return mDir / relative; }

   private:
      TempDir mDir;
      Varnok::FS::FileSystemRef mDisk;
      bool mMounted = false;
   };
}
