// RenderMeshMgr: draws opaque mesh instances, batching each run of instances that share a material
// definition, a vertex format and a misc texture inside one pass loop of their material instance.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

class RenderMeshMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   RenderMeshMgr();
   RenderMeshMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder);

   /// Takes non-translucent instances of the bin's type; translucent ones go to the translucent bin.
   S32 addElement(RenderInst* inst) override;
   void render(SceneState* state) override;

   DECLARE_CONOBJECT(RenderMeshMgr);

protected:
   /// The two blocks of material-less draws: counter-clockwise culling, and clockwise for reflections.
   virtual void _setupStateBlocks();

   GFXStateBlockRef mNormalSB;
   GFXStateBlockRef mReflectSB;
};
