// RenderBinManager: the shared per-frame steps of every bin, its script fields and the base sort.
#include "sceneGraph/renderInstance/renderBinManager.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "platform/profiler.h"
#include "core/util/tSort.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"

#include <cmath>

// Collects the instances of one type for a frame, orders them by two keys and forgets them again;
// drawing is left to derived bins. The keys are copied when an instance is taken, so sorting works
// on the element list alone. Derived bins use the helpers further down to fill the draw data and
// to decide where a run of equal materials ends.
IMPLEMENT_CONOBJECT(RenderBinManager);

RenderBinManager::RenderBinManager() : RenderBinManager(RenderPassManager::RIT_Custom, 1.0f, 1.0f)
{
}

RenderBinManager::RenderBinManager(const String& renderInstType, F32 renderOrder, F32 processAddOrder)
   : mRenderInstType(renderInstType), mProcessAddOrder(processAddOrder), mRenderOrder(renderOrder)
{
   mElementList.reserve(DefaultReserve);
}

void RenderBinManager::initPersistFields()
{
   addField("binType", TypeRealString, Offset(mRenderInstType, RenderBinManager));
   addField("renderOrder", TypeF32, Offset(mRenderOrder, RenderBinManager));
   addField("processAddOrder", TypeF32, Offset(mProcessAddOrder, RenderBinManager));
   Parent::initPersistFields();
}

void RenderBinManager::onRemove()
{
   // The pass keeps a pointer to the bin, so the bin leaves it before the object goes away.
   if (mRenderPass)
      mRenderPass->removeManager(this);
   Parent::onRemove();
}

S32 RenderBinManager::addElement(RenderInst* inst)
{
   // The type is compared first, so the record check, which may warn, runs only for instances
   // meant for this bin.
   if (inst->type != mRenderInstType.getHashCaseInsensitive() || !isDrawnRecord(inst))
      return NotTaken;
   // The virtual call lets a derived bin store other keys while the filter above stays the same.
   internalAddElement(inst);
   return 0;
}

bool RenderBinManager::isDrawnRecord(const RenderInst* inst)
{
   if (mRecordKind == RenderInstKind::Any || inst->kind == mRecordKind)
      return true;
   if (!mWarnedRecordKind)
   {
      mWarnedRecordKind = true;
      Con::warnf("%s: the \"%s\" instances are another kind of record than this bin draws; they are left out",
                 getClassName(), mRenderInstType.utf8());
   }
   return false;
}

void RenderBinManager::internalAddElement(RenderInst* inst)
{
   mElementList.push_back(MainSortElem{inst, inst->primaryKey, inst->secondaryKey});
}

S32 RenderBinManager::compareElements(const MainSortElem& a, const MainSortElem& b)
{
   // With primary keys 5 for a and 3 for b the result is -2, so a comes first.
   const S32 primary = S32(b.key - a.key);
   if (primary != 0)
      return primary;
   return S32(a.key2 - b.key2);
}

void RenderBinManager::sort()
{
   // Widely spaced keys can compare in a circle: 0x60000000 goes before 0, 0xC0000000 before
   // 0x60000000, and 0 before 0xC0000000. std::sort demands a consistent order and can't stand in
   // here.
   sortInBounds(mElementList, &RenderBinManager::compareElements, mSortScratch);
}

void RenderBinManager::render(SceneState*)
{
}

void RenderBinManager::clear()
{
   // Only the pointers are dropped; the instances are not deleted here.
   mElementList.clear();
}

BaseMatInstance* RenderBinManager::getMaterial(RenderInst* inst) const
{
   const U32 type = inst->type;
   // The cast below is valid only for mesh records, and the type name alone does not prove that.
   if (inst->kind != RenderInstKind::Mesh)
      return nullptr;
   if (type == RenderPassManager::RIT_Mesh.getHashCaseInsensitive() ||
       type == RenderPassManager::RIT_Interior.getHashCaseInsensitive() ||
       type == RenderPassManager::RIT_Decal.getHashCaseInsensitive() ||
       type == RenderPassManager::RIT_Translucent.getHashCaseInsensitive())
      return static_cast<MeshRenderInst*>(inst)->matInst;
   return nullptr;
}

void RenderBinManager::copyFog(const SceneGraph* sceneGraph, SceneDrawData& data)
{
   if (!sceneGraph)
      return;
   const SceneFogData& fog = sceneGraph->getFogData();
   data.fogDensity = fog.density;
   data.fogDensityOffset = fog.densityOffset;
   // The shader data takes the reciprocal: a height of 200 gives 0.005, and a height of almost
   // zero gives 0 instead of a division by zero.
   data.fogHeightFalloff = std::fabs(fog.atmosphereHeight) < 1e-6f ? 0.0f : 1.0f / fog.atmosphereHeight;
   data.fogColor = fog.color;
}

void RenderBinManager::setupSceneDrawData(MeshRenderInst* inst, SceneDrawData& data)
{
   // Values that are not set below, such as the fog without a scene graph, then come from the
   // reset and not from the previous instance.
   data.reset();

   SceneGraph* sceneGraph = nullptr;
   if (mRenderPass)
   {
      // A pass without a scene graph is given the client's and keeps it for later calls.
      if (!mRenderPass->getSceneManager())
         mRenderPass->setSceneManager(gClientSceneGraph);
      sceneGraph = mRenderPass->getSceneManager();
   }
   else
      sceneGraph = gClientSceneGraph;
   copyFog(sceneGraph, data);

   for (U32 i = 0; i < RenderInstMaxLights; ++i)
      data.lights[i] = inst->lights[i];
   if (inst->objectToWorld)
      data.objTrans = *inst->objectToWorld;
   data.lightmap = inst->lightmap;
   data.backBuffTex = inst->backBufferTexture;
   data.reflectTex = inst->reflectionTexture;
   data.miscTex = inst->miscTexture;
   data.cubemap = inst->cubemap;
   data.visibility = inst->visibility;
   data.userValue = inst->userValue;
   data.wireframe = GFXDevice::smWireframe;
}

// Formats are the same when their descriptions agree, whichever layout object describes them.
bool RenderBinManager::isMaterialChanged(BaseMatInstance* current, MeshRenderInst* inst)
{
   // Only the instance's material goes through the override; current is compared as passed, so it
   // should be the one actually drawn with.
   BaseMatInstance* mat = inst->matInst;
   if (mat && mMatOverrideDelegate.isValid())
      mat = mMatOverrideDelegate(mat);
   if (!mat || !current)
      return true;
   // Definitions are compared, not instances, so two instances of one material can share a batch.
   if (mat->getMaterial() != current->getMaterial())
      return true;
   const GFXVertexLayout* a = mat->getVertexFormat();
   const GFXVertexLayout* b = current->getVertexFormat();
   if (a == b)
      return false;
   return !a || !b || !a->isEqual(*b);
}

ConsoleMethod(RenderBinManager, getBinType, const char*, 2, 2, "Returns the type of manager.")
{
   return object->getRenderInstType().utf8();
}
