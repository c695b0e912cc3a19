// EarlyOutPolyList: answers only whether anything lies inside a set of clip planes. Once something does
// (a point inside all of them, or a polygon that survives clipping) it stops taking geometry.
#pragma once

#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/polyClip.h"

class EarlyOutPolyList : public AbstractPolyList
{
public:
   typedef ConcretePolyList::Polygon Polygon;
   typedef PolyListVertex Vertex;

   EarlyOutPolyList();

   bool isEmpty() const override { return !mEarlyOut; }
   U32 addPoint(const Point3F& point) override;
   U32 addPlane(const PlaneF& plane) override;
   void begin(BaseMatInstance* material, U32 surfaceKey) override;
   void plane(U32 planeIndex) override;
   void plane(const PlaneF& plane) override;
   void plane(U32 v1, U32 v2, U32 v3) override;
   void vertex(U32 vertexIndex) override;
   void end() override;
   const PlaneF* planeAt(U32 planeIndex) const override;

   /// Empties polygons, vertices, indices and the plane table and forgets the hit; clip planes stay.
   void clear();

   Vector<Polygon> mPolygons;
   Vector<Vertex> mVertices;
   Vector<U32> mIndices;
   bool mEarlyOut = false; ///< the hit
   Vector<PlaneF> mPlaneTable;
   /// At most 32; set before geometry arrives.
   Vector<PlaneF> mClipPlanes;
   Point3F mRejectNormal = Point3F(0.0f, 0.0f, 0.0f);

private:
   bool mOpenPolygonBad = false;
};
