// A terrain block for the lighting tests: a plane height field (base + slopeX x + slopeY y) over a square
// grid, with its own ray test, and a box the terrain's shadow rays can hit.
#pragma once

#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "terrain/terrData.h"

class TestTerrain : public TerrainBlock
{
public:
   F32 base = 0.0f, slopeX = 0.0f, slopeY = 0.0f;

   TestTerrain(U32 gridSize, F32 squareSize, U32 lightMapSize, U32 crc) : mGridSize(gridSize)
   {
      mSampleSpacing = squareSize;
      mLightBitmapEdge = lightMapSize;
      mDataChecksum = crc;
      const F32 side = gridSize * squareSize;
      setObjBox(Box3F(0.0f, 0.0f, -1000.0f, side, side, 1000.0f));
   }

   /// Added as a plain scene object: the heights are the plane's, with no terrain file behind them.
   bool onAdd() override { return SceneObject::onAdd(); }

   F32 side() const { return mGridSize * mSampleSpacing; }
   U32 getFileGridSize() const override { return mGridSize; }
   U32 textureReleases = 0;

   bool getHeight(const Point2F& p, F32* height) override
   {
      if (p.x < 0.0f || p.y < 0.0f || p.x > side() || p.y > side())
         return false;
      *height = base + slopeX * p.x + slopeY * p.y;
      return true;
   }
   bool getNormal(const Point2F& p, Point3F* normal, bool normalize, bool) override
   {
      if (p.x < 0.0f || p.y < 0.0f || p.x > side() || p.y > side())
         return false;
      *normal = Point3F(-slopeX, -slopeY, 1.0f);
      if (normalize)
         normal->normalize();
      return true;
   }
   /// Where the segment passes from above the surface to below it, inside the block.
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
   {
      const F32 fs = start.z - (base + slopeX * start.x + slopeY * start.y);
      const F32 fe = end.z - (base + slopeX * end.x + slopeY * end.y);
      if (!(fs >= 0.0f && fe < 0.0f))
         return false;
      const F32 t = fs / (fs - fe);
      Point3F hit;
      hit.interpolate(start, end, t);
      if (hit.x < 0.0f || hit.y < 0.0f || hit.x > side() || hit.y > side())
         return false;
      info->t = t;
      info->object = this;
      info->point = hit;
      return true;
   }

protected:
   void releaseLightMapTexture() override { ++textureReleases; }
   U32 mGridSize;
};

/// A static box that blocks shadow rays.
class TestBlocker : public SceneObject
{
public:
   explicit TestBlocker(const Box3F& box)
   {
      mTypeMask |= StaticObjectType;
      setObjBox(box);
      resetWorldBox();
   }
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
   {
      return collideBox(start, end, info);
   }
};
