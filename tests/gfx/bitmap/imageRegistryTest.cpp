// The image-format registry: lookups by extension, and finding a missing image under another extension
// or further up the directory tree.
#include "console/console.h"
#include "console/consoleCapture.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "imageTestSupport.h"
#include "platform/platformVolume.h"

using namespace imagetest;

// Checks how a name leads to an image: first the mapping from extension to format, then the search
// that puts another file in place of a missing one. The search tests mount a temporary host
// directory as imgsearch and write small BMP files into it, whose red value or width shows which
// file was loaded. A direct findImageFile call stays in the requested directory, while a load
// through the ResourceManager also climbs to parent directories.
TEST(ImageRegistry, ExtensionsInRegistrationOrder)
{
   // The order is part of the check: jpeg and jpg stand before jng, so a sorted list would fail. A
   // space follows each entry, the last one too.
   EXPECT_STREQ(GBitmap::getImageExtensionList().utf8(), "bmp gif jpeg jpg jng mng png tga ");
   ASSERT_NE(GBitmap::findImageFormat("BMP"), nullptr);
   // Comparing pointers shows that both spellings reach one registration, not two equal ones.
   EXPECT_EQ(GBitmap::findImageFormat("BMP"), GBitmap::findImageFormat("bmp"));
   EXPECT_EQ(GBitmap::findImageFormat("xyz"), nullptr);

   // The capture has to exist before the two calls. The whole error list is compared, so an extra
   // message fails the test as well.
   ConsoleCapture capture;
   GBitmap bitmap(1, 1);
   MemStream stream(64);
   EXPECT_FALSE(GBitmap::readBitmap("xyz", stream, &bitmap));
   EXPECT_FALSE(GBitmap::writeBitmap("xyz", stream, &bitmap));
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{
                                  "[GBitmap::readBitmap] unable to find registration for extension [xyz]",
                                  "[GBitmap::writeBitmap] unable to find registration for extension [xyz]"}));
}

namespace
{
   class ImageSearchTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("imgsearch", fs);
      }
      void TearDown() override { Varnok::FS::Unmount(fs); }

      /// A BMP of one colour at a path below the mounted directory.
      void writeBmp(const std::string& relative, U8 red, U32 width = 2)
      {
         GBitmap bitmap(width, 2, false, GFXFormatR8G8B8);
         bitmap.fill(ColorI(red, 0, 0, 255));
         std::string bytes;
         ASSERT_TRUE(writeBytes(bitmap, "bmp", bytes));
         writeHost(temp / relative, bytes);
      }

      // Declared before fs because members are destroyed in reverse order: the file system
      // reference goes before the directory it was made for.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef fs;
   };
}

TEST_F(ImageSearchTest, AMissingFileIsFoundUnderAnotherExtensionThenInParentDirectories)
{
   writeBmp("art/sub/brick.bmp", 10);
   writeBmp("art/stone.bmp", 20);
   // The path resolves to art/sub/wall.bmp.
   writeBmp("art/sub/deep/../wall.bmp", 30);

   Vector<Varnok::Path> found;
   EXPECT_TRUE(GBitmap::findImageFile(Varnok::Path("imgsearch:/art/sub/brick.png"), &found));
   ASSERT_EQ(found.size(), 1u);
   EXPECT_STREQ(found[0].getFullPath().utf8(), "imgsearch:/art/sub/brick.bmp");
   EXPECT_TRUE(GBitmap::findImageFile(Varnok::Path("imgsearch:/art/sub/brick")));
   // The file stone.bmp lies one level up in art, which this call does not search. The load below
   // does find it.
   EXPECT_FALSE(GBitmap::findImageFile(Varnok::Path("imgsearch:/art/sub/stone.png")));

   const struct
   {
      const char* requested;
      U8 red;
   } cases[] = {
      {"imgsearch:/art/sub/brick.png", 10}, // the same directory, another extension
      {"imgsearch:/art/sub/stone.png", 20}, // one directory up
      {"imgsearch:/art/sub/x/y/stone", 20}, // three up, without an extension
      {"imgsearch:/art/sub/wall.jpg", 30},  // one up from a directory of its own
   };
   // For art/sub/x/y/stone the search passes y, x and sub before art/stone.bmp gives red 20. The
   // directories x and y are never written to.
   for (const auto& c : cases)
   {
      Resource<GBitmap> bitmap = ResourceManager::get().load(Varnok::Path(c.requested));
      ASSERT_TRUE(bitmap.isValid()) << c.requested;
      ColorI colour;
      bitmap->getColor(0, 0, colour);
      EXPECT_EQ(colour.red, c.red) << c.requested;
   }
   Resource<GBitmap> none = ResourceManager::get().load(Varnok::Path("imgsearch:/art/sub/nothing.png"));
   EXPECT_FALSE(none.isValid());
}

TEST_F(ImageSearchTest, GetBitmapInfoGivesSizeAndBytesPerPixelOrNothing)
{
   writeBmp("info/seven.bmp", 1, 7);
   // Width 7, the default height 2 and three bytes for R8G8B8. The next line asks for a PNG that
   // was not written and gets the same BMP.
   EXPECT_STREQ(Con::evaluate("return getBitmapInfo(\"imgsearch:/info/seven.bmp\");"), "7\t2\t3");
   EXPECT_STREQ(Con::evaluate("return getBitmapInfo(\"imgsearch:/info/seven.png\");"), "7\t2\t3");
   EXPECT_STREQ(Con::evaluate("return getBitmapInfo(\"imgsearch:/info/missing.png\");"), "");

   // An unreadable file says so and gives nothing.
   writeHost(temp / "info/broken.bmp", "BM not really");
   ConsoleCapture capture;
   EXPECT_STREQ(Con::evaluate("return getBitmapInfo(\"imgsearch:/info/broken.bmp\");"), "");
   EXPECT_TRUE(capture.contains("Resource<GBitmap>::create - error reading 'imgsearch:/info/broken.bmp'"));
}
