// Collision through a shape instance: each object of a detail has its query placed in its node's space and
// forwarded to the mesh of that detail; rays keep the nearest hit over all objects.
#include "ts/tsShapeInstance.h"

#include "platform/profiler.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsMesh.h"

#include <climits>

// --- records ----------------------------------------------------------------------------------------------

bool TSShapeInstance::ObjectInstance::buildPolyList(S32, AbstractPolyList*, U32&, TSMaterialList*)
{
   return false;
}

bool TSShapeInstance::ObjectInstance::getFeatures(S32, const MatrixF&, const Point3F&, ContactFeature*, U32&)
{
   return false;
}

void TSShapeInstance::ObjectInstance::support(S32, const Point3F&, F32*, Point3F*) {}

bool TSShapeInstance::ObjectInstance::castRayOpcode(S32, const Point3F&, const Point3F&, RayInfo*, TSMaterialList*)
{
   return false;
}

bool TSShapeInstance::ObjectInstance::buildConvexOpcode(const MatrixF&, S32, const Box3F&, Convex*, Convex*)
{
   return false;
}

bool TSShapeInstance::ObjectInstance::castRay(S32, const Point3F&, const Point3F&, RayInfo*, TSMaterialList*)
{
   return false;
}

TSMesh* TSShapeInstance::MeshObjectInstance::getCollisionMesh(S32 od) const
{
   return visibility > 0.01f ? getMesh(od) : nullptr;
}

bool TSShapeInstance::MeshObjectInstance::buildPolyList(S32 od, AbstractPolyList* list, U32& surfaceKey,
                                                        TSMaterialList* materials)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && mesh->buildPolyList(frame, list, surfaceKey, materials);
}

bool TSShapeInstance::MeshObjectInstance::getFeatures(S32 od, const MatrixF& mat, const Point3F& n,
                                                      ContactFeature* feature, U32& surfaceKey)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && mesh->collectFeatures(frame, mat, n, feature, surfaceKey);
}

void TSShapeInstance::MeshObjectInstance::support(S32 od, const Point3F& v, F32* currMaxDP, Point3F* currSupport)
{
   if (TSMesh* mesh = getCollisionMesh(od))
      mesh->supportVertex(frame, v, currMaxDP, currSupport);
}

bool TSShapeInstance::MeshObjectInstance::castRayOpcode(S32 od, const Point3F& start, const Point3F& end,
                                                        RayInfo* info, TSMaterialList* materials)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && mesh->castRayOpcode(start, end, info, materials);
}

bool TSShapeInstance::MeshObjectInstance::buildConvexOpcode(const MatrixF& mat, S32 od, const Box3F& bounds,
                                                            Convex* c, Convex* list)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && bounds.isOverlapped(mesh->bounds) && mesh->buildConvexOpcode(mat, bounds, c, list);
}

bool TSShapeInstance::MeshObjectInstance::castRay(S32 od, const Point3F& start, const Point3F& end, RayInfo* info,
                                                  TSMaterialList* materials)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && mesh->castRayHull(frame, start, end, info, materials);
}

bool TSShapeInstance::MeshObjectInstance::castRayAnyVisibility(S32 od, const Point3F& start, const Point3F& end,
                                                               RayInfo* info, TSMaterialList* materials)
{
   TSMesh* mesh = getMesh(od);
   return mesh && mesh->castRayHull(frame, start, end, info, materials);
}

bool TSShapeInstance::MeshObjectInstance::castRayRendered(S32 od, const Point3F& start, const Point3F& end,
                                                          RayInfo* info, TSMaterialList* materials)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && mesh->castRayTriangles(frame, start, end, info, materials);
}

bool TSShapeInstance::MeshObjectInstance::buildPolyListOpcode(S32 od, AbstractPolyList* list, const Box3F& box,
                                                              TSMaterialList* materials)
{
   TSMesh* mesh = getCollisionMesh(od);
   return mesh && box.isOverlapped(mesh->bounds) && mesh->buildPolyListOpcode(frame, list, box, materials);
}

// --- the walk over a detail's objects ---------------------------------------------------------------------

namespace
{
   /// The objects of a detail: [start, end) of the instance's records and the mesh slot od.
   struct DetailObjects
   {
      S32 start = 0;
      S32 end = 0;
      S32 od = 0;
   };

   /// False for a detail that is not there or has no subshape (a billboard).
   bool detailObjects(const TSShape& shape, U32 recordCount, S32 dl, DetailObjects& out)
   {
      if (dl < 0 || U32(dl) >= shape.details.size())
         return false;
      const S32 ss = shape.details[dl].subshape;
      if (ss < 0 || U32(ss) >= shape.subshapeObjectStart.size() || U32(ss) >= shape.subshapeObjectCount.size())
         return false;
      out.start = getMax(shape.subshapeObjectStart[ss], 0);
      out.end = S32(getMin<S64>(S64(shape.subshapeObjectStart[ss]) + shape.subshapeObjectCount[ss], recordCount));
      out.end = getMax(out.end, out.start);
      out.od = shape.details[dl].objectDetail;
      return true;
   }

   /// Whether the record has a mesh slot od at all (objects without one are not visited).
   bool hasSlot(const TSShapeInstance::MeshObjectInstance& record, S32 od)
   {
      return record.object && od >= 0 && od < record.object->meshCount;
   }

   /// Consecutive objects on one node share its derived matrices: they are recomputed when this changes.
   constexpr S32 NoNodeYet = INT_MIN;

   /// The transform of a record's node in shape space; the identity for none.
   const MatrixF& nodeMatrix(const TSShapeInstance& instance, const TSShapeInstance::MeshObjectInstance& record)
   {
      static const MatrixF identity(true);
      const S32 node = record.nodeIndex;
      return node >= 0 && U32(node) < instance.nodeTransforms.size() ? instance.nodeTransforms[node] : identity;
   }
}

bool TSShapeInstance::buildPolyList(AbstractPolyList* list, S32 dl)
{
   DetailObjects range;
   if (!detailObjects(*mShape, meshObjects.size(), dl, range))
      return false;
   U32 surfaceKey = 0;
   const MatrixF saved = list->getObjectTransform();
   const Point3F savedScale = list->getScale();
   MatrixF scaled = saved;
   scaled.scale(savedScale);

   bool any = false;
   S32 lastNode = NoNodeYet;
   for (S32 i = range.start; i < range.end; ++i)
   {
      MeshObjectInstance& record = meshObjects[i];
      if (!hasSlot(record, range.od))
         continue;
      if (record.nodeIndex != lastNode)
      {
         lastNode = record.nodeIndex;
         MatrixF x;
         x.mul(scaled, nodeMatrix(*this, record));
         list->setTransform(&x, Point3F(1.0f, 1.0f, 1.0f));
      }
      any |= record.buildPolyList(range.od, list, surfaceKey, mMaterialList);
   }
   list->setTransform(&saved, savedScale);
   return any;
}

namespace
{
   /// The segment carried into a node's space.
   void carry(const MatrixF& node, const Point3F& start, const Point3F& end, Point3F& localStart, Point3F& localEnd)
   {
      MatrixF inverse;
      node.invertTo(&inverse);
      inverse.mulP(start, &localStart);
      inverse.mulP(end, &localEnd);
   }

   /// The walk of the ray queries: visit(record, local start, local end, node matrix) for each object with
   /// a slot od, the segment carried again only when the node changes; a visit answering false ends it.
   template <class Visit>
   void rayWalk(TSShapeInstance& instance, const DetailObjects& range, const Point3F& start, const Point3F& end,
                Visit&& visit)
   {
      S32 lastNode = NoNodeYet;
      Point3F localStart, localEnd;
      for (S32 i = range.start; i < range.end; ++i)
      {
         TSShapeInstance::MeshObjectInstance& record = instance.meshObjects[i];
         if (!hasSlot(record, range.od))
            continue;
         const MatrixF& node = nodeMatrix(instance, record);
         if (record.nodeIndex != lastNode)
         {
            lastNode = record.nodeIndex;
            carry(node, start, end, localStart, localEnd);
         }
         if (!visit(record, localStart, localEnd, node))
            return;
      }
   }

   /// A node-space hit brought back: its normal turned into shape space, its point on the shape-space
   /// segment.
   void finishHit(RayInfo& info, const MatrixF& node, const Point3F& start, const Point3F& end)
   {
      node.mulV(info.normal);
      info.point = start + (end - start) * info.t;
   }
}

bool TSShapeInstance::castRay(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl)
{
   return castRayWalk(start, end, info, dl, &MeshObjectInstance::castRay);
}

bool TSShapeInstance::castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl)
{
   return castRayWalk(start, end, info, dl, &MeshObjectInstance::castRayRendered);
}

bool TSShapeInstance::castRayWalk(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl, RecordRay ray)
{
   DetailObjects range;
   if (!detailObjects(*mShape, meshObjects.size(), dl, range))
      return false;
   RayInfo best;
   if (info)
      best = *info;
   best.t = 1.0f;
   const MatrixF* bestNode = nullptr;
   bool hit = false;
   rayWalk(*this, range, start, end,
           [&](MeshObjectInstance& record, const Point3F& localStart, const Point3F& localEnd, const MatrixF& node)
           {
              if (!(record.*ray)(range.od, localStart, localEnd, info, mMaterialList))
                 return true;
              hit = true;
              if (!info)
                 return false; // any hit answers
              // Of equal fractions the later object's hit wins.
              if (info->t <= best.t)
              {
                 best = *info;
                 bestNode = &node;
              }
              return true;
           });
   if (!hit || !info)
      return hit;
   *info = best;
   if (bestNode)
      finishHit(*info, *bestNode, start, end);
   return true;
}

bool TSShapeInstance::castRayObjectOpcode(const Point3F& start, const Point3F& end, RayInfo* info, S32 dl,
                                          S32 object)
{
   DetailObjects range;
   if (object < 0 || U32(object) >= meshObjects.size() || !detailObjects(*mShape, meshObjects.size(), dl, range) ||
       range.start == range.end)
      return false;
   MeshObjectInstance& record = meshObjects[object];
   const MatrixF& node = nodeMatrix(*this, record);
   Point3F localStart, localEnd;
   carry(node, start, end, localStart, localEnd);
   if (!record.castRayAnyVisibility(range.od, localStart, localEnd, info, mMaterialList))
      return false;
   if (info)
      finishHit(*info, node, start, end);
   return true;
}

// --- through the triangle trees ---------------------------------------------------------------------------

bool TSShapeInstance::castRayOpcode(S32 dl, const Point3F& start, const Point3F& end, RayInfo* info)
{
   if (!info || dl < 0 || U32(dl) >= mShape->details.size())
      return false;
   info->t = 100.0f;
   DetailObjects range;
   if (!detailObjects(*mShape, meshObjects.size(), dl, range))
      return false;
   // Each mesh lowers info's t only for a nearer hit, so the last one to answer holds the nearest.
   const MatrixF* hitNode = nullptr;
   rayWalk(*this, range, start, end,
           [&](MeshObjectInstance& record, const Point3F& localStart, const Point3F& localEnd, const MatrixF& node)
           {
              if (record.castRayOpcode(range.od, localStart, localEnd, info, mMaterialList))
                 hitNode = &node;
              return true;
           });
   if (!hitNode)
      return false;
   finishHit(*info, *hitNode, start, end);
   return true;
}

bool TSShapeInstance::castRayOpcodeNearest(const Vector<S32>& details, const Point3F& start, const Point3F& end,
                                           RayInfo* info)
{
   RayInfo best;
   best.t = 1e8f;
   bool hit = false;
   for (S32 detail : details)
   {
      animate(detail);
      RayInfo candidate;
      if (castRayOpcode(detail, start, end, &candidate) && candidate.t < best.t)
      {
         best = candidate;
         hit = true;
      }
   }
   if (hit && info)
      *info = best;
   return hit;
}

namespace
{
   /// The walk of the tree box queries: for the first object, and again whenever the node changes, the
   /// matrix base x N is handed to place and the box carried into that node's space by its inverse; then
   /// visit(record, local box) for each object with a slot od. Answers whether any visit did.
   template <class Place, class Visit>
   bool boxWalk(TSShapeInstance& instance, const DetailObjects& range, const MatrixF& base, const Box3F& box,
                Place&& place, Visit&& visit)
   {
      Box3F localBox;
      auto placeAt = [&](const TSShapeInstance::MeshObjectInstance& record)
      {
         MatrixF x;
         x.mul(base, nodeMatrix(instance, record));
         place(x);
         MatrixF inverse = x;
         inverse.inverse();
         localBox = box;
         inverse.mul(localBox);
      };
      S32 lastNode = instance.meshObjects[range.start].nodeIndex;
      placeAt(instance.meshObjects[range.start]);

      bool any = false;
      for (S32 i = range.start; i < range.end; ++i)
      {
         TSShapeInstance::MeshObjectInstance& record = instance.meshObjects[i];
         if (!hasSlot(record, range.od))
            continue;
         if (record.nodeIndex != lastNode)
         {
            lastNode = record.nodeIndex;
            placeAt(record);
         }
         any |= visit(record, localBox);
      }
      return any;
   }
}

bool TSShapeInstance::buildPolyListOpcode(S32 dl, AbstractPolyList* list, const Box3F& box)
{
   DetailObjects range;
   if (!detailObjects(*mShape, meshObjects.size(), dl, range) || range.start == range.end)
      return false;
   PROFILE_SCOPE(TSShapeInstance_buildPolyListOpcode_MeshObjInst);
   const MatrixF saved = list->getObjectTransform();
   const Point3F savedScale = list->getScale();
   MatrixF scaled = saved;
   scaled.scale(savedScale);
   const bool any = boxWalk(
      *this, range, scaled, box, [&](const MatrixF& x) { list->setTransform(&x, Point3F(1.0f, 1.0f, 1.0f)); },
      [&](MeshObjectInstance& record, const Box3F& localBox)
      { return record.buildPolyListOpcode(range.od, list, localBox, mMaterialList); });
   list->setTransform(&saved, savedScale);
   return any;
}

bool TSShapeInstance::buildConvexOpcode(const MatrixF& objToWorld, const Point3F& scale, S32 dl, const Box3F& box,
                                        Convex* c, Convex* list)
{
   DetailObjects range;
   if (!detailObjects(*mShape, meshObjects.size(), dl, range) || range.start == range.end)
      return false;
   MatrixF scaled = objToWorld;
   scaled.scale(scale);
   // The pieces are made in shape space: each mesh carries its corners by its node's transform only.
   return boxWalk(*this, range, scaled, box, [](const MatrixF&) {},
                  [&](MeshObjectInstance& record, const Box3F& localBox)
                  { return record.buildConvexOpcode(nodeMatrix(*this, record), range.od, localBox, c, list); });
}

void TSShapeInstance::prepCollision()
{
   PROFILE_SCOPE(TSShapeInstance_PrepCollision);
   for (TSMesh* mesh : mShape->meshes)
      if (mesh)
         mesh->prepOpcodeCollision();
}
