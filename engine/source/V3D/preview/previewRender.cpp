// The model views' render pass.
#include "V3D/preview/previewRender.h"

#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "math/mSphere.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

// Draws preview shapes through the client scene's render pass under the caller's light. The light
// is set before the shapes are collected, and the pass is drawn only after they are. Without a
// client scene or a device it returns early and drawShapes is never called.
void PreviewRender::renderWorld(LightInfo* light, bool setupForSphere,
                                const std::function<void(SceneState*)>& drawShapes)
{
   GFXDevice* device = GFXDevice::get();
   if (!gClientSceneGraph || !device)
      return;
   if (LightManager* lights = gClientSceneGraph->getLightManager())
   {
      if (setupForSphere)
         lights->unregisterAllLights();
      lights->setSpecialLight(0, light);
      if (setupForSphere)
         lights->setupLightsForSphere(nullptr, SphereF(Point3F(0.0f, 0.0f, 0.0f), 1.0f), 4);
   }
   SceneState* state = gClientSceneGraph->createSceneState(SceneState::DiffusePass, false);
   RenderPassManager* pass = gClientSceneGraph->getRenderPass();
   // A missing pass skips the matrices and the final drawing, yet drawShapes still runs.
   if (pass)
   {
      pass->setMatrix(false, MatrixF(true));
      pass->setMatrix(true, device->getProjectionMatrix());
   }
   drawShapes(state);
   if (pass)
      pass->renderPass(state);
   // Freed only once the pass has used it; drawShapes must not keep the pointer.
   delete state;
}
