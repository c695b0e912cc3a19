// The fixture of the shadow pass's device tests: the PC Direct3D 9 device (recording back end, or the
// OpenGL one for pixels) with the process's shader generator and its libraries, both scene graphs with a
// shadow-casting test light manager active on the client one, and the shadow map manager activated there
// with a timer that never runs out.
#pragma once

#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "../../shaderGen/generatedShaderFixture.h"
#include "console/objects/sim.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "platform/platformTimer.h"
#include "sceneGraph/sceneGraph.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "shadowTestLights.h"

#include <memory>
#include <string>
#include <vector>

namespace shadowPassTest
{
   /// Never runs out of time.
   class ZeroTimer : public PlatformTimer
   {
   public:
      U32 getElapsedMs() override { return 0; }
      void reset() override {}
   };

   class ShadowPassDeviceTest : public pcD3D9Test::PCD3D9DeviceTest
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
         makeDevice(64, 64);
         Con::setVariable("$pref::Video::D3D9Backend", "");
         if (!ShaderGen::instance().isInitialized())
            GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         ASSERT_TRUE(ShaderGen::instance().isInitialized());
         shadergentest::copyLibrary("varnok.hlsl");
         shadergentest::copyLibrary("foliage.hlsl");
         shadergentest::copyLibrary("lighting.hlsl");
         ASSERT_TRUE(gClientSceneGraph->setLightManager(&lights));
         shadows = ShadowMapManager::get();
         shadows->activate();
         shadows->getShadowMapPass()->setTimer(new ZeroTimer);
      }

      /// The derived fixture's own objects go first, in its releaseScene.
      void TearDown() override
      {
         if (!IsSkipped())
         {
            releaseScene();
            shadows->deactivate();
            lights.deactivate();
            gClientSceneGraph->forgetLightManager(&lights);
            for (const std::string& name : materials)
               if (SimObject* object = Sim::findObject(name.c_str()))
                  object->deleteObject();
            SceneGraph::destroyGameSceneGraphs();
         }
         PCD3D9DeviceTest::TearDown();
      }

      /// Removes what the test put into the scene; called before the manager and the scene graphs go.
      virtual void releaseScene() {}

      /// Declares a material drawn with the game's warning texture (a stage needs a map to draw at all),
      /// with the further fields; deleted by the fixture.
      void declareMaterial(const std::string& name, const std::string& fields)
      {
         Con::evaluate(("new Material(" + name + ") { diffuseMap[0] = \"" SKELMORE_SOURCE_DIR
                        "/game/materials/warnMat\"; " + fields + " };")
                          .c_str());
         materials.push_back(name);
      }

      bool openGL = false; ///< set by a derived fixture's constructor: the device draws real pixels
      pcD3D9Test::HostFileSystem host;
      ShadowTestLightManager lights;
      ShadowMapManager* shadows = nullptr;
      std::vector<std::string> materials;
   };
}
