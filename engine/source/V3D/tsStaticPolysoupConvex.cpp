// The static shape's collision piece: one triangle of a shape mesh thickened into a tetrahedron.
#include "V3D/tsStatic.h"

#include "platform/platformAssert.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/sceneObject.h"

#include <cstdint>

// One mesh triangle and a fourth point form a tetrahedron that collision code can query for
// bounds, a furthest point, contact features or a polygon. The points and box are stored unscaled
// in the shape's own space, so each query that answers in another space applies the transform, and
// where needed the scale, itself. The constructor only zeroes the data, so whoever creates a piece
// must fill in the points, box, plane, index and mesh before asking it anything.
SceneObject* TSStaticPolysoupConvex::smCurrentOwner = nullptr;

namespace
{
   enum Corner : U32
   {
      A,
      B,
      C,
      D
   };
}

TSStaticPolysoupConvex::TSStaticPolysoupConvex()
   : box(Point3F(0, 0, 0), Point3F(0, 0, 0)), plane(0, 0, 0, 0), triangleIndex(0), mesh(nullptr)
{
   mType = PolysoupConvexType;
   for (Point3F& p : points)
      p.set(0, 0, 0);
}

Box3F TSStaticPolysoupConvex::getBoundingBox(const MatrixF&, const Point3F&) const
{
   AssertWarn(false, "TSStaticPolysoupConvex::getBoundingBox(m,p) - Not implemented.");
   return box;
}

Box3F TSStaticPolysoupConvex::getBoundingBox() const
{
   // The scale goes on before the transform because the stored box is unscaled: a corner at (1, 2,
   // 1) with scale 2 becomes (2, 4, 2) and is then rotated and moved.
   Box3F out = box;
   out.minExtents.convolve(getScale());
   out.maxExtents.convolve(getScale());
   getTransform().mul(out);
   return out;
}

Point3F TSStaticPolysoupConvex::support(const VectorF& direction) const
{
   // Only a strictly larger dot product replaces the best corner, so on a tie the earlier one
   // wins. The point returned is neither scaled nor transformed.
   U32 best = A;
   F32 bestDot = mDot(points[A], direction);
   for (U32 k = B; k <= D; ++k)
   {
      const F32 dot = mDot(points[k], direction);
      if (dot > bestDot)
      {
         best = k;
         bestDot = dot;
      }
   }
   return points[best];
}

void TSStaticPolysoupConvex::getFeatures(const MatrixF& matrix, const VectorF&, ContactFeature* features)
{
   features->material = nullptr;
   features->object = mObject;

   // The feature set may already hold vertices of other pieces, so every index is offset by the
   // old count. With 4 vertices present, D becomes index 7.
   const U32 k = features->vertices.size();
   Point3F p[4];
   for (U32 i = A; i <= D; ++i)
   {
      matrix.mulP(points[i], &p[i]);
      features->vertices.push_back(p[i]);
   }
   static const U32 edges[6][2] = {{A, B}, {B, C}, {C, A}, {D, A}, {D, B}, {D, C}};
   for (const auto& e : edges)
      features->edges.push_back(ContactFeature::Edge{{k + e[0], k + e[1]}});
   static const U32 faces[4][3] = {{C, B, A}, {B, A, D}, {C, B, D}, {A, C, D}};
   for (const auto& f : faces)
   {
      ContactFeature::Face face;
      face.normal = PlaneF(p[f[0]], p[f[1]], p[f[2]]);
      for (U32 i = 0; i < 3; ++i)
         face.vertex[i] = k + f[i];
      features->faces.push_back(face);
   }
}

void TSStaticPolysoupConvex::getPolyList(AbstractPolyList* list)
{
   list->setTransform(&getTransform(), getScale());
   list->setObject(mObject);
   // Only the triangle goes into the list; the fourth corner D is never added.
   const U32 a = list->addPoint(points[A]);
   const U32 c = list->addPoint(points[C]);
   const U32 b = list->addPoint(points[B]);
   const uintptr_t meshId = reinterpret_cast<uintptr_t>(mesh);
   // The key folds the mesh address to 32 bits and mixes in the triangle index, so triangles of
   // one mesh get different keys. Address 0x100002000 folds to 0x2001, and index 3 makes it
   // 0x2002.
   list->begin(nullptr, U32(meshId ^ (U64(meshId) >> 32)) ^ U32(triangleIndex));
   list->vertex(b);
   list->vertex(c);
   list->vertex(a);
   list->plane(a, c, b);
   list->end();
}
