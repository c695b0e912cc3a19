// The fixture of the shadow pass's device tests: the PC Direct3D 9 device (recording back end, or the
// OpenGL one for pixels) with the process's shader generator and its libraries, both scene graphs with a
// shadow-casting test light manager active on the client one, and the shadow map manager activated there
// with a timer that never runs out.
#pragma once

#include "../../shaderGen/deviceShaderGenFixture.h"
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

   class ShadowPassDeviceTest : public shadergentest::DeviceShaderGenTest
   {
   protected:
      void SetUp() override
      {
         DeviceShaderGenTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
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
            if (shadows)
               shadows->deactivate();
            lights.deactivate();
            gClientSceneGraph->forgetLightManager(&lights);
            for (const std::string& name : materials)
               if (SimObject* object = Sim::findObject(name.c_str()))
                  object->deleteObject();
         }
         DeviceShaderGenTest::TearDown();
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

      ShadowTestLightManager lights;
      ShadowMapManager* shadows = nullptr;
      std::vector<std::string> materials;
   };
}
