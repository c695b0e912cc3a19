// Textures, cube maps and texture targets of the PC Direct3D 9 device on the recording back end: where
// textures live, how pixels reach the device (row by row with its pitch), the copies back, and what a
// texture target draws into.
#include "../../console/consoleCapture.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "pcD3D9Fixture.h"

#include <cstring>

using namespace pcD3D9Test;

namespace
{
   // The three profiles differ in what decides the pool: Dynamic and RenderTarget textures go to
   // the default pool, the plain static one to the managed pool.
   GFX_ImplementTextureProfile(DynamicTestProfile, GFXTextureUsage::DiffuseMap,
                               GFXTextureUsage::Dynamic | GFXTextureUsage::NoMipmap | GFXTextureUsage::KeepSize,
                               GFXTextureUsage::None);
   GFX_ImplementTextureProfile(StaticTestProfile, GFXTextureUsage::DiffuseMap,
                               GFXTextureUsage::NoMipmap | GFXTextureUsage::KeepSize, GFXTextureUsage::None);
   GFX_ImplementTextureProfile(AntialiasedTargetProfile, GFXTextureUsage::DiffuseMap,
                               GFXTextureUsage::RenderTarget | GFXTextureUsage::NoMipmap | GFXTextureUsage::KeepSize,
                               GFXTextureUsage::None);

   /// A bitmap whose every byte tells its place: byte k of pixel (x, y) is 16 y + 4 x + k + 1.
   GBitmap* numbered(U32 width, U32 height, GFXFormat format)
   {
      // Byte 2 of pixel (3, 1) is 16 + 12 + 2 + 1 = 31. Past four pixels a row the values repeat,
      // (4, 0) being equal to (0, 1), but at the sizes used here no byte is 0, so data can be told
      // from untouched padding.
      GBitmap* bitmap = new GBitmap(width, height, false, format);
      const U32 bpp = bitmap->getBytesPerPixel();
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < width; ++x)
            for (U32 k = 0; k < bpp; ++k)
               bitmap->getAddress(S32(x), S32(y))[k] = U8(16 * y + 4 * x + k + 1);
      return bitmap;
   }

   class PCD3D9TextureTest : public PCD3D9DeviceTest
   {
   protected:
      GFXD3D9TextureObject* d3d(const GFXTexHandle& handle)
      {
         // The cast is not checked, so the handle must hold a texture made by this device.
         return static_cast<GFXD3D9TextureObject*>(handle.getPointer());
      }
   };
}

TEST_F(PCD3D9TextureTest, EachProfileGetsItsPoolAndUsage)
{
   makeDevice();
   // Each case pairs a profile with the exact call the log must hold. Only the static profile ends
   // up managed; the depth profile makes a surface and no texture at all.
   const struct
   {
      GFXTextureUsage* profile;
      GFXFormat format;
      const char* call;
      bool managed;
   } cases[] = {
      {&StaticTestProfile, GFXFormatR8G8B8A8, "CreateTexture(64x32, 1, 0, A8R8G8B8, MANAGED)", true},
      {&GFXSystemMemProfile, GFXFormatR8G8B8A8, "CreateTexture(64x32, 1, 0, A8R8G8B8, SYSTEMMEM)", false},
      {&GFXDefaultRenderTargetProfile, GFXFormatR8G8B8A8, "CreateTexture(64x32, 1, RENDERTARGET, A8R8G8B8, DEFAULT)",
       false},
      {&DynamicTestProfile, GFXFormatR8G8B8A8, "CreateTexture(64x32, 1, DYNAMIC, A8R8G8B8, DEFAULT)", false},
      {&GFXDefaultZTargetProfile, GFXFormatD24S8, "CreateDepthStencilSurface(64x32, D24S8, NONE/0)", false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.call);
      // takeCalls() also empties the log, so what is taken after the texture is made belongs to
      // this case alone.
      session().takeCalls();
      GFXTexHandle texture(64, 32, c.format, c.profile, "pooled");
      ASSERT_FALSE(texture.isNull());
      const std::vector<std::string> calls = session().takeCalls();
      EXPECT_EQ(callsWith(calls, c.call).size(), 1u) << testing::PrintToString(calls);
      EXPECT_EQ(d3d(texture)->isManaged(), c.managed);
      EXPECT_EQ(texture->getWidth(), 64u);
      EXPECT_EQ(texture->getHeight(), 32u);
      EXPECT_EQ(texture->getFormat(), c.format);
   }
}

TEST_F(PCD3D9TextureTest, ANonPowerOfTwoTextureGoesThroughTheHelperLibraryAndTakesTheSizeTheDeviceGives)
{
   makeDevice();
   // With no failure set up the device accepts 100 x 60, and the size stays as asked.
   GFXTexHandle odd(100, 60, GFXFormatR8G8B8A8, &StaticTestProfile, "odd");
   ASSERT_FALSE(odd.isNull());
   EXPECT_EQ(odd->getWidth(), 100u);

   // A device that refuses the size: the helper library rounds it up, and the texture is what was made.
   session().failNext("CreateTexture", D3DERR_INVALIDCALL);
   // Only one call is set to fail, so the retry succeeds: 100 goes up to 128 and 60 to 64, the
   // next powers of two.
   session().takeCalls();
   GFXTexHandle rounded(100, 60, GFXFormatR8G8B8A8, &StaticTestProfile, "rounded");
   ASSERT_FALSE(rounded.isNull());
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateTexture(128x64,").size(), 1u);
   EXPECT_EQ(rounded->getWidth(), 128u);
   EXPECT_EQ(rounded->getHeight(), 64u);

   // A device that makes nothing at all gives no texture rather than one without storage.
   ConsoleCapture console;
   // Three failures in a row are set up, so that a retry is refused too and cannot rescue the
   // texture.
   session().failNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY, 3);
   GFXTexHandle none(64, 64, GFXFormatR8G8B8A8, &StaticTestProfile, "none");
   EXPECT_TRUE(none.isNull());
   EXPECT_TRUE(console.mentions("failed to create texture 64x64"));
}

TEST_F(PCD3D9TextureTest, BitmapsReachTheDeviceSwizzledRowByRowWithItsPitch)
{
   // The settings come before makeDevice(), so the device is made with them. The padding makes
   // each row longer than its pixels, and a copy of the whole bitmap in one block would put the
   // second row in the wrong place.
   session().settings.apply("surfaces.pitchPadding = 8\nformats.texture = A8R8G8B8 R8G8B8 A8");
   makeDevice();
   // A bitmap pixel stored red, green, blue, alpha must arrive as blue, green, red, alpha, so
   // device byte 0 comes from bitmap byte 2. The loops stop at bpp, so the spare entries of the
   // shorter formats are not read.
   const struct
   {
      GFXFormat format;
      U32 bpp;
      U32 map[4]; ///< device byte k of a pixel comes from bitmap byte map[k]
   } cases[] = {
      {GFXFormatR8G8B8A8, 4, {2, 1, 0, 3}},
      {GFXFormatR8G8B8, 3, {2, 1, 0, 0}},
      {GFXFormatA8, 1, {0, 0, 0, 0}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(U32(c.format));
      GBitmap* bitmap = numbered(3, 2, c.format);
      // The copy keeps the original order of bytes, whatever becomes of the bitmap once the
      // texture has it.
      GBitmap expected(*bitmap);
      GFXTexHandle texture(bitmap, &StaticTestProfile, true, "uploaded");
      ASSERT_FALSE(texture.isNull());
      ASSERT_EQ(texture->getFormat(), c.format);
      RecordingTexture* recording = recordingOf(texture);
      ASSERT_NE(recording, nullptr);
      const RecordingPixels& level = *recording->levels[0];
      // The rows are 20, 17 and 11 bytes long for 4, 3 and 1 bytes a pixel.
      ASSERT_EQ(level.pitch, 3 * c.bpp + 8);
      for (U32 y = 0; y < 2; ++y)
      {
         // With four bytes a pixel, byte 0 of pixel (2, 1) lies at 20 + 8 = 28 and must hold
         // bitmap byte 2 of that pixel, 16 + 8 + 2 + 1 = 27.
         for (U32 x = 0; x < 3; ++x)
            for (U32 k = 0; k < c.bpp; ++k)
               EXPECT_EQ(level.bytes[y * level.pitch + x * c.bpp + k], expected.getAddress(S32(x), S32(y))[c.map[k]])
                  << "pixel " << x << "," << y << " byte " << k;
         // In that case bytes 12 to 19 of the first row must still be 0; an upload that copied by
         // the device's pitch would run over them.
         for (U32 pad = 3 * c.bpp; pad < level.pitch; ++pad)
            EXPECT_EQ(level.bytes[y * level.pitch + pad], 0) << "the row's padding is left alone";
      }
   }
}

TEST_F(PCD3D9TextureTest, ADDSFileWhosePitchDiffersFromTheDevicesIsRefused)
{
   // A row of the 4 x 4 file is 16 bytes. Without padding the device's pitch is the same and the
   // file loads; with 4 bytes more it is 20 and the load is refused.
   for (U32 padding : {0u, 4u})
   {
      SCOPED_TRACE(padding);
      // Each round needs a fresh device, because the padding is set before the device is made. The
      // round's end destroys it, so this reset finds no objects of the round before.
      session().reset();
      session().settings.pitchPadding = padding;
      makeDevice();
      GBitmap* bitmap = numbered(4, 4, GFXFormatR8G8B8A8);
      DDSFile* dds = DDSFile::createFromBitmap(bitmap);
      delete bitmap;
      ASSERT_NE(dds, nullptr);
      ConsoleCapture console;
      GFXTexHandle texture(device->getTextureManager()->createTexture(dds, &StaticTestProfile, true));
      EXPECT_EQ(texture.isNull(), padding != 0);
      EXPECT_EQ(console.contains("GFXD3D9TextureManager - pitch mismatch on DDS load"), padding != 0);
      // The texture is let go before destroyAll() takes its device away.
      texture = nullptr;
      destroyAll();
   }
}

TEST_F(PCD3D9TextureTest, CompressedDDSFilesOfSidesNotAMultipleOfFourUploadWhole)
{
   makeDevice();
   // Compressed data comes in blocks of 4 x 4 pixels, with sides rounded up. 6 x 6 in DXT1 is 2 x
   // 2 blocks of 8 bytes, 32 in all; 10 x 3 in DXT5 is 3 x 1 blocks of 16 bytes, 48 in all.
   const struct
   {
      U32 width, height;
      GFXFormat format;
   } cases[] = {{6, 6, GFXFormatDXT1}, {10, 3, GFXFormatDXT5}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
      GBitmap* bitmap = numbered(c.width, c.height, GFXFormatR8G8B8A8);
      DDSFile* dds = DDSFile::createFromBitmap(bitmap);
      delete bitmap;
      ASSERT_TRUE(dds && dds->compressDXT(c.format));
      const U8* bits = dds->getSurfaceBits(0);
      // The blocks are copied out before the file is handed to the texture manager.
      const std::vector<U8> blocks(bits, bits + dds->getSurfaceSize(0));
      ConsoleCapture console;
      GFXTexHandle texture(device->getTextureManager()->createTexture(dds, &StaticTestProfile, true));
      ASSERT_FALSE(texture.isNull());
      EXPECT_FALSE(console.contains("pitch mismatch"));
      RecordingTexture* recording = recordingOf(texture);
      ASSERT_NE(recording, nullptr);
      // Comparing whole vectors checks the length too, so a missing partial block at the right or
      // bottom edge would show.
      EXPECT_EQ(recording->levels[0]->bytes, blocks);
   }
}

TEST_F(PCD3D9TextureTest, VolumeDataFillsLevelZeroWithOneBytePerA8Voxel)
{
   // A row of four voxels then takes 7 bytes on the device, while the source array has no gaps.
   session().settings.pitchPadding = 3;
   makeDevice();
   U8 voxels[4 * 2 * 2];
   for (U32 i = 0; i < sizeof(voxels); ++i)
      voxels[i] = U8(i + 1);
   GFXTexHandle volume(device->getTextureManager()->createTexture3D(4, 2, 2, voxels, GFXFormatA8, &StaticTestProfile));
   ASSERT_FALSE(volume.isNull());
   EXPECT_EQ(volume->getDepth(), 2u);
   auto* recording = dynamic_cast<RecordingVolumeTexture*>(d3d(volume)->get3DTex());
   ASSERT_NE(recording, nullptr);
   RecordingPixels& level = *recording->levels[0];
   // Voxel (1, 1, 1) is source index 8 + 4 + 1 = 13 and holds 14. A slip in the row or slice step
   // would bring up another number, since all 16 differ.
   for (U32 z = 0; z < 2; ++z)
      for (U32 y = 0; y < 2; ++y)
         for (U32 x = 0; x < 4; ++x)
            EXPECT_EQ(*level.at(x, y, z), voxels[z * 8 + y * 4 + x]) << x << "," << y << "," << z;
}

TEST_F(PCD3D9TextureTest, CopyToBmpReadsOnlyR8G8B8A8IntoABitmapOfTheTexturesSize)
{
   // The device's rows are 20 bytes and the bitmap's 16, so the copy back has to step over the
   // padding.
   session().settings.pitchPadding = 4;
   makeDevice();
   GBitmap* source = numbered(4, 2, GFXFormatR8G8B8A8);
   GBitmap expected(*source);
   GFXTexHandle texture(source, &StaticTestProfile, true, "source");
   ASSERT_FALSE(texture.isNull());
   GFXTexHandle other(4, 2, GFXFormatR8G8B8X8, &StaticTestProfile, "other format");

   // A copy needs both an R8G8B8A8 texture and a bitmap of exactly its size; a larger bitmap is
   // refused as well. The bitmap itself may have three or four bytes a pixel.
   const struct
   {
      GFXTextureObject* texture;
      U32 width, height;
      GFXFormat bitmapFormat;
      bool copied;
   } cases[] = {
      {texture.getPointer(), 4, 2, GFXFormatR8G8B8A8, true},
      {texture.getPointer(), 4, 2, GFXFormatR8G8B8, true},
      {texture.getPointer(), 2, 2, GFXFormatR8G8B8A8, false}, // another size would be overrun
      {texture.getPointer(), 8, 4, GFXFormatR8G8B8A8, false},
      {other.getPointer(), 4, 2, GFXFormatR8G8B8A8, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << U32(c.bitmapFormat));
      GBitmap bitmap(c.width, c.height, false, c.bitmapFormat);
      EXPECT_EQ(c.texture->copyToBmp(&bitmap), c.copied);
      if (!c.copied)
         continue;
      // The bytes are back in the bitmap's own order, so no map is needed. For the three-byte
      // bitmap k stops at 2 and alpha is left out.
      for (U32 y = 0; y < 2; ++y)
         for (U32 x = 0; x < 4; ++x)
            for (U32 k = 0; k < bitmap.getBytesPerPixel(); ++k)
               EXPECT_EQ(bitmap.getAddress(S32(x), S32(y))[k], expected.getAddress(S32(x), S32(y))[k]);
   }
   EXPECT_FALSE(texture->copyToBmp(nullptr));
}

TEST_F(PCD3D9TextureTest, ARenderTargetIsLockedThroughASnapshotInSystemMemory)
{
   makeDevice();
   GFXTexHandle target(8, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "target");
   ASSERT_FALSE(target.isNull());
   // Writing straight into the recorded pixels takes the place of drawing: the 8 x 4 texture has
   // 128 bytes, and byte i holds i.
   RecordingPixels& drawn = *recordingOf(target)->levels[0];
   for (size_t i = 0; i < drawn.bytes.size(); ++i)
      drawn.bytes[i] = U8(i);

   session().takeCalls();
   GFXLockedRect* locked = target->lock(2); // the level asked for does not matter
   ASSERT_NE(locked, nullptr);
   const std::vector<std::string> calls = session().takeCalls();
   // A lock makes a system-memory texture, has the device copy the target into it, and locks that
   // copy whole and for reading only.
   EXPECT_EQ(callsWith(calls, "CreateTexture(8x4, 1, 0, A8R8G8B8, SYSTEMMEM)").size(), 1u);
   EXPECT_EQ(callsWith(calls, "GetRenderTargetData(").size(), 1u);
   EXPECT_EQ(callsWith(calls, "LockRect(whole, READONLY)").size(), 1u);
   // Byte 5 held 5 when the snapshot was taken, so the locked bits must still say 5.
   drawn.bytes[5] = 0xEE; // drawn after the lock: not in the snapshot
   // The 32 bytes are the first row of eight pixels.
   for (U32 i = 0; i < 32; ++i)
      EXPECT_EQ(locked->bits[i], U8(i));
   target->unlock();

   // The snapshot is taken again at the next lock, into the same copy.
   ASSERT_NE(target->lock(), nullptr);
   // No new texture is made, so the copy from the first lock was kept for this one.
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateTexture(").size(), 0u);
   target->unlock();

   // When the device cannot copy the target, lock() gives null and there is nothing to unlock.
   session().failNext("GetRenderTargetData", D3DERR_DEVICELOST);
   EXPECT_EQ(target->lock(), nullptr);
}

// --- cube maps --------------------------------------------------------------------------------------------

TEST_F(PCD3D9TextureTest, AStaticCubeMapCopiesItsSixFacesAndNeedsTheFirst)
{
   makeDevice();
   GFXTexHandle faces[6];
   for (U32 i = 0; i < 6; ++i)
   {
      GBitmap* face = new GBitmap(8, 8, false, GFXFormatR8G8B8A8);
      // The red of the faces runs 0, 10, 20 up to 50, so two faces in the wrong order would show.
      face->fill(ColorI(U8(10 * i), 0, 0, 255));
      faces[i].set(face, &StaticTestProfile, true, "face");
   }

   GFXCubemapHandle cube = device->createCubemap();
   session().takeCalls();
   // The cube takes its side of 8 and its format from the first face, then copies each face's
   // pixels into a managed texture of its own.
   cube->initStatic(faces);
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateCubeTexture(8, 1, 0, A8R8G8B8, MANAGED)").size(), 1u);
   auto* recording = dynamic_cast<RecordingCubeTexture*>(static_cast<GFXD3D9Cubemap*>(cube.getPointer())->getTex());
   ASSERT_NE(recording, nullptr);
   for (U32 i = 0; i < 6; ++i)
      EXPECT_EQ(recording->faces[i][0]->bytes, recordingOf(faces[i])->levels[0]->bytes) << "face " << i;
   EXPECT_EQ(cube->getSize(), 8u);

   // Without the first face there is nothing to take the size and format from.
   GFXCubemapHandle missing = device->createCubemap();
   // The other five faces are still there, so it is the first alone that stops the cube from being
   // made.
   faces[0] = nullptr;
   ConsoleCapture console;
   missing->initStatic(faces);
   EXPECT_EQ(static_cast<GFXD3D9Cubemap*>(missing.getPointer())->getTex(), nullptr);
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateCubeTexture(").size(), 0u);
   EXPECT_TRUE(console.mentions("GFXD3D9Cubemap::initStatic - the first face is missing"));
}

TEST_F(PCD3D9TextureTest, ADynamicCubeMapKeepsItsFormatWhenTheTexturesAloneAreReset)
{
   makeDevice();
   GFXCubemapHandle cube = device->createCubemap();
   cube->initDynamic(16, GFXFormatR16G16B16A16F);
   // Only the texture manager is told to let go, not the device. The cube is a render target in
   // the default pool, so it must give up its texture here and make it again on resurrect() from
   // the size and format it remembers.
   device->getTextureManager()->zombify();
   EXPECT_EQ(static_cast<GFXD3D9Cubemap*>(cube.getPointer())->getTex(), nullptr);
   session().takeCalls();
   device->getTextureManager()->resurrect();
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateCubeTexture(16, 1, RENDERTARGET, A16B16G16R16F, DEFAULT)").size(),
             1u);
   EXPECT_EQ(cube->getFormat(), GFXFormatR16G16B16A16F);
}

// --- texture targets --------------------------------------------------------------------------------------

TEST_F(PCD3D9TextureTest, ColourSlotZeroSizesTheTargetAndTheSentinelMeansTheDevicesDepthStencil)
{
   makeDevice();
   GFXTextureTargetRef target = device->allocRenderToTextureTarget();
   EXPECT_EQ(target->getSize(), Point2I(0, 0));
   // A format other than R8G8B8A8 is used, so the fall back to that format after the texture is
   // detached can be seen.
   GFXTexHandle colour(512, 256, GFXFormatR16G16B16A16F, &GFXDefaultRenderTargetProfile, "colour");
   ASSERT_FALSE(colour.isNull());
   target->attachTexture(GFXTextureTarget::Color0, colour);
   EXPECT_EQ(target->getSize(), Point2I(512, 256));
   EXPECT_EQ(target->getFormat(), GFXFormatR16G16B16A16F);
   target->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::sDeviceDepthStencil);

   auto* d3dTarget = static_cast<GFXPCD3D9TextureTarget*>(target.getPointer());
   EXPECT_EQ(d3dTarget->getSurface(GFXTextureTarget::DepthStencil), device->getDeviceDepthStencil());
   session().takeCalls();
   device->setActiveRenderTarget(target);
   // The log is read after both the switch and a clear, so the calls are found whichever of the
   // two sends them.
   device->clear(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
   const std::vector<std::string> calls = session().takeCalls();
   const std::string depthName = dynamic_cast<RecordingObject*>(device->getDeviceDepthStencil())->name();
   EXPECT_EQ(callsWith(calls, "SetDepthStencilSurface(" + depthName + ")").size(), 1u) << testing::PrintToString(calls);
   // Only slot 0 has a texture, yet all four are set, so nothing bound earlier stays in the other
   // three.
   EXPECT_EQ(callsWith(calls, "SetRenderTarget(").size(), 4u) << "one call per colour target of the device";

   target->attachTexture(GFXTextureTarget::Color0, (GFXTextureObject*)nullptr);
   EXPECT_EQ(target->getSize(), Point2I(0, 0));
   EXPECT_EQ(target->getFormat(), GFXFormatR8G8B8A8);
   device->setActiveRenderTarget(primary());
}

TEST_F(PCD3D9TextureTest, OnADeviceWithOneTargetOnlyColourTargetZeroIsSet)
{
   // The limit is set before makeDevice(), so the device is made with it; the four calls of the
   // test above become one.
   session().settings.apply("caps.numSimultaneousRTs = 1");
   makeDevice();
   GFXTextureTargetRef target = device->allocRenderToTextureTarget();
   GFXTexHandle colour(64, 64, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "colour");
   target->attachTexture(GFXTextureTarget::Color0, colour);
   session().takeCalls();
   device->setActiveRenderTarget(target);
   device->clear(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
   const std::vector<std::string> calls = callsWith(session().takeCalls(), "SetRenderTarget(");
   ASSERT_EQ(calls.size(), 1u) << testing::PrintToString(calls);
   // Searching backwards from position 0 can match only at the start, so this checks that the call
   // begins with target 0.
   EXPECT_EQ(calls[0].rfind("SetRenderTarget(0, ", 0), 0u) << calls[0];
   device->setActiveRenderTarget(primary());
}

TEST_F(PCD3D9TextureTest, AnAntialiasedTargetDrawsIntoItsOwnSurfaceAndResolvesIntoTheTexture)
{
   makeDevice();
   GFXTexHandle colour(32, 32, GFXFormatR8G8B8A8, &AntialiasedTargetProfile, "antialiased", 1, 2);
   ASSERT_FALSE(colour.isNull());
   // This surface is separate from the texture's own level, and holds what is drawn until it is
   // resolved.
   IDirect3DSurface9* multisampled = d3d(colour)->getSurface();
   ASSERT_NE(multisampled, nullptr) << "the device has Caps2: the texture gets a multisampled surface";
   GFXTextureTargetRef target = device->allocRenderToTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, colour);
   auto* d3dTarget = static_cast<GFXPCD3D9TextureTarget*>(target.getPointer());
   EXPECT_EQ(d3dTarget->getSurface(GFXTextureTarget::Color0), multisampled);

   session().takeCalls();
   // Drawing goes to the multisampled surface, so the texture does not have it until resolve()
   // copies it over with a single StretchRect.
   target->resolve();
   const std::string from = dynamic_cast<RecordingObject*>(multisampled)->name();
   const std::vector<std::string> calls = callsWith(session().takeCalls(), "StretchRect(");
   ASSERT_EQ(calls.size(), 1u);
   // The source is the call's first argument; finding the multisampled surface there shows that
   // the copy runs towards the texture and not away from it.
   EXPECT_EQ(calls[0].rfind("StretchRect(" + from + ", ", 0), 0u) << calls[0];
   EXPECT_NE(calls[0].find("whole"), std::string::npos);
}
