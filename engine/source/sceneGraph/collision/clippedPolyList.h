// ClippedPolyList: keeps the parts of polygons that lie inside a set of clip planes (a point is outside
// a plane where its distance is above 0), for decals and others that build geometry on the world. After
// filling, owners may ask for vertex normals, drop vertices no polygon uses and cut polygons to triangles.
#pragma once

#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/polyClip.h"

class ClippedPolyList : public AbstractPolyList
{
public:
   enum PolygonFlags : U32
   {
      Clippable = 1u << 0,
   };

   struct Polygon
   {
      PlaneF plane;
      SceneObject* object = nullptr;
      BaseMatInstance* material = nullptr;
      U32 vertexStart = 0; ///< first position in mIndices
      U32 vertexCount = 0;
      U32 surfaceKey = 0;
      U32 flags = 0;
   };
   typedef PolyListVertex Vertex;

   /// Whether begin marks new polygons clippable; on from the start.
   static bool markClippable;

   ClippedPolyList();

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

   /// Empties polygons, vertices, indices, normals and the plane table; clip planes and the reject
   /// normal stay.
   void clear();
   /// Per vertex, the mean (not normalised) of the plane normals of the polygons that use it.
   void generateNormals();
   /// Removes vertices no index refers to, keeping the order of the rest.
   void cullUnusedVerts();
   /// Cuts every polygon into a fan of triangles around its first corner.
   void triangulate();

   Vector<Polygon> mPolygons;
   Vector<Vertex> mVertices;
   Vector<U32> mIndices;
   Vector<Point3F> mNormals;
   Vector<PlaneF> mPlaneTable;
   /// At most 32 (one outside-mask bit each); set before polygons arrive.
   Vector<PlaneF> mClipPlanes;
   /// A polygon whose normal has a positive dot product with it is dropped; zero rejects nothing.
   Point3F mRejectNormal = Point3F(0.0f, 0.0f, 0.0f);

protected:
   /// Whether the open polygon named a vertex or plane that does not exist.
   bool mOpenPolygonBad = false;
};
