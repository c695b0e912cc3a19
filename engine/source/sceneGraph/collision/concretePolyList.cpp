// ConcretePolyList: polygons kept unchanged, and their outline drawing.
#include "sceneGraph/collision/concretePolyList.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/primBuilder.h"
#include "platform/platformAssert.h"

// Stores polygons in list space just as they are given and can draw their outlines. addPoint and
// addPlane fill tables that later calls refer to by index; begin opens a polygon as the last entry
// of mPolygons, and end fixes its corner count or drops it. A polygon reads its corners through a
// run of mIndices, so the arrays are only meaningful together and are cleared together.
ConcretePolyList::ConcretePolyList()
{
   mIndices.reserve(100);
}

U32 ConcretePolyList::addPoint(const Point3F& point)
{
   mPoints.push_back(toListSpace(point));
   return mPoints.size() - 1;
}

U32 ConcretePolyList::addPlane(const PlaneF& plane)
{
   return addMappedPlane(mPlaneTable, plane);
}

void ConcretePolyList::begin(BaseMatInstance* material, U32 surfaceKey)
{
   Polygon poly;
   poly.object = mCurrentObject;
   poly.material = material;
   // The run begins at the present end of mIndices; end later derives the count from this
   // position.
   poly.vertexStart = mIndices.size();
   poly.surfaceKey = surfaceKey;
   mPolygons.push_back(poly);
   mOpenPolygonBad = false;
}

void ConcretePolyList::plane(U32 planeIndex)
{
   // With no polygon there is nothing to receive the plane, and the call is ignored; end is the
   // one that asserts.
   if (mPolygons.empty())
      return;
   if (const PlaneF* entry = tableEntry(mPlaneTable, planeIndex))
      mPolygons.last().plane = *entry;
   else
      mOpenPolygonBad = true;
}

void ConcretePolyList::plane(const PlaneF& plane)
{
   if (!mPolygons.empty())
      mPlaneMapper.transform(plane, mPolygons.last().plane);
}

void ConcretePolyList::plane(U32 v1, U32 v2, U32 v3)
{
   if (mPolygons.empty())
      return;
   if (!planeThrough(mPolygons.last().plane, mPoints.size(), v1, v2, v3, [this](U32 v) { return mPoints[v]; }))
      mOpenPolygonBad = true;
}

void ConcretePolyList::vertex(U32 vertexIndex)
{
   // Only valid indices are stored, which lets render look up points without checking again.
   if (checkIndex(vertexIndex, mPoints.size(), "vertex"))
      mIndices.push_back(vertexIndex);
   else
      mOpenPolygonBad = true;
}

void ConcretePolyList::end()
{
   closeAsGiven(mPolygons, mIndices, mOpenPolygonBad, "ConcretePolyList");
}

const PlaneF* ConcretePolyList::planeAt(U32 planeIndex) const
{
   return tableEntry(mPlaneTable, planeIndex);
}

void ConcretePolyList::clear()
{
   mPolygons.clear();
   mPoints.clear();
   mIndices.clear();
   mPlaneTable.clear();
   mOpenPolygonBad = false;
}

void ConcretePolyList::render()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   desc.setZReadWrite(false, false);
   device->setStateBlockByDesc(desc);

   for (const Polygon& poly : mPolygons)
   {
      PrimBuild::color3i(255, 0, 255);
      // One extra vertex repeats the first corner to close the strip: a quad sends 5 vertices for
      // 4 lines.
      PrimBuild::begin(GFXLineStrip, poly.vertexCount + 1);
      for (U32 k = 0; k < poly.vertexCount; ++k)
         PrimBuild::vertex3fv(mPoints[mIndices[poly.vertexStart + k]]);
      // A polygon with no corners may start at the very end of mIndices, so its first corner must
      // not be read.
      if (poly.vertexCount)
         PrimBuild::vertex3fv(mPoints[mIndices[poly.vertexStart]]);
      PrimBuild::end();
   }
}
