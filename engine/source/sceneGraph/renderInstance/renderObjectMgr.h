// RenderObjectMgr: draws the objects that render themselves, calling each instance's render delegate in
// sorted order with the bin's override material.
#pragma once

#include "sceneGraph/renderInstance/renderBinManager.h"

class RenderObjectMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   RenderObjectMgr();
   RenderObjectMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder);

   void render(SceneState* state) override;
   /// Handed to every delegate; null by default.
   virtual void setOverrideMaterial(BaseMatInstance* overrideMat) { mOverrideMat = overrideMat; }

   DECLARE_CONOBJECT(RenderObjectMgr);

protected:
   BaseMatInstance* mOverrideMat = nullptr;
};
