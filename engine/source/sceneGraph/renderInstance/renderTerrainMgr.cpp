// RenderTerrainMgr: the cell loop with and without an override material, and the frame counters.
#include "sceneGraph/renderInstance/renderTerrainMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "materials/baseMatInstance.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "terrain/terrCellMaterial.h"

// Draws the frame's terrain cells in one of two ways. When the override delegate is set, one
// material replaces those of all cells, and the loop runs passes outside and cells inside;
// otherwise each cell draws through all passes of its own cell material. Cells are queued by
// internalAddElement and dropped by clear. The static counters are shared by every bin of this
// class, so they sum over all terrain renders since the last start of frame.
IMPLEMENT_CONOBJECT(RenderTerrainMgr);

S32 RenderTerrainMgr::smCellsRendered = 0;
S32 RenderTerrainMgr::smOverrideCells = 0;
S32 RenderTerrainMgr::smDrawCalls = 0;
bool RenderTerrainMgr::smRenderWireframe = false;
bool RenderTerrainMgr::smRenderCellBounds = false;
S32 RenderTerrainMgr::smForceDetailShader = 0;

RenderTerrainMgr::RenderTerrainMgr() : RenderTerrainMgr(RenderPassManager::RIT_Terrain, 1.0f, 1.0f)
{
}

RenderTerrainMgr::RenderTerrainMgr(const String&, F32 renderOrder, F32 processAddOrder)
   : RenderBinManager(RenderPassManager::RIT_Terrain, renderOrder, processAddOrder)
{
   // internalAddElement casts to TerrainRenderInst without a check, so this bin must receive only
   // records of that kind.
   mRecordKind = RenderInstKind::Terrain;
}

void RenderTerrainMgr::consoleInit()
{
   Con::addVariable("$RenderTerrainMgr::renderWireframe", TypeBool, &smRenderWireframe);
   Con::addVariable("$RenderTerrainMgr::renderCellBounds", TypeBool, &smRenderCellBounds);
   Con::addVariable("$RenderTerrainMgr::forceDetailShader", TypeS32, &smForceDetailShader);
   Con::addVariable("$TerrainBlock::cellsRendered", TypeS32, &smCellsRendered);
   Con::addVariable("$TerrainBlock::overrideCells", TypeS32, &smOverrideCells);
   Con::addVariable("$TerrainBlock::drawCalls", TypeS32, &smDrawCalls);
   // Subscribes the counter reset, without which the counts would grow from frame to frame.
   GFXDevice::getDeviceEventSignal().notify(&RenderTerrainMgr::onDeviceEvent, 0.5f);
}

bool RenderTerrainMgr::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == StartOfFrame)
   {
      smCellsRendered = 0;
      smOverrideCells = 0;
      smDrawCalls = 0;
   }
   return true;
}

void RenderTerrainMgr::internalAddElement(RenderInst* inst)
{
   // Only the pointer is stored; the instance must stay alive until the bin has rendered and been
   // cleared.
   mInstVector.push_back(static_cast<TerrainRenderInst*>(inst));
}

void RenderTerrainMgr::clear()
{
   mInstVector.clear();
}

static void bindTerrainBuffers(const TerrainRenderInst* inst)
{
   GFX->setPrimitiveBuffer(inst->primitiveBuffer);
   GFX->setVertexBuffer(inst->vertexBuffer);
}

void RenderTerrainMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderTerrainMgr_Render);
   // Leaves early on an empty list, which also makes the mInstVector[0] access below valid.
   if (mInstVector.empty() || !mRenderPass)
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderTerrainMgr_Render");
   // Restores the device matrices on every way out, including the early returns of the override
   // branch.
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;

   SceneDrawData data;
   copyFog(state ? state->getSceneManager() : nullptr, data);
   data.objTrans = MatrixF(true);
   data.wireframe = smRenderWireframe || GFXDevice::smWireframe;

   SceneMatrices& matrices = mRenderPass->getMatrixSet();
   matrices.restoreSceneViewProjection();
   const MatrixF view = matrices.getWorldToView();
   const MatrixF& projection = matrices.getProjection();
   const F32 farPlane = state ? state->getFarPlane() : 0.0f;

   if (mMatOverrideDelegate.isValid())
   {
      PROFILE_SCOPE(RenderTerrainMgr_Render_OverrideMat);
      // The first cell's material alone decides the override for the whole bin. A null answer
      // means no terrain is drawn in this render, not a return to the cells' own materials.
      BaseMatInstance* mat = mMatOverrideDelegate(mInstVector[0]->mat);
      if (!mat)
         return;
      // Passes are the outer loop, so the material is set up once per pass and only the buffers
      // and transforms change between cells.
      while (mat->setupPass(state, data))
         for (TerrainRenderInst* inst : mInstVector)
         {
            // Counts cell draws, not distinct cells: 10 cells in 2 passes add 20. The other two
            // counters are untouched here.
            ++smOverrideCells;
            bindTerrainBuffers(inst);
            matrices.setWorld(inst->objectToWorld ? *inst->objectToWorld : MatrixF(true));
            mat->setSceneInfo(state, data);
            mat->setTransforms(matrices, state);
            GFX->drawPrimitive(inst->prim);
         }
      return;
   }

   for (TerrainRenderInst* inst : mInstVector)
   {
      bindTerrainBuffers(inst);
      // Counted before the material check, so a cell without a cell material is included although
      // it draws nothing.
      ++smCellsRendered;
      TerrainCellMaterial* cellMat = inst->cellMat;
      if (!cellMat)
         continue;
      const MatrixF objectToWorld = inst->objectToWorld ? *inst->objectToWorld : MatrixF(true);
      {
         PROFILE_SCOPE(TerrainCellMaterial_SetTransformAndEye);
         // Set once per cell, ahead of its pass loop, since the transform is the same for all of
         // its passes.
         cellMat->setTransformAndEye(objectToWorld, view, projection, farPlane);
      }
      data.objTrans = objectToWorld;
      // Every light slot is copied, so no light of the previous cell remains in the shared draw
      // data.
      for (U32 i = 0; i < RenderInstMaxLights; ++i)
         data.lights[i] = inst->lights[i];
      while (cellMat->setupPass(state, data))
      {
         // One per pass: a cell whose material takes 3 passes adds 3 here and 1 to
         // smCellsRendered.
         ++smDrawCalls;
         GFX->drawPrimitive(inst->prim);
      }
   }
}
