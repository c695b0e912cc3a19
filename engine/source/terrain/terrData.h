// TerrainBlock: a height-field terrain as the scene graph's traversal and the lighting see it: the height
// and surface normal at a point and the ray test (SceneObject::castRay), all in the block's own space; the
// grid's square size and square count; and the lightmap bitmap the relight writes. The terrain subsystem
// builds the block itself on this.
#pragma once

#include "gfx/bitmap/gBitmap.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "sceneGraph/sceneObject.h"

class TerrainBlock : public SceneObject
{
   typedef SceneObject Parent;

public:
   TerrainBlock() { mTypeMask |= TerrainObjectType; }
   ~TerrainBlock() override;

   /// The terrain's height at x, y of block space; false where the block has no surface.
   virtual bool getHeight(const Point2F& position, F32* height) = 0;
   /// The surface normal at x, y of block space; false where the block gives none.
   virtual bool getNormal(const Point2F& position, Point3F* normal, bool normalize = true) { return false; }

   F32 getSquareSize() const { return mSquareSize; }
   /// Squares along each side of the terrain file's grid.
   U32 getFileGridSize() const { return mFileGridSize; }
   /// Texels along each side of the lightmap.
   U32 getLightMapSize() const { return mLightMapSize; }
   /// The lightmap, or null when the block has none.
   GBitmap* getLightMap() const { return mLightMap; }
   /// Makes sure a lightmap of lightmap size squared in R8G8B8 exists, fills it with white and releases
   /// its texture.
   void clearLightMap();
   /// Replaces the lightmap (taking ownership) and releases its texture.
   void setLightMap(GBitmap* bitmap);
   /// The CRC of the terrain file, which ties cached lighting to it.
   U32 getCRC() const { return mCRC; }

protected:
   /// Drops the texture made from the lightmap, so that the next draw makes it from the bitmap again.
   virtual void releaseLightMapTexture() {}

   F32 mSquareSize = 8.0f;
   U32 mFileGridSize = 256;
   U32 mLightMapSize = 256;
   U32 mCRC = 0;
   GBitmap* mLightMap = nullptr; ///< owned
};
