// The start-up's volumes: the host's own tree as "host", full paths on it, and the host paths that the
// mounted volumes map their paths to.
#include "core/fsTestSupport.h"
#include "core/memVolume.h"
#include "core/volume.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
   namespace FS = Varnok::FS;

   /// The host volume mounted as the start-up mounts it, a temporary directory as "testgame:/" (the working
   /// directory, as "game:/" is in a run) and a memory volume as "testmem:/".
   class StartUpVolumes : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         savedCwd = FS::GetCwd();
         savedFullPathRoot = FS::GetMountSystem()->getFullPathRoot();
         ASSERT_TRUE(Platform::mountLogicalDrives());
         game = Platform::FS::createNativeFS(gameDir().c_str());
         FS::Mount("testgame", game);
         memory = new Varnok::Mem::MemFileSystem("testmem:/");
         FS::Mount("testmem", memory);
         FS::SetCwd(Varnok::Path("testgame:/"));
      }
      void TearDown() override
      {
         FS::Unmount(game);
         FS::Unmount(memory);
         FS::Unmount(String(Platform::FS::HostRootName));
         FS::SetFullPathRoot(savedFullPathRoot);
         if (!savedCwd.getPath().isEmpty())
            FS::SetCwd(savedCwd);
      }

      std::string gameDir() const { return std::filesystem::canonical(temp.path()).string(); }

      fstest::TempDir temp;
      FS::FileSystemRef game;
      FS::FileSystemRef memory;
      Varnok::Path savedCwd;
      String savedFullPathRoot;
   };

   std::string hostPath(const char* path)
   {
      return fstest::text(Platform::FS::getHostPath(path));
   }
}

TEST_F(StartUpVolumes, AFullPathWithoutARootIsOnTheHostVolume)
{
   fstest::writeHostFile(temp / "a.txt", "abc");
   const std::string full = gameDir() + "/a.txt";
   const std::pair<std::string, std::string> cases[] = {
      {full, "host:" + full},
      {"host:" + full, "host:" + full},
      {"a.txt", "testgame:/a.txt"},
      {"./sub/../a.txt", "testgame:/a.txt"},
      {"testgame:/a.txt", "testgame:/a.txt"},
   };
   for (const auto& [given, normalized] : cases)
   {
      const Varnok::Path path(given.c_str());
      EXPECT_EQ(fstest::text(FS::GetMountSystem()->normalize(path).getFullPath()), normalized) << given;
      EXPECT_TRUE(FS::IsFile(path)) << given;
   }

   // Without a full-path root, a full path stays below the working directory's root.
   FS::MountSystem bare;
   bare.setCwd(Varnok::Path("game:/"));
   EXPECT_STREQ(bare.normalize(Varnok::Path("/x/y.cs")).getFullPath().utf8(), "game:/x/y.cs");
}

TEST_F(StartUpVolumes, PathsOfTheMountedVolumesMapToTheirHostFiles)
{
   const std::string game = gameDir();
   const std::pair<const char*, std::string> cases[] = {
      {"/usr/lib/../bin/x", "/usr/bin/x"},
      {"host:/usr/bin/x", "/usr/bin/x"},
      {"HOST:/usr/bin/x", "/usr/bin/x"},
      {"testgame:/scripts/a.cs", game + "/scripts/a.cs"},
      {"scripts/a.cs", game + "/scripts/a.cs"}, // relative names count from the working directory
      {"scripts/new/", game + "/scripts/new/"}, // a directory keeps its '/'
      {"", game},
      {"testmem:/a.cs", ""}, // a memory volume has no host files
      {"nowhere:/a.cs", ""},
      {"testgame:/../escape.cs", ""},
   };
   for (const auto& [given, expected] : cases)
      EXPECT_EQ(hostPath(given), expected) << given;

   // Only the host volume's own paths count as on it.
   EXPECT_EQ(fstest::text(Platform::FS::getHostVolumePath("/usr/bin/x")), "/usr/bin/x");
   EXPECT_EQ(fstest::text(Platform::FS::getHostVolumePath("host:/usr/bin/x")), "/usr/bin/x");
   EXPECT_EQ(fstest::text(Platform::FS::getHostVolumePath("testgame:/a.cs")), "");
   EXPECT_EQ(fstest::text(Platform::FS::getHostVolumePath("a.cs")), "");
}

TEST_F(StartUpVolumes, FullPathsOfVolumePathsAreTheirHostFiles)
{
   char buffer[1024];
   EXPECT_STREQ(Platform::expandToFullPath("host:/usr/bin/x", buffer, sizeof(buffer), "/base"), "/usr/bin/x");
   EXPECT_EQ(std::string(Platform::expandToFullPath("testgame:/s/a.cs", buffer, sizeof(buffer), "/base")),
             gameDir() + "/s/a.cs");
   // A volume without host files, or none at all, leaves the name as it is.
   EXPECT_STREQ(Platform::expandToFullPath("testmem:/a.cs", buffer, sizeof(buffer), "/base"), "testmem:/a.cs");
   EXPECT_STREQ(Platform::expandToFullPath("nowhere:/a.cs", buffer, sizeof(buffer), "/base"), "nowhere:/a.cs");
   EXPECT_STREQ(Platform::expandToFullPath("c:/win/a.cs", buffer, sizeof(buffer), "/base"), "c:/win/a.cs");
}
