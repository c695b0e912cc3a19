// MeshRoad collision: tetrahedral pieces over the face triangles near a mover, the whole road as a poly
// list, ray casts against the face triangles, and the editor's picking on the top surface.
#include "environment/meshRoad.h"

#include "environment/segmentHits.h"
#include "math/mathUtils.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"

#include <algorithm>

//-----------------------------------------------------------------------------
// Collision pieces

namespace
{
   /// The tetrahedron's edges and faces by vertex: 0 to 2 the triangle, 3 the apex. Each face's plane
   /// through its vertices in this order faces out of the tetrahedron.
   const U32 TetraEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
   const U32 TetraFaces[4][3] = {{0, 1, 2}, {1, 0, 3}, {2, 1, 3}, {0, 2, 3}};
}

MeshRoadConvex::MeshRoadConvex() : normal(0.0f, 0.0f, 0.0f, 0.0f), box(Point3F(0, 0, 0), Point3F(0, 0, 0))
{
   mType = MeshRoadConvexType;
   for (Point3F& v : verts)
      v.set(0.0f, 0.0f, 0.0f);
}

// The corners are stored in world space, copied from the road's slices, so the piece has no
// transform of its own. Identity here and a unit scale in getScale let getPolyList pass them on
// unchanged.
const MatrixF& MeshRoadConvex::getTransform() const
{
   static const MatrixF identity(true);
   return identity;
}

const Point3F& MeshRoadConvex::getScale() const
{
   static const Point3F unit(1.0f, 1.0f, 1.0f);
   return unit;
}

Box3F MeshRoadConvex::getBoundingBox(const MatrixF& matrix, const Point3F& scale) const
{
   Box3F out = box;
   out.minExtents.convolve(scale);
   out.maxExtents.convolve(scale);
   matrix.mul(out);
   return out;
}

Box3F MeshRoadConvex::getBoundingBox() const { return box; }

// Picks the corner with the largest dot product along the direction. The comparison is strict, so
// on a tie the lower index wins.
Point3F MeshRoadConvex::support(const VectorF& direction) const
{
   U32 best = 0;
   F32 bestDot = mDot(verts[0], direction);
   for (U32 k = 1; k < 4; ++k)
   {
      const F32 dot = mDot(verts[k], direction);
      if (dot > bestDot)
      {
         best = k;
         bestDot = dot;
      }
   }
   return verts[best];
}

void MeshRoadConvex::getFeatures(const MatrixF& matrix, const VectorF&, ContactFeature* features)
{
   features->material = nullptr;
   features->object = mObject;
   // The feature lists may already hold another piece's entries. Edge and face indices are
   // therefore offset by the vertex count found on entry: with 4 vertices present, edge {3, 0} is
   // stored as {7, 4}.
   const U32 first = features->vertices.size();
   Point3F p[4];
   for (U32 i = 0; i < 4; ++i)
   {
      matrix.mulP(verts[i], &p[i]);
      features->vertices.push_back(p[i]);
   }
   for (const auto& e : TetraEdges)
      features->edges.push_back(ContactFeature::Edge{{first + e[0], first + e[1]}});
   for (const auto& f : TetraFaces)
   {
      ContactFeature::Face face;
      // The plane is built from the transformed points, not from verts, so that its normal follows
      // the matrix.
      face.normal = PlaneF(p[f[0]], p[f[1]], p[f[2]]);
      for (U32 i = 0; i < 3; ++i)
         face.vertex[i] = first + f[i];
      features->faces.push_back(face);
   }
}

void MeshRoadConvex::getPolyList(AbstractPolyList* list)
{
   list->setTransform(&getTransform(), getScale());
   list->setObject(road);
   // The list may already hold points, so the index returned for the first corner becomes the
   // base. The faces then rely on the other three corners getting the next indices in turn.
   U32 base = 0;
   for (U32 i = 0; i < 4; ++i)
   {
      const U32 index = list->addPoint(verts[i]);
      if (i == 0)
         base = index;
   }
   for (const auto& f : TetraFaces)
   {
      list->begin(nullptr, 0);
      for (U32 i = 0; i < 3; ++i)
         list->vertex(base + f[i]);
      list->plane(base + f[0], base + f[1], base + f[2]);
      list->end();
   }
}

// Adds to the mover's working list one tetrahedron for each face triangle of the segments whose
// world box overlaps the given box. Triangles the mover already holds are skipped, so repeated
// calls while it stays near add nothing twice.
void MeshRoad::buildConvex(const Box3F& box, Convex* convex)
{
   if (mSlices.size() < 2 || !convex)
      return;
   mConvexList->collectGarbage();
   mConvexes.clear();

   // The incoming box is in world space. It goes through the world-to-object transform and is
   // divided by the scale before it is compared with the object box; the segments further down are
   // tested against the untouched world box.
   Box3F realBox = box;
   getWorldTransform().mul(realBox);
   realBox.minExtents.convolveInverse(mObjScale);
   realBox.maxExtents.convolveInverse(mObjScale);
   if (!realBox.isOverlapped(getObjBox()))
      return;

   const U32 segmentCount = mSegments.size();
   for (U32 j = 0; j < segmentCount; ++j)
   {
      const MeshRoadSegment& segment = mSegments[j];
      if (!segment.worldBox.isOverlapped(box))
         continue;
      for (U32 i = 0; i < MeshRoadFaces::Count; ++i)
      {
         if (!MeshRoadFaces::applies(i, j, segmentCount))
            continue;
         for (U32 k = 0; k < 2; ++k)
         {
            // Segment, face and triangle number together identify a piece. The working list is a
            // ring, so the walk ends when it is back at the head, and pieces of other types or of
            // other objects are passed over before the cast.
            bool known = false;
            ConvexWorkLink& head = convex->getWorkingList();
            for (ConvexWorkLink* link = head.workNext; link != &head && !known; link = link->workNext)
            {
               Convex* piece = link->convex;
               if (!piece || piece->getType() != MeshRoadConvex::MeshRoadConvexType || piece->getObject() != this)
                  continue;
               const auto* mine = static_cast<MeshRoadConvex*>(piece);
               known = mine->segmentId == S32(j) && mine->faceId == S32(i) && mine->triangleId == S32(k);
            }
            if (known)
               continue;

            const U8* tri = MeshRoadFaces::Triangles[i][k];
            const Point3F a = segment.corner(tri[0]), b = segment.corner(tri[1]), c = segment.corner(tri[2]);
            auto* piece = new MeshRoadConvex;
            // Taking the points as c, b, a flips the normal against the face's own winding, which
            // faces out of the road.
            piece->normal.setFromPoints(c, b, a);
            piece->verts[0] = a;
            piece->verts[1] = b;
            piece->verts[2] = c;
            // The faces are wound so that this plane's normal points into the road: the apex goes that
            // way, inside the solid, so that the pieces never stand out of the road's surface.
            piece->verts[3] = (a + b + c) * 0.33333334f + piece->normal.getNormal() * ConvexApexDepth;
            // The box starts as the single point a and grows over b, c and the apex. Without the
            // apex it would be flat for an axis-aligned triangle and would miss the piece's depth.
            piece->box = Box3F(a, a);
            for (U32 v = 1; v < 4; ++v)
               piece->box.extend(piece->verts[v]);
            piece->road = this;
            piece->setObject(this);
            piece->faceId = S32(i);
            piece->triangleId = S32(k);
            piece->segmentId = S32(j);
            // The piece is linked into the road's own list as well as the mover's. The road's list
            // is the one on which the next call runs collectGarbage.
            mConvexList->linkConvex(piece);
            convex->addToWorkingList(piece);
            mConvexes.push_back(piece);
         }
      }
   }
}

//-----------------------------------------------------------------------------
// Poly lists and rays

bool MeshRoad::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   if (mSlices.size() < 2)
      return false;
   const MatrixF identity(true);
   polyList->setTransform(&identity, Point3F(1.0f, 1.0f, 1.0f));
   polyList->setObject(this);

   const U32 segmentCount = mSegments.size();
   // Neighbouring segments share a slice, so its four points are added once. Three slices give 12
   // points: segment 0 uses offsets 0 to 7 and segment 1, with sliceBase moved on by 4, uses 4 to
   // 11. This needs addPoint to hand out consecutive indices.
   U32 sliceBase = 0; // the list index of the segment's slice0 left top
   for (U32 j = 0; j < segmentCount; ++j)
   {
      const MeshRoadSegment& segment = mSegments[j];
      if (j == 0)
         for (U32 c = 0; c < 4; ++c)
         {
            const U32 index = polyList->addPoint(segment.corner(c));
            if (c == 0)
               sliceBase = index;
         }
      for (U32 c = 4; c < 8; ++c)
         polyList->addPoint(segment.corner(c));

      for (U32 i = 0; i < MeshRoadFaces::Count; ++i)
      {
         if (!MeshRoadFaces::applies(i, j, segmentCount))
            continue;
         for (const U8* tri : MeshRoadFaces::Triangles[i])
         {
            polyList->begin(nullptr, 0);
            for (U32 v = 0; v < 3; ++v)
               polyList->vertex(sliceBase + tri[v]);
            polyList->plane(sliceBase + tri[0], sliceBase + tri[1], sliceBase + tri[2]);
            polyList->end();
         }
      }
      sliceBase += 4;
   }
   return true;
}

bool MeshRoad::castRay(const Point3F& s, const Point3F& e, RayInfo* info)
{
   // The ray arrives in object space, while the segment corners are in world space, so both ends
   // are transformed first.
   Point3F start = s, end = e;
   getTransform().mulP(start);
   getTransform().mulP(end);

   // Nearest box first: once the best hit comes before the next box's entry, no later box holds a nearer one.
   const Vector<SegmentHit> candidates = segmentsOnLine(mSegments, start, end);

   // The direction is left at full length, which makes t a fraction of the ray: on a 40 metre ray,
   // t = 0.25 is a hit 10 metres in.
   const Point3F dir = end - start;
   const U32 segmentCount = mSegments.size();
   F32 best = 1.0f;
   Point3F bestNormal(0.0f, 0.0f, 0.0f);
   for (const SegmentHit& candidate : candidates)
   {
      if (candidate.t > best)
         break;
      const MeshRoadSegment& segment = mSegments[candidate.segment];
      for (U32 i = 0; i < MeshRoadFaces::Count; ++i)
      {
         if (!MeshRoadFaces::applies(i, candidate.segment, segmentCount))
            continue;
         for (const U8* tri : MeshRoadFaces::Triangles[i])
         {
            const Point3F a = segment.corner(tri[0]), b = segment.corner(tri[1]), c = segment.corner(tri[2]);
            F32 t = 0.0f;
            F32 uv[2];
            // A hit at exactly the end of the ray (t = 1) does not count, and of two triangles hit
            // at the same t the first one tested is kept.
            if (castRayTriangle(start, dir, a, b, c, &t, uv) && t >= 0.0f && t < 1.0f && t < best)
            {
               best = t;
               // In the order a, b, c the plane faces out of the road, opposite to the c, b, a
               // plane in buildConvex.
               bestNormal = PlaneF(a, b, c).getNormal();
            }
         }
      }
   }
   // best still holds its starting value of 1 when nothing was hit, and info is then left
   // untouched.
   if (!(best >= 0.0f && best < 1.0f))
      return false;
   info->t = best;
   info->normal = bestNormal;
   info->point.interpolate(start, end, best);
   info->face = -1;
   info->object = this;
   return true;
}

bool MeshRoad::collideRay(const Point3F& start, const Point3F& direction, U32* nodeIdx, Point3F* collisionPnt) const
{
   const Point3F end = start + direction * CollideRayLength;
   if (!getWorldBox().collideLine(start, end) || mSlices.size() < 2)
      return false;
   const MathUtils::Line ray{start, direction};
   // Pairs of slices are tried from the start of the road and the first quad hit is the answer.
   // Sides, bottom and caps are not tested.
   for (U32 i = 0; i + 1 < mSlices.size(); ++i)
   {
      const MeshRoadSlice& a = mSlices[i];
      const MeshRoadSlice& b = mSlices[i + 1];
      F32 uv[2];
      F32 t = 0.0f;
      if (!MathUtils::mRayQuadCollide(a.leftTop, b.leftTop, a.rightTop, b.rightTop, ray, uv, &t))
         continue;
      // The node reported is the one that starts the span the slice was sampled from. Either
      // output pointer may be null, and neither is written on a miss.
      if (nodeIdx)
         *nodeIdx = U32(a.parentNode);
      if (collisionPnt)
         *collisionPnt = start + direction * t;
      return true;
   }
   return false;
}
