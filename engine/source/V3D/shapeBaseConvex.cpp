// The convex pieces of a ShapeBase's collision details: support points and features from the details'
// hulls, the boxes and polygons of the details.
#include "V3D/shapeBaseConvex.h"

#include "V3D/shapeBase.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "ts/tsShapeInstance.h"

namespace
{
   // Returns null for a missing owner, a missing shape or a negative detail, so the -1 from
   // detail() can be passed straight in.
   const TSShape::DetailHull* hullOf(const ShapeBase* owner, S32 detail)
   {
      TSShape* shape = owner ? owner->getShape() : nullptr;
      return shape && detail >= 0 ? shape->getDetailHull(detail) : nullptr;
   }

   /// The hull vertex farthest along the direction, the first of equals; -1 for an empty hull.
   S32 supportIndex(const TSShape::DetailHull& hull, const VectorF& direction)
   {
      // The -1 also makes the first vertex win whatever its sign, which matters when every dot
      // product is negative. The strict comparison afterwards keeps the earlier of equal vertices.
      S32 best = -1;
      F32 bestDot = 0.0f;
      for (S32 i = 0; i < S32(hull.vertices.size()); ++i)
      {
         const F32 dot = mDot(hull.vertices[i], direction);
         if (best < 0 || dot > bestDot)
         {
            best = i;
            bestDot = dot;
         }
      }
      return best;
   }
}

// Translates hullId, a position in the datablock's list, into the shape's detail number: with
// collision details {2, 5}, hullId 1 gives 5.
S32 ShapeBaseConvex::detail() const
{
   const ShapeBaseData* data = pShapeBase ? pShapeBase->getShapeData() : nullptr;
   if (!data || hullId < 0 || hullId >= S32(data->collisionDetails.size()))
      return -1;
   return data->collisionDetails[hullId];
}

// With a node transform the result lives in mWorkTransform and the next call on this piece
// overwrites it, so copy it if it has to last.
const MatrixF& ShapeBaseConvex::getTransform() const
{
   const MatrixF& base = transform ? *transform : mObject->getTransform();
   if (!nodeTransform)
      return base;
   mWorkTransform.mul(base, *nodeTransform);
   return mWorkTransform;
}

Box3F ShapeBaseConvex::getBoundingBox(const MatrixF& matrix, const Point3F& scale) const
{
   return placedBox(box, matrix, scale);
}

Box3F ShapeBaseConvex::getBoundingBox() const
{
   return getBoundingBox(getTransform(), getScale());
}

// The point is in the hull's own space with no transform applied. A missing or empty hull gives
// the origin.
Point3F ShapeBaseConvex::support(const VectorF& direction) const
{
   const TSShape::DetailHull* hull = hullOf(pShapeBase, detail());
   const S32 best = hull ? supportIndex(*hull, direction) : -1;
   return best < 0 ? Point3F(0.0f, 0.0f, 0.0f) : hull->vertices[best];
}

// Appends to the lists in features and does not clear them, so several pieces can share one set.
// The string 3, 7, 2, 9, 2, 0, 1, 0, 2, 1, 4, 0, 1, 2 yields hull vertices 7, 2 and 9, the edges
// 7-2 and 7-9, and one face with normal 4 over all three.
void ShapeBaseConvex::getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features)
{
   features->material = nullptr;
   features->object = pShapeBase;
   const TSShape::DetailHull* hull = hullOf(pShapeBase, detail());
   const S32 best = hull ? supportIndex(*hull, direction) : -1;
   if (best < 0 || best >= S32(hull->emitStrings.size()))
      return;

   // F vertex numbers, K edges as positions in that list, C faces (normal index, three positions).
   const Vector<U16>& emit = hull->emitStrings[best];
   const U32 size = emit.size();
   U32 at = 0;
   // Edges and faces in the string count from 0 within it. This offset shifts them past vertices
   // that were already in the list.
   const U32 firstVertex = features->vertices.size();
   const U32 vertexCount = at < size ? emit[at++] : 0;
   // A vertex count that runs past the end of the string is rejected before anything is appended.
   if (at + vertexCount > size)
      return;
   for (U32 v = 0; v < vertexCount; ++v)
   {
      // An index outside the hull still appends a point, the origin, because skipping it would
      // shift the positions used by edges and faces.
      const U32 index = emit[at++];
      Point3F p = index < hull->vertices.size() ? hull->vertices[index] : Point3F(0.0f, 0.0f, 0.0f);
      matrix.mulP(p);
      features->vertices.push_back(p);
   }
   const U32 edgeCount = at < size ? emit[at++] : 0;
   for (U32 e = 0; e < edgeCount && at + 2 <= size; ++e, at += 2)
      if (emit[at] < vertexCount && emit[at + 1] < vertexCount)
         features->edges.push_back({{firstVertex + emit[at], firstVertex + emit[at + 1]}});
   const U32 faceCount = at < size ? emit[at++] : 0;
   for (U32 f = 0; f < faceCount && at + 4 <= size; ++f, at += 4)
   {
      // Faces with a bad index are dropped, but the loop still advances by four, so the next one
      // is read from the right place.
      if (emit[at] >= hull->faceNormals.size() || emit[at + 1] >= vertexCount || emit[at + 2] >= vertexCount ||
          emit[at + 3] >= vertexCount)
         continue;
      ContactFeature::Face face;
      matrix.mulV(hull->faceNormals[emit[at]], &face.normal);
      // The matrix may carry the object's scale: the contacts measure distances along a unit normal.
      face.normal.normalizeSafe();
      for (U32 k = 0; k < 3; ++k)
         face.vertex[k] = firstVertex + emit[at + 1 + k];
      features->faces.push_back(face);
   }
}

void ShapeBaseConvex::getPolyList(AbstractPolyList* list)
{
   TSShapeInstance* instance = pShapeBase ? pShapeBase->getShapeInstance() : nullptr;
   const S32 dl = detail();
   if (!instance || dl < 0)
      return;
   list->setTransform(&pShapeBase->getTransform(), pShapeBase->getScale());
   list->setObject(pShapeBase);
   // The detail has to be posed before its polygons are collected, since it need not be the one
   // being drawn.
   instance->animate(dl);
   instance->buildPolyList(list, dl);
}

// Starts from null, so every early return leaves the piece with no node transform. The pointer
// refers to an element of the instance's nodeTransforms and is valid only as long as that storage
// stays in place.
void ShapeBaseConvex::findNodeTransform()
{
   nodeTransform = nullptr;
   TSShapeInstance* instance = pShapeBase ? pShapeBase->getShapeInstance() : nullptr;
   const S32 dl = detail();
   if (!instance || dl < 0)
      return;
   const TSShape* shape = instance->getShape();
   const TSShape::Detail& d = shape->details[dl];
   if (d.subshape < 0 || U32(d.subshape) >= shape->subshapeObjectStart.size() ||
       U32(d.subshape) >= shape->subshapeObjectCount.size())
      return;
   const S32 start = shape->subshapeObjectStart[d.subshape];
   const S32 end = start + shape->subshapeObjectCount[d.subshape];
   for (S32 i = getMax(start, 0); i < end && i < S32(shape->objects.size()); ++i)
   {
      const TSShape::Object& object = shape->objects[i];
      // An object has a mesh at this detail only if its count exceeds the detail index: with
      // objectDetail 1, an object with one mesh is passed over.
      if (object.meshCount <= d.objectDetail)
         continue;
      if (object.nodeIndex >= 0 && U32(object.nodeIndex) < instance->nodeTransforms.size())
         nodeTransform = &instance->nodeTransforms[object.nodeIndex];
      // The search ends at the first object with a mesh, even when that object has no usable node.
      return;
   }
}
