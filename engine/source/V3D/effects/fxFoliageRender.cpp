// fxFoliageReplicator drawing: the shader and its constants, the render instance, the culling bins drawn
// leaf by leaf (and their debug boxes), and the placement rings shown while a mission is edited.
#include "V3D/effects/fxFoliageReplicator.h"

#include "V3D/effects/replicatorPlacement.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>

// Draws the replicated foliage from static buffers in one shader pass, with sway, light and
// distance fade driven by constants. The shader and its handles have to be set up first, because
// renderObject returns without a shader. For each scene state, prepRenderImage queues an instance
// whose delegate calls renderObject, which advances the shared phases, binds the state and either
// walks the bins against a shortened view frustum or draws everything at once. The bins' index
// ranges come from placement, which renderObject starts itself if it has not yet run.
void fxFoliageReplicator::SetupShader()
{
   if (!mShaderData)
   {
      ShaderData* found = nullptr;
      // On failure mShaderData stays null, so the next call searches again.
      if (!Sim::findObject("fxFoliageReplicatorShader", found) || !found)
      {
         Con::errorf("fxFoliageReplicator::SetupShader - could not find ShaderData named fxFoliageReplicatorShader");
         return;
      }
      mShaderData = found;
   }
   Vector<GFXShaderMacro> macros;
   // The macro is chosen when the shader is fetched, so a change to useTrueBillboards reaches the
   // compiled variant only when this method runs again.
   if (mFieldData.useTrueBillboards)
      macros.push_back(GFXShaderMacro("TRUE_BILLBOARD", ""));
   mShader = mShaderData->getShader(macros);
   if (!mShader)
   {
      // Dropped together with the shader, so no constant buffer from an earlier shader is kept.
      mFoliageShaderConsts = nullptr;
      return;
   }
   mFoliageShaderConsts = mShader->allocConstBuffer();
   mShaderData->mapSamplerNames(mFoliageShaderConsts);
   // Handles belong to this particular shader, so they are fetched anew whenever it is. A constant
   // the shader lacks is skipped at draw time by the isValid test.
   mFoliageShaderProjectionSC = mShader->getShaderConstHandle("$projection");
   mFoliageShaderWorldSC = mShader->getShaderConstHandle("$world");
   mFoliageShaderGlobalSwayPhaseSC = mShader->getShaderConstHandle("$GlobalSwayPhase");
   mFoliageShaderSwayMagnitudeSideSC = mShader->getShaderConstHandle("$SwayMagnitudeSide");
   mFoliageShaderSwayMagnitudeFrontSC = mShader->getShaderConstHandle("$SwayMagnitudeFront");
   mFoliageShaderGlobalLightPhaseSC = mShader->getShaderConstHandle("$GlobalLightPhase");
   mFoliageShaderLuminanceMagnitudeSC = mShader->getShaderConstHandle("$LuminanceMagnitude");
   mFoliageShaderLuminanceMidpointSC = mShader->getShaderConstHandle("$LuminanceMidpoint");
   mFoliageShaderDistanceRangeSC = mShader->getShaderConstHandle("$DistanceRange");
   mFoliageShaderCameraPosSC = mShader->getShaderConstHandle("$CameraPos");
   mFoliageShaderTrueBillboardSC = mShader->getShaderConstHandle("$TrueBillboard");
   mFoliageShaderGroundAlphaSC = mShader->getShaderConstHandle("$groundAlpha");
   mFoliageShaderAmbientSC = mShader->getShaderConstHandle("$ambient");
}

// Queues one render instance for a given state and key; the drawing happens later, in
// renderObject. The result is false on every path.
bool fxFoliageReplicator::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   // Recorded before the visibility tests, so a rejected object is not tested again for the same
   // state and key.
   mLastState = state;
   mLastStateKey = stateKey;
   if (state->isShadowPass() || !state->isObjectRendered(this))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return false;
   ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
   ri->renderDelegate.bind(this, &fxFoliageReplicator::renderObject);
   ri->type = RenderPassManager::RIT_Foliage.getHashCaseInsensitive();
   pass->addInst(ri);
   return false;
}

namespace
{
   /// A constant is only set when the compiled shader has it.
   template <class T>
   void setConstant(GFXShaderConstBuffer* buffer, GFXShaderConstHandle* handle, const T& value)
   {
      if (handle && handle->isValid())
         buffer->set(handle, value);
   }
}

// Does nothing in passes that bring an override material, since the foliage relies on its own
// shader to spread the corners and fade them.
void fxFoliageReplicator::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   if (overrideMat || !mShader || !device || !state)
      return;
   PROFILE_SCOPE(fxFoliageReplicator_renderObject);

   if (!mClientReplicationStarted)
   {
      Con::warnf("fxFoliageReplicator::renderObject - tried to render a non replicated fxFoliageReplicator; "
                 "replicating it now...");
      // Set before replicating, so the warning and the late start happen once even if placement
      // gives up early. An object that is not a client object only sets the flag.
      mClientReplicationStarted = true;
      if (isClientObject())
         replicateFoliage();
   }

   const F32 elapsed = ReplicatorPlacement::secondsSince(mLastRenderTime);
   // Ahead of the count test, so the rings show even when no billboard could be placed.
   drawPlacementRings(elapsed);

   if (mBillboardsPlaced == 0)
      return;

   const Fields& f = mFieldData;
   // Blocks are kept between frames. The alpha cutoff is baked into one of them, so a changed
   // cutoff shows only after mStateBlocksDirty is set.
   if (!mRenderSB || mStateBlocksDirty)
   {
      mStateBlocksDirty = false;
      GFXStateBlockDesc debug;
      debug.samplersDefined = true;
      mDebugSB = device->createStateBlock(debug);

      GFXStateBlockDesc billboards = debug;
      billboards.samplers[0].textureColorOp = GFXTOPModulate;
      billboards.samplers[1].textureColorOp = GFXTOPModulate;
      // Clamping keeps distances past the end of the fade lookup at its last texel instead of
      // wrapping round to the near end.
      billboards.samplers[1].addressModeU = GFXAddressClamp;
      billboards.samplers[1].addressModeV = GFXAddressClamp;
      billboards.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      // The cutoff is scaled to a byte and rounded down: 0.5 becomes 127, and pixels must be above
      // that to be drawn.
      billboards.setAlphaTest(true, GFXCmpGreater, S32(f.alphaCutoff * 255.0f));
      // Quads have no back, so both sides are drawn.
      billboards.setCullMode(GFXCullNone);
      mRenderSB = device->createStateBlock(billboards);
   }

   // Returning here leaves the phases untouched: sway and light hold still while the foliage is
   // hidden.
   if (f.hideFoliage)
      return;

   mGlobalSwayPhase += mGlobalSwayTimeRatio * elapsed;
   mGlobalLightPhase += elapsed * mGlobalLightTimeRatio;

   GFXShaderConstBuffer* consts = mFoliageShaderConsts;
   if (consts)
   {
      // Splits the luminance range into a centre and a swing: 0.5 to 1.0 gives midpoint 0.75 and
      // magnitude 0.25.
      const F32 midpoint = (f.minLuminance + f.maxLuminance) / 2.0f;
      setConstant(consts, mFoliageShaderProjectionSC, device->getProjectionMatrix());
      setConstant(consts, mFoliageShaderWorldSC, device->getWorldMatrix());
      setConstant(consts, mFoliageShaderGlobalSwayPhaseSC, mGlobalSwayPhase);
      setConstant(consts, mFoliageShaderSwayMagnitudeSideSC, f.swayMagnitudeSide);
      setConstant(consts, mFoliageShaderSwayMagnitudeFrontSC, f.swayMagnitudeFront);
      setConstant(consts, mFoliageShaderGlobalLightPhaseSC, mGlobalLightPhase);
      setConstant(consts, mFoliageShaderLuminanceMagnitudeSC, f.maxLuminance - midpoint);
      setConstant(consts, mFoliageShaderLuminanceMidpointSC, midpoint);
      // The same sum as the range in buildFadeTexture. If one changes without the other, fading
      // happens at the wrong distances.
      setConstant(consts, mFoliageShaderDistanceRangeSC, f.viewDistance + f.fadeInRegion);
      setConstant(consts, mFoliageShaderCameraPosSC, state->getCameraPosition());
      setConstant(consts, mFoliageShaderTrueBillboardSC, f.useTrueBillboards ? 1.0f : 0.0f);
      setConstant(consts, mFoliageShaderGroundAlphaSC,
                  Point4F(f.groundAlpha, f.groundAlpha, f.groundAlpha, f.groundAlpha));
      if (mFoliageShaderAmbientSC && mFoliageShaderAmbientSC->isValid())
      {
         LightManager* lights = state->getLightManager();
         const LightInfo* sun = lights ? lights->getSpecialLight(0, true) : nullptr;
         // Without a light manager or a sun the ambient is opaque black.
         consts->set(mFoliageShaderAmbientSC, sun ? sun->ambient : ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      }
      device->setShaderConstBuffer(consts);
   }
   device->setStateBlock(mRenderSB);
   device->setShader(mShader);
   // Slots 0 and 1 match the samplers configured in the state block above: foliage image first,
   // fade lookup second.
   device->setTexture(0, mFoliageTexture);
   device->setTexture(1, mAlphaTexture);
   device->setVertexBuffer(mVertexBuffer);
   device->setPrimitiveBuffer(mPrimBuffer);

   if (f.useCulling)
   {
      const Frustum& view = state->getFrustum();
      // The camera's frustum with its far plane pulled in to where foliage has faded out: far
      // plane 1000, view distance 50 and fade region 10 give 60.
      mFrustumRenderSet.frustum.set(view.isOrtho(), view.getNearLeft(), view.getNearRight(), view.getNearTop(),
                                    view.getNearBottom(), view.getNearDist(),
                                    std::min(state->getFarPlane(), f.viewDistance + f.fadeInRegion),
                                    state->getCameraTransform());
      mFrustumRenderSet.boundingBox = mFrustumRenderSet.frustum.getBounds();
      if (!mCullNodes.empty())
      {
         drawCullNode(mCullNodes[0], false);
         if (f.useDebugInfo)
         {
            // The boxes are a second walk over the same tree with their own state block, after the
            // billboards are drawn.
            device->setStateBlock(mDebugSB);
            drawCullNode(mCullNodes[0], true);
         }
      }
   }
   else
   {
      // Quads are packed from the start of the buffers, so one call with four vertices and two
      // triangles per placed billboard is enough.
      device->drawIndexedPrimitive(GFXTriangleList, 0, 0, mBillboardsPlaced * 4, 0, mBillboardsPlaced * 2);
   }
}

// Walks the tree from the given node. The debug pass makes the same visibility decisions but draws
// boxes instead of billboards.
void fxFoliageReplicator::drawCullNode(const FoliageCullNode* node, bool debugPass)
{
   GFXDevice* device = GFX;
   if (!node || !device)
      return;
   // A result of -1 is treated as wholly outside, which drops the node with everything below it.
   // In the debug pass such a bin is outlined in yellow and a kept one in green.
   if (mFrustumRenderSet.frustum.testPlanes(node->box) == -1)
   {
      if (debugPass)
         drawBinBox(node->box, ColorF(1.0f, 0.8f, 0.1f, 1.0f));
      return;
   }
   if (debugPass)
      drawBinBox(node->box, ColorF(0.0f, 1.0f, 0.1f, 1.0f));
   if (node->level != 0)
   {
      for (const FoliageCullNode* child : node->children)
         if (child)
            drawCullNode(child, debugPass);
      return;
   }
   // A leaf can have no primitives of its own when earlier leaves already took all the billboards
   // it shares.
   if (!debugPass && node->primitiveCount > 0)
      device->drawIndexedPrimitive(GFXTriangleList, 0, 0, mBillboardsPlaced * 4, node->firstIndex,
                                   node->primitiveCount);
}

void fxFoliageReplicator::drawBinBox(const Box3F& box, const ColorF& colour)
{
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   // Scales the drawn height only: z from 0 to 10 with debugBoxHeight 0.5 puts the top at 5.
   const F32 top = lo.z + mFrustumRenderSet.debugBoxHeight * (hi.z - lo.z);
   const Point3F corner[8] = {
      {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
      {lo.x, lo.y, top},  {hi.x, lo.y, top},  {hi.x, hi.y, top},  {lo.x, hi.y, top},
   };
   // Each row goes round its face corner by corner, so consecutive entries share an edge; another
   // order would draw diagonals.
   static constexpr U32 faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
   for (const auto& face : faces)
   {
      PrimBuild::color(colour);
      PrimBuild::begin(GFXLineStrip, 5);
      // The fifth vertex wraps to the face's first corner and closes the outline.
      for (U32 i = 0; i < 5; ++i)
         PrimBuild::vertex3fv(corner[face[i % 4]]);
      PrimBuild::end();
   }
}

void fxFoliageReplicator::drawPlacementRings(F32 elapsedSeconds)
{
   if (!mFieldData.showPlacementArea)
      return;
   // The rotation is kept in a member, so the rings turn on from where the previous frame left
   // them.
   ReplicatorPlacement::drawRings(getTransform(), ReplicatorPlacement::ringsOf(mFieldData), mPlacementSB,
                                  mCurrentPlacementRingRotation, elapsedSeconds);
}
