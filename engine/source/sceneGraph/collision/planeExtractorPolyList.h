// PlaneExtractorPolyList: keeps no polygons, only their planes, appended to a vector the caller owns;
// a plane that nearly repeats an earlier one (normals within about 20 degrees, distances within 100)
// is left out. The list must not outlive the vector.
#pragma once

#include "sceneGraph/collision/abstractPolyList.h"

class PlaneExtractorPolyList : public AbstractPolyList
{
public:
   /// Always true: nothing is kept here.
   bool isEmpty() const override { return true; }
   U32 addPoint(const Point3F& point) override;
   U32 addPlane(const PlaneF& plane) override;
   void begin(BaseMatInstance* material, U32 surfaceKey) override;
   void plane(U32 planeIndex) override;
   void plane(const PlaneF& plane) override;
   void plane(U32 v1, U32 v2, U32 v3) override;
   void vertex(U32) override {}
   void end() override;
   const PlaneF* planeAt(U32 planeIndex) const override;

   Vector<Point3F> mPoints;
   Vector<PlaneF> mPlaneTable;
   /// Where the planes go, owned by the caller; set before objects add geometry.
   Vector<PlaneF>* mPlaneList = nullptr;

private:
   /// The plane the open polygon writes, or null (after an assertion) without an output or a begin.
   PlaneF* openPlane();
};
