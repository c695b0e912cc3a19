// ConcretePolyList: keeps every polygon as given, in list space, for editors and debug drawing.
#pragma once

#include "core/util/tVector.h"
#include "sceneGraph/collision/abstractPolyList.h"

class ConcretePolyList : public AbstractPolyList
{
public:
   struct Polygon
   {
      PlaneF plane;
      SceneObject* object = nullptr;
      BaseMatInstance* material = nullptr;
      U32 vertexStart = 0;
      U32 vertexCount = 0;
      U32 surfaceKey = 0;
   };

   ConcretePolyList();

   bool isEmpty() const override { return mPolygons.empty(); }
   U32 addPoint(const Point3F& point) override;
   U32 addPlane(const PlaneF& plane) override;
   void begin(BaseMatInstance* material, U32 surfaceKey) override;
   void plane(U32 planeIndex) override;
   void plane(const PlaneF& plane) override;
   void plane(U32 v1, U32 v2, U32 v3) override;
   void vertex(U32 vertexIndex) override;
   void end() override;
   const PlaneF* planeAt(U32 planeIndex) const override;

   /// Every polygon as a magenta outline, without culling or depth, on the current device.
   void render();
   void clear();

   Vector<Polygon> mPolygons;
   Vector<Point3F> mPoints;
   Vector<U32> mIndices;
   Vector<PlaneF> mPlaneTable;

private:
   bool mOpenPolygonBad = false;
};
