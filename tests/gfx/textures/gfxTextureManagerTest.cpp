// The texture manager on the null device and on the logging device: cache keys, the quality reduction,
// format and mip decisions, normal-map compression, the pool, reloading on file change, statistics and
// the console functions.
#include "../bitmap/imageTestSupport.h"
#include "../loggingDevice.h"
#include "console/console.h"
#include "console/consoleCapture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformVolume.h"
#include "core/util/journal/process.h"

#include <squish.h>

using namespace gfxtest;

namespace
{
   /// An image file of one colour in a format the registry writes.
   std::string imageBytes(U32 width, U32 height, U8 red, const char* extension = "bmp")
   {
      // Callers pick a different red for each image, so that a test can tell from one channel
      // which file a texture was loaded from.
      GBitmap bitmap(width, height, false, GFXFormatR8G8B8);
      bitmap.fill(ColorI(red, 2, 3, 255));
      std::string bytes;
      EXPECT_TRUE(imagetest::writeBytes(bitmap, extension, bytes));
      return bytes;
   }

   // Gives each test a fresh null device and an empty temporary directory mounted as "textures",
   // so "textures:/art/brick.png" is the host file art/brick.png under temp.
   class NullTextureTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         GFXInit::cleanup();
         // The null device's adapters are made known to the registry before a null device is asked
         // for.
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         GFXInit::createNullDevice();
         GFXTextureManager::init();
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("textures", fs);
      }
      void TearDown() override
      {
         // Console variables are global and outlive the device. The quality test changes these
         // two, so they are put back for whichever test runs next.
         Con::setIntVariable("$pref::TextureManager::qualityMode", 0);
         Con::setIntVariable("$pref::TextureManager::reductionLevel", 1);
         GFXDevice::destroy();
         GFXInit::cleanup();
         // The notifier is stopped while the file system is still mounted. The check covers file
         // systems that have none.
         if (fs->getChangeNotifier())
            fs->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(fs);
      }
      GFXTextureManager* manager() { return GFX->getTextureManager(); }

      // Declared before fs, so it is destroyed after it: the file system's reference goes before
      // the directory it reads.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef fs;
   };
}

// The cache key is the path without its extension and ignores case, while mPath keeps the file
// really loaded. The second request names a .jpg that does not exist and still succeeds, because
// the key already has a texture.
TEST_F(NullTextureTest, OneTexturePerPathWhateverItsExtensionOrCase)
{
   imagetest::writeHost(temp / "art/brick.png", imageBytes(4, 4, 10, "png"));
   ConsoleCapture quiet;
   GFXTexHandle first("textures:/art/brick.png", &GFXDefaultStaticDiffuseProfile, "test");
   ASSERT_TRUE(first.isValid());
   EXPECT_STREQ(first->mTextureLookupName.utf8(), "textures:/art/brick");
   EXPECT_STREQ(first->mPath.utf8(), "textures:/art/brick.png");
   GFXTexHandle second("textures:/art/BRICK.jpg", &GFXDefaultStaticDiffuseProfile, "test");
   EXPECT_EQ(second.getPointer(), first.getPointer());
   GFXTexHandle third("textures:/art/brick", &GFXDefaultStaticDiffuseProfile, "test");
   EXPECT_EQ(third.getPointer(), first.getPointer());

   // Once released, the key is free again.
   first.free();
   second.free();
   third.free();
   // Needs all three handles released; any one of them would keep the texture and its key.
   EXPECT_EQ(manager()->findTexture("textures:/art/brick"), nullptr);
}

// ".bar" is not an image extension, so it stays in the key and the loader looks for the name with
// a known extension added: foo.bar becomes foo.bar.bmp.
TEST_F(NullTextureTest, AnExtensionNoFormatClaimsBelongsToTheFileName)
{
   imagetest::writeHost(temp / "ui/foo.bar.bmp", imageBytes(2, 2, 20));
   ConsoleCapture quiet;
   GFXTexHandle image("textures:/ui/foo.bar", &GFXDefaultStaticDiffuseProfile, "test");
   ASSERT_TRUE(image.isValid());
   EXPECT_STREQ(image->mTextureLookupName.utf8(), "textures:/ui/foo.bar");
   EXPECT_STREQ(image->mPath.utf8(), "textures:/ui/foo.bar.bmp");

   // foo.bar.dds comes before the image extensions.
   GBitmap bitmap(4, 4, false, GFXFormatR8G8B8A8);
   std::unique_ptr<DDSFile> dds(DDSFile::createFromBitmap(&bitmap));
   MemStream out(1024);
   ASSERT_TRUE(dds->write(out));
   // The length is passed explicitly because the DDS data is binary and may contain zero bytes,
   // and because the stream's capacity is not the size of the file.
   imagetest::writeHost(temp / "ui/baz.bar.dds", std::string(static_cast<const char*>(out.getBuffer()), out.getStreamSize()));
   imagetest::writeHost(temp / "ui/baz.bar.bmp", imageBytes(2, 2, 30));
   GFXTexHandle fromDDS("textures:/ui/baz.bar", &GFXDefaultStaticDiffuseProfile, "test");
   ASSERT_TRUE(fromDDS.isValid());
   EXPECT_STREQ(fromDDS->mPath.utf8(), "textures:/ui/baz.bar.dds");
   // The DDS is 4 wide and the BMP beside it 2, so this shows that the DDS content was loaded and
   // not merely that its path was chosen.
   EXPECT_EQ(fromDDS->mBitmapSize.x, 4);

   GFXTexHandle none("textures:/ui/nothing.bar", &GFXDefaultStaticDiffuseProfile, "test");
   EXPECT_FALSE(none.isValid());
}

// A reduction level of 1 halves each side once, 256 x 128 to 128 x 64. The other rows stay as they
// are: 300 x 200 is not a power of two, the persistent profile keeps its size, and 1 x 1 cannot
// shrink further.
TEST_F(NullTextureTest, LowQualityHalvesPowerOfTwoBitmapsOutsideKeepSizeProfiles)
{
   Con::setIntVariable("$pref::TextureManager::qualityMode", 1);
   Con::setIntVariable("$pref::TextureManager::reductionLevel", 1);
   ConsoleCapture quiet;
   const struct
   {
      U32 width, height;
      GFXTextureUsage* profile;
      S32 expectedWidth, expectedHeight;
   } cases[] = {
      {256, 128, &GFXDefaultStaticDiffuseProfile, 128, 64},
      {300, 200, &GFXDefaultStaticDiffuseProfile, 300, 200},
      {256, 128, &GFXDefaultPersistentProfile, 256, 128},
      {1, 1, &GFXDefaultStaticDiffuseProfile, 1, 1},
   };
   for (const auto& c : cases)
   {
      // Handed over to the texture; the test does not delete it.
      GBitmap* bitmap = new GBitmap(c.width, c.height, false, GFXFormatR8G8B8);
      bitmap->fill(ColorI(9, 8, 7, 255));
      GFXTexHandle texture(bitmap, c.profile, true, "test");
      ASSERT_TRUE(texture.isValid());
      EXPECT_EQ(texture->mBitmapSize.x, c.expectedWidth) << c.width << "x" << c.height << " " << c.profile->getName().utf8();
      EXPECT_EQ(texture->mBitmapSize.y, c.expectedHeight);
      // The null device keeps the bitmap, so the pixels themselves can be checked for the
      // reduction and not only the recorded size.
      ASSERT_NE(texture->getBitmap(), nullptr);
      EXPECT_EQ(texture->getBitmap()->getWidth(), U32(c.expectedWidth)) << "the null texture's own bitmap";
   }
   U32 w = 256, h = 128;
   // Width and height are changed in place.
   manager()->validateTextureQuality(&GFXDefaultStaticDiffuseProfile, w, h);
   EXPECT_EQ(w, 128u);
   EXPECT_EQ(h, 64u);
   EXPECT_FALSE(manager()->isHighQuality());

   Con::setIntVariable("$pref::TextureManager::qualityMode", 2);
   w = 256;
   // Mode 2 does not reduce. Only w was put back to 256, so it is the one that would show a
   // reduction.
   manager()->validateTextureQuality(&GFXDefaultStaticDiffuseProfile, w, h);
   EXPECT_EQ(w, 256u);
}

// A reload has to fill the existing object, because handles elsewhere point to it. The red channel
// tells the versions apart: 40 at first, 77 after the edit.
TEST_F(NullTextureTest, AFileEditedOnDiskIsReloadedIntoTheSameTexture)
{
   imagetest::writeHost(temp / "live/wall.bmp", imageBytes(4, 2, 40));
   // Modification times are set by hand, each later than the last, so that a change is noticed
   // even when both writes fall within one tick of the host's clock.
   fstest::setHostModifiedTime(temp / "live/wall.bmp", 1000000000L);
   fs->getChangeNotifier()->startNotifier();
   ConsoleCapture capture;
   GFXTexHandle texture("textures:/live/wall.bmp", &GFXDefaultPersistentProfile, "test");
   ASSERT_TRUE(texture.isValid());
   ColorI c;
   ASSERT_NE(texture->getBitmap(), nullptr);
   texture->getBitmap()->getColor(0, 0, c);
   EXPECT_EQ(c.red, 40);
   GFXTextureObject* before = texture.getPointer();

   imagetest::writeHost(temp / "live/wall.bmp", imageBytes(4, 2, 77));
   fstest::setHostModifiedTime(temp / "live/wall.bmp", 1000000100L);
   // Drops earlier output, so the message looked for below can only come from the edit.
   capture.clear();
   // Changes are delivered while process events are handled and not at the moment of the write, so
   // a few rounds are run before looking.
   for (int i = 0; i < 3; ++i)
      Process::processEvents();
   EXPECT_TRUE(capture.contains("[GFXTextureManager::_onFileChanged] : File changed [textures:/live/wall.bmp]"));
   EXPECT_EQ(texture.getPointer(), before);
   // The bitmap is fetched again through the texture, as a reload may have replaced it.
   texture->getBitmap()->getColor(0, 0, c);
   EXPECT_EQ(c.red, 77);

   // A file that no longer reads leaves the texture as it was.
   imagetest::writeHost(temp / "live/wall.bmp", "BM broken");
   fstest::setHostModifiedTime(temp / "live/wall.bmp", 1000000200L);
   for (int i = 0; i < 3; ++i)
      Process::processEvents();
   // Still 77: the broken file was offered for loading and the previous pixels were kept.
   texture->getBitmap()->getColor(0, 0, c);
   EXPECT_EQ(c.red, 77);
}

// Three things are checked: the statistics follow the profile list in order, activeCount goes up
// and down with a handle, and a flush sends its two events and leaves the manager living.
TEST_F(NullTextureTest, StatisticsListProfilesNewestFirstAndFlushZombifiesAndResurrects)
{
   ConsoleCapture quiet;
   const std::string stats = Con::evaluate("return getTextureProfileStats();");
   std::vector<std::string> names;
   std::istringstream lines(stats);
   // The profile name is the first word of each line.
   for (std::string line; std::getline(lines, line);)
      names.push_back(line.substr(0, line.find(' ')));
   std::vector<std::string> expected;
   for (GFXTextureUsage* p = GFXTextureUsage::getHead(); p; p = p->getNext())
      expected.push_back(p->getName().utf8());
   EXPECT_EQ(names, expected);
   // Position of a name in the output. An absent name gives names.size(), which is past every real
   // position.
   const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
   EXPECT_LT(at("TSImposterNormalMapTexProfile"), at("TSImposterDiffuseTexProfile"));
   EXPECT_LT(at("TSImposterDiffuseTexProfile"), at("GFXDefaultRenderTargetProfile"));

   // Compared as a difference, since textures outside this test may already use the profile.
   const S32 before = GFXDefaultPersistentProfile.activeCount;
   GFXTexHandle held(new GBitmap(8, 8), &GFXDefaultPersistentProfile, true, "test");
   EXPECT_EQ(GFXDefaultPersistentProfile.activeCount, before + 1);
   // The space after the number matters: without it an expected count of 1 would also be found in
   // 10.
   EXPECT_NE(std::string(Con::evaluate("return getTextureProfileStats();")).find(
                "GFXDefaultPersistentProfile " + std::to_string(before + 1) + " "),
             std::string::npos);

   std::vector<U32> events;
   struct Listener
   {
      std::vector<U32>* events;
      bool heard(U32 code)
      {
         events->push_back(code);
         return true;
      }
   } listener{&events};
   // The signal is given the address of a local object, so it must be removed again before the
   // test ends.
   GFXTextureManager::getEventSignal().notify(&listener, &Listener::heard);
   Con::evaluate("flushTextureCache();");
   GFXTextureManager::getEventSignal().remove(&listener, &Listener::heard);
   // Zombify has to come first: resources let go of their device objects before they are made
   // again.
   EXPECT_EQ(events, (std::vector<U32>{GFXTextureManager::ZombifyEvent, GFXTextureManager::ResurrectEvent}));
   EXPECT_EQ(manager()->getState(), U32(GFXTextureManager::Living));
   EXPECT_TRUE(held.isValid());
   held.free();
   EXPECT_EQ(GFXDefaultPersistentProfile.activeCount, before);
}

// Looks for growth by comparing list lengths after one round and after 10,001. A leak of one
// object a round would show up as 10,000 extra entries.
TEST_F(NullTextureTest, AServerThatLoadsAndDropsTheSameTexturesStaysFlat)
{
   // What a dedicated server does all day: the same files and the same render textures made and let go.
   imagetest::writeHost(temp / "server/skin.png", imageBytes(8, 8, 50, "png"));
   ConsoleCapture quiet;
   // Counts a linked list of any node type. The way to the next node is passed in, because
   // textures expose a field and resources a method.
   const auto count = [](auto* first, auto next)
   {
      U32 n = 0;
      for (auto* walk = first; walk; walk = next(walk))
         ++n;
      return n;
   };
   const auto textures = [&] { return count(manager()->getFirstTexture(), [](GFXTextureObject* t) { return t->mNext; }); };
   const auto resources = [&] { return count(GFX->getResourceListHead(), [](GFXResource* r) { return r->getNextResource(); }); };

   // The handles are local to the loop body, so all three textures are released at the end of each
   // round.
   const auto loadAndDrop = [](U32 times)
   {
      for (U32 i = 0; i < times; ++i)
      {
         GFXTexHandle skin("textures:/server/skin.png", &GFXDefaultStaticDiffuseProfile, "test");
         GFXTexHandle target(64, 64, GFXFormatR8G8B8A8, &PostFxTargetProfile, "test");
         GFXTexHandle depth(256, 256, GFXFormatD24S8, &ShadowMapZProfile, "test");
         // Leaves only the lambda and not the test, and compiles because the lambda returns
         // nothing.
         ASSERT_TRUE(skin.isValid() && target.isValid() && depth.isValid());
      }
   };
   // One round comes first because released render textures stay in the pool; the baseline has to
   // include them.
   loadAndDrop(1);
   const U32 texturesAfterOne = textures();
   const U32 resourcesAfterOne = resources();
   // The colour target and the shadow depth texture. The skin comes from a file and is not pooled.
   EXPECT_EQ(manager()->getPoolSize(), 2u);

   loadAndDrop(10000);
   EXPECT_EQ(manager()->getPoolSize(), 2u) << "each released render texture is the next one asked for";
   EXPECT_EQ(textures(), texturesAfterOne);
   EXPECT_EQ(resources(), resourcesAfterOne);
}

namespace
{
   class LoggingTextureTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Not deleted by the fixture: GFXDevice::destroy in TearDown disposes of it.
         device = new LoggingDevice;
         // The cast relies on the logging device installing a LoggingCardProfiler. The pointer
         // goes stale if a test calls setCardProfiler.
         card = static_cast<LoggingCardProfiler*>(device->getCardProfiler());
      }
      void TearDown() override { GFXDevice::destroy(); }
      GFXTextureManager* manager() { return device->getTextureManager(); }

      LoggingDevice* device = nullptr;
      LoggingCardProfiler* card = nullptr;
   };
}

// Mip count and format go in as requests and come back as decisions; a count of 0 coming back
// leaves the levels to the card. A full chain has one level for each halving of the longer side
// plus the last: 256 gives 9, 64 gives 7 and 1 gives 1. When DXT5 is refused, the format falls
// back to R8G8B8A8 and the count is 0 again.
TEST_F(LoggingTextureTest, ValidateTextureParamsThroughTheCard)
{
   const struct
   {
      const char* what;
      U32 width, height;
      GFXTextureUsage* profile;
      U32 mips;
      GFXFormat format;
      // Formats the card turns down in this row, which forces the search for a substitute.
      std::vector<GFXFormat> refused;
      U32 expectedMips;
      GFXFormat expectedFormat;
      bool ok;
   } cases[] = {
      {"automatic mips", 256, 64, &GFXDefaultStaticDiffuseProfile, 0, GFXFormatR8G8B8A8, {}, 0, GFXFormatR8G8B8A8, true},
      {"full chain", 256, 64, &GFXDefaultStaticDXT5nmProfile, 0, GFXFormatR8G8B8A8, {}, 9, GFXFormatDXT5, true},
      {"1 x 1 has one level", 1, 1, &GFXDefaultStaticDXT5nmProfile, 0, GFXFormatR8G8B8A8, {}, 1, GFXFormatDXT5, true},
      {"NoMipmap", 256, 256, &GFXDefaultRenderTargetProfile, 0, GFXFormatR8G8B8A8, {}, 1, GFXFormatR8G8B8A8, true},
      {"not a power of two", 300, 256, &GFXDefaultStaticDiffuseProfile, 0, GFXFormatR8G8B8A8, {}, 1, GFXFormatR8G8B8A8, true},
      {"asked count kept", 64, 64, &GFXDefaultStaticDiffuseProfile, 3, GFXFormatR8G8B8A8, {}, 3, GFXFormatR8G8B8A8, true},
      {"compressed profile", 64, 64, &GFXDefaultStaticDXT5nmProfile, 0, GFXFormatR8G8B8A8, {}, 7, GFXFormatDXT5, true},
      {"compressed falls back", 64, 64, &GFXDefaultStaticDXT5nmProfile, 0, GFXFormatR8G8B8A8, {GFXFormatDXT5}, 0, GFXFormatR8G8B8A8, true},
      {"A8 to R8G8B8A8", 16, 16, &GFXDefaultStaticDiffuseProfile, 1, GFXFormatA8, {GFXFormatA8}, 1, GFXFormatR8G8B8A8, true},
      {"R8G8B8 to X8", 16, 16, &GFXDefaultStaticDiffuseProfile, 1, GFXFormatR8G8B8, {GFXFormatR8G8B8}, 1, GFXFormatR8G8B8X8, true},
      {"nothing works", 16, 16, &GFXDefaultStaticDiffuseProfile, 0, GFXFormatR8G8B8, {GFXFormatR8G8B8, GFXFormatR8G8B8X8}, 0, GFXFormatR8G8B8, false},
   };
   for (const auto& c : cases)
   {
      // Replaces the whole list, so refusals do not carry over from the row before.
      card->refused = c.refused;
      // Copies, because the call writes its decisions into them.
      U32 mips = c.mips;
      GFXFormat format = c.format;
      // A new capture for each row, so that a message from an earlier one is not counted.
      ConsoleCapture capture;
      EXPECT_EQ(manager()->validateTextureParams(c.width, c.height, c.profile, mips, format), c.ok) << c.what;
      EXPECT_EQ(mips, c.expectedMips) << c.what;
      EXPECT_EQ(format, c.expectedFormat) << c.what;
      // The message must appear exactly when validation fails, so rows that succeed also check
      // that it is absent.
      EXPECT_EQ(capture.contains("Format GFXFormatR8G8B8 not supported with specified profile."), !c.ok) << c.what;
   }
}

// Red moves to alpha, green stays, blue becomes 255 and red 0, so the source (200, 128, 60, 30) is
// expected back as (0, 128, 255, 200). The source's own blue and alpha are lost.
TEST_F(LoggingTextureTest, NormalMapsAreSwizzledBeforeDxt5Compression)
{
   GBitmap* bitmap = new GBitmap(8, 8, false, GFXFormatR8G8B8A8);
   bitmap->fill(ColorI(200, 128, 60, 30));
   GFXTexHandle texture(bitmap, &GFXDefaultStaticDXT5nmProfile, true, "test");
   ASSERT_TRUE(texture.isValid());
   EXPECT_EQ(texture->getFormat(), GFXFormatDXT5);
   // The cast holds because textures of this device are made by its logging texture manager.
   const DDSFile* dds = static_cast<LoggingTexture*>(texture.getPointer())->uploadedDDS.get();
   ASSERT_NE(dds, nullptr);
   EXPECT_EQ(dds->getFormat(), GFXFormatDXT5);
   // 8 x 8 has the levels 8, 4, 2 and 1.
   EXPECT_EQ(dds->getMipLevels(), 4u);
   U8 rgba[64 * 4];
   squish::DecompressImage(rgba, 8, 8, dds->getSurfaceBits(0), squish::kDxt5);
   EXPECT_EQ(rgba[0], 0);
   // DXT5 stores green endpoints in 6 bits, so 128 comes back only approximately. 0, 255 and the
   // 8-bit alpha endpoint survive exactly in a block of one colour.
   EXPECT_NEAR(rgba[1], 128, 4);
   EXPECT_EQ(rgba[2], 255);
   EXPECT_EQ(rgba[3], 200);

   // A source that cannot become the target format is refused with both names.
   ConsoleCapture capture;
   // An alpha-only bitmap has no colour channels to build a normal map from.
   GFXTexHandle grey(new GBitmap(8, 8, false, GFXFormatA8), &GFXDefaultStaticDXT5nmProfile, true, "test");
   EXPECT_FALSE(grey.isValid());
   EXPECT_TRUE(capture.contains("[GFXTextureManager]: Failed to change source format from GFXFormatA8 to "
                                "GFXFormatDXT5. Cannot create texture."));
}

// A pooled texture is given out again only when nobody holds it and the request matches, size
// included. Releasing a handle leaves the pool's size unchanged; only the clean-up shrinks it.
TEST_F(LoggingTextureTest, PooledRenderTexturesAreReusedOnceReleased)
{
   GFXTexHandle a(64, 64, GFXFormatR8G8B8A8, &PostFxTargetProfile, "test");
   GFXTexHandle b(64, 64, GFXFormatR8G8B8A8, &PostFxTargetProfile, "test");
   ASSERT_TRUE(a.isValid());
   ASSERT_TRUE(b.isValid());
   EXPECT_NE(a.getPointer(), b.getPointer()) << "both are held";
   EXPECT_EQ(manager()->getPoolSize(), 2u);

   // Kept only to compare addresses. The pool still has the object after a is freed, so the next
   // equal request can return it.
   GFXTextureObject* first = a.getPointer();
   a.free();
   GFXTexHandle c(64, 64, GFXFormatR8G8B8A8, &PostFxTargetProfile, "test");
   EXPECT_EQ(c.getPointer(), first) << "the released one comes back";
   GFXTexHandle other(32, 32, GFXFormatR8G8B8A8, &PostFxTargetProfile, "test");
   EXPECT_NE(other.getPointer(), first) << "another size is another texture";
   EXPECT_EQ(manager()->getPoolSize(), 3u);

   c.free();
   other.free();
   Con::evaluate("cleanupTexturePool();");
   // Of the three pooled textures, those of c and other were released and go, while b still holds
   // its own.
   EXPECT_EQ(manager()->getPoolSize(), 1u) << "only the held one stays";
   EXPECT_TRUE(b.isValid());
}

TEST_F(LoggingTextureTest, RawAndVolumeTexturesAndFailures)
{
   const U8 pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
   GFXTexHandle raw(manager()->createTexture(2, 2, pixels, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile));
   ASSERT_TRUE(raw.isValid());
   const GBitmap* uploaded = static_cast<LoggingTexture*>(raw.getPointer())->uploaded.get();
   // The device's raw upload records nothing, so a bitmap here shows that createTexture wrapped
   // the pixels in one and sent them that way.
   ASSERT_NE(uploaded, nullptr);
   // Four bytes a pixel, so index 4 is the first byte of the second pixel.
   EXPECT_EQ(uploaded->getBits()[4], 5);

   GFXTexHandle volume(manager()->createTexture3D(4, 4, 4, pixels, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile));
   ASSERT_TRUE(volume.isValid());
   // The third dimension is the depth passed to createTexture3D.
   EXPECT_EQ(volume->mBitmapSize.z, 4);
}
