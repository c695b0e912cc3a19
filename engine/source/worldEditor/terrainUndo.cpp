// Undo of terrain editor strokes and the whole-terrain smoothing action.
#include "worldEditor/terrainUndo.h"

#include "console/objects/sim.h"
#include "terrain/terrData.h"
#include "terrain/terrFile.h"
#include "worldEditor/terrainEditor.h"

#include <algorithm>

// --- TerrainEditorUndoAction --------------------------------------------------------------------------------

TerrainEditorUndoAction::TerrainEditorUndoAction(TerrainEditor* editor, Selection* sel)
   : Parent("Terrain Editor Action"), mTerrainEditor(editor), mSel(sel)
{
}

// Swaps the recorded values with the terrain's live ones, which is why redo() can simply call this
// again. With a recorded height of 10 and a live height of 25, the terrain gets 10 and the entry
// keeps 25 for the next call.
void TerrainEditorUndoAction::undo()
{
   TerrainEditor* editor = mTerrainEditor;
   if (!editor)
      return;
   const Vector<TerrainBlock*>& attached = editor->getAttachedTerrains();
   bool materialChanged = false;
   for (GridInfo& entry : *mSel)
   {
      // A terrain deleted since the stroke is no longer attached: its points are skipped, not touched.
      if (std::find(attached.begin(), attached.end(), entry.mGridPoint.terrain) == attached.end())
         continue;
      // The live values have to be read before the two setters below overwrite them; they go into
      // the entry only afterwards.
      GridInfo current = entry;
      current.mMaterial = editor->getGridMaterial(entry.mGridPoint);
      current.mHeight = editor->getGridHeight(entry.mGridPoint);
      current.mWeight = 1.0f;
      current.mPrimarySelect = true;
      editor->setGridHeight(entry, entry.mHeight);
      editor->setGridMaterial(entry, entry.mMaterial);
      // One changed material is enough to set the flag for the whole flush. The entry's own mark
      // is not swapped, so redo reports it as well.
      materialChanged = materialChanged || entry.mMaterialChanged;
      entry.mMaterial = current.mMaterial;
      entry.mHeight = current.mHeight;
      entry.mWeight = current.mWeight;
      entry.mPrimarySelect = current.mPrimarySelect;
   }
   editor->mIsDirty = true;
   editor->flushHeightUpdates(materialChanged);
}

// --- TerrainSmoothAction ------------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(TerrainSmoothAction);

TerrainSmoothAction::TerrainSmoothAction() : Parent("Terrain Smoothing")
{
}

namespace
{
   /// The block's whole grid and its client copy after the file's heights changed.
   void rebuildWholeTerrain(TerrainBlock* block)
   {
      // Grid positions count from 0, so a grid of 256 points ends at 255.
      const S32 last = S32(block->getFileGridSize()) - 1;
      block->updateGrid(Point2I(0, 0), Point2I(last, last), true);
   }
}

void TerrainSmoothAction::smooth(SimObjectId terrainId, F32 factor, U32 steps)
{
   mTerrainId = terrainId;
   // At least one pass runs even when 0 is asked for, and 20 is cut to 13.
   mSteps = std::clamp<U32>(steps, 1, 13);
   mFactor = factor;
   redo();
}

void TerrainSmoothAction::redo()
{
   TerrainBlock* block = dynamic_cast<TerrainBlock*>(Sim::findObject(mTerrainId));
   if (!block || !block->getFile())
      return;
   TerrainFile* file = block->getFile();
   // The heights are copied before the smoothing changes them, and again at each redo, so undo
   // returns to the state just before the latest run.
   mUnmodifiedHeights = file->mHeights;
   file->smoothHeights(mFactor, mSteps, false);
   rebuildWholeTerrain(block);
}

void TerrainSmoothAction::undo()
{
   // Nothing was saved while redo never ran: there is nothing to put back.
   if (mUnmodifiedHeights.empty())
      return;
   TerrainBlock* block = dynamic_cast<TerrainBlock*>(Sim::findObject(mTerrainId));
   if (!block || !block->getFile())
      return;
   block->getFile()->replaceHeights(mUnmodifiedHeights, false);
   rebuildWholeTerrain(block);
}

ConsoleMethod(TerrainSmoothAction, smooth, void, 5, 5, "( TerrainBlock obj, F32 factor, U32 steps )")
{
   VARNOK_UNUSED(argc);
   TerrainBlock* block = dynamic_cast<TerrainBlock*>(Sim::findObject(argv[2]));
   if (!block)
      return;
   // A negative count becomes 0 before the unsigned conversion and is then raised to 1 by
   // smooth(). Without this, -1 would wrap to a huge number and end up as 13 passes.
   object->smooth(block->getId(), F32(dAtof(argv[3])), U32(std::max(0, dAtoi(argv[4]))));
}
