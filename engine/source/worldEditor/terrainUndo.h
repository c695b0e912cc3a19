// The terrain editor's undo actions: a stroke's recorded grid points swapped with the terrain's current
// values (undo and redo alike), and the whole-terrain smoothing run from script with its saved height map.
#pragma once

#include "util/undo.h"
#include "worldEditor/terrainSelection.h"

#include <memory>

class TerrainEditor;

class TerrainEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   TerrainEditorUndoAction(TerrainEditor* editor, Selection* sel);
   void undo() override;
   void redo() override { undo(); }
   const Selection& getSelection() const { return *mSel; }

private:
   SimObjectPtr<TerrainEditor> mTerrainEditor;
   std::unique_ptr<Selection> mSel;
};

class TerrainSmoothAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   TerrainSmoothAction();
   /// Stores the terrain, the passes (clamped to 1 .. 13) and the factor, then smooths.
   void smooth(SimObjectId terrainId, F32 factor, U32 steps);
   void undo() override;
   void redo() override;
   U32 getSteps() const { return mSteps; }
   const Vector<U16>& getSavedHeights() const { return mUnmodifiedHeights; }

   DECLARE_CONOBJECT(TerrainSmoothAction);

private:
   SimObjectId mTerrainId = 0;
   U32 mSteps = 1;
   F32 mFactor = 0.0f;
   Vector<U16> mUnmodifiedHeights;
};
