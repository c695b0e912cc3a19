// TerrainCellMaterial: what the terrain bin asks of the material that shades one terrain cell. The
// terrain implements it; the bin only sets the cell's transforms and walks its passes.
#pragma once

#include "math/mMatrix.h"

class SceneState;
struct SceneDrawData;

class TerrainCellMaterial
{
public:
   virtual ~TerrainCellMaterial() = default;

   /// The cell's object-to-world, the view and projection, and the pass's far distance.
   virtual void setTransformAndEye(const MatrixF& objectToWorld, const MatrixF& view, const MatrixF& projection,
                                   F32 farPlane) = 0;
   /// Sets up the next pass; false once every pass has been drawn.
   virtual bool setupPass(const SceneState* state, const SceneDrawData& sceneData) = 0;
   /// The variant that writes the cell into the depth pre-pass; null when the cell has none.
   virtual TerrainCellMaterial* getPrePassMat() { return nullptr; }
};
