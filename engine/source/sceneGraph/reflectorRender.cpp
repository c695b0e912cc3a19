// The render frame plane and cube reflectors share.
#include "sceneGraph/reflectorRender.h"

#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

// Supplies the steps around rendering a scene into a reflection: keep the device's matrices and
// frustum, clear the target, draw the scene from another camera, then put the device state back.
// The saved values live in the caller's structure, so nested renders can each hold their own. A
// device must exist for all but the scene pass, which takes its graph from the caller.
void ReflectorRender::saveMatrices(SavedMatrices& saved)
{
   GFXDevice* device = GFX;
   saved.world = device->getWorldMatrix();
   saved.view = device->getViewMatrix();
   saved.projection = device->getProjectionMatrix();
   device->getFrustum(&saved.left, &saved.right, &saved.bottom, &saved.top, &saved.nearPlane, &saved.farPlane,
                      &saved.ortho);
}

void ReflectorRender::restoreMatrices(const SavedMatrices& saved)
{
   GFXDevice* device = GFX;
   // The six planes mean different things to the two projections, so the saved flag picks the
   // matching call.
   if (saved.ortho)
      device->setOrtho(saved.left, saved.right, saved.bottom, saved.top, saved.nearPlane, saved.farPlane);
   else
      device->setFrustum(saved.left, saved.right, saved.bottom, saved.top, saved.nearPlane, saved.farPlane);
   // The matrices go in after the frustum, so the exact saved projection stands rather than one
   // rebuilt from the planes.
   device->setWorldMatrix(saved.world);
   device->setViewMatrix(saved.view);
   device->setProjectionMatrix(saved.projection);
}

void ReflectorRender::clearTarget()
{
   GFX->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, GameFramework::getCanvasClearColor(), 1.0f, 0);
}

void ReflectorRender::renderReflectPass(SceneGraph* graph, const MatrixF& cameraMatrix, U32 objectMask)
{
   // Without a state nothing is drawn and no lights are registered.
   SceneState* state = graph->createSceneState(SceneState::ReflectPass, false);
   if (!state)
      return;
   // The camera must be placed first, since the lights are registered against this state's
   // frustum.
   state->setCameraTransform(cameraMatrix);
   LightManager* lights = graph->getLightManager();
   if (lights)
      lights->registerGlobalLights(&state->getFrustum(), false);
   graph->renderSceneState(state, objectMask);
   // Drops this pass's lights so they don't carry over into the next one.
   if (lights)
      lights->unregisterAllLights();
   delete state;
}
