// RenderImposterMgr: the imposter shaders, the batch buffers, and the draws of the normal and pre-pass runs.
#include "sceneGraph/renderInstance/renderImposterMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "core/util/tAlignedArray.h"
#include "gfx/gfxDeviceStatistics.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsLastDetail.h"

#include <algorithm>

// Draws imposters as batched quads, one run of elements with the same TSLastDetail at a time.
// render and _renderPrePass each make sure that their own ShaderState is ready, then share
// _innerRender, which sets the constants, makes missing buffers and walks the element list.
// Shaders and buffers are built on first use; a light manager activation drops the shaders, and
// the destruction of the device drops both. The static counters add up over both passes until the
// next sort.
IMPLEMENT_CONOBJECT(RenderImposterMgr);

const char* const RenderImposterMgr::ShaderName = "TSImposterShaderData";
const char* const RenderImposterMgr::PrePassShaderName = "TSImposterPrePassShaderData";

S32 RenderImposterMgr::smRendered = 0;
S32 RenderImposterMgr::smBatches = 0;
S32 RenderImposterMgr::smDrawCalls = 0;
S32 RenderImposterMgr::smPolyCount = 0;
S32 RenderImposterMgr::smRTChanges = 0;

namespace
{
   /// Whether a compiled stage of the shader uses the constant.
   bool uses(const GFXShaderConstHandle* handle)
   {
      return handle && handle->isValid();
   }
}

// --- the shader states --------------------------------------------------------------------------------------

RenderImposterMgr::ShaderState::ShaderState()
{
   // The signal holds a pointer to this object, so the destructor has to remove it again.
   LightManager::activateSignal().notify(this, &ShaderState::_onLMActivate, 0.5f);
}

RenderImposterMgr::ShaderState::~ShaderState()
{
   LightManager::activateSignal().remove(this, &ShaderState::_onLMActivate);
}

void RenderImposterMgr::ShaderState::_onLMActivate(const char*, bool activating)
{
   // The new mode brings its own target macros: the shader is built again on its next use.
   if (activating)
   {
      release();
      // If the shader data is still missing under the new mode, the message appears once more.
      mMissingReported = false;
   }
}

// The constant handles are left as they were. They belong to the released shader and must not be
// used until init has fetched new ones, which is why the draws test isReady first.
void RenderImposterMgr::ShaderState::release()
{
   mConsts = nullptr;
   mShader = nullptr;
   mStateBlock = nullptr;
}

// Starting from the released state means that a failure at any step leaves isReady false, and the
// next draw tries again.
bool RenderImposterMgr::ShaderState::init(const char* shaderDataName, const GFXStateBlockDesc* extra)
{
   release();
   GFXDevice* device = GFX;
   if (!device)
      return false;

   ShaderData* data = dynamic_cast<ShaderData*>(Sim::findObject(shaderDataName));
   if (!data)
   {
      // Asked again every frame while missing: said once until it is found or the lighting mode changes.
      if (!mMissingReported)
         Con::errorf("TSImposterRenderMgr - failed to locate shader '%s'!", shaderDataName);
      mMissingReported = true;
      return false;
   }
   mMissingReported = false;

   Vector<GFXShaderMacro> macros;
   // A target that is not registered adds no macros. Macros are read only while the shader is
   // built, so a later change in them takes effect at the next build.
   mLightInfoTarget = MatTextureTarget::findTargetByName("lightinfo");
   if (MatTextureTarget* lightInfo = mLightInfoTarget.getPointer())
      lightInfo->getTargetShaderMacros(&macros);
   if (MatTextureTarget* prePass = MatTextureTarget::findTargetByName("prepass"))
      prePass->getTargetShaderMacros(&macros);

   mShader = data->getShader(macros);
   if (!mShader)
      return false;
   mConsts = mShader->allocConstBuffer();
   mWorldViewProjectSC = mShader->getShaderConstHandle("$modelViewProj");
   mCamPosSC = mShader->getShaderConstHandle("$camPos");
   mCamRightSC = mShader->getShaderConstHandle("$camRight");
   mCamUpSC = mShader->getShaderConstHandle("$camUp");
   mSunDirSC = mShader->getShaderConstHandle("$sunDir");
   mParamsSC = mShader->getShaderConstHandle("$params");
   mUVsSC = mShader->getShaderConstHandle("$uvs");
   mLightColorSC = mShader->getShaderConstHandle("$lightColor");
   mAmbientSC = mShader->getShaderConstHandle("$ambient");
   mLightTexRT = mShader->getShaderConstHandle("$lightTexRT");

   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   desc.setZReadWrite(true, true);
   desc.samplersDefined = true;
   // The three samplers serve the textures _innerRender binds: 0 the diffuse atlas, 1 the normal
   // atlas, 2 the light info target.
   for (U32 s = 0; s < 3; ++s)
      desc.samplers[s] = GFXSamplerStateDesc::getClampLinear();
   if (extra)
      desc.addDesc(*extra);
   mStateBlock = device->createStateBlock(desc);
   // Also false when the constant buffer or the state block could not be made.
   return isReady();
}

// --- the bin ------------------------------------------------------------------------------------------------

RenderImposterMgr::RenderImposterMgr() : RenderImposterMgr(1.0f, 1.0f)
{
}

RenderImposterMgr::RenderImposterMgr(F32 renderOrder, F32 processAddOrder)
   : RenderBinManager(RenderPassManager::RIT_Imposter, renderOrder, processAddOrder)
{
   mRecordKind = RenderInstKind::Imposter;
   // The elements must follow ImposterVertex field by field: centre and corner take 16 bytes, half
   // size, alpha and scale 12, the orientation 16, together the 44 bytes of the struct.
   mVertexLayout.addElement("POSITION", GFXDeclType_Float4);
   mVertexLayout.addElement("TEXCOORD", GFXDeclType_Float3, 0);
   mVertexLayout.addElement("TEXCOORD", GFXDeclType_Float4, 1);
   RenderPrePassMgr::getRenderSignal().notify(this, &RenderImposterMgr::_renderPrePass, 0.5f);
   GFXDevice::getDeviceEventSignal().notify(this, &RenderImposterMgr::_handleGFXEvent, 0.5f);
}

RenderImposterMgr::~RenderImposterMgr()
{
   // Both signals hold a pointer to this bin and would call into a destroyed object if it stayed
   // registered.
   RenderPrePassMgr::getRenderSignal().remove(this, &RenderImposterMgr::_renderPrePass);
   GFXDevice::getDeviceEventSignal().remove(this, &RenderImposterMgr::_handleGFXEvent);
   _releaseResources();
}

void RenderImposterMgr::consoleInit()
{
   // The variables are bound to the static counters themselves, so scripts read the current
   // values. All imposter bins share them, and a sort of one bin resets them for the others too.
   Con::addVariable("$ImposterStats::rendered", TypeS32, &smRendered);
   Con::addVariable("$ImposterStats::batches", TypeS32, &smBatches);
   Con::addVariable("$ImposterStats::drawCalls", TypeS32, &smDrawCalls);
   Con::addVariable("$ImposterStats::polyCount", TypeS32, &smPolyCount);
   Con::addVariable("$ImposterStats::rtChanges", TypeS32, &smRTChanges);
}

void RenderImposterMgr::_releaseResources()
{
   mShaderState.release();
   mPrePassShaderState.release();
   mIB = nullptr;
   mVB = nullptr;
}

bool RenderImposterMgr::_handleGFXEvent(GFXDeviceEventType event)
{
   // Nothing of the old device may outlive it; everything is made again on first use.
   if (event == DeviceDestroyed)
      _releaseResources();
   // Returning true lets the signal go on to its other listeners.
   return true;
}

// The reset belongs here and not in render, because the pre-pass and the normal pass both add to
// the counters. The totals cover both only when sort runs before them.
void RenderImposterMgr::sort()
{
   Parent::sort();
   smRendered = 0;
   smBatches = 0;
   smDrawCalls = 0;
   smPolyCount = 0;
   smRTChanges = 0;
}

void RenderImposterMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderImposterMgr_Render);
   // Leaving before the shader test means that a bin without imposters never builds a shader.
   if (mElementList.empty() || !GFX)
      return;
   if (!mShaderState.isReady() && !mShaderState.init(ShaderName, nullptr))
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderImposterMgr_Render");
   _innerRender(state, mShaderState);
}

// Reads the same element list as render and leaves it in place, so with a pre-pass each imposter
// is submitted twice, with a different shader each time.
void RenderImposterMgr::_renderPrePass(const SceneState* state, RenderPrePassMgr*, bool startPrePass)
{
   PROFILE_SCOPE(RenderImposterMgr_RenderPrePass);
   if (!startPrePass || mElementList.empty() || !GFX)
      return;
   if (!mPrePassShaderState.isReady())
   {
      // Imposters bring their lighting in their atlas and shader, as lightmapped surfaces do: same mark.
      const GFXStateBlockDesc stencil = RenderPrePassMgr::stencilMarkDesc(true);
      if (!mPrePassShaderState.init(PrePassShaderName, &stencil))
         return;
   }
   RenderBinDraw::ScopedDebugEvent event("RenderImposterMgr_RenderPrePass");
   _innerRender(state, mPrePassShaderState);
}

void RenderImposterMgr::buildVertices(const ImposterRenderInst* inst, ImposterVertex out[4])
{
   // The four vertices differ only in their corner number; the quad's shape does not exist until
   // the vertex shader spreads them around the centre.
   for (U32 corner = 0; corner < 4; ++corner)
   {
      ImposterVertex& v = out[corner];
      v.center = inst->center;
      v.corner = F32(corner);
      v.halfSize = inst->halfSize;
      v.alpha = inst->alpha;
      v.scale = inst->scale;
      v.orientation[0] = inst->orientation.x;
      v.orientation[1] = inst->orientation.y;
      v.orientation[2] = inst->orientation.z;
      v.orientation[3] = inst->orientation.w;
   }
}

// Each imposter owns four consecutive vertices and six indices, so imposter 1 uses 4, 5, 6, 6, 7,
// 4. The highest index is 249 * 4 + 3 = 999, well within U16; a larger batch size must keep it
// there. The vertex buffer is dynamic because it is filled anew for each batch.
void RenderImposterMgr::_createBuffers()
{
   GFXDevice* device = GFX;
   if (mIB.isNull())
   {
      mIB.set(device, ImposterBatchSize * 6, ImposterBatchSize * 2, GFXBufferTypeStatic);
      if (U16* indices = mIB ? mIB->lock(0, ImposterBatchSize * 6) : nullptr)
      {
         static constexpr U16 quad[6] = {0, 1, 2, 2, 3, 0};
         for (U32 i = 0; i < ImposterBatchSize; ++i)
            for (U32 k = 0; k < 6; ++k)
               indices[i * 6 + k] = U16(i * 4 + quad[k]);
         mIB->unlock();
      }
   }
   if (mVB.isNull())
      mVB.set(device, ImposterBatchSize * 4, &mVertexLayout, sizeof(ImposterVertex), GFXBufferTypeDynamic);
}

void RenderImposterMgr::_innerRender(const SceneState* state, ShaderState& shaderState)
{
   PROFILE_SCOPE(RenderImposterMgr_InnerRender);
   GFXDevice* device = GFX;
   GFXDeviceStatistics drawn;
   drawn.start();
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;

   device->setShader(shaderState.mShader);
   device->setShaderConstBuffer(shaderState.mConsts);
   device->setStateBlock(shaderState.mStateBlock);
   GFXShaderConstBuffer* consts = shaderState.mConsts;

   // One matrix serves all imposters, since each vertex carries its own centre and orientation.
   consts->set(shaderState.mWorldViewProjectSC, device->getProjectionMatrix() * device->getWorldMatrix());

   // The light is looked up only if the shader uses at least one of the three constants. Without a
   // light manager or a sun they are not set here.
   if (uses(shaderState.mSunDirSC) || uses(shaderState.mLightColorSC) || uses(shaderState.mAmbientSC))
   {
      LightManager* lights = state ? state->getLightManager() : nullptr;
      if (LightInfo* sun = lights ? lights->getSpecialLight(0) : nullptr)
      {
         Point3F direction = sun->getDirection();
         direction.normalizeSafe();
         consts->set(shaderState.mSunDirSC, direction);
         consts->set(shaderState.mLightColorSC, sun->color);
         consts->set(shaderState.mAmbientSC, sun->ambient);
      }
   }

   if (state)
   {
      // Column 0 of the camera transform is its right axis and column 2 its up axis.
      const MatrixF& cameraToWorld = state->getCameraTransform();
      consts->set(shaderState.mCamPosSC, cameraToWorld.getPosition());
      consts->set(shaderState.mCamRightSC, cameraToWorld.getColumn3F(0));
      consts->set(shaderState.mCamUpSC, cameraToWorld.getColumn3F(2));
   }

   if (uses(shaderState.mLightTexRT))
   {
      // The weak reference is empty if the target did not exist at init or has gone since, so the
      // name is looked up again.
      if (!shaderState.mLightInfoTarget.getPointer())
         shaderState.mLightInfoTarget = MatTextureTarget::findTargetByName("lightinfo");
      if (MatTextureTarget* lightInfo = shaderState.mLightInfoTarget.getPointer())
      {
         GFXTextureObject* texture = lightInfo->getTargetTexture(0);
         // Bound even when null, so that no texture of an earlier draw stays on unit 2. The
         // parameters need the texture's size and are set only when there is one.
         device->setTexture(2, texture);
         if (texture)
         {
            Point4F params;
            screenSpaceTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())),
                                    lightInfo->getTargetViewport(), params);
            consts->set(shaderState.mLightTexRT, params);
         }
      }
   }

   _createBuffers();
   if (mIB.isNull() || mVB.isNull())
      return;
   device->setPrimitiveBuffer(mIB);
   device->setVertexBuffer(mVB);

   const U32 vertexCount = mVB->mNumVerts;
   // Takes the number of vertices written. Four vertices make two triangles, hence written / 2: 10
   // imposters are 40 vertices and 20 triangles. Each batch is written from the start of the
   // buffer, so the first index is always 0.
   auto draw = [device](U32 written) { device->drawIndexedPrimitive(GFXTriangleList, 0, 0, written, 0, written / 2); };

   Point4F uvs[MaxImposterUVs];
   for (U32 i = 0; i < mElementList.size();)
   {
      TSLastDetail* detail = static_cast<ImposterRenderInst*>(mElementList[i].inst)->detail;
      // Only neighbours in the list form a run. A detail that turns up again further on starts
      // another batch, so the order of the list decides how well imposters batch.
      U32 end = i + 1;
      while (end < mElementList.size() && static_cast<ImposterRenderInst*>(mElementList[end].inst)->detail == detail)
         ++end;
      if (!detail)
      {
         // No atlas to show: such imposters are left out.
         i = end;
         continue;
      }

      device->setTexture(0, detail->diffuseTexture);
      device->setTexture(1, detail->normalTexture);
      consts->set(shaderState.mParamsSC, Point4F(F32(2 * detail->polarSteps + 1), F32(detail->equatorSteps),
                                                 detail->polarAngle, detail->includePoles ? 1.0f : 0.0f));
      // The cap keeps the copy inside the uvs array; rectangles beyond it are not uploaded.
      const U32 uvCount = std::min<U32>(detail->textureRects.size(), MaxImposterUVs);
      for (U32 k = 0; k < uvCount; ++k)
      {
         const RectF& rect = detail->textureRects[k];
         uvs[k] = Point4F(rect.point.x, rect.point.y, rect.extent.x, rect.extent.y);
      }
      consts->set(shaderState.mUVsSC, AlignedArray<Point4F>(uvCount, sizeof(Point4F), reinterpret_cast<U8*>(uvs)));

      ImposterVertex* vertices = static_cast<ImposterVertex*>(mVB->lock(0, vertexCount));
      U32 written = 0;
      // A run longer than the buffer is split. With 1000 vertices the flush comes at 996, after
      // 249 imposters, so 600 imposters of one detail go out as 249, 249 and 102.
      for (; i < end; ++i)
      {
         ++smRendered;
         // The buffer holds one imposter more than a draw takes.
         if (written + 4 >= vertexCount)
         {
            // The buffer has to be unlocked before the draw reads it, then locked again from the
            // start for the rest of the run.
            if (vertices)
               mVB->unlock();
            draw(written);
            vertices = static_cast<ImposterVertex*>(mVB->lock(0, vertexCount));
            written = 0;
         }
         if (!vertices)
            continue; // nothing can be written this time
         buildVertices(static_cast<ImposterRenderInst*>(mElementList[i].inst), vertices + written);
         written += 4;
      }
      if (vertices)
         mVB->unlock();
      if (written > 0)
      {
         // Counted once per run; the draws made above for a full buffer show only in smDrawCalls.
         ++smBatches;
         draw(written);
      }
   }

   savedMatrices.restore();
   // The statistics cover the span from start to here, so only the work of this call is added to
   // the counters.
   drawn.end();
   smDrawCalls += drawn.mDrawCalls;
   smPolyCount += drawn.mPolyCount;
   smRTChanges += drawn.mRenderTargetChanges;
}
