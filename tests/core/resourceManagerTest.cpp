/*
 * Tests how the resource manager loads, shares, reloads and lists resources, using a small text
 * type read from a real temporary directory mounted as "res". Loading a path leads to the create
 * specialization below unless a load delegate supplies the object first. Handles to one path share
 * a header and an object, and the object goes away with its last handle. Static counters and the
 * unload callback record creations and destructions, so SetUp resets them before each test.
 */
#include "core/resourceManager.h"
#include "core/util/journal/process.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include "console/consoleCapture.h"
#include "fsTestSupport.h"

#include <gtest/gtest.h>

using namespace Varnok;
using fstest::text;

namespace
{
   // A resource type for the tests: a text file's contents.
   struct TextFile
   {
      // Counting both ends of the lifetime tells a shared object from one that was loaded again.
      static int sCreated;
      static int sDestroyed;
      std::string contents;
      explicit TextFile(std::string c) : contents(std::move(c)) { ++sCreated; }
      ~TextFile() { ++sDestroyed; }
   };
   int TextFile::sCreated = 0;
   int TextFile::sDestroyed = 0;

   // Packs one letter per byte with the first in the highest, giving 0x54455854.
   constexpr ResourceBase::Signature TextSignature = ('T' << 24) | ('E' << 16) | ('X' << 8) | 'T';

   std::vector<std::string> sUnloaded;
   // Appends a mark when the object is null, so a comparison with the bare path also proves that
   // an object was passed.
   void onUnload(const Path& path, void* object)
   {
      sUnloaded.push_back(text(path.getFullPath()) + (object ? "" : " (none)"));
   }
}

// Ties TextFile to its signature, which the change signal and the resource listing use to tell
// types apart.
template <>
ResourceBase::Signature Resource<TextFile>::signature()
{
   return TextSignature;
}

// Builds the object from the file's bytes. The text is copied, so the read buffer is freed here.
// Returning null makes the load fail, which leaves the handle invalid and logs a warning.
template <>
void* Resource<TextFile>::create(const Path& path)
{
   void* buffer = nullptr;
   U32 size = 0;
   if (!FS::ReadFile(path, buffer, size))
      return nullptr;
   TextFile* file = new TextFile(std::string(static_cast<char*>(buffer), size));
   dFree(buffer);
   return file;
}

namespace
{
   class Resources : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         fstest::writeHostFile(temp / "art/a.txt", "alpha");
         // A fixed old time gives the reload test a known starting point to move on from.
         fstest::setHostModifiedTime(temp / "art/a.txt", 1000000000L);
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         FS::Mount("res", fs);
         TextFile::sCreated = TextFile::sDestroyed = 0;
         sUnloaded.clear();
         Resource<TextFile>::setUnloadCallback(onUnload);
      }
      // The callback is static and would otherwise stay set after this fixture is gone. The
      // notifier is stopped while the volume is still mounted, including in tests that never
      // started it.
      void TearDown() override
      {
         Resource<TextFile>::setUnloadCallback(nullptr);
         fs->getChangeNotifier()->stopNotifier();
         FS::Unmount(fs);
      }

      // Declared before fs so that it is destroyed after it: the directory outlives this reference
      // to the file system.
      fstest::TempDir temp;
      FS::FileSystemRef fs;
   };

   // Keeps every change signal in order, so a test can check the exact number as well as the path.
   struct ChangeListener
   {
      std::vector<std::pair<ResourceBase::Signature, std::string>> heard;
      void changed(ResourceBase::Signature signature, const Path& path)
      {
         heard.emplace_back(signature, text(path.getFullPath()));
      }
   };
}

TEST_F(Resources, LoadsOnceAndShares)
{
   Resource<TextFile> first = ResourceManager::get().load(Path("res:/art/a.txt"));
   ASSERT_TRUE(first.isValid());
   EXPECT_EQ(first->contents, "alpha");
   EXPECT_EQ(first.getSignature(), TextSignature);

   // Paths are matched without regard to letter case, so this finds the loaded resource and
   // creates no second object.
   Resource<TextFile> second = ResourceManager::get().load(Path("RES:/Art/A.TXT")); // other letter case
   EXPECT_EQ(second.getHeader(), first.getHeader());
   EXPECT_EQ(second.getPointer(), first.getPointer());
   EXPECT_EQ(TextFile::sCreated, 1);

   Resource<TextFile> copy = second;
   EXPECT_EQ(copy.getPointer(), first.getPointer());
   EXPECT_EQ(ResourceManager::get().find(Path("res:/art/a.txt")).getHeader(), first.getHeader());
}

TEST_F(Resources, TheLastHandleUnloads)
{
   {
      Resource<TextFile> handle = ResourceManager::get().load(Path("res:/art/a.txt"));
      Resource<TextFile> other = handle;
      ASSERT_TRUE(handle.isValid());
   }
   EXPECT_EQ(TextFile::sDestroyed, 1);
   EXPECT_EQ(sUnloaded, (std::vector<std::string>{"res:/art/a.txt"}));
   // With the last handle gone the manager has forgotten the path, and find answers with the
   // shared blank header.
   EXPECT_EQ(ResourceManager::get().find(Path("res:/art/a.txt")).getHeader(), ResourceBase::getBlankHeader());

   Resource<TextFile> again = ResourceManager::get().load(Path("res:/art/a.txt"));
   EXPECT_TRUE(again.isValid());
   EXPECT_EQ(TextFile::sCreated, 2); // read from the file again
}

// A changed file does not alter an object in use. The manager signals the change, and the next
// load makes a new header and object, while existing handles keep the old ones until they are
// released.
TEST_F(Resources, EditingTheFileReloadsIt)
{
   ChangeListener listener;
   ResourceManager::get().getChangedSignal().notify(&listener, &ChangeListener::changed);
   fs->getChangeNotifier()->startNotifier();

   Resource<TextFile> old = ResourceManager::get().load(Path("res:/art/a.txt"));
   ASSERT_TRUE(old.isValid());

   fstest::writeHostFile(temp / "art/a.txt", "beta");
   // Set 100 seconds past the time from SetUp, so the two versions differ in time without any
   // waiting.
   fstest::setHostModifiedTime(temp / "art/a.txt", 1000000100L);
   // Changes are noticed while events are processed. Several rounds run, yet exactly one signal is
   // expected, so an unchanged file must not be reported again.
   for (int frame = 0; frame < 3; ++frame)
      Process::processEvents();

   EXPECT_EQ(listener.heard, (std::vector<std::pair<ResourceBase::Signature, std::string>>{
                                {TextSignature, "res:/art/a.txt"}}));
   Resource<TextFile> fresh = ResourceManager::get().load(Path("res:/art/a.txt"));
   ASSERT_TRUE(fresh.isValid());
   EXPECT_EQ(fresh->contents, "beta");
   EXPECT_EQ(old->contents, "alpha"); // the old handle keeps the old object
   EXPECT_NE(fresh.getHeader(), old.getHeader());

   ConsoleCapture console;
   // Drops the last handle to the old object. Both versions share one path, so this must destroy
   // the old object without disturbing the new entry or printing a complaint about a resource that
   // does not exist.
   old = ResourceBase();
   const std::string output = fstest::joined(console.texts());
   EXPECT_EQ(output.find("non-existent"), std::string::npos) << output;
   EXPECT_EQ(TextFile::sDestroyed, 1);
   EXPECT_EQ(fresh->contents, "beta");

   // The signal outlives this test and the listener is a local, so it must be detached before
   // returning.
   ResourceManager::get().getChangedSignal().remove(&listener, &ChangeListener::changed);
}

TEST_F(Resources, UnreadableFilesLeaveAnUnloadedHandle)
{
   ConsoleCapture console;
   Resource<TextFile> missing = ResourceManager::get().load(Path("res:/art/none.txt"));
   EXPECT_FALSE(missing.isValid());
   EXPECT_EQ(missing.getPointer(), nullptr);
   // A failed load is not remembered as final: the second attempt tries the file again and warns
   // again.
   Resource<TextFile> retry = ResourceManager::get().load(Path("res:/art/none.txt"));
   EXPECT_FALSE(retry.isValid());
   const std::string output = fstest::joined(console.texts());

   const std::string warning = "Failed to create resource: [res:/art/none.txt]";
   const size_t first = output.find(warning);
   ASSERT_NE(first, std::string::npos) << output;
   EXPECT_NE(output.find(warning, first + 1), std::string::npos); // once per attempt

   // The file appears: the next binding loads it.
   fstest::writeHostFile(temp / "art/none.txt", "late");
   Resource<TextFile> late = ResourceManager::get().load(Path("res:/art/none.txt"));
   ASSERT_TRUE(late.isValid());
   EXPECT_EQ(late->contents, "late");
}

TEST_F(Resources, FindCreatesNothing)
{
   ResourceBase found = ResourceManager::get().find(Path("res:/art/never.txt"));
   EXPECT_EQ(found.getHeader(), ResourceBase::getBlankHeader());
   EXPECT_FALSE(found.isValid());
   // Asking twice shows that the first find left no entry behind.
   EXPECT_EQ(ResourceManager::get().find(Path("res:/art/never.txt")).getHeader(), ResourceBase::getBlankHeader());
}

// A delegate can provide the object in place of the file. The file holds "alpha", so seeing
// "supplied" proves that create was not used. The post-load signal still fires, once.
TEST_F(Resources, LoadDelegatesMaySupplyTheObject)
{
   struct Supplier
   {
      int calls = 0;
      bool supply(const Path& path, TextFile*& object)
      {
         ++calls;
         object = new TextFile("supplied");
         return false; // handled: no later delegate and no file read
      }
      int postLoads = 0;
      void loaded(Resource<TextFile>&) { ++postLoads; }
   } supplier;
   Resource<TextFile>::getStaticLoadSignal().notify(&supplier, &Supplier::supply);
   Resource<TextFile>::getPostLoadSignal().notify(&supplier, &Supplier::loaded);

   Resource<TextFile> handle = ResourceManager::get().load(Path("res:/art/a.txt"));
   EXPECT_EQ(handle->contents, "supplied");
   EXPECT_EQ(supplier.calls, 1);
   EXPECT_EQ(supplier.postLoads, 1);

   // These signals are static to the type, so delegates left in place would be called by later
   // tests with a dead supplier.
   Resource<TextFile>::getStaticLoadSignal().remove(&supplier, &Supplier::supply);
   Resource<TextFile>::getPostLoadSignal().remove(&supplier, &Supplier::loaded);
}

TEST_F(Resources, ChecksumsAndListing)
{
   fstest::writeHostFile(temp / "art/b.txt", "abc");
   Resource<TextFile> a = ResourceManager::get().load(Path("res:/art/a.txt"));
   Resource<TextFile> b = ResourceManager::get().load(Path("res:/art/b.txt"));
   EXPECT_EQ(b.getChecksum(), ~0x352441C2u); // CRC-32 of "abc", left uninverted

   std::vector<std::string> listed;
   // The manager keeps the place in the listing between calls, and a blank header ends it. The
   // handles a and b keep both resources loaded meanwhile.
   for (ResourceBase r = ResourceManager::get().startResourceList(TextSignature); r.getHeader() != ResourceBase::getBlankHeader();
        r = ResourceManager::get().nextResource())
      listed.push_back(text(r.getPath().getFullPath()));
   // Sorted so that the check does not depend on the order of the listing.
   std::sort(listed.begin(), listed.end());
   EXPECT_EQ(listed, (std::vector<std::string>{"res:/art/a.txt", "res:/art/b.txt"}));
   // A signature with no loaded resources ends the listing at once.
   EXPECT_EQ(ResourceManager::get().startResourceList(0x1234).getHeader(), ResourceBase::getBlankHeader());

   // The checksum needs the file itself, so once the file is gone it becomes 0 with a message,
   // although b still holds its loaded object.
   std::filesystem::remove(temp / "art/b.txt");
   ConsoleCapture console;
   EXPECT_EQ(b.getChecksum(), 0u);
   const std::string output = fstest::joined(console.texts());
   EXPECT_NE(output.find("ResourceBase::getChecksum could not access file: [res:/art/b.txt]"), std::string::npos);
}
