// RenderObjectMgr: one delegate call per instance.
#include "sceneGraph/renderInstance/renderObjectMgr.h"

#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

// Calls the delegate of each listed instance in turn, leaving the drawing itself to the object
// behind it.
IMPLEMENT_CONOBJECT(RenderObjectMgr);

RenderObjectMgr::RenderObjectMgr() : RenderObjectMgr(RenderPassManager::RIT_Object, 1.0f, 1.0f)
{
}

RenderObjectMgr::RenderObjectMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder)
   : RenderBinManager(renderInstType, renderOrder, processAddOrder)
{
   mRecordKind = RenderInstKind::Object;
}

void RenderObjectMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderObjectMgr_render);
   for (const MainSortElem& element : mElementList)
   {
      ObjectRenderInst* inst = static_cast<ObjectRenderInst*>(element.inst);
      // An instance whose delegate was left unbound is skipped, since there is nothing to call;
      // the others get the shared override material, which may be null.
      if (inst->renderDelegate.isValid())
         inst->renderDelegate(inst, state, mOverrideMat);
   }
}
