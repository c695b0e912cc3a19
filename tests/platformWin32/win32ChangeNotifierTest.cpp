/*
 * Tests change notifications on a native file system mounted as "watch" over a temporary
 * directory. A test registers listeners for paths, starts the notifier, changes host files and
 * then runs process events, which is where changes are found and reported. Reports therefore
 * arrive only during frames, and the number of frames run is part of what a test checks. Listeners
 * record the paths in the order they hear them.
 */
#include "core/util/journal/process.h"
#include "platform/platformVolume.h"

#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "platformWin32/winEPak.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

using namespace Varnok;
using fstest::text;

namespace
{
   struct Listener
   {
      std::vector<std::string> heard;
      void changed(const Path& path) { heard.push_back(text(path.getFullPath())); }
   };

   class ChangeNotifications : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         fstest::writeHostFile(temp / "dir/a.txt", "a");
         fstest::writeHostFile(temp / "dir/b.txt", "b");
         fstest::writeHostFile(temp / "other/c.txt", "c");
         // Old, fixed times give every file a known starting point, so a later stamp from touch
         // always differs from it.
         for (const char* name : {"dir/a.txt", "dir/b.txt", "other/c.txt"})
            fstest::setHostModifiedTime(temp / name, 1000000000L);
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         FS::Mount("watch", fs);
         notifier = fs->getChangeNotifier();
         ASSERT_NE(notifier, nullptr);
      }
      void TearDown() override
      {
         // The notifier was obtained from the file system, so it is stopped while that is still
         // mounted and referenced.
         notifier->stopNotifier();
         FS::Unmount(fs);
      }

      // The host file gets new contents and a modification time later than any before.
      void touch(const char* name)
      {
         fstest::writeHostFile(temp / name, "changed");
         // The counter is shared by all files and adds a second per touch. A second touch writes
         // the same contents again, so the time is what tells the two apart, however fast the test
         // runs.
         fstest::setHostModifiedTime(temp / name, 1000000000L + ++mTicks);
      }
      void frames(int count)
      {
         for (int i = 0; i < count; ++i)
            Process::processEvents();
      }

      fstest::TempDir temp;
      FS::FileSystemRef fs;
      FS::FileSystemChangeNotifier* notifier = nullptr;
      long mTicks = 0;
   };
}

TEST_F(ChangeNotifications, ChangedFilesAreReportedOnceWhilePolling)
{
   Listener listener;
   ASSERT_TRUE(notifier->addNotification(Path("watch:/dir/a.txt"), {&listener, &Listener::changed}));
   ASSERT_TRUE(notifier->addNotification(Path("watch:/dir/b.txt"), {&listener, &Listener::changed}));

   // Nothing is polled before the notifier starts.
   touch("dir/a.txt");
   frames(2);
   EXPECT_TRUE(listener.heard.empty());

   notifier->startNotifier();
   EXPECT_TRUE(notifier->isNotifierActive());
   touch("dir/a.txt");
   // Two changes before the next poll merge into one report, and the change made before the start
   // adds none of its own.
   touch("dir/a.txt");
   frames(3);
   EXPECT_EQ(listener.heard, (std::vector<std::string>{"watch:/dir/a.txt"}));

   notifier->stopNotifier();
   touch("dir/b.txt");
   frames(2);
   // Still only the report for a.txt: b.txt changed after the notifier was stopped.
   EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(ChangeNotifications, OneDirectoryIsReportedPerFrame)
{
   Listener listener;
   notifier->addNotification(Path("watch:/dir/a.txt"), {&listener, &Listener::changed});
   notifier->addNotification(Path("watch:/other/c.txt"), {&listener, &Listener::changed});
   notifier->startNotifier();
   // Touched in the opposite order to the registrations, so the reports show that the order of
   // watching decides, not the order of change.
   touch("other/c.txt");
   touch("dir/a.txt");
   frames(1);
   ASSERT_EQ(listener.heard.size(), 1u);
   EXPECT_EQ(listener.heard[0], "watch:/dir/a.txt"); // the directory watched first
   frames(1);
   EXPECT_EQ(listener.heard, (std::vector<std::string>{"watch:/dir/a.txt", "watch:/other/c.txt"}));
}

TEST_F(ChangeNotifications, DelegatesOfOneFileShareItsRecord)
{
   Listener first, second;
   ASSERT_TRUE(notifier->addNotification(Path("watch:/dir/a.txt"), {&first, &Listener::changed}));
   ASSERT_TRUE(notifier->addNotification(Path("watch:/dir/a.txt"), {&second, &Listener::changed}));
   notifier->startNotifier();
   touch("dir/a.txt");
   frames(2);
   EXPECT_EQ(first.heard.size(), 1u);
   EXPECT_EQ(second.heard.size(), 1u);

   // A removal names both the path and the delegate, so the other listener of the same file keeps
   // its registration and goes on to hear the next change.
   EXPECT_TRUE(notifier->removeNotification(Path("watch:/dir/a.txt"), {&first, &Listener::changed}));
   touch("dir/a.txt");
   frames(2);
   EXPECT_EQ(first.heard.size(), 1u);
   EXPECT_EQ(second.heard.size(), 2u);

   // The last delegate gone, the directory is no longer watched.
   EXPECT_TRUE(notifier->removeNotification(Path("watch:/dir/a.txt"), {&second, &Listener::changed}));
   // The same removal again finds nothing and says so.
   EXPECT_FALSE(notifier->removeNotification(Path("watch:/dir/a.txt"), {&second, &Listener::changed}));
   touch("dir/a.txt");
   frames(2);
   EXPECT_EQ(second.heard.size(), 2u);
}

TEST_F(ChangeNotifications, PathsOfOtherLetterCaseWatchTheSameDirectory)
{
   Listener listener;
   // The directory on the host is called dir, so this registration succeeds only if the lookup
   // ignores letter case.
   ASSERT_TRUE(notifier->addNotification(Path("watch:/DIR/a.txt"), {&listener, &Listener::changed}));
   notifier->startNotifier();
   touch("dir/a.txt");
   frames(2);
   EXPECT_EQ(listener.heard, (std::vector<std::string>{"watch:/DIR/a.txt"})); // the path as it was given
}

TEST_F(ChangeNotifications, UnwatchableDirectoriesAreRefused)
{
   Listener listener;
   // Has to exist before the refused call, so that it catches the message naming the host
   // directory.
   ConsoleCapture console;
   EXPECT_FALSE(notifier->addNotification(Path("watch:/missing/x.txt"), {&listener, &Listener::changed}));
   const std::string output = fstest::joined(console.texts());
   EXPECT_NE(output.find("[Win32FileSystemChangeNotifier::internalAddNotification] : failed on [" + temp.path() +
                         "/missing]"),
             std::string::npos)
      << output;
   // A path without a mounted file system behind it is refused too, be it empty or under an
   // unknown root.
   EXPECT_FALSE(notifier->addNotification(Path(""), {&listener, &Listener::changed}));
   EXPECT_FALSE(notifier->addNotification(Path("unmounted:/x.txt"), {&listener, &Listener::changed}));
}

TEST_F(ChangeNotifications, StartedForEveryMountedFileSystem)
{
   Listener listener;
   notifier->addNotification(Path("watch:/dir/a.txt"), {&listener, &Listener::changed});
   // Starts and stops through the file system layer instead of the notifier itself, which must
   // then read as active and later as inactive.
   FS::StartFileChangeNotifications();
   EXPECT_TRUE(notifier->isNotifierActive());
   touch("dir/a.txt");
   frames(2);
   EXPECT_EQ(listener.heard.size(), 1u);
   FS::StopFileChangeNotifications();
   EXPECT_FALSE(notifier->isNotifierActive());
}

TEST_F(ChangeNotifications, SeventyWatchedDirectoriesAllReport)
{
   // Far beyond the 64 handles a single host wait could hold.
   Listener listener;
   std::vector<std::string> expected;
   for (int i = 0; i < 70; ++i)
   {
      // Adding 100 keeps the names at three digits, d100 to d169.
      const std::string name = "many/d" + std::to_string(100 + i) + "/f.txt";
      fstest::writeHostFile(temp / name, "x");
      fstest::setHostModifiedTime(temp / name, 1000000000L);
      ASSERT_TRUE(notifier->addNotification(Path(String(("watch:/" + name).c_str())), {&listener, &Listener::changed}));
      expected.push_back("watch:/" + name);
   }
   notifier->startNotifier();
   // Touched from last to first, so the expected order cannot come from the order of the changes.
   for (int i = 69; i >= 0; --i)
      touch(("many/d" + std::to_string(100 + i) + "/f.txt").c_str());
   frames(69);
   EXPECT_EQ(listener.heard.size(), 69u); // one directory a frame
   // One frame delivers the seventieth report; the other four show that no directory is reported
   // twice.
   frames(5);
   EXPECT_EQ(listener.heard, expected); // in the order they were watched
}

TEST_F(ChangeNotifications, NothingIsWatchedWhilePacksServeTheFiles)
{
   fstest::writeHostFile(temp / "tree/packed.txt", "p");
   // Builds a real pack file from the tree directory and puts it into dir, from where it is
   // installed next.
   const ToolResult packed = runTool(
      {"/usr/bin/python3", SKELMORE_SOURCE_DIR "/tools/packSto.py", temp / "dir/content.sto", temp / "tree"});
   ASSERT_EQ(packed.exitCode, 0);
   ASSERT_TRUE(EPak::install(temp / "dir"));

   Listener listener;
   // The host file exists and could be watched otherwise; the installed pack alone makes the
   // registration fail.
   EXPECT_FALSE(notifier->addNotification(Path("watch:/dir/a.txt"), {&listener, &Listener::changed}));
   notifier->startNotifier();
   touch("dir/a.txt");
   frames(2);
   EXPECT_TRUE(listener.heard.empty());
   // The installation is not tied to the fixture, so without this it would still be in force for
   // the tests that follow.
   EPak::shutdown();
}
