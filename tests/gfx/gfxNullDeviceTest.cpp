/*
 * Checks that the null device gives usable objects without drawing. The fixture leaves the null
 * adapter as the one choice, and tests get the device through GFXInit::createNullDevice and the
 * global GFX pointer. From it they make buffers, textures, font sheets, cube maps, targets and
 * state blocks, and check which of them hold real memory, which report a size of zero and which
 * creation calls return null. Device events go to a file-level list that set-up clears, so they
 * count from the start of each test. Tear-down destroys the device before its adapters.
 */
#include "console/consoleCapture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/Null/gfxNullTextureManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
   std::vector<GFXDeviceEventType> sEvents;
   bool recordEvent(GFXDeviceEventType type)
   {
      sEvents.push_back(type);
      return true;
   }

   /// Opens the back-end allocation that the manager's re-creation paths use.
   class OpenNullTextureManager : public GFXNullTextureManager
   {
   public:
      using GFXNullTextureManager::allocTexture;
   };

   class NullDeviceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Other tests of this program replace the registered adapters; start from the null adapter alone,
         // offered the way its start-up registration offers it.
         GFXInit::cleanup();
         // This registers the callback without running it. The first test enumerates by hand; the
         // others leave that to createNullDevice.
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         sEvents.clear();
         GFXDevice::getDeviceEventSignal().notify(recordEvent);
      }
      void TearDown() override
      {
         GFXDevice::destroy();
         GFXDevice::getDeviceEventSignal().remove(recordEvent);
         GFXInit::cleanup();
      }

      // GFX is the global current device; TearDown destroys it, so tests must not delete the
      // result.
      GFXDevice* makeNullDevice()
      {
         GFXInit::createNullDevice();
         return GFX;
      }
   };
}

TEST_F(NullDeviceTest, TheNullAdapterIsTheOnlyChoiceAndItsDeviceDoesNotRender)
{
   GFXInit::enumerateAdapters();
   ASSERT_EQ(GFXInit::getAdapterCount(), 1u);
   GFXAdapter* adapter = GFXInit::getAdapterOfType(NullDevice);
   ASSERT_NE(adapter, nullptr);
   EXPECT_STREQ(adapter->getName(), "GFX Null Device");
   EXPECT_EQ(adapter->mIndex, 0u);
   EXPECT_EQ(adapter->mShaderModel, 0.0f);
   ASSERT_EQ(adapter->mAvailableModes.size(), 1u);
   EXPECT_STREQ(adapter->mAvailableModes[0].toString().utf8(), "800 600 false 32 60 0");

   ConsoleCapture capture;
   EXPECT_EQ(GFXInit::chooseAdapter(Direct3D9), adapter);
   EXPECT_EQ(capture.errors().size(), 2u) << "D3D9 and then OpenGL are missing";

   // Drops the two errors above, so the empty list below shows that asking for the null device
   // directly reports none.
   capture.clear();
   GFXDevice* device = makeNullDevice();
   ASSERT_NE(device, nullptr);
   EXPECT_EQ(device->getAdapterType(), NullDevice);
   EXPECT_STREQ(device->getDeviceName(), "GFX Null Device");
   EXPECT_FALSE(device->allowRender());
   EXPECT_FALSE(device->canCurrentlyRender());
   EXPECT_TRUE(capture.errors().empty());

   // The canvas initialises the device it made: no postInit, so no default textures and no
   // DeviceInitialized.
   device->init(adapter->mAvailableModes[0], nullptr);
   EXPECT_FALSE(GFXTexHandle::ONE.isValid());
   EXPECT_FALSE(GFXTexHandle::ZERO.isValid());
   EXPECT_FALSE(GFXTexHandle::ZUP.isValid());

   ASSERT_TRUE(device->beginScene());
   EXPECT_TRUE(device->isInsideScene());
   device->endScene();
   EXPECT_FALSE(device->isInsideScene());
   // Destroyed here rather than in TearDown so that DeviceDestroyed is in the list when it is
   // compared; the later destroy finds no device.
   GFXDevice::destroy();
   EXPECT_EQ(sEvents, (std::vector<GFXDeviceEventType>{DeviceCreated, StartOfFrame, EndOfFrame, DeviceDestroyed}));
}

TEST_F(NullDeviceTest, TheCardHasItsIdentityAndNoFormats)
{
   ConsoleCapture capture;
   GFXDevice* device = makeNullDevice();
   GFXCardProfiler* card = device->getCardProfiler();
   ASSERT_NE(card, nullptr);
   EXPECT_STREQ(card->getRendererString().utf8(), "GFX Null Device Renderer");
   EXPECT_STREQ(card->getCardString().utf8(), "GFX Null Device Card");
   EXPECT_STREQ(card->getChipString().utf8(), "NULL Device");
   EXPECT_STREQ(card->getVersionString().utf8(), "0");
   EXPECT_EQ(card->getVideoMemoryInMB(), 0u);
   // The capture was made before the device, so its first text is the creation attempt. The
   // profiler's line is searched for instead, which leaves its place open.
   EXPECT_EQ(capture.texts().front(), "Attempting to create GFX device: GFX Null Device");
   const std::vector<std::string> texts = capture.texts();
   EXPECT_NE(std::find(texts.begin(), texts.end(), "Initializing GFXCardProfiler (GFX Null Device Renderer)"),
             texts.end());

   // Starts true so that the false below must have been written by queryFormat, which sets it even
   // when it refuses the format.
   bool autoMips = true;
   EXPECT_FALSE(card->queryFormat(GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, autoMips));
   EXPECT_FALSE(autoMips);
   // The card has no value for this capability and hands back the caller's default, 7.
   EXPECT_EQ(card->getCapability("autoMipMapLevel", 7), 7u);

   // init makes a fresh profiler of the same identity.
   device->init(GFXDisplayMode(), nullptr);
   ASSERT_NE(device->getCardProfiler(), nullptr);
   EXPECT_STREQ(device->getCardProfiler()->getCardString().utf8(), "GFX Null Device Card");
}

TEST_F(NullDeviceTest, BuffersExistOnlyWhileLocked)
{
   GFXDevice* device = makeNullDevice();

   // The bytes field is what getLockedBytes must report: (end - start) * vertexSize, so 10 to 30
   // at 32 bytes is 640. An empty range still gives a non-null pointer, with a size of 0; an
   // inverted one gives null.
   struct VertexCase
   {
      U32 start, end, vertexSize;
      bool locks;
      U32 bytes;
   };
   const VertexCase vertexCases[] = {
      {10, 30, 32, true, 640},
      {4, 4, 16, true, 0},
      {30, 10, 32, false, 0}, // an inverted range
   };
   for (const VertexCase& c : vertexCases)
   {
      GFXVertexBufferHandleBase vb;
      vb.set(device, 64, nullptr, c.vertexSize, GFXBufferTypeDynamic);
      GFXNullVertexBuffer* buffer = dynamic_cast<GFXNullVertexBuffer*>(vb.getPointer());
      ASSERT_NE(buffer, nullptr);
      U8* bytes = static_cast<U8*>(buffer->lock(c.start, c.end));
      EXPECT_EQ(bytes != nullptr, c.locks) << c.start << ".." << c.end;
      EXPECT_EQ(buffer->getLockedBytes(), c.bytes) << c.start << ".." << c.end;
      if (bytes)
         std::memset(bytes, 0xAB, c.bytes); // the whole block is the caller's
      // Called after a failed lock too, which must leave the count at 0 without harm.
      buffer->unlock();
      EXPECT_EQ(buffer->getLockedBytes(), 0u);
   }

   // Indexes are 16 bits, so bytes is (end - start) * 2: 65538 to 65544 is 6 indexes or 12 bytes,
   // and 98304 indexes are 196608 bytes. The buffer is made for 16 indexes, yet larger ranges
   // lock: the size given at creation does not limit the lock.
   struct IndexCase
   {
      U32 start, end;
      bool locks;
      U32 bytes;
   };
   const IndexCase indexCases[] = {
      {0, 6, true, 12},
      {65536 + 2, 65536 + 8, true, 12},
      {0, 16384 * 6, true, 16384 * 6 * 2}, // past 65,535 indices the block still covers the range
      {8, 2, false, 0},
   };
   for (const IndexCase& c : indexCases)
   {
      GFXPrimitiveBufferHandle pb;
      pb.set(device, 16, 1, GFXBufferTypeStatic);
      GFXNullPrimitiveBuffer* buffer = dynamic_cast<GFXNullPrimitiveBuffer*>(pb.getPointer());
      ASSERT_NE(buffer, nullptr);
      U16* indices = buffer->lock(c.start, c.end);
      EXPECT_EQ(indices != nullptr, c.locks) << c.start << ".." << c.end;
      EXPECT_EQ(buffer->getLockedBytes(), c.bytes) << c.start << ".." << c.end;
      if (indices)
         std::memset(indices, 0xCD, c.bytes);
      buffer->unlock();
   }

   // A buffer locked again without an unlock gets a fresh block and the old one is freed.
   GFXVertexBufferHandleBase vb;
   vb.set(device, 8, nullptr, 4, GFXBufferTypeVolatile);
   vb->lock(0, 8);
   EXPECT_NE(vb->lock(0, 2), nullptr);
   vb->unlock();

   // Neither kind of buffer is a listed resource.
   for (GFXResource* walk = device->getResourceListHead(); walk; walk = walk->getNextResource())
   {
      EXPECT_EQ(dynamic_cast<GFXVertexBuffer*>(walk), nullptr);
      EXPECT_EQ(dynamic_cast<GFXPrimitiveBuffer*>(walk), nullptr);
   }
}

TEST_F(NullDeviceTest, TexturesKeepABitmapOfTheirSizeAndReportTheRefusedFormat)
{
   GFXDevice* device = makeNullDevice();
   ConsoleCapture capture;
   GFXTexHandle texture;
   // The call succeeds although the format is refused: the refusal is an error message, not a
   // failure.
   ASSERT_TRUE(texture.set(256, 128, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "test", 1));
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"Format GFXFormatR8G8B8A8 not supported with specified profile."});

   EXPECT_NE(dynamic_cast<GFXNullTextureObject*>(texture.getPointer()), nullptr);
   EXPECT_EQ(texture->getFormat(), GFXFormatR8G8B8A8) << "the requested format is kept";
   EXPECT_EQ(texture->getMipLevels(), 1u);
   EXPECT_EQ(texture->getWidth(), 0u) << "there is no hardware texture";
   // With getWidth at 0, the requested size has to be read from mBitmapSize or the kept bitmap.
   EXPECT_EQ(texture->mBitmapSize.x, 256);
   EXPECT_EQ(texture->mBitmapSize.y, 128);
   const GBitmap* kept = texture->getBitmap();
   ASSERT_NE(kept, nullptr);
   EXPECT_EQ(kept->getWidth(), 256u);
   EXPECT_EQ(kept->getHeight(), 128u);
   // Texture and bitmap disagree on the format here: the texture keeps R8G8B8A8 while the bitmap
   // has R8G8B8, so pixel sizes must be taken from the bitmap.
   EXPECT_EQ(kept->getFormat(), GFXFormatR8G8B8);
   EXPECT_EQ(kept->getNumMipLevels(), 1u);
   // A new texture goes to the head of the device's resource list, unlike the buffers.
   EXPECT_EQ(device->getResourceListHead(), static_cast<GFXResource*>(texture.getPointer()));

   // Re-creating the texture in place gives it a new bitmap of the new size.
   OpenNullTextureManager manager;
   // Passing an existing texture as the last argument makes the manager refill that object and
   // return it. Handles to it stay good, but its bitmap is replaced, so kept should not be read
   // after this.
   EXPECT_EQ(manager.allocTexture(64, 64, 0, GFXFormatR8G8B8, &GFXDefaultStaticDiffuseProfile, 1, false, 0,
                                  texture.getPointer()),
             texture.getPointer());
   ASSERT_NE(texture->getBitmap(), nullptr);
   EXPECT_EQ(texture->getBitmap()->getWidth(), 64u);
   EXPECT_EQ(texture->getBitmap()->getHeight(), 64u);

   // The null texture gives no pixels and copies none.
   EXPECT_EQ(texture->lock(), nullptr);
   GBitmap copy(4, 4);
   EXPECT_FALSE(texture->copyToBmp(&copy));

   // Textures from bitmaps are made the same way.
   GFXTexHandle fromBitmap;
   EXPECT_TRUE(fromBitmap.set(new GBitmap(8, 4), &GFXDefaultStaticDiffuseProfile, true, "test"));
   ASSERT_NE(fromBitmap->getBitmap(), nullptr);
   EXPECT_EQ(fromBitmap->getBitmap()->getWidth(), 8u);
}

TEST_F(NullDeviceTest, FontSheetsAreMadeWithoutAFormatError)
{
   makeNullDevice();
   bool autoMips = true;
   // A8 with the font profile is accepted, unlike R8G8B8A8 in the card test; that is why sheets
   // raise no error.
   EXPECT_TRUE(GFX->getCardProfiler()->queryFormat(GFXFormatA8, &GFXFontTextureProfile, autoMips));
   EXPECT_FALSE(autoMips);

   ConsoleCapture capture;
   {
      // The inner block releases the font and the sheet before the errors are compared, so their
      // destruction is covered too, and before TearDown destroys the device.
      const std::string file = ::testing::TempDir() + "nullDeviceSheet.uft";
      Resource<GFont> font =
         GFont::makeFont(PlatformFont::create("DejaVu Sans", 16, 0), Varnok::Path(file.c_str()), "DejaVu Sans", 16, 0);
      ASSERT_TRUE(font.isValid());
      font->getStrWidth("Sheet");
      ASSERT_EQ(font->getNumSheets(), 1u);
      GFXTexHandle sheet = font->getSheet(0);
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->getFormat(), GFXFormatA8);
      EXPECT_EQ(sheet->getMipLevels(), 1u);
      ASSERT_NE(sheet->getBitmap(), nullptr);
      // A8 takes one byte a pixel, so a 256 by 256 sheet is 65536 bytes; the texture's copy must
      // match the font's own image.
      EXPECT_EQ(std::memcmp(sheet->getBitmap()->getBits(), font->getSheetImage(0)->getBits(), 256 * 256), 0);
      std::remove(file.c_str());
   }
   EXPECT_EQ(capture.errors(), std::vector<std::string>{});
}

TEST_F(NullDeviceTest, EveryObjectExistsAndNothingIsDrawn)
{
   GFXDevice* device = makeNullDevice();

   GFXCubemapHandle cube = device->createCubemap();
   ASSERT_TRUE(cube.isValid());
   cube->initDynamic(64);
   EXPECT_EQ(cube->getSize(), 0u);
   EXPECT_EQ(cube->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_TRUE(cube->initNormalize(4)) << "faces are made and handed to a cube map that keeps nothing";

   GFXWindowTargetRef window = device->allocWindowTarget(nullptr);
   ASSERT_TRUE(window.isValid());
   EXPECT_EQ(window->getSize(), Point2I(1, 1));
   EXPECT_EQ(window->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_TRUE(window->present());

   GFXFence* fence = device->createFence();
   ASSERT_NE(fence, nullptr);
   // The cast relies on createFence giving a GFXGeneralFence here. A fence that is not initialised
   // reports Unsupported instead of a finished state.
   EXPECT_FALSE(static_cast<GFXGeneralFence*>(fence)->isInitialized());
   EXPECT_EQ(fence->getStatus(), GFXFence::Unsupported);
   delete fence;

   // These three return null where the other creation calls in this test give an object, so
   // callers must check them.
   EXPECT_EQ(device->createOcclusionQuery(), nullptr);
   EXPECT_EQ(device->createShader(), nullptr);
   EXPECT_EQ(device->allocRenderToTextureTarget(), nullptr);
   EXPECT_EQ(device->getClipRect(), RectI(0, 0, 800, 800));
   EXPECT_EQ(device->getPixelShaderVersion(), 0.0f);
   EXPECT_EQ(device->getMaxDynamicVerts(), 16384u);
   EXPECT_EQ(device->getMaxDynamicIndices(), 16384u);

   // State blocks hold the default description whatever they were made for, but the cache still tells
   // descriptions apart.
   GFXStateBlockDesc culled;
   culled.setCullMode(GFXCullNone);
   GFXStateBlockRef a = device->createStateBlock(culled);
   GFXStateBlockRef b = device->createStateBlock(GFXStateBlockDesc());
   ASSERT_TRUE(a.isValid());
   EXPECT_NE(a.getPointer(), b.getPointer());
   EXPECT_EQ(a->getHashValue(), 0u);
   EXPECT_TRUE(a->getDesc().isSameAs(GFXStateBlockDesc()));

   // A frame with staged state and draws reaches nothing and counts nothing.
   GFXTexHandle texture;
   texture.set(16, 16, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "test", 1);
   ASSERT_TRUE(device->beginScene());
   device->setActiveRenderTarget(window);
   device->setTexture(0, texture);
   device->setStateBlock(a);
   device->setCubeTexture(1, cube);
   device->setWorldMatrix(MatrixF(true));
   device->clear(GFXClearTarget, ColorI(), 1.0f, 0);
   device->drawPrimitive(GFXTriangleList, 0, 12);
   device->drawIndexedPrimitive(GFXTriangleList, 0, 0, 3, 0, 1);
   device->endScene();
   // Two draws were made inside the scene, so a device that counted them would show 2 calls here.
   EXPECT_EQ(device->getDeviceStatistics()->mPolyCount, 0);
   EXPECT_EQ(device->getDeviceStatistics()->mDrawCalls, 0);
   // Takes the window target off the device before its handle goes out of scope.
   device->setActiveRenderTarget(nullptr);
}
