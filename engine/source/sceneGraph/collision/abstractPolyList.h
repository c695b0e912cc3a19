// AbstractPolyList: the collector through which collidable objects hand their surfaces to a query. The
// owner sets the list's transform and filters; each object then streams points, planes and polygons in
// one fixed order and the list decides what it keeps.
//
// Per object: setTransform (matrix and scale), then addPoint / addPlane for everything it will refer to,
// then per polygon begin, vertex for each corner in order, one of the plane forms, end. Indices given to
// vertex and to the three-index plane must name points already added; a polygon that names others is
// a caller bug (a fatal assertion) and is dropped.
#pragma once

#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPlaneTransformer.h"
#include "platform/platformAssert.h"

class BaseMatInstance;
class SceneObject;

class AbstractPolyList
{
public:
   AbstractPolyList();
   virtual ~AbstractPolyList();
   AbstractPolyList(const AbstractPolyList&) = delete;
   AbstractPolyList& operator=(const AbstractPolyList&) = delete;

   /// Points of the object that adds next are scaled, then carried by baseTransform x matrix.
   void setTransform(const MatrixF* matrix, const Point3F& scale);
   /// Planes facing along the normal (or across it) are of no interest from now on.
   void setInterestNormal(const Point3F& normal);
   void clearInterestNormal() { mInterestNormalSet = false; }
   /// The box as six quads with surface keys 0-5: bottom, top, y = min, x = min, y = max, x = max.
   void addBox(const Box3F& box, BaseMatInstance* material);

   virtual bool isEmpty() const = 0;
   virtual U32 addPoint(const Point3F& point) = 0;
   virtual U32 addPlane(const PlaneF& plane) = 0;
   virtual void begin(BaseMatInstance* material, U32 surfaceKey) = 0;
   /// The open polygon's plane from the plane table.
   virtual void plane(U32 planeIndex) = 0;
   /// The open polygon's plane, given in object space.
   virtual void plane(const PlaneF& plane) = 0;
   /// The open polygon's plane through three added points.
   virtual void plane(U32 v1, U32 v2, U32 v3) = 0;
   virtual void vertex(U32 vertexIndex) = 0;
   virtual void end() = 0;
   /// Only the depth-sort list has a volume: its list-to-world matrix and box.
   virtual bool getVolume(MatrixF& toWorld, Box3F& volume);
   virtual bool isInterestedInPlane(U32 planeIndex);
   virtual bool isInterestedInPlane(const PlaneF& plane);
   /// An entry of the plane table; null (after an assertion) for an index past its end.
   virtual const PlaneF* planeAt(U32 planeIndex) const = 0;

   void setObject(SceneObject* object) { mCurrentObject = object; }
   SceneObject* getObject() const { return mCurrentObject; }
   const MatrixF& getTransform() const { return mTransform; }
   /// The matrix last given to setTransform: with getScale, what a caller that sets its own puts back.
   const MatrixF& getObjectTransform() const { return mObjectTransform; }
   const Point3F& getScale() const { return mScale; }

   /// Applied before every object transform; identity unless the owner sets one.
   MatrixF mBaseTransform;

protected:
   /// The point carried into list space.
   Point3F toListSpace(const Point3F& point) const
   {
      Point3F p = point;
      p.convolve(mScale);
      mTransform.mulP(p);
      return p;
   }
   /// Asserts (for the engine caller that broke the contract) and answers false when an index passes
   /// the count of what it names.
   static bool checkIndex(U32 index, U32 count, const char* what);
   /// Puts the transforms, object and interest test back as they are at construction.
   void resetTransforms();
   /// Closes the last of a list's polygons as given: its corner count is the indices added since its
   /// begin, or it is dropped when it named a vertex or plane the list lacks (bad is then cleared).
   template <class Polygon>
   static void closeAsGiven(Vector<Polygon>& polygons, Vector<U32>& indices, bool& bad, const char* listName)
   {
      AssertISV(!polygons.empty(), avar("%s: end without begin", listName));
      if (polygons.empty())
         return;
      Polygon& poly = polygons.last();
      if (bad)
      {
         indices.setSize(poly.vertexStart);
         polygons.decrement();
         bad = false;
         return;
      }
      poly.vertexCount = indices.size() - poly.vertexStart;
   }
   /// Appends the object-space plane, carried into list space, to a plane table; answers its index.
   U32 addMappedPlane(Vector<PlaneF>& table, const PlaneF& plane) const;
   /// The table's entry; null (after an assertion) past its end.
   static const PlaneF* tableEntry(const Vector<PlaneF>& table, U32 index);
   /// The plane through three of count vertices, pointOf(index) giving each point; false (after an
   /// assertion) when an index passes count, with out unchanged.
   template <class PointOf>
   static bool planeThrough(PlaneF& out, U32 count, U32 v1, U32 v2, U32 v3, PointOf pointOf)
   {
      if (!checkIndex(v1, count, "vertex") || !checkIndex(v2, count, "vertex") || !checkIndex(v3, count, "vertex"))
         return false;
      out.setFromPoints(pointOf(v1), pointOf(v2), pointOf(v3));
      return true;
   }

   SceneObject* mCurrentObject = nullptr;
   MatrixF mObjectTransform;
   MatrixF mTransform;
   Point3F mScale = Point3F(1.0f, 1.0f, 1.0f);
   PlaneTransformer mPlaneMapper;
   bool mInterestNormalSet = false;
   Point3F mInterestNormal = Point3F(0.0f, 0.0f, 0.0f);
};
