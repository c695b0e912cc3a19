// Test fixture: a fresh host directory that is at once the process's current directory and the file
// system's working directory (mounted under its own root), as the running game has it, with the host's own
// tree mounted as the start-up mounts it so that full paths reach it.
#pragma once

#include "console/console.h"
#include "console/objects/simObject.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

class ScriptDirTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The fixture compares paths with what the engine reports, which resolves links; so does TempDir.
      ASSERT_TRUE(mTemp.made());
      mDir = mTemp.path();
      mOldCwd = std::filesystem::current_path().string();
      mOldVfsCwd = Varnok::FS::GetCwd();
      ASSERT_EQ(chdir(mDir.c_str()), 0);
      mOldFullPathRoot = Varnok::FS::GetMountSystem()->getFullPathRoot();
      if (Varnok::FS::GetFileSystem(Varnok::Path("host:/")).isNull())
      {
         mHostVolume = Platform::FS::createNativeFS("/");
         Varnok::FS::Mount(Platform::FS::HostRootName, mHostVolume);
      }
      Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
      static int sCount = 0;
      mRoot = "scriptdir" + std::to_string(++sCount);
      ASSERT_TRUE(Varnok::FS::Mount(mRoot.c_str(), Platform::FS::createNativeFS(mDir.c_str())));
      ASSERT_TRUE(Varnok::FS::SetCwd(Varnok::Path((mRoot + ":/").c_str())));
   }

   void TearDown() override
   {
      Varnok::FS::SetCwd(mOldVfsCwd);
      Varnok::FS::Unmount(mRoot.c_str());
      if (mHostVolume)
         Varnok::FS::Unmount(mHostVolume);
      Varnok::FS::SetFullPathRoot(mOldFullPathRoot);
      if (chdir(mOldCwd.c_str()) != 0)
         ADD_FAILURE() << "could not return to " << mOldCwd;
   }

   /// The host path of a name inside the directory.
   std::string host(const std::string& name) const { return mDir + "/" + name; }
   const std::string& dir() const { return mDir; }
   const std::string& root() const { return mRoot; }

   void write(const std::string& name, const std::string& contents) const
   {
      std::filesystem::create_directories(std::filesystem::path(host(name)).parent_path());
      std::ofstream out(host(name), std::ios::binary | std::ios::trunc);
      out << contents;
   }

   std::string read(const std::string& name) const
   {
      std::ifstream in(host(name), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

private:
   TempDir mTemp{"script"};
   std::string mDir;
   std::string mOldCwd;
   std::string mRoot;
   Varnok::Path mOldVfsCwd;
   String mOldFullPathRoot;
   Varnok::FS::FileSystemRef mHostVolume;
};

/// Calls a console method of the object as a script would: argv is the method name and its arguments.
inline std::string callMethod(SimObject* object, std::vector<const char*> argv)
{
   argv.insert(argv.begin() + 1, "");
   return Con::execute(object, S32(argv.size()), argv.data());
}

/// The script directory with one registered object of the class under test.
template <class T>
class ScriptDirObjectTest : public ScriptDirTest
{
protected:
   void SetUp() override
   {
      ScriptDirTest::SetUp();
      mFile = new T;
      ASSERT_TRUE(mFile->registerObject());
   }
   void TearDown() override
   {
      mFile->deleteObject();
      ScriptDirTest::TearDown();
   }
   std::string file(const char* name) const { return root() + ":/" + name; }
   std::string call(std::vector<const char*> argv) { return callMethod(mFile, argv); }

   T* mFile = nullptr;
};
