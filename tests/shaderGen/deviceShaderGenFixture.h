// The PC Direct3D 9 device as the engine makes it (the recording back end, or the OpenGL one for pixels)
// with the process's shader generator initialised for it with its HLSL features, the shader libraries that
// generated shaders include copied into "shadergen:", and both game scene graphs.
#pragma once

#include "../gfx/D3D9/pcD3D9Fixture.h"
#include "generatedShaderFixture.h"
#include "sceneGraph/sceneGraph.h"

#include <functional>
#include <string>

namespace shadergentest
{
   class DeviceShaderGenTest : public pcD3D9Test::PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         static bool registered = false;
         if (!registered)
         {
            ShaderGenHLSL::registerInitializer(ShaderGen::instance());
            registered = true;
         }
         Con::setVariable("$pref::video::shaderGenPath", "");
         SceneGraph::createGameSceneGraphs();
         if (openGL)
            Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         if (!recordingSettings.empty())
            pcD3D9Test::session().settings.apply(recordingSettings.c_str());
         if (makeOwnDevice)
         {
            device = makeOwnDevice();
            ASSERT_NE(device, nullptr);
            window(deviceSize.x, deviceSize.y);
         }
         else
            makeDevice(deviceSize.x, deviceSize.y);
         Con::setVariable("$pref::Video::D3D9Backend", "");
         if (!ShaderGen::instance().isInitialized())
            GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         ASSERT_TRUE(ShaderGen::instance().isInitialized());
         copyLibrary("varnok.hlsl");
         copyLibrary("foliage.hlsl");
         copyLibrary("lighting.hlsl");
      }

      /// The derived fixture's own objects go first.
      void TearDown() override
      {
         if (!IsSkipped())
            SceneGraph::destroyGameSceneGraphs();
         PCD3D9DeviceTest::TearDown();
      }

      bool openGL = false;        ///< set by a derived fixture's constructor: the device draws real pixels
      /// Set by a derived fixture's constructor: recording settings lines applied before the device is made,
      /// and a maker of a device of the fixture's own class in place of the registry's.
      std::string recordingSettings;
      std::function<GFXPCD3D9Device*()> makeOwnDevice;
      Point2I deviceSize{64, 64}; ///< of the device's first window; set by a derived fixture's constructor
      pcD3D9Test::HostFileSystem host;
   };
}
