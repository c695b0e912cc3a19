// The light bin's fixture with the game's light materials loaded: the game's directory mounted as the
// current one (as when it runs), its light material script executed, a pre-pass bin publishing "prepass"
// and the deferred features registered, so the light shaders find the G-buffer's packing.
#pragma once

#include "../../console/consoleCapture.h"
#include "../gameContent.h"
#include "lightBinFixture.h"
#include "console/objects/sim.h"
#include "lighting/advanced/advancedLightingFeatures.h"
#include "platform/platformVolume.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"

#include <memory>
#include <string>

namespace lightBinTest
{
   class LightMaterialsTest : public LightBinTest
   {
   protected:
      void SetUp() override
      {
         LightBinTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         // The generator mounts "shadergen:", where the packing methods the light shaders include are written.
         static bool registered = false;
         if (!registered)
         {
            ShaderGenHLSL::registerInitializer(ShaderGen::instance());
            registered = true;
         }
         Con::setVariable("$pref::video::shaderGenPath", "");
         if (!ShaderGen::instance().isInitialized())
            GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         ASSERT_TRUE(ShaderGen::instance().isInitialized());

         game = std::make_unique<GameContent>("lightBinGame");
         ASSERT_TRUE(game->run("materials/lightMaterials.cs"));
         for (const char* name : ContentNames)
            ASSERT_NE(Sim::findObject(name), nullptr) << name;

         prePass = new RenderPrePassMgr(true, GFXFormatR8G8B8A8, "PrePass");
         ASSERT_TRUE(prePass->registerObject());
         pass->addManager(prePass);
         AdvancedLightingFeatures::registerDeferredFeatures(GFXFormatR8G8B8A8);
      }

      void TearDown() override
      {
         // A light shader that does not build says why on the console.
         if (HasFailure())
            for (const std::string& line : console.errors())
               ADD_FAILURE() << line;
         if (bin)
            bin->deleteObject();
         bin = nullptr;
         for (const char* name : ContentNames)
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         if (prePass)
            prePass->deleteObject();
         prePass = nullptr;
         AdvancedLightingFeatures::unregisterDeferredFeatures();
         game.reset();
         LightBinTest::TearDown();
      }

      static constexpr const char* ContentNames[] = {
         "AL_PointLightMaterial", "AL_SpotLightMaterial", "AL_VectorLightMaterial", "AL_PointLightShader",
         "AL_SpotLightShader",    "AL_VectorLightShader", "AL_ConvexLightState",    "AL_VectorLightState",
      };

      ConsoleCapture console;
      RenderPrePassMgr* prePass = nullptr;
      std::unique_ptr<GameContent> game;
   };
}
