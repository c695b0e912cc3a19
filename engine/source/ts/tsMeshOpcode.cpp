// Mesh collision through the triangle tree: the records and model a mesh builds once, and the box, convex
// and ray queries that static shapes answer with it.
#include "ts/tsMesh.h"

#include "V3D/tsStatic.h"
#include "math/mPlane.h"
#include "platform/profiler.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"
#include "ts/opcode/opcodeColliders.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMeshTriangles.h"

using namespace TSMeshTriangles;

namespace
{
   // The collider takes a centre and half extents: a box from (0,0,0) to (4,2,6) becomes centre
   // (2,1,3) with extents (2,1,3).
   Opcode::CollisionAABB queryBox(const Box3F& box)
   {
      return {box.getCenter(), (box.maxExtents - box.minExtents) * 0.5f};
   }

   // Tells whether the owner's working list already has a piece for this triangle of this mesh, so
   // that repeated box queries do not add it twice.
   bool holdsPiece(Convex* owner, const TSMesh* mesh, U32 triangle)
   {
      ConvexWorkLink& head = owner->getWorkingList();
      // The list is circular: the walk ends on coming back to the head, which carries no piece
      // itself.
      for (ConvexWorkLink* link = head.workNext; link != &head; link = link->workNext)
      {
         Convex* c = link->convex;
         // The type is checked before the cast, because the working list can hold convexes of
         // other kinds.
         if (c && c->getType() == PolysoupConvexType)
         {
            const TSStaticPolysoupConvex* piece = static_cast<const TSStaticPolysoupConvex*>(c);
            if (piece->mesh == mesh && U32(piece->triangleIndex) == triangle)
               return true;
         }
      }
      return false;
   }
}

// Builds the tree once and keeps it. The queries below answer false until this has run, as they
// need opcodeModel.
void TSMesh::prepOpcodeCollision()
{
   if (opcodeModel)
      return;
   const Positions P(*this);
   opcodeMeshInterface = std::make_unique<Opcode::MeshInterface>();

   // Corners go in reverse, so that a record's own normal is the mesh's outward one, (c - a) x (b - a), as
   // the hull planes have it. A triangle naming a vertex the mesh lacks is left out.
   opcodeTriangles.clear();
   forEachTriangle(*this, true,
                   [&](const Primitive& prim, U32 a, U32 b, U32 c)
                   {
                      if (a < P.size() && b < P.size() && c < P.size())
                         opcodeTriangles.push_back({{c, b, a}, materialOf(prim)});
                   });
   // The interface is handed the addresses of the two member vectors, so both reach their final
   // size first. Growing either one later could move its storage from under the model.
   opcodePoints.setSize(P.size());
   for (U32 v = 0; v < P.size(); ++v)
      opcodePoints[v] = P[v];

   opcodeMeshInterface->setCounts(opcodeTriangles.size(), opcodePoints.size());
   opcodeMeshInterface->setPointers(opcodeTriangles.address(), opcodePoints.address());
   opcodeModel = std::make_unique<Opcode::Model>();
   opcodeModel->build(*opcodeMeshInterface);
}

// Adds each touched triangle to the list as a polygon of its own. False means there is no model or
// the box touches nothing.
bool TSMesh::buildPolyListOpcode(S32, AbstractPolyList* list, const Box3F& box, TSMaterialList*)
{
   PROFILE_SCOPE(TSMesh_buildPolyListOpcode);
   Opcode::AABBCache cache;
   if (!opcodeModel || !Opcode::AABBCollider().collide(cache, queryBox(box), *opcodeModel))
      return false;

   Opcode::TrianglePoints tri;
   for (U32 j = 0; j < cache.touched.size(); ++j)
   {
      opcodeMeshInterface->getTriangle(tri, cache.touched[j]);
      // The number passed here is the position among the touched triangles, not the triangle's
      // number in the mesh.
      list->begin(nullptr, j);
      U32 index[3];
      for (S32 k = 2; k >= 0; --k) // the mesh's own order
      {
         index[k] = list->addPoint(*tri.corner[k]);
         list->vertex(index[k]);
      }
      // The record holds (c, b, a), so these indices name c, a, b: a rotation of a, b, c, and so
      // the same winding as the vertices just added.
      list->plane(index[0], index[2], index[1]);
      list->end();
   }
   return !cache.touched.empty();
}

// The box is in the mesh's space, while the pieces made are in the space mat leads to. True means
// the box query hit, even if the owner already held every touched triangle and no piece was made.
bool TSMesh::buildConvexOpcode(const MatrixF& mat, const Box3F& box, Convex* workingOwner, Convex* convexList)
{
   Opcode::AABBCache cache;
   if (!opcodeModel || !Opcode::AABBCollider().collide(cache, queryBox(box), *opcodeModel))
      return false;

   Opcode::TrianglePoints tri;
   for (U32 t : cache.touched)
   {
      if (holdsPiece(workingOwner, this, t))
         continue;
      opcodeMeshInterface->getTriangle(tri, t);
      Point3F p[3];
      for (U32 k = 0; k < 3; ++k)
         mat.mulP(*tri.corner[k], &p[k]);
      PlaneF plane;
      // Taken from last to first, the points are back in the mesh's own order a, b, c, as in the
      // polygon list.
      plane.setFromPoints(p[2], p[1], p[0]);

      TSStaticPolysoupConvex* piece = new TSStaticPolysoupConvex;
      convexList->linkConvex(piece);
      workingOwner->addToWorkingList(piece);
      piece->triangleIndex = S32(t);
      piece->mesh = this;
      // The object comes from a static member, so the caller has to set it before the query.
      piece->setObject(TSStaticPolysoupConvex::smCurrentOwner);
      piece->plane = plane;
      for (U32 k = 0; k < 3; ++k)
         piece->points[k] = p[k];
      // A thin tetrahedron: the apex sits a little behind the triangle's centre.
      piece->points[3] = (p[0] + p[1] + p[2]) * 0.33333334f - plane.getNormal() * 0.15f;
      // The box starts inside out, so the first corner sets both extents. All four points go in,
      // the apex included.
      piece->box.minExtents.set(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
      piece->box.maxExtents.set(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
      for (const Point3F& corner : piece->points)
         piece->box.extend(corner);
   }
   return true;
}

// On entry info->t is the nearest hit so far, as a fraction of the segment. It is replaced only by
// a hit that is no farther, and info stays untouched when false is returned.
bool TSMesh::castRayOpcode(const Point3F& start, const Point3F& end, RayInfo* info, TSMaterialList* materials)
{
   if (!info || !opcodeModel)
      return false;
   const Point3F dir = end - start;
   const F32 len = dir.len();
   if (!(len > 0.0f)) // a segment of no length meets nothing
      return false;

   Opcode::RayCollider collider;
   // The direction passed below has unit length, so distances are in mesh units and the segment's
   // length is the limit.
   collider.setMaxDistance(len);
   Vector<Opcode::CollisionFace> faces;
   collider.collide(start, dir / len, *opcodeModel, faces);
   if (faces.empty())
      return false;
   // Back to a fraction of the segment: a hit 2.5 along a segment of length 10 gives 0.25.
   const F32 t = faces[0].distance / len;
   if (t < 0.0f || t > 1.0f || t > info->t)
      return false;

   info->t = t;
   Opcode::TrianglePoints tri;
   opcodeMeshInterface->getTriangle(tri, faces[0].faceIndex);
   // A material number past the list leaves info->material as it was.
   if (materials && tri.material < materials->size())
      info->material = materials->getMaterialInst(tri.material);
   Point3F n = mCross(*tri.corner[1] - *tri.corner[0], *tri.corner[2] - *tri.corner[0]);
   // A degenerate triangle has a zero cross product; it stays zero rather than being divided by
   // its length.
   if (n.lenSquared() > 0.0f)
      n.normalize();
   info->normal = n;
   return true;
}
