// TerrainEditor: the world editor's terrain tool ("ETerrainEditor"), as the terrain sees it: a block that is
// going away tells it to let go of the block.
#pragma once

#include "console/objects/simObject.h"

class TerrainBlock;

class TerrainEditor : public SimObject
{
   typedef SimObject Parent;

public:
   /// Forgets the block: the editor no longer edits it.
   virtual void detachTerrain(TerrainBlock* block) {}

   DECLARE_CONOBJECT(TerrainEditor);
};
