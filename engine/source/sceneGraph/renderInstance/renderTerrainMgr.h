// RenderTerrainMgr: draws terrain cells, each through its own cell material (or all through an override
// material), and counts cells and draws for the frame in $TerrainBlock:: variables.
#pragma once

#include "gfx/gfxDevice.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

class RenderTerrainMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   RenderTerrainMgr();
   /// The type stays "Terrain" whatever is given.
   RenderTerrainMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder);

   static void consoleInit();

   void internalAddElement(RenderInst* inst) override;
   void sort() override {}
   void clear() override;
   void render(SceneState* state) override;

   const Vector<TerrainRenderInst*>& getInstances() const { return mInstVector; }

   // The frame's counters ($TerrainBlock::cellsRendered, overrideCells, drawCalls), zeroed at frame start.
   static S32 smCellsRendered;
   static S32 smOverrideCells;
   static S32 smDrawCalls;
   static bool smRenderWireframe;
   static bool smRenderCellBounds;
   static S32 smForceDetailShader;

   DECLARE_CONOBJECT(RenderTerrainMgr);

protected:
   static bool onDeviceEvent(GFXDeviceEventType event);

   Vector<TerrainRenderInst*> mInstVector;
};
