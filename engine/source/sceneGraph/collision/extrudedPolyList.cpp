// ExtrudedPolyList: sweep planes from a polyhedron and a displacement, and the per-face clip that finds
// when each polygon is first touched.
#include "sceneGraph/collision/extrudedPolyList.h"

#include "math/mMathFn.h"
#include "platform/platformAssert.h"
#include "sceneGraph/collision/polyClip.h"

namespace
{
   // Contact times this close count as the same moment. With list.time at 0.5, a time of 0.50005
   // joins the list, 0.4998 replaces its contacts and 0.5002 is ignored.
   constexpr F32 kContactEpsilon = 0.0001f;
   /// Squared components at or below this count as zero.
   constexpr F32 kZeroSquared = 0.0001f;

   bool nearlyZero(const Point3F& v)
   {
      // The limit is on squares, so a component of 0.005 counts as zero and one of 0.02 does not.
      return v.x * v.x <= kZeroSquared && v.y * v.y <= kZeroSquared && v.z * v.z <= kZeroSquared;
   }

   PlaneF negated(const PlaneF& p)
   {
      return PlaneF(-p.x, -p.y, -p.z, -p.d);
   }
}

/// The clip walk's view of the swept list: full masks, and crossings that mark every later sweep plane
/// they lie beyond.
struct ExtrudedClipView
{
   ExtrudedPolyList& list;

   bool isOutside(U32 v, U32 plane) const { return list.vertexBeyond(v, plane); }
   Point3F pointOf(U32 v) const { return list.mVertices[v].point; }
   // Starting at plane + 1 leaves the crossing's bit for its own plane clear, so rounding can't
   // put it outside the plane it was just cut on. Earlier planes need no bits because the clip
   // loop has already passed them.
   U32 addCrossing(const Point3F& point, U32 plane) { return list.appendVertex(point, plane + 1, false); }
};

ExtrudedPolyList::ExtrudedPolyList()
{
   mVertices.reserve(64);
   mIndices.reserve(128);
   mSweepPlanes.reserve(64);
   mPlaneTable.reserve(64);
}

// Prepares the sweep: each face that moves forward becomes active, and each face gets a bit mask
// naming the sweep planes that bound the space it passes through. This must run before any
// addPoint, since vertex masks are computed against these planes and it empties all geometry.
// Afterwards end clips each polygon against every active face.
void ExtrudedPolyList::extrude(const Polyhedron& polyhedron, const Point3F& vector)
{
   mVertices.clear();
   mVertexMasks.clear();
   mIndices.clear();
   mSweepPlanes.clear();
   mPlaneTable.clear();
   mOpenPolygonBad = false;

   const U32 faceCount = polyhedron.planes.size();
   mSweptFaces.setSize(faceCount);
   for (U32 f = 0; f < faceCount; ++f)
   {
      const PlaneF& face = polyhedron.planes[f];
      SweptFace& swept = mSweptFaces[f];
      swept = SweptFace();
      swept.plane = face;
      // This is how far the face advances along its own normal. A displacement of (0, 0, 2) gives
      // 2 for a face with normal (0, 0, 1) and 0 for a side face, which stays inactive.
      const F32 d = mDot(face, vector);
      swept.active = d > 0.0001f;
      if (swept.active)
         swept.maxDistance = d;
   }

   // An edge sweeps two planes when one of its faces moves forward. Edges that name faces or points the
   // polyhedron lacks are a caller bug and add nothing.
   auto edgeSweeps = [&](const Polyhedron::Edge& e)
   {
      const bool valid = checkIndex(e.face[0], faceCount, "edge face") &&
                         checkIndex(e.face[1], faceCount, "edge face") &&
                         checkIndex(e.vertex[0], polyhedron.points.size(), "edge point") &&
                         checkIndex(e.vertex[1], polyhedron.points.size(), "edge point");
      return valid && (mSweptFaces[e.face[0]].active || mSweptFaces[e.face[1]].active);
   };
   // Planes are counted before any is stored because the count fixes the width of every mask.
   // edgeSweeps decides both here and in the storing loop below, so the two always agree.
   U32 planeCount = 0;
   for (const SweptFace& swept : mSweptFaces)
      planeCount += swept.active ? 2 : 0;
   for (const Polyhedron::Edge& e : polyhedron.edges)
      planeCount += edgeSweeps(e) ? 2 : 0;
   // 40 planes need two words. With no planes one word is still kept, so masks are never empty.
   mMaskWords = getMax((planeCount + 31) / 32, 1u);
   mFaceMasks.setSize(faceCount * mMaskWords);
   for (U32& word : mFaceMasks)
      word = 0;

   for (U32 f = 0; f < faceCount; ++f)
      if (mSweptFaces[f].active)
      {
         U32* mask = &mFaceMasks[f * mMaskWords];
         // The bit is taken before the push, so it names the negated plane, which marks points
         // behind the face's starting position as outside. The far end of the sweep has no bit;
         // clipToFace checks it through maxDistance.
         setBit(mask, mSweepPlanes.size());
         mSweepPlanes.push_back(negated(mSweptFaces[f].plane));
         mSweepPlanes.push_back(mSweptFaces[f].plane);
      }
   for (const Polyhedron::Edge& e : polyhedron.edges)
   {
      if (!edgeSweeps(e))
         continue;
      const Point3F& p1 = polyhedron.points[e.vertex[1]];
      const Point3F& p2 = polyhedron.points[e.vertex[0]];
      const Point3F p3 = p2 + vector;
      PlaneF side;
      // The plane holds the edge and its displaced copy. The two faces lie on opposite sides of
      // it, so face[0] takes the plane and face[1] its negation. Outside means a positive
      // distance, so the edge's point order must put face[0] on the negative side.
      side.setFromPoints(p3, p2, p1);
      setBit(&mFaceMasks[e.face[0] * mMaskWords], mSweepPlanes.size());
      mSweepPlanes.push_back(side);
      setBit(&mFaceMasks[e.face[1] * mMaskWords], mSweepPlanes.size());
      mSweepPlanes.push_back(negated(side));
   }
   mOrWords.setSize(mMaskWords);
   mAndWords.setSize(mMaskWords);
}

void ExtrudedPolyList::setVelocity(const Point3F& velocity)
{
   mVelocity = velocity;
   if (nearlyZero(velocity))
   {
      // With a zero direction the facing test in end never refuses a polygon.
      mNormalVelocity.set(0.0f, 0.0f, 0.0f);
      clearInterestNormal();
      return;
   }
   mNormalVelocity = velocity;
   mNormalVelocity.normalize();
   setInterestNormal(mNormalVelocity);
}

void ExtrudedPolyList::setContactList(ContactList* list)
{
   mContactList = list;
   if (list)
   {
      list->count = 0;
      // A time of 2 is later than any contact end accepts, so the first one always replaces it and
      // sets maxHeight as well.
      list->time = 2.0f;
   }
}

bool ExtrudedPolyList::isEmpty() const
{
   return !mContactList || mContactList->count == 0;
}

U32 ExtrudedPolyList::appendVertex(const Point3F& point, U32 firstPlane, bool onCounts)
{
   Vertex v;
   v.point = point;
   mVertices.push_back(v);
   const U32 base = mVertexMasks.size();
   // Masks lie flat, mMaskWords per vertex, so both vectors must grow and shrink together.
   mVertexMasks.setSize(base + mMaskWords);
   U32* mask = &mVertexMasks[base];
   for (U32 w = 0; w < mMaskWords; ++w)
      mask[w] = 0;
   for (U32 k = firstPlane; k < mSweepPlanes.size(); ++k)
   {
      const F32 dist = mSweepPlanes[k].distToPlane(point);
      // Added points lying on a plane count as beyond it, so a polygon flat against a side plane
      // is refused as wholly outside. Crossings count only when strictly beyond.
      if (onCounts ? dist >= 0.0f : dist > 0.0f)
         setBit(mask, k);
   }
   return mVertices.size() - 1;
}

U32 ExtrudedPolyList::addPoint(const Point3F& point)
{
   return appendVertex(toListSpace(point), 0, true);
}

U32 ExtrudedPolyList::addPlane(const PlaneF& plane)
{
   return addMappedPlane(mPlaneTable, plane);
}

void ExtrudedPolyList::begin(BaseMatInstance* material, U32)
{
   // The object is captured here, so a later change of mCurrentObject doesn't affect the open
   // polygon.
   mPolyObject = mCurrentObject;
   mPolyMaterial = material;
   // Only the open polygon's indices are held, which is why clipToFace can start its run at 0.
   // Vertices stay until the next extrude.
   mIndices.clear();
   mOpenPolygonBad = false;
}

void ExtrudedPolyList::plane(U32 planeIndex)
{
   if (const PlaneF* entry = tableEntry(mPlaneTable, planeIndex))
      mPolyPlane = *entry;
   else
      mOpenPolygonBad = true;
}

void ExtrudedPolyList::plane(const PlaneF& plane)
{
   mPlaneMapper.transform(plane, mPolyPlane);
}

void ExtrudedPolyList::plane(U32 v1, U32 v2, U32 v3)
{
   if (!planeThrough(mPolyPlane, mVertices.size(), v1, v2, v3, [this](U32 v) { return mVertices[v].point; }))
   {
      mOpenPolygonBad = true;
      return;
   }
   if (!nearlyZero(mPolyPlane))
   {
      Point3F normal = mPolyPlane;
      normal.normalize();
      mPolyPlane.set(normal.x, normal.y, normal.z, mPolyPlane.d);
   }
}

void ExtrudedPolyList::vertex(U32 vertexIndex)
{
   if (checkIndex(vertexIndex, mVertices.size(), "vertex"))
      mIndices.push_back(vertexIndex);
   else
      mOpenPolygonBad = true;
}

const PlaneF* ExtrudedPolyList::planeAt(U32 planeIndex) const
{
   return tableEntry(mPlaneTable, planeIndex);
}

// Cuts the open polygon down to the part in the face's path and sets face.time to the fraction of
// the travel at which it is touched. The clipping appends to the shared vectors, and restore cuts
// them back so the next face sees the same polygon.
bool ExtrudedPolyList::clipToFace(SweptFace& face, U32 faceIndex)
{
   const U32 savedVertices = mVertices.size();
   const U32 savedIndices = mIndices.size();
   auto restore = [&]
   {
      mVertices.setSize(savedVertices);
      mVertexMasks.setSize(savedVertices * mMaskWords);
      mIndices.setSize(savedIndices);
   };

   const U32* planes = faceMask(faceIndex);
   for (U32 w = 0; w < mMaskWords; ++w)
   {
      mOrWords[w] = 0;
      // Starting from the face's planes, a bit survives only if every corner is beyond that plane.
      // With planes 101 and corners 001 and 101, bit 0 survives and the polygon is refused. A
      // polygon without corners keeps all bits and is refused too.
      mAndWords[w] = planes[w];
   }
   for (U32 k = 0; k < savedIndices; ++k)
   {
      const U32* mask = vertexMask(mIndices[k]);
      for (U32 w = 0; w < mMaskWords; ++w)
      {
         mOrWords[w] |= mask[w] & planes[w];
         mAndWords[w] &= mask[w];
      }
   }
   bool anyOutside = false;
   for (U32 w = 0; w < mMaskWords; ++w)
   {
      if (mAndWords[w] != 0)
         return false;
      anyOutside |= mOrWords[w] != 0;
   }

   U32 runStart = 0, runEnd = savedIndices;
   if (anyOutside)
   {
      ExtrudedClipView view{*this};
      // Ascending order matters, since a crossing carries bits only for planes after its own.
      // Crossings lie between existing corners, so they can't be beyond a plane that no corner was
      // beyond.
      for (U32 j = 0; j < mSweepPlanes.size(); ++j)
      {
         // Planes of this face that some corner, but not every corner, lies beyond.
         if (!testBit(mOrWords.address(), j))
            continue;
         runStart = PolyClip::clipRun(view, mIndices, runStart, runEnd, mSweepPlanes[j], j);
         runEnd = mIndices.size();
         if (runEnd - runStart < 3)
         {
            restore();
            return false;
         }
      }
   }

   // Pass A: the nearest corner along the face normal, and the highest corner the face reaches.
   F32 minDist = 1e30f;
   // A successful return always has a real height, because the reach test below fails unless some
   // corner is nearer than maxDistance.
   F32 height = -1e30f;
   Point3F point = face.point;
   for (U32 k = runStart; k < runEnd; ++k)
   {
      const Point3F& v = mVertices[mIndices[k]].point;
      const F32 dist = face.plane.distToPlane(v);
      if (dist <= minDist)
      {
         // A corner slightly behind the face counts as touched at the start, which keeps the time
         // from going negative.
         minDist = getMax(dist, 0.0f);
         point = v;
      }
      if (v.z > height && dist < face.maxDistance)
         height = v.z;
   }
   const F32 firstDist = minDist;

   // Pass B: the corners moved a little off the polygon, which finds a nearer touch on a slanted one.
   const F32 shift = 0.01f < 0.2f * face.maxDistance ? 0.01f : 0.2f * face.maxDistance;
   const Point3F offset = mPolyPlane.getNormal() * shift;
   for (U32 k = runStart; k < runEnd; ++k)
   {
      const Point3F& v = mVertices[mIndices[k]].point;
      const F32 dist = face.plane.distToPlane(v + offset);
      if (dist <= minDist)
      {
         minDist = getMax(dist, 0.0f);
         point = v;
      }
   }
   restore();

   // The unshifted distance decides reach, so the shift alone can't turn an unreachable polygon
   // into a contact.
   if (face.maxDistance <= firstDist)
      return false;
   const F32 t1 = firstDist / face.maxDistance;
   const F32 t2 = minDist / face.maxDistance;
   // A large gain from the shift is not taken in full. Over a travel of 0.05, distances 0.03 and
   // 0.02 give 0.6 and 0.4, so the time is 0.59; over a travel of 1, 0.5 and 0.49 give 0.49.
   face.time = t1 - t2 > 0.1f ? t1 - 0.01f : t2;
   face.point = point;
   face.height = height;
   return true;
}

void ExtrudedPolyList::end()
{
   if (mOpenPolygonBad || !mContactList)
   {
      mOpenPolygonBad = false;
      return;
   }
   ContactList& list = *mContactList;
   if (mDot(mPolyPlane, mNormalVelocity) > 0.0f || list.count >= ContactList::MaxContacts)
      return;

   // Faces meeting the polygon squarely first; only when none touches, faces that meet it edge-on or
   // from behind. The greatest faceDot wins, the earlier face on a tie.
   S32 best = -1;
   for (U32 pass = 0; pass < 2 && best < 0; ++pass)
      for (U32 f = 0; f < mSweptFaces.size(); ++f)
      {
         SweptFace& face = mSweptFaces[f];
         if (!face.active)
            continue;
         // Directly opposed unit normals give 1, as for a face pointing down onto a level floor.
         face.faceDot = -mDot(mPolyPlane, face.plane);
         // The pass test comes first, so clipToFace runs only for faces belonging to this pass.
         if ((pass == 0) != (face.faceDot > 0.0f) || !clipToFace(face, f))
            continue;
         if (best < 0 || face.faceDot > mSweptFaces[best].faceDot)
            best = S32(f);
      }
   if (best < 0)
      return;

   const SweptFace& winner = mSweptFaces[best];
   const F32 t = winner.time;
   if (list.time + kContactEpsilon < t || t >= 1.0f)
      return;
   if (list.time - kContactEpsilon > t)
   {
      // An earlier touch makes the stored contacts obsolete. Near-equal times leave list.time
      // alone, so it can't drift as contacts are added.
      list.count = 0;
      list.time = t;
      list.maxHeight = winner.height;
   }
   else if (winner.height > list.maxHeight)
      list.maxHeight = winner.height;

   ContactRecord& record = list.contacts[list.count++];
   record.object = mPolyObject;
   record.point = winner.point;
   record.normal = mPolyPlane.getNormal();
   record.material = mPolyMaterial;
   // This is the face's index in the planes of the polyhedron given to extrude.
   record.face = U32(best);
   record.faceDot = winner.faceDot;
}
