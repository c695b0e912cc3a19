// OptimizedPolyList: collects geometry for export as an indexed mesh. Equal points, normals, texture
// coordinates, planes and materials are stored once, and so are whole vertices (their four indices).
//
// Points and planes are compared after they are carried into list space; normals and texture
// coordinates are kept as given. Searches run from the first entry, so the first match wins: fine for
// an export, too slow for anything done every frame.
#pragma once

#include "math/mPoint2.h"
#include "sceneGraph/collision/abstractPolyList.h"

class OptimizedPolyList : public AbstractPolyList
{
public:
   struct VertexKey
   {
      U32 point = 0;
      U32 normal = 0;
      U32 uv0 = 0;
      U32 uv1 = 0;

      bool operator==(const VertexKey& other) const
      {
         return point == other.point && normal == other.normal && uv0 == other.uv0 && uv1 == other.uv1;
      }
   };

   struct Polygon
   {
      S32 planeIndex = -1; ///< -1 until a plane is given
      U32 materialIndex = 0;
      U32 vertexStart = 0;
      U32 vertexCount = 0;
      U32 surfaceKey = 0;
      SceneObject* object = nullptr;
      U32 type = 0; ///< the kind of polygon, the caller's choice
   };

   OptimizedPolyList();

   bool isEmpty() const override { return mPolygons.empty(); }
   /// A vertex with normal (0, 0, 1) and both texture coordinates (0, 0); answers its vertex key.
   U32 addPoint(const Point3F& point) override;
   U32 addPlane(const PlaneF& plane) override;
   void begin(BaseMatInstance* material, U32 surfaceKey) override;
   void begin(BaseMatInstance* material, U32 surfaceKey, U32 type);
   void plane(U32 planeIndex) override;
   void plane(const PlaneF& plane) override;
   /// The plane through the points of three vertex keys.
   void plane(U32 v1, U32 v2, U32 v3) override;
   /// Appends a vertex key (from addPoint or insertVertex).
   void vertex(U32 vertexIndex) override;
   /// Appends the key of a vertex with all its attributes.
   void vertex(const Point3F& point, const Point3F& normal, const Point2F& uv0 = Point2F(0.0f, 0.0f),
               const Point2F& uv1 = Point2F(0.0f, 0.0f));
   void end() override;
   const PlaneF* planeAt(U32 planeIndex) const override;

   /// The key of the vertex, each part shared or stored.
   U32 insertVertex(const Point3F& point, const Point3F& normal, const Point2F& uv0, const Point2F& uv1);
   U32 insertPoint(const Point3F& point);
   U32 insertNormal(const Point3F& normal);
   U32 insertUV0(const Point2F& uv);
   U32 insertUV1(const Point2F& uv);
   U32 insertPlane(const PlaneF& plane);
   /// Instances of one Material share an index; instances without one share only with themselves.
   U32 insertMaterial(BaseMatInstance* material);

   Vector<Point3F> mPoints;
   Vector<Point3F> mNormals;
   Vector<Point2F> mUV0s;
   Vector<Point2F> mUV1s;
   Vector<VertexKey> mVertexKeys;
   Vector<U32> mIndices; ///< vertex keys, polygon after polygon
   Vector<PlaneF> mPlanes;
   Vector<BaseMatInstance*> mMaterials;
   Vector<Polygon> mPolygons;

private:
   /// A list-space plane, shared or stored.
   U32 sharePlane(const PlaneF& plane);

   bool mOpenPolygonBad = false;
};
