// ShadowRenderPassManager: the render pass of the shadow maps. Surfaces that cast no shadow, and
// translucent ones, never reach its bins.
#pragma once

#include "sceneGraph/renderInstance/renderPassManager.h"

class ShadowRenderPassManager : public RenderPassManager
{
   typedef RenderPassManager Parent;

public:
   void addInst(RenderInst* inst) override;

   DECLARE_CONOBJECT(ShadowRenderPassManager);
};
