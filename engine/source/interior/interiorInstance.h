// InteriorInstance: a placed interior as the scene state sees it while it draws a pass: an interior that
// queued one of its detail levels for batch drawing during traversal prepares that level just before the
// render bins draw. The interior subsystem builds the instance itself on this.
#pragma once

#include "sceneGraph/sceneObject.h"

class SceneState;

class InteriorInstance : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// Readies detail level detail for batch drawing in this state; passValue is what the interior took
   /// from the render pass when it queued the batch.
   virtual void prepBatchRender(U32 detail, SceneState* state, U32 passValue) = 0;
};
