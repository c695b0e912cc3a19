// The PC Direct3D 9 device over the OpenGL back end, on windows of a private X server: textures go to the
// driver and come back by pixel, render targets are read through their system-memory copy, texture targets
// take their size from colour slot 0, and a screenshot holds exactly the frame read back from the device.
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/screenshot.h"
#include "pcD3D9Fixture.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <filesystem>
#include <sstream>

using namespace pcD3D9Test;

namespace
{
   // KeepSize and NoMipmap hold the 50 x 30 bitmap at its own size with one level, so what comes
   // back can be compared byte for byte.
   GFX_ImplementTextureProfile(GLStaticProfile, GFXTextureUsage::DiffuseMap,
                               GFXTextureUsage::NoMipmap | GFXTextureUsage::KeepSize, GFXTextureUsage::None);

   /// PIL's reading of an image file: "<format> <width>x<height>" and its RGB bytes in hexadecimal.
   const char* const DescribeImage = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
print(image.format, "%dx%d" % image.size)
print(image.convert("RGB").tobytes().hex())
)";

   class PCD3D9OpenGLTest : public PCD3D9OpenGLDeviceTest
   {
   protected:
      /// The pixels of a surface as the device holds them (blue, green, red, alpha), read through a copy in
      /// system memory.
      std::vector<U8> readBack(IDirect3DSurface9* surface)
      {
         // GetRenderTargetData only copies into a system-memory surface of the same size and
         // format, so the copy is made from the surface's own description.
         D3DSURFACE_DESC desc = {};
         surface->GetDesc(&desc);
         IDirect3DTexture9* copy = nullptr;
         // An empty result stands for failure, here and when the copy or the lock fails below, so
         // callers check the size before they index.
         if (FAILED(device->getDevice()->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM,
                                                        &copy, nullptr)))
            return {};
         IDirect3DSurface9* to = nullptr;
         copy->GetSurfaceLevel(0, &to);
         std::vector<U8> pixels;
         D3DLOCKED_RECT locked = {};
         if (SUCCEEDED(device->getDevice()->GetRenderTargetData(surface, to)) &&
             SUCCEEDED(to->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
         {
            for (UINT y = 0; y < desc.Height; ++y)
            {
               // The pitch may be wider than a row's pixels. Rows are appended without that
               // padding, so pixel (x, y) starts at (y * width + x) * 4 in the result; this holds
               // only for formats of four bytes a pixel.
               const U8* row = static_cast<const U8*>(locked.pBits) + size_t(y) * U32(locked.Pitch);
               pixels.insert(pixels.end(), row, row + desc.Width * 4);
            }
            to->UnlockRect();
         }
         // GetSurfaceLevel handed out a reference of its own, so the surface and its texture are
         // both released.
         to->Release();
         copy->Release();
         return pixels;
      }

      // As a member it is mounted before SetUp and unmounted after TearDown, so full host paths,
      // such as the screenshot's, resolve for the whole test.
      HostFileSystem mHost;
   };

   /// A bitmap of distinct pixels: (x * 5, y * 9, 255 - x - y, 128 + x).
   GBitmap* gradient(U32 width, U32 height)
   {
      GBitmap* bitmap = new GBitmap(width, height, false, GFXFormatR8G8B8A8);
      // At 50 x 30 red reaches 245 without wrapping, so all columns differ. Green wraps only in
      // the last row, where 29 * 9 = 261 becomes 5, a value no other row has.
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < width; ++x)
            bitmap->setColor(x, y, ColorI(U8(x * 5), U8(y * 9), U8(255 - x - y), U8(128 + x)));
      return bitmap;
   }
}

TEST_F(PCD3D9OpenGLTest, ANonPowerOfTwoTextureRoundTripsThroughTheDriverAndOnlyR8G8B8A8CopiesBack)
{
   makeDevice(64, 48);
   // On this back end the fixture's recorded() must not be used, because it casts to the recording
   // device without checking.
   ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is not the recording one";
   GBitmap* source = gradient(50, 30);
   // The comparison copy is taken before the bitmap is handed over to the texture.
   GBitmap expected(*source);
   GFXTexHandle texture(source, &GLStaticProfile, true, "odd");
   ASSERT_FALSE(texture.isNull());
   EXPECT_EQ(texture->getWidth(), 50u);
   EXPECT_EQ(texture->getHeight(), 30u);

   GBitmap back(50, 30, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(texture->copyToBmp(&back));
   EXPECT_EQ(std::memcmp(back.getBits(), expected.getBits(), 50 * 30 * 4), 0);

   GFXTexHandle other(16, 16, GFXFormatR8G8B8X8, &GLStaticProfile, "x8");
   GBitmap otherBack(16, 16, false, GFXFormatR8G8B8A8);
   EXPECT_FALSE(other->copyToBmp(&otherBack));
}

TEST_F(PCD3D9OpenGLTest, ATextureTargetTakesColourSlotZerosSizeAndItsDrawingIsLockedThroughACopy)
{
   makeDevice(64, 48);
   GFXTexHandle colour(512, 256, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "colour");
   ASSERT_FALSE(colour.isNull());
   GFXTextureTargetRef target = device->allocRenderToTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, colour);
   EXPECT_EQ(target->getSize(), Point2I(512, 256));
   EXPECT_EQ(target->getFormat(), GFXFormatR8G8B8A8);

   device->setActiveRenderTarget(target);
   ASSERT_TRUE(device->beginScene());
   device->clear(GFXClearTarget, ColorI(40, 80, 120, 255), 1.0f, 0);
   device->endScene();
   device->setActiveRenderTarget(primary());

   GFXLockedRect* locked = colour->lock();
   ASSERT_NE(locked, nullptr);
   // The clear colour is red 40, green 80, blue 120, and the locked bytes run blue, green, red,
   // alpha.
   const U8 bgra[4] = {120, 80, 40, 255};
   // Wrong pixels are counted so that a failure gives one message and not up to 131072.
   U32 wrong = 0;
   for (U32 y = 0; y < 256; ++y)
      for (U32 x = 0; x < 512; ++x)
         wrong += std::memcmp(locked->bits + y * U32(locked->pitch) + x * 4, bgra, 4) != 0;
   EXPECT_EQ(wrong, 0u);
   colour->unlock();

   // The bitmap has no alpha, so this copy turns four bytes a pixel into three and puts red first
   // again: byte 0 is 40. Looking at the last pixel shows that the copy reached the end.
   GBitmap back(512, 256, false, GFXFormatR8G8B8);
   ASSERT_TRUE(colour->copyToBmp(&back));
   EXPECT_EQ(back.getAddress(511, 255)[0], 40);

   // Detaching the texture drops the size to zero. The format falls back to R8G8B8A8, which the
   // texture had as well, so here only the size shows the change.
   target->attachTexture(GFXTextureTarget::Color0, (GFXTextureObject*)nullptr);
   EXPECT_EQ(target->getSize(), Point2I(0, 0));
   EXPECT_EQ(target->getFormat(), GFXFormatR8G8B8A8);
}

TEST_F(PCD3D9OpenGLTest, ATargetWithTheDeviceDepthStencilSentinelDrawsWithTheDevicesOwnDepth)
{
   makeDevice(64, 48);
   // The texture is as large as the window, because Direct3D 9 wants a depth stencil at least as
   // large as the colour target it is used with.
   GFXTexHandle colour(64, 48, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "colour");
   GFXTextureTargetRef target = device->allocRenderToTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, colour);
   target->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::sDeviceDepthStencil);
   auto* d3dTarget = static_cast<GFXPCD3D9TextureTarget*>(target.getPointer());
   EXPECT_EQ(d3dTarget->getSurface(GFXTextureTarget::DepthStencil), device->getDeviceDepthStencil());
   device->setActiveRenderTarget(target);
   ASSERT_TRUE(device->beginScene());
   // Direct3D 9 fails a clear that names the depth buffer when none is bound, so the colour found
   // in the last pixel below also shows that the depth stencil was set.
   device->clear(GFXClearTarget | GFXClearZBuffer, ColorI(1, 2, 3, 255), 1.0f, 0);
   device->endScene();
   device->setActiveRenderTarget(primary());
   GBitmap back(64, 48, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(colour->copyToBmp(&back));
   ColorI got;
   back.getColor(63, 47, got);
   EXPECT_EQ(got, ColorI(1, 2, 3, 255)) << "the target with the device's depth stencil draws";
}

TEST_F(PCD3D9OpenGLTest, ASecondWindowPresentsItsOwnSwapChain)
{
   makeDevice(64, 48);
   PlatformWindow* second = window(40, 30);
   auto* other = static_cast<GFXPCD3D9WindowTarget*>(second->getGFXTarget());
   ASSERT_NE(other->getSwapChain(), nullptr);
   EXPECT_NE(other->getSwapChain(), primary()->getSwapChain());
   device->setActiveRenderTarget(other);
   ASSERT_TRUE(device->beginScene());
   device->clear(GFXClearTarget, ColorI(0, 255, 0, 255), 1.0f, 0);
   device->endScene();
   EXPECT_TRUE(other->present());
   const std::vector<U8> pixels = readBack(other->getBackBuffer());
   ASSERT_EQ(pixels.size(), 40u * 30u * 4u);
   // Byte 1 of the first pixel is its green.
   EXPECT_EQ(pixels[1], 255);
   // frame() draws to the first window, so the device must be able to go back to it after
   // presenting the second.
   EXPECT_TRUE(frame());
}

TEST_F(PCD3D9OpenGLTest, AScreenshotHoldsExactlyTheFrameReadBackFromTheDevice)
{
   TempDir dir("glshots");
   ASSERT_TRUE(dir.made());
   makeDevice(64, 48);
   // The script call below asks for JPEG each time, so the file's extension decides: .jpg gives
   // JPEG, while .png and the upper-case .JPG give PNG.
   const struct
   {
      const char* name;
      const char* written;
   } cases[] = {{"a/shot.png", "PNG"}, {"b/shot.jpg", "JPEG"}, {"c/shot.JPG", "PNG"}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      device->setActiveRenderTarget(primary());
      ASSERT_TRUE(device->beginScene());
      device->clear(GFXClearTarget, ColorI(0, 0, 255, 255), 1.0f, 0);
      // A corner of another colour, so that a flipped or shifted image cannot pass.
      device->setViewport(RectI(0, 0, 20, 10));
      // A clear is confined to the viewport, so this one colours only the 20 x 10 corner and
      // leaves the rest blue.
      device->clear(GFXClearTarget, ColorI(255, 128, 0, 255), 1.0f, 0);
      // This local hides the fixture's frame(), which is why the test ends and presents the scene
      // itself.
      const std::vector<U8> frame = readBack(primary()->getBackBuffer());
      ASSERT_EQ(frame.size(), 64u * 48u * 4u);
      EXPECT_EQ(frame[2], 255) << "the corner is red";
      EXPECT_EQ(frame[frame.size() - 4], 255) << "the rest is blue";

      const std::string file = dir / c.name;
      // The shot is taken before the scene ends and is presented, while the back buffer still
      // holds the pixels just read.
      Con::evaluatef("screenShot(\"%s\", \"JPEG\");", file.c_str());
      device->endScene();
      primary()->present();
      // Without the full viewport back, the next case's first clear would reach only the corner.
      device->setViewport(RectI(0, 0, 64, 48));

      const ToolResult result = runTool({"/usr/bin/python3", "-c", DescribeImage, file});
      std::istringstream lines(result.output);
      std::string format, size, hex;
      lines >> format >> size >> hex;
      EXPECT_EQ(format, c.written);
      EXPECT_EQ(size, "64x48");
      // Each pixel has three bytes of two digits, 18432 digits in all; the loop below relies on
      // this length.
      ASSERT_EQ(hex.size(), 64u * 48u * 3u * 2u);
      // PNG keeps every byte; JPEG only comes close (its colour is averaged over 2 x 2 blocks at the edges).
      U32 off = 0;
      U64 difference = 0;
      for (size_t p = 0; p < 64u * 48u; ++p)
         for (U32 k = 0; k < 3; ++k)
         {
            // Channel k of pixel p starts at digit (p * 3 + k) * 2: blue of pixel 1 is at digit
            // 10.
            const S32 saved = S32(std::stoi(hex.substr((p * 3 + k) * 2, 2), nullptr, 16));
            // The file runs red, green, blue and the frame blue, green, red, so red (k = 0) is
            // compared with byte 2.
            const S32 drawn = frame[p * 4 + (2 - k)];
            off += saved != drawn;
            difference += U64(std::abs(saved - drawn));
         }
      if (format == "PNG")
         EXPECT_EQ(off, 0u);
      else
         EXPECT_LT(F64(difference) / (64.0 * 48.0 * 3.0), 4.0);
   }
}
