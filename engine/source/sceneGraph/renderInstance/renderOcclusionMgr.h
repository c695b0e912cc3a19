// RenderOcclusionMgr: draws occluder instances (unit boxes or spheres placed by their instance) inside the
// occlusion queries their producers own, so that those learn next frame how much of them was visible.
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

class RenderOcclusionMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   /// Vertices of the box buffer: 12 triangles of the box from -0.5 to 0.5 on each axis.
   static constexpr U32 BoxVertexCount = 36;
   /// Subdivision level of the octahedron the sphere buffer is built from (128 triangles).
   static constexpr U32 SphereLevel = 2;
   /// The colour word every occluder vertex carries.
   static constexpr U32 OccluderVertexColor = 0x01010001;

   RenderOcclusionMgr();
   RenderOcclusionMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder);
   ~RenderOcclusionMgr() override;

   static void consoleInit();

   /// Each instance is drawn inside its query; an instance without one is left out (warned once), as it
   /// has nothing to count into. A null orientation counts as no rotation.
   void render(SceneState* state) override;

   /// $RenderOcclusionMgr::debugRender: draw the queries visibly (colour writes on).
   static bool smDebugRender;

   DECLARE_CONOBJECT(RenderOcclusionMgr);

protected:
   /// The three state blocks and the two vertex buffers, made on the first render that has instances.
   virtual void _setupStateBlocks();

   GFXStateBlockRef mDebugSB;
   GFXStateBlockRef mQuerySB;
   GFXStateBlockRef mUnoccludedQuerySB;
   GFXVertexBufferHandleBase mBoxBuff;
   GFXVertexBufferHandleBase mSphereBuff;
   U32 mSpherePrimCount = 0;

private:
   /// Lets the state blocks and buffers go with the device that made them; the next render makes them again.
   bool _handleGFXEvent(GFXDeviceEventType event);

   bool mWarnedNoQuery = false;
};
