// The terrain editor's sets of grid points: GridPoint and GridInfo, Selection (entries in insertion order
// with a 1,024-bucket hash by coordinates), and the brushes, selections the editor rebuilds around the mouse.
#pragma once

#include "core/color.h"
#include "core/util/tVector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class TerrainBlock;
class TerrainEditor;

/// One vertex of a drawn grid square.
struct OutlineVertex
{
   Point3F point;
   ColorF color;
};

struct GridPoint
{
   Point2I gridPos = Point2I(0, 0);
   TerrainBlock* terrain = nullptr;
};

struct GridInfo
{
   GridPoint mGridPoint;
   U8 mMaterial = 0; ///< 255 is an empty square
   F32 mHeight = 0.0f;
   F32 mWeight = 1.0f;
   F32 mStartHeight = 0.0f;
   bool mPrimarySelect = true;
   bool mMaterialChanged = false;
   S32 mNext = -1;
   S32 mPrev = -1;
};

/// The colour of a point of the weight between none (0) and full (1); full outside 0 .. 1 or when solid.
ColorF weightColour(F32 weight, const ColorF& full, const ColorF& none, bool solid);

class Selection : public Vector<GridInfo>
{
public:
   Selection();
   virtual ~Selection() = default;

   static constexpr U32 HashBuckets = 1024;
   /// The bucket of grid coordinates (x, y), computed in single precision.
   static U32 hashBucket(S32 x, S32 y, U32 buckets = HashBuckets);

   void reset();
   /// False when an entry of the same coordinates (on the same terrain, when keyTerrain) exists.
   bool add(const GridInfo& info);
   bool remove(const GridPoint& point);
   /// The entry index of the coordinates, or -1.
   S32 lookup(const GridPoint& point) const;
   bool getInfo(const GridPoint& point, GridInfo& info) const;
   bool setInfo(GridInfo& info);

   F32 getAvgHeight() const;
   F32 getMinHeight() const { return extremeHeight(false); }
   F32 getMaxHeight() const { return extremeHeight(true); }

   /// Whether the terrain is part of the key. The editor's undo selection keys on it so that the same
   /// coordinates on two attached terrains are recorded and restored separately.
   bool mKeyTerrain = false;

private:
   F32 extremeHeight(bool highest) const;
   bool matches(const GridInfo& entry, const GridPoint& point) const;
   Vector<S32> mHashLists;
   U32 mHashListSize = HashBuckets;
};

class Brush : public Selection
{
public:
   explicit Brush(TerrainEditor* editor);

   virtual const char* getName() const = 0;
   virtual void rebuild() = 0;
   /// Five vertices per drawn square into verts; the item count is the number of squares.
   virtual void render(Vector<OutlineVertex>& verts, S32& vertsPerItem, S32& primsPerItem, S32& itemCount,
                       const ColorF& full, const ColorF& none, const ColorF& outerFull,
                       const ColorF& outerNone) const = 0;
   virtual void setSize(const Point2I& size) { mSize = size; }

   /// The grid position under the world point, on the brush's terrain (or the one below), then rebuilt.
   void setPosition(const Point3F& pos);
   void setPosition(const Point2I& pos);
   void setTerrain(TerrainBlock* terrain) { mGridPoint.terrain = terrain; }
   const GridPoint& getPosition() const { return mGridPoint; }
   TerrainBlock* getTerrain() const { return mGridPoint.terrain; }
   const Point2I& getSize() const { return mSize; }

protected:
   /// The point weight of curve position t (the editor's falloff, softness and pressure).
   F32 pointWeight(F32 t) const;
   void writeSquare(Vector<OutlineVertex>& verts, U32 at, const GridInfo* corners[4], const ColorF& full,
                    const ColorF& none) const;

   TerrainEditor* mTerrainEditor;
   Point2I mSize;
   GridPoint mGridPoint;
};

class BoxBrush : public Brush
{
public:
   using Brush::Brush;
   const char* getName() const override { return "box"; }
   void rebuild() override;
   void render(Vector<OutlineVertex>& verts, S32& vertsPerItem, S32& primsPerItem, S32& itemCount,
               const ColorF& full, const ColorF& none, const ColorF& outerFull,
               const ColorF& outerNone) const override;
};

class EllipseBrush : public Brush
{
public:
   using Brush::Brush;
   const char* getName() const override { return "ellipse"; }
   void rebuild() override;
   void render(Vector<OutlineVertex>& verts, S32& vertsPerItem, S32& primsPerItem, S32& itemCount,
               const ColorF& full, const ColorF& none, const ColorF& outerFull,
               const ColorF& outerNone) const override;

private:
   Vector<S32> mRenderList;
};

class SelectionBrush : public Brush
{
public:
   using Brush::Brush;
   const char* getName() const override { return "selection"; }
   void rebuild() override { reset(); }
   void render(Vector<OutlineVertex>&, S32&, S32&, S32& itemCount, const ColorF&, const ColorF&, const ColorF&,
               const ColorF&) const override
   {
      itemCount = 0;
   }
   void setSize(const Point2I&) override {}
};
