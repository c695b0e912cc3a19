// "getBestHDRFormat" on the PC Direct3D 9 device over the recording back end, whose format checks the
// test scripts: the first HDR format the device accepts, else the plain eight-bit one.
#include "console/console.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/D3D9/recording/recordingSession.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   D3DFORMAT d3dFormat(GFXFormat format)
   {
      GFXD3D9EnumTranslate::init();
      return GFXD3D9TextureFormat[format];
   }

   /// An adapter that renders to, blends and filters all three HDR formats.
   void acceptEveryHDRFormat()
   {
      for (GFXFormat format : {GFXFormatR10G10B10A2, GFXFormatR16G16B16A16F, GFXFormatR16G16B16A16})
         for (const char* use : {"texture", "rendertarget", "blend", "filter"})
            session().settings.formats[use].insert(d3dFormat(format));
   }

   std::string bestHDRFormat()
   {
      return Con::evaluate("getBestHDRFormat();");
   }
}

TEST(BestHDRFormatTest, TheFirstFormatTheDeviceAcceptsIsNamed)
{
   session().reset();
   acceptEveryHDRFormat();
   GFXDevice* device = GFXPCD3D9Device::createInstance(0);
   ASSERT_NE(device, nullptr);
   ASSERT_EQ(GFXDevice::get(), device);

   EXPECT_EQ(bestHDRFormat(), "GFXFormatR10G10B10A2");

   session().refuseFormat(d3dFormat(GFXFormatR10G10B10A2));
   EXPECT_EQ(bestHDRFormat(), "GFXFormatR16G16B16A16F");

   session().refuseFormat(d3dFormat(GFXFormatR16G16B16A16F));
   EXPECT_EQ(bestHDRFormat(), "GFXFormatR16G16B16A16");

   session().refuseFormat(d3dFormat(GFXFormatR16G16B16A16));
   EXPECT_EQ(bestHDRFormat(), "GFXFormatR8G8B8A8");

   // A format that renders but cannot blend is no HDR target.
   session().reset();
   acceptEveryHDRFormat();
   session().refuseFormat(d3dFormat(GFXFormatR10G10B10A2), D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING);
   EXPECT_EQ(bestHDRFormat(), "GFXFormatR16G16B16A16F");

   GFXDevice::destroy();
   session().reset();
}

TEST(BestHDRFormatTest, WithoutADeviceTheAnswerIsThePlainFormat)
{
   ASSERT_EQ(GFXDevice::get(), nullptr);
   EXPECT_EQ(bestHDRFormat(), "GFXFormatR8G8B8A8");
}
