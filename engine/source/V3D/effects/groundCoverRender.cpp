// Ground cover drawing: the billboard shader and its constants, the cells' static vertex buffers, the
// billboard pass with its statistics, and the shapes drawn with distance-based detail.
#include "V3D/effects/groundCover.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/util/screenSpace.h"
#include "materials/matTextureTarget.h"
#include "math/mAngAxis.h"
#include "materials/shaderData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
   // The elements must follow GroundCoverVertex in order and size: 12 + 4 + 16 bytes gives the
   // 32-byte stride that _fillCellBuffers passes along with this layout.
   const GFXVertexLayout* groundCoverVertexLayout()
   {
      // Built on the first call and kept static, so the returned pointer stays good for every
      // later buffer.
      static const GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.addElement("POSITION", GFXDeclType_Float3);
         made.addElement("COLOR", GFXDeclType_Color);
         made.addElement("TEXCOORD", GFXDeclType_Float4, 0);
         return made;
      }();
      return &layout;
   }

   bool uses(const GFXShaderConstHandle* handle)
   {
      return handle && handle->isValid();
   }

   // The clamp keeps out-of-range light from wrapping in the byte, and the added half rounds,
   // since the cast truncates: 0.5 becomes 128 and 1.0 stays 255.
   U8 colorByte(F32 value)
   {
      return U8(mClampF(value, 0.0f, 1.0f) * 255.0f + 0.5f);
   }

   /// Buffers for count billboards, and the billboards in each (the last may hold fewer).
   void splitBatches(U32 count, U32& buffers, U32& perBuffer)
   {
      // Both divisions round up. 20000 billboards need 2 buffers of 10000 each, and 16384 give 2
      // of 8192 rather than one full and one nearly empty. Filling and drawing both call this with
      // the same count, which is what keeps their batches in step.
      buffers = (count + GroundCover::MaxBillboardsPerBuffer - 1) / GroundCover::MaxBillboardsPerBuffer;
      // No billboards means no buffers, so the test avoids a division by zero.
      perBuffer = buffers ? (count + buffers - 1) / buffers : 0;
   }

   // Goes by the name of the scene graph's render pass manager, not by the state's own pass type.
   // A missing graph, manager or name counts as no match.
   bool isDiffuseRenderPass(SceneState* state)
   {
      SceneGraph* graph = state->getSceneManager();
      RenderPassManager* pass = graph ? graph->getRenderPass() : nullptr;
      const char* name = pass ? pass->getName() : nullptr;
      return name && dStricmp(name, "DiffuseRenderPassManager") == 0;
   }
}

// The old objects are dropped first, so an early return leaves mShader null, which prepRenderImage
// and _drawBillboards take as "draw no billboards".
bool GroundCover::_setupShader()
{
   mConstBuffer = nullptr;
   mShader = nullptr;
   mStateBlock = nullptr;
   GFXDevice* device = GFXDevice::get();
   ShaderData* data = dynamic_cast<ShaderData*>(Sim::findObject("GroundCoverShaderData"));
   if (!device || !data)
      return false;

   Vector<GFXShaderMacro> macros;
   // The light target's macros have to be collected before getShader, as they select the shader
   // variant. Without the target the list stays empty and a shader is still requested.
   mLightInfoTarget = MatTextureTarget::findTargetByName("lightinfo");
   if (MatTextureTarget* lightInfo = mLightInfoTarget.getPointer())
      lightInfo->getTargetShaderMacros(&macros);
   mShader = data->getShader(macros);
   if (!mShader)
      return false;

   GFXStateBlockDesc desc;
   // A negative billboard width mirrors the quad and reverses its winding, so neither side may be
   // culled.
   desc.setCullMode(GFXCullNone);
   desc.setZReadWrite(true, true);
   // Alpha testing instead of blending lets billboards write depth and be drawn in any order. Only
   // texels with alpha above 84 of 255, about a third, survive.
   desc.alphaTestEnable = true;
   desc.alphaTestFunc = GFXCmpGreater;
   desc.alphaTestRef = 84;
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getClampLinear();
   desc.samplers[1] = GFXSamplerStateDesc::getClampLinear();
   desc.samplers[2] = GFXSamplerStateDesc::getWrapLinear();
   mStateBlock = device->createStateBlock(desc);

   mConstBuffer = mShader->allocConstBuffer();
   // Handles belong to the shader they came from, so they are all fetched again whenever mShader
   // is replaced.
   mModelViewProjConst = mShader->getShaderConstHandle("$modelViewProj");
   mCamPosConst = mShader->getShaderConstHandle("$camPos");
   mCamRightConst = mShader->getShaderConstHandle("$camRight");
   mCamUpConst = mShader->getShaderConstHandle("$camUp");
   mFadeParamsConst = mShader->getShaderConstHandle("$fadeParams");
   mWindDirConst = mShader->getShaderConstHandle("$windDir");
   mGustInfoConst = mShader->getShaderConstHandle("$gustInfo");
   mTurbInfoConst = mShader->getShaderConstHandle("$turbInfo");
   mTypeRectsConst = mShader->getShaderConstHandle("$typeRects");
   mLightRTConst = mShader->getShaderConstHandle("$lightRT");
   mDiffuseMapConst = mShader->getShaderConstHandle("$diffuseMap");
   return true;
}

void GroundCover::_fillCellBuffers(GroundCoverCell* cell)
{
   PROFILE_SCOPE(GroundCover_RebuildVB);
   GFXDevice* device = GFXDevice::get();
   if (!device || cell->billboards.empty())
      return;
   U32 buffers = 0, perBuffer = 0;
   splitBatches(U32(cell->billboards.size()), buffers, perBuffer);
   // A recycled cell keeps the buffers it already has, up to the new count, and the loop below
   // reuses those that are large enough.
   cell->vertexBuffers.resize(buffers);

   U32 remaining = U32(cell->billboards.size());
   const GroundCoverElement* element = cell->billboards.data();
   for (GFXVertexBufferHandleBase& buffer : cell->vertexBuffers)
   {
      const U32 batch = std::min(remaining, perBuffer);
      remaining -= batch;
      // A reused buffer may hold more vertices than the batch needs, so drawing must go by the
      // batch size and not by mNumVerts.
      if (buffer.isNull() || buffer->mNumVerts < batch * 4)
      {
         PROFILE_SCOPE(GroundCover_CreateVB);
         buffer.set(device, batch * 4, groundCoverVertexLayout(), sizeof(GroundCoverVertex), GFXBufferTypeStatic);
      }
      auto* vertex = buffer.isNull() ? nullptr : static_cast<GroundCoverVertex*>(buffer->lock(0, batch * 4));
      if (!vertex)
      {
         // The element pointer still has to move past this batch, or the following buffers would
         // get the wrong billboards.
         element += batch;
         continue;
      }
      for (U32 b = 0; b < batch; b++, element++)
      {
         const ColorF& c = element->lightmapColor;
         for (U32 corner = 0; corner < 4; corner++, vertex++)
         {
            // All four corners carry the same base point. The shader tells them apart by the
            // corner number, 0 to 3, in the colour's alpha, which therefore is not an opacity.
            vertex->point = element->position;
            vertex->color = packVertexColor(
               ColorI(colorByte(c.red), colorByte(c.green), colorByte(c.blue), U8(corner)));
            // Corners 0 and 1 get no wind weight and stay put, while 2 and 3 sway with the
            // element's amplitude.
            vertex->params.set(element->size.x, element->size.y, F32(element->type),
                               corner < 2 ? 0.0f : element->windAmplitude);
         }
      }
      buffer->unlock();
   }
}

U32 GroundCover::_drawCellBillboards(GroundCoverCell* cell, const GFXPrimitiveBufferHandle& indexBuffer)
{
   // Buffers are filled on the first draw after the cell was marked dirty, so cells that never
   // come into view cost no vertex memory.
   if (cell->dirty)
   {
      _fillCellBuffers(cell);
      cell->dirty = false;
   }
   GFXDevice* device = GFXDevice::get();
   if (!device || cell->billboards.empty() || cell->vertexBuffers.empty() || indexBuffer.isNull())
      return 0;
   device->setPrimitiveBuffer(indexBuffer);
   U32 buffers = 0, perBuffer = 0;
   splitBatches(U32(cell->billboards.size()), buffers, perBuffer);
   U32 remaining = U32(cell->billboards.size());
   for (GFXVertexBufferHandleBase& buffer : cell->vertexBuffers)
   {
      const U32 batch = std::min(remaining, perBuffer);
      remaining -= batch;
      if (buffer.isNull())
         continue;
      device->setVertexBuffer(buffer);
      // Each buffer starts again at vertex 0 and index 0, which lets one index buffer serve them
      // all. A billboard takes 4 vertices and 2 triangles, so a batch of 100 draws 400 and 200.
      device->drawIndexedPrimitive(GFXTriangleList, 0, 0, batch * 4, 0, batch * 2);
   }
   return U32(cell->billboards.size());
}

// Runs as the delegate that prepRenderImage queued. Passes that substitute their own material get
// no billboards, because only this shader can expand the corners.
void GroundCover::_drawBillboards(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   PROFILE_SCOPE(GroundCover_RenderBillboards);
   GFXDevice* device = GFXDevice::get();
   if (overrideMat || !device || !state || !mShader)
      return;
   RenderBinDraw::ScopedDeviceMatrices saved;

   MatrixF world = device->getWorldMatrix();
   if (mZOffset != 0.0f)
   {
      // Equals multiplying by a z translation from the left: row 2 gains mZOffset times row 3.
      // With the usual last row of 0, 0, 0, 1 only world[11] changes, and the offset is not scaled
      // by the matrix.
      for (U32 c = 0; c < 4; c++)
         world[8 + c] += mZOffset * world[12 + c];
      device->setWorldMatrix(world);
   }
   device->setShader(mShader);
   device->setStateBlock(mStateBlock);
   device->setShaderConstBuffer(mConstBuffer);
   GFXShaderConstBuffer* consts = mConstBuffer;
   consts->set(mModelViewProjConst, device->getProjectionMatrix() * world);

   const MatrixF& camera = state->getCameraTransform();
   const Point3F right = camera.getColumn3F(0);
   const Point3F forward = camera.getColumn3F(1);
   Point3F up = camera.getColumn3F(2);
   const Point3F position = camera.getPosition();
   F32 pitch;
   // Looking almost straight up or down leaves no horizontal direction to normalize, so the angle
   // is set directly: 0 for down, a right angle for up.
   if (forward.x * forward.x <= 0.0001f && forward.y * forward.y <= 0.0001f)
      pitch = forward.z >= 0.0f ? M_HALFPI_F : 0.0f;
   else
   {
      Point3F flat(forward.x, forward.y, 0.0f);
      flat.normalize();
      // The angle is 90 degrees for a level view and shrinks as the camera looks down: 30 degrees
      // down gives 60.
      pitch = mAcos(mDot(flat, up));
   }
   const F32 tilt = mDegToRad(mMaxBillboardTiltAngle);
   // Beyond the allowed tilt the billboards stop following the camera's up axis and use world up
   // turned by the limit. With a limit of 30 this starts once the camera looks down more than 30
   // degrees; with 90 the threshold is 0 and it never does.
   if (pitch < M_HALFPI_F - tilt)
   {
      MatrixF turn;
      AngAxisF(right, tilt).setMatrix(&turn);
      up.set(0.0f, 0.0f, 1.0f);
      turn.mulV(up);
   }
   consts->set(mCamPosConst, position);
   consts->set(mCamRightConst, right);
   consts->set(mCamUpConst, up);

   // Only the fade distances shrink in reflections: by default 50 and 200 become 12.5 and 50. The
   // cell culling below still uses the full mRadius.
   const F32 scale = state->isReflectPass() ? mReflectRadiusScale : 1.0f;
   consts->set(mFadeParamsConst, Point2F(mFadeRadius * scale, mRadius * scale));

   device->setTexture(0, mTexture.getPointer());
   if (uses(mTypeRectsConst))
   {
      Point4F rects[MaxTypes];
      for (U32 i = 0; i < MaxTypes; i++)
         rects[i].set(mBillboardRects[i].point.x, mBillboardRects[i].point.y, mBillboardRects[i].extent.x,
                      mBillboardRects[i].extent.y);
      consts->set(mTypeRectsConst, AlignedArray<Point4F>(MaxTypes, sizeof(Point4F), reinterpret_cast<U8*>(rects)));
   }

   // Time is multiplied into the frequencies here, so the shader receives ready phases: 10 seconds
   // at a gust frequency of 0.5 gives 5.
   const F32 seconds = F32(Sim::getCurrentTime()) / 1000.0f;
   consts->set(mWindDirConst, mWindDirection);
   consts->set(mGustInfoConst, Point3F(mWindGustLength, mWindGustFrequency * seconds, mWindGustStrength));
   consts->set(mTurbInfoConst, Point2F(mWindTurbulenceFrequency * seconds, mWindTurbulenceStrength));

   MatTextureTarget* lightInfo = mLightInfoTarget.getPointer();
   if (uses(mLightRTConst) && lightInfo)
   {
      GFXTextureObject* texture = lightInfo->getTargetTexture(0);
      device->setTexture(1, texture);
      // The parameters are derived from the texture's size, so they can only be set when there is
      // one.
      if (texture)
      {
         Point4F params;
         screenSpaceTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())),
                                 lightInfo->getTargetViewport(), params);
         consts->set(mLightRTConst, params);
      }
   }

   // Works on a copy, since shortening the far distance in mCuller itself would also affect its
   // other users.
   Frustum culler = mCuller;
   culler.setFarDist(mRadius);
   for (GroundCoverCell* cell : mCellGrid)
   {
      if (!cell || mDebugNoBillboards || culler.testPlanes(cell->renderBounds) == -1)
         continue;
      // Adds one batch per visible cell, however many vertex buffers that cell used.
      smStatRenderedBillboards += S32(_drawCellBillboards(cell, mPrimBuffer));
      smStatRenderedBatches++;
   }

   if (mDebugRenderCells)
   {
      GFXStateBlockDesc desc;
      desc.setZReadWrite(true, false);
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      desc.fillMode = GFXFillWireframe;
      for (GroundCoverCell* cell : mCellGrid)
         if (cell && (!cell->billboards.empty() || !cell->shapes.empty()) &&
             culler.testPlanes(cell->renderBounds) != -1)
            device->getDrawer()->drawCube(desc, cell->renderBounds.getExtents(), cell->renderBounds.getCenter(),
                                          ColorI(0, 255, 0, 255));
   }
}

U32 GroundCover::_drawCellShapes(GroundCoverCell* cell, SceneState* state, const Frustum* culler)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return 0;
   const Point3F camera = state->getCameraPosition();
   TSRenderParams params;
   params.sceneState = state;
   U32 drawn = 0;
   for (const GroundCoverElement& element : cell->shapes)
   {
      TSShapeInstance* shape = mShapeInstances[element.type];
      if (!shape || (culler && culler->testPlanes(element.worldBox) == -1))
         continue;
      // The scale is applied after rotation and position are in the matrix, so it acts along the
      // shape's own axes and does not move it.
      MatrixF world(Point3F(0.0f, 0.0f, element.rotation), element.position);
      world.scale(element.size);
      device->setWorldMatrix(world);
      {
         PROFILE_SCOPE(GroundCover_RenderShapes_SelectDetail);
         const F32 biggest = std::max(element.size.x, std::max(element.size.y, element.size.z));
         // Dividing by the scale makes big shapes keep their detail longer: scale 2 at 100 units
         // selects as scale 1 at 50. The lower bound keeps the distance above zero when the camera
         // is at the shape.
         const F32 distance = std::max((element.position - camera).len() / biggest, 0.01f);
         // Elements of one type share a single instance, so the detail has to be chosen again
         // before each render.
         shape->setCurrentDetail(shape->selectDetailForDistance(state, distance));
      }
      {
         PROFILE_SCOPE(GroundCover_RenderShapes_Render);
         shape->render(params);
      }
      drawn++;
   }
   return drawn;
}

bool GroundCover::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // A repeated call for the same state and key must not queue the billboards or draw the shapes a
   // second time.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   if (!state || !isDiffuseRenderPass(state))
      return false;
   // The counters are shared by all ground covers: the first one to see a new key clears them and
   // the others add to them. This comes before the visibility test, so they also drop to zero when
   // nothing is in view.
   if (stateKey != smLastStatsKey)
   {
      smLastStatsKey = stateKey;
      smStatRenderedCells = 0;
      smStatRenderedBillboards = 0;
      smStatRenderedBatches = 0;
      smStatRenderedShapes = 0;
   }
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;

   RenderBinDraw::ScopedDeviceMatrices saved;
   // With the lock on, the last frustum is kept. mCullerSet makes sure one is captured even if the
   // lock was set before the first render.
   if (!mDebugLockFrustum || !mCullerSet)
   {
      mCuller = state->getFrustum();
      mCullerSet = true;
   }
   // Must come before the shape loop, which walks mCellGrid. Other passes reuse the grid as it is,
   // so they do not drag it to their own camera.
   if (state->isDiffusePass())
      _refreshGrid(mCuller);
   // Reflections draw the cells the diffuse pass made, with their fade distances scaled.
   if (!state->isShadowPass() && mShader)
      if (RenderPassManager* pass = state->getRenderPass())
      {
         // Billboards are only queued here and drawn when the pass renders its instances, while
         // the shapes below are drawn at once.
         ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
         ri->renderDelegate.bind(this, &GroundCover::_drawBillboards);
         ri->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
         pass->addInst(ri);
      }

   PROFILE_SCOPE(GroundCover_RenderShapes);
   Frustum culler = mCuller;
   culler.setFarDist(mShapeCullRadius);
   for (GroundCoverCell* cell : mCellGrid)
   {
      if (!cell || mDebugNoShapes)
         continue;
      const S32 planes = culler.testPlanes(cell->renderBounds);
      if (planes == -1)
         continue;
      smStatRenderedCells++;
      // A result of 0 means the cell lies inside all planes, so its shapes need no test of their
      // own and no frustum is passed.
      smStatRenderedShapes += S32(_drawCellShapes(cell, state, planes != 0 ? &culler : nullptr));
   }
   return true;
}
