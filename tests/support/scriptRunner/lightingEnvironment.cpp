// The environment of the lighting script tests: the client and server scene graphs, a device whose pixel
// shader version the script sets with setPixelShaderVersion (2.0 to begin with), the basic light manager
// made as at start-up, and "Deferred Test Lighting", a second mode that needs pixel shaders 3.0.
#include "scriptEnvironment.h"

#include "../../lighting/testLightManager.h"
#include "gfx/Null/gfxNullDevice.h"
#include "lighting/basic/basicLightManager.h"
#include "sceneGraph/sceneGraph.h"

namespace
{
   class VersionedDevice : public GFXNullDevice
   {
   public:
      F32 getPixelShaderVersion() const override { return mVersion; }
      void setPixelShaderVersion(F32 version) override { mVersion = version; }

   private:
      F32 mVersion = 2.0f;
   };

   /// A mode that only announces itself, as every mode does.
   class DeferredTestLightManager : public TestLightManager
   {
   public:
      DeferredTestLightManager() : TestLightManager("Deferred Test Lighting", "DTLM") {}

      bool isCompatible() const override
      {
         GFXDevice* device = GFXDevice::get();
         return device && device->getPixelShaderVersion() >= 3.0f;
      }
   };

   VersionedDevice* sDevice = nullptr;
   DeferredTestLightManager* sDeferred = nullptr;
}

void ScriptEnvironment::setUp()
{
   sDevice = new VersionedDevice;
   SceneGraph::createGameSceneGraphs();
   BasicLightManager::getInstance();
   sDeferred = new DeferredTestLightManager;
}

void ScriptEnvironment::tearDown()
{
   // The client scene graph deactivates its manager as it goes.
   SceneGraph::destroyGameSceneGraphs();
   delete sDeferred;
   sDeferred = nullptr;
   delete sDevice;
   sDevice = nullptr;
}
