// DecalRoad drawing: the material instance, the one depth-biased decal instance for the whole road, and the
// road editor's debug view of the batches.
#include "environment/decalRoad.h"

#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mathUtils.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cfloat>

// The road owns its material instance, so the old one is deleted before another is made. Without a
// material it falls back to "WarningMaterial"; if that gives nothing either, mMatInst stays null
// and prepRenderImage draws nothing.
void DecalRoad::initMaterial()
{
   delete mMatInst;
   mMatInst = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (mMaterial)
      mMatInst = mMaterial->createMatInstance();
   else if (materials)
      mMatInst = materials->createMatInstance("WarningMaterial");
   if (!mMatInst)
      return;
   GFXStateBlockDesc desc;
   // Depth is tested but not written, as the road lies on terrain that has its own depth.
   desc.setZReadWrite(true, false);
   mMatInst->setUserStateBlock(desc);
   // This layout has to match the GFXVertexPNTBT vertices that captureVerts writes.
   if (materials)
      mMatInst->init(materials->getDefaultFeatures(), getVertexLayoutPNTBT());
}

bool DecalRoad::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(DecalRoad_prepRenderImage);
   // The state and key pair lets the road submit once even if it is reached again in the same
   // traversal. The check for empty batches also protects the first() and last() calls below.
   if (!state || mNodes.size() <= 1 || (state == mLastRenderState && stateKey == mLastRenderKey) ||
       mBatches.empty() || !mMatInst || state->isShadowPass())
      return false;
   mLastRenderState = state;
   mLastRenderKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return false;

   if (smEditorOpen)
   {
      ObjectRenderInst* debug = pass->allocRenderInst();
      debug->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
      debug->renderDelegate = ObjectRenderDelegate(this, &DecalRoad::debugRender);
      pass->addInst(debug);
      // With smShowRoad off, the editor gets the debug view alone.
      if (!smShowRoad)
         return false;
   }

   MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
   ri->type = RenderPassManager::RIT_Decal.getHashCaseInsensitive();
   // Identity, because captureVerts leaves the vertices in world space.
   ri->objectToWorld = pass->allocMatrix(MatrixF(true));
   ri->worldToCamera = pass->getMatrix(false);
   MatrixF projection;
   MathUtils::getZBiasProjectionMatrix(DepthBias, state->getFrustum(), projection);
   ri->projection = pass->allocMatrix(projection);
   ri->sortDistSq = FLT_MAX;
   // The instance holds pointers to the road's own buffers, and to mPrimitive below, so these have
   // to be members that outlive this call.
   ri->vertexBuffer = &mVB;
   ri->primitiveBuffer = &mPB;
   ri->matInst = mMatInst;
   if (LightManager* lights = state->getLightManager())
   {
      lights->setupLightsForSphere(this, getWorldSphere(), 4);
      lights->getBestLights(ri->lights, 8);
      lights->resetLights();
   }

   // The batches are drawn as one: they bound groups of segments for the debug view only.
   const DecalRoadBatch& first = mBatches.first();
   const DecalRoadBatch& last = mBatches.last();
   mPrimitive.type = GFXTriangleList;
   mPrimitive.startVertex = first.startVert;
   // endVert is exclusive and endIndex inclusive, hence the + 1 only in the triangle count:
   // indices 0 to 299 make 300 / 3 = 100 triangles.
   mPrimitive.numVertices = last.endVert - first.startVert;
   mPrimitive.minIndex = 0;
   mPrimitive.startIndex = first.startIndex;
   mPrimitive.numPrimitives = (last.endIndex - first.startIndex + 1) / 3;
   ri->primitive = &mPrimitive;
   ri->primaryKey = (U32(getId()) << 16) | U32(mRenderPriority);
   ri->secondaryKey = 0;
   pass->addInst(ri);
   return false;
}

// Called through the delegate set in prepRenderImage. The batch bounds are already in world space
// and are drawn as they are, in wireframe. The device check comes before the push and the debug
// event, so both are always closed again.
void DecalRoad::debugRender(ObjectRenderInst*, SceneState*, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   device->enterDebugEvent(ColorI(255, 0, 0, 255), "DecalRoad_debugRender");
   device->pushWorldMatrix();
   GFXStateBlockDesc desc;
   desc.setZReadWrite(true, false);
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   desc.fillMode = GFXFillWireframe;
   if (smShowBatches)
      for (const DecalRoadBatch& batch : mBatches)
         device->getDrawer()->drawCube(desc, batch.bounds, ColorI(255, 100, 100, 255));
   device->popWorldMatrix();
   device->leaveDebugEvent();
}
