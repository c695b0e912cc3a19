// Shadow-volume BSP (pooled nodes and polygons, volume building, insertion, lit areas, removal)
#include "lighting/shadowVolumeBSP.h"

#include "console/console.h"

#include <cstring>
#include <new>

namespace
{
   // Builds shadow volumes as chains of plane nodes, merges copies of them into one tree and
   // measures how much of a polygon they leave lit. A caster goes through buildPolyVolume, then
   // addSurfaceInfo if it is a lit surface, then insertPoly, which notes on each surface the
   // volumes that shadow it. Measuring with getLitArea uses those notes and the original chains in
   // mVolumes, not the tree. Planes and volumes are only appended until removeLastInterior cuts
   // both lists back to the first lit surface.
   enum PointSide
   {
      PointFront,
      PointBack,
      PointOn,
   };

   // The tolerance band keeps rounding errors on shared edges from producing sliver splits. A
   // distance of 0.004 counts as on the plane, while exactly 0.005 is already in front.
   PointSide sideOf(F32 dist)
   {
      if (dist >= ShadowVolumeBSP::PlaneEpsilon)
         return PointFront;
      if (dist <= -ShadowVolumeBSP::PlaneEpsilon)
         return PointBack;
      return PointOn;
   }

   void addUnique(Vector<U32>& list, U32 value)
   {
      if (!list.contains(value))
         list.push_back(value);
   }
}

ShadowVolumeBSP::ShadowVolumeBSP() : mNodeChunker(DataChunker::ChunkSize), mPolyChunker(DataChunker::ChunkSize)
{
}

ShadowVolumeBSP::~ShadowVolumeBSP()
{
   for (SurfaceInfo* surface : mSurfaces)
      delete surface;
   // Nodes and polygons are plain data in the pools, which free their blocks themselves.
}

ShadowVolumeBSP::SVNode* ShadowVolumeBSP::allocNode()
{
   SVNode* node = mNodeChunker.alloc();
   *node = SVNode{nullptr, nullptr, 0, 0, nullptr};
   return node;
}

void ShadowVolumeBSP::freeTree(SVNode* node)
{
   if (!node)
      return;
   // A tree can be as deep as all the volumes hung below each other: no recursion.
   mFreeStack.clear();
   mFreeStack.push_back(node);
   while (!mFreeStack.empty())
   {
      SVNode* n = mFreeStack.last();
      mFreeStack.pop_back();
      // Both links are read before n goes back to the pool, since a freed node's contents can no
      // longer be relied on.
      if (n->inside)
         mFreeStack.push_back(n->inside);
      if (n->outside)
         mFreeStack.push_back(n->outside);
      mNodeChunker.free(n);
   }
}

ShadowVolumeBSP::SVPoly* ShadowVolumeBSP::allocPoly()
{
   SVPoly* poly = new (mPolyChunker.alloc()) SVPoly;
   poly->pointCount = 0;
   poly->plane.set(0.0f, 0.0f, 0.0f, 0.0f);
   poly->target = nullptr;
   poly->volumeIndex = NoVolume;
   poly->next = nullptr;
   poly->surface = nullptr;
   return poly;
}

void ShadowVolumeBSP::freePoly(SVPoly* poly)
{
   while (poly)
   {
      SVPoly* next = poly->next;
      mPolyChunker.free(poly);
      poly = next;
   }
}

ShadowVolumeBSP::SVPoly* ShadowVolumeBSP::copyPoly(const SVPoly* poly)
{
   SVPoly* copy = allocPoly();
   copy->pointCount = poly->pointCount;
   std::memcpy(copy->points, poly->points, sizeof(Point3F) * poly->pointCount);
   copy->plane = poly->plane;
   copy->volumeIndex = poly->volumeIndex;
   copy->surface = poly->surface;
   return copy;
}

void ShadowVolumeBSP::addPoint(SVPoly* poly, const Point3F& point)
{
   if (poly->pointCount < MaxPolyVerts)
   {
      poly->points[poly->pointCount++] = point;
      return;
   }
   if (!mWarnedPointLimit)
   {
      mWarnedPointLimit = true;
      Con::warnf("ShadowVolumeBSP - a polygon needs more than %u points; the points past them are dropped",
                 MaxPolyVerts);
   }
}

ShadowVolumeBSP::PolyClass ShadowVolumeBSP::classifyPoly(const SVPoly* poly, U32 planeIndex) const
{
   const PlaneF& plane = mPlanes[planeIndex];
   bool front = false, back = false;
   for (U32 i = 0; i < poly->pointCount; ++i)
   {
      // Points on the plane set neither flag, so a polygon that only touches the plane is not
      // split: distances 0, 0.004 and 2 give Front.
      const PointSide side = sideOf(plane.distToPlane(poly->points[i]));
      front |= side == PointFront;
      back |= side == PointBack;
   }
   if (front && back)
      return Spanning;
   if (front)
      return Front;
   if (back)
      return Back;
   return On;
}

void ShadowVolumeBSP::splitPoly(const SVPoly* poly, U32 planeIndex, SVPoly** frontOut, SVPoly** backOut)
{
   const PlaneF& plane = mPlanes[planeIndex];
   SVPoly* front = allocPoly();
   SVPoly* back = allocPoly();
   // Both parts inherit the target as well, so each continues through the tree with what the whole
   // polygon had already passed.
   for (SVPoly* part : {front, back})
   {
      part->plane = poly->plane;
      part->volumeIndex = poly->volumeIndex;
      part->surface = poly->surface;
      part->target = poly->target;
   }

   const U32 n = poly->pointCount;
   for (U32 i = 0; i < n; ++i)
   {
      const Point3F& a = poly->points[i];
      const Point3F& b = poly->points[(i + 1) % n];
      const F32 da = plane.distToPlane(a);
      const F32 db = plane.distToPlane(b);
      const PointSide sa = sideOf(da);
      const PointSide sb = sideOf(db);
      // A point on the plane belongs to both parts. No cut is needed on either edge meeting it,
      // because a cut requires ends on strictly opposite sides.
      if (sa == PointOn)
      {
         addPoint(front, a);
         addPoint(back, a);
         continue;
      }
      addPoint(sa == PointFront ? front : back, a);
      if ((sa == PointFront && sb == PointBack) || (sa == PointBack && sb == PointFront))
      {
         Point3F cut;
         // The signs differ and each distance is at least the epsilon, so the divisor cannot be
         // near zero. With da = 3 and db = -1 the cut lies at 0.75 of the way from a to b.
         cut.interpolate(a, b, da / (da - db));
         addPoint(front, cut);
         addPoint(back, cut);
      }
   }
   *frontOut = front;
   *backOut = back;
}

bool ShadowVolumeBSP::buildPolyVolume(SVPoly* poly, U32 lightType, const MatrixF& lightTransform)
{
   if (lightType != VectorLightType || !poly)
      return false;
   const U32 n = poly->pointCount;
   // This is the squared length, so the range below accepts normals of about 0.99 to 1.01 in
   // length.
   const F32 normalLength = poly->plane.lenSquared();
   // The negated comparisons also reject NaN. All rejections come before anything is appended, so
   // a refused polygon leaves the plane and volume lists unchanged.
   if (n < 3 || !(normalLength >= 0.98f && normalLength <= 1.02f) || !(polyArea(poly) > 1e-6f))
      return false;

   // The factor only moves the third point of each edge plane well away from the edge. Planes are
   // unbounded, so it does not limit how far the shadow reaches.
   const Point3F extrude = lightTransform.getColumn3F(1) * 10.0f;
   PlaneF edgePlanes[MaxPolyVerts];
   U32 edgeCount = 0;
   for (U32 i = 0; i < n; ++i)
   {
      const Point3F& a = poly->points[i];
      const Point3F& b = poly->points[(i + 1) % n];
      // Identical points, or an edge along the light, bound nothing.
      if (a == b || !(mCross(a - b, extrude).lenSquared() > 1e-20f))
         continue;
      edgePlanes[edgeCount++].setFromPoints(a, b, b + extrude);
   }
   if (edgeCount < 3)
      return false;

   const U32 volumeIndex = mVolumes.size();
   SVNode** link = nullptr;
   // One pass more than there are edges: the polygon's own plane comes last, so a square gives
   // five nodes linked through inside. The last node's empty inside is the shadow itself, and
   // addSurfaceInfo relies on this order to find the surface's plane.
   for (U32 i = 0; i <= edgeCount; ++i)
   {
      SVNode* node = allocNode();
      node->planeIndex = mPlanes.size();
      node->volumeIndex = volumeIndex;
      node->surface = poly->surface;
      mPlanes.push_back(i < edgeCount ? edgePlanes[i] : poly->plane);
      if (link)
         *link = node;
      else
         mVolumes.push_back(node);
      link = &node->inside;
   }
   poly->volumeIndex = volumeIndex;
   return true;
}

// Only the first lit polygon sets the marker, and it points into mVolumes rather than at a copy in
// the tree. Its plane and volume indices become the cut-off for removal, so volumes of lit
// surfaces must be built after all occluders, and the first one built must be the first inserted.
void ShadowVolumeBSP::setMarker(const SVPoly* poly)
{
   if (poly->surface && !mFirstInteriorNode)
      mFirstInteriorNode = mVolumes[poly->volumeIndex];
}

void ShadowVolumeBSP::hangVolume(SVNode** slot, SVPoly* poly)
{
   SVNode** link = slot;
   // The chain is copied because fragments of one polygon can land in several slots, and the
   // original must stay free of subtrees for getLitArea. Each fragment hangs the whole polygon's
   // volume, sharing the existing planes.
   for (const SVNode* source = mVolumes[poly->volumeIndex]; source; source = source->inside)
   {
      SVNode* node = allocNode();
      node->planeIndex = source->planeIndex;
      node->volumeIndex = source->volumeIndex;
      node->surface = source->surface;
      *link = node;
      link = &node->inside;
   }
   setMarker(poly);
   // The polygon lies between the light and the target's surface: that surface is shadowed by it.
   if (poly->target && poly->target->surface)
      addUnique(poly->target->surface->shadowing, poly->volumeIndex);
   freePoly(poly);
}

// An empty inside means the fragment has passed every plane of a volume and is fully shadowed. It
// is noted on its surface and dropped without hanging its own volume, since what lies behind it is
// dark already.
void ShadowVolumeBSP::goInside(SVNode* node, SVPoly* poly)
{
   if (node->inside)
   {
      mInsertStack.push_back({InsertWork::Classify, &node->inside, nullptr, poly});
      return;
   }
   // Inside the node's volume.
   if (poly->surface)
      addUnique(poly->surface->shadowing, node->volumeIndex);
   setMarker(poly);
   freePoly(poly);
}

void ShadowVolumeBSP::goOutside(SVNode* node, SVPoly* poly)
{
   // Lit space below an older occluder's node, where the current object's volumes start: remembered, so
   // that removing the object cuts them off there. Anything inserted once the marker is set counts as the
   // current object's.
   if ((poly->surface || mFirstInteriorNode) && !node->surface && !node->outside)
   {
      // The outside is empty here, so resetting it to null on removal restores the earlier tree.
      // The step pushed below is popped next and fills the slot, so a node is recorded only once.
      mParentNodes.push_back(node);
      setMarker(poly);
   }
   // An empty inside marks a volume's own plane. Being behind it after passing the edge planes
   // puts the polygon on the light's side of that caster, which it may therefore shadow. A later
   // node of this kind replaces the target.
   if (!node->inside)
      poly->target = node;
   mInsertStack.push_back({InsertWork::Classify, &node->outside, nullptr, poly});
}

void ShadowVolumeBSP::insertPoly(SVNode** slot, SVPoly* poly)
{
   if (!poly)
      return;
   // NoVolume is the largest U32, so this test catches polygons without a volume as well as bad
   // indices. The polygon is freed even then, because the call takes ownership in every case.
   if (!slot || poly->volumeIndex >= mVolumes.size())
   {
      freePoly(poly);
      return;
   }
   poly->next = nullptr;

   // Depth first, the inside part of a split before its outside part, without recursion.
   mInsertStack.clear();
   mInsertStack.push_back({InsertWork::Classify, slot, nullptr, poly});
   while (!mInsertStack.empty())
   {
      const InsertWork work = mInsertStack.last();
      mInsertStack.pop_back();
      if (work.step == InsertWork::GoInside)
      {
         goInside(work.node, work.poly);
         continue;
      }
      if (work.step == InsertWork::GoOutside)
      {
         goOutside(work.node, work.poly);
         continue;
      }

      SVNode* node = *work.slot;
      if (!node)
      {
         hangVolume(work.slot, work.poly);
         continue;
      }
      switch (classifyPoly(work.poly, node->planeIndex))
      {
         case Front:
         // Insertion counts a coplanar polygon as inside, whereas clipToVolume counts it as
         // outside, so a texel lying in a caster's own plane stays lit.
         case On: goInside(node, work.poly); break;
         case Back: goOutside(node, work.poly); break;
         case Spanning:
         {
            SVPoly* front;
            SVPoly* back;
            splitPoly(work.poly, node->planeIndex, &front, &back);
            freePoly(work.poly);
            mInsertStack.push_back({InsertWork::GoOutside, nullptr, node, back});
            mInsertStack.push_back({InsertWork::GoInside, nullptr, node, front});
            break;
         }
      }
   }
}

// Call this between buildPolyVolume and insertPoly: hangVolume copies the surface pointer from
// these nodes, and the marker and shadowing notes depend on the polygon's own pointer.
ShadowVolumeBSP::SurfaceInfo* ShadowVolumeBSP::addSurfaceInfo(SVPoly* poly, U32 surfaceIndex)
{
   if (!poly || poly->volumeIndex >= mVolumes.size())
      return nullptr;
   SurfaceInfo* surface = new SurfaceInfo;
   surface->surfaceIndex = surfaceIndex;
   surface->volume = mVolumes[poly->volumeIndex];
   for (SVNode* node = surface->volume; node; node = node->inside)
   {
      node->surface = surface;
      surface->planeIndex = node->planeIndex; // the last node holds the polygon's own plane
   }
   mSurfaces.push_back(surface);
   poly->surface = surface;
   return surface;
}

// A part behind any plane of the chain survives at once, and only what is in front of all of them
// is freed as shadowed. Chains from buildPolyVolume are linked through inside alone, so their
// outside is null. The polygon is consumed either way.
void ShadowVolumeBSP::clipToVolume(SVPoly* poly, SVNode* volume, SVPoly*& survivors)
{
   auto survive = [&survivors](SVPoly* part)
   {
      part->next = survivors;
      survivors = part;
   };

   mClipStack.clear();
   mClipStack.push_back({poly, volume});
   while (!mClipStack.empty())
   {
      const ClipWork work = mClipStack.last();
      mClipStack.pop_back();
      SVNode* node = work.node;
      switch (classifyPoly(work.poly, node->planeIndex))
      {
         case Front:
            if (node->inside)
               mClipStack.push_back({work.poly, node->inside});
            else
               freePoly(work.poly);
            break;
         case Back:
         case On:
            if (node->outside)
               mClipStack.push_back({work.poly, node->outside});
            else
               survive(work.poly);
            break;
         case Spanning:
         {
            SVPoly* front;
            SVPoly* back;
            splitPoly(work.poly, node->planeIndex, &front, &back);
            freePoly(work.poly);
            if (node->inside)
               mClipStack.push_back({front, node->inside});
            else
               freePoly(front);
            if (node->outside)
               mClipStack.push_back({back, node->outside});
            else
               survive(back);
            break;
         }
      }
   }
}

// Half the sum of the cross products, projected on the unit normal, is the area wherever the
// origin lies. A unit square sums to 2 and gives 1. The absolute value makes the winding
// irrelevant, and an empty polygon gives 0 without reaching the modulo.
F32 ShadowVolumeBSP::polyArea(const SVPoly* poly)
{
   Point3F sum(0.0f, 0.0f, 0.0f);
   for (U32 i = 0; i < poly->pointCount; ++i)
      sum += mCross(poly->points[i], poly->points[(i + 1) % poly->pointCount]);
   return 0.5f * mFabs(mDot(poly->plane.getNormal(), sum));
}

F32 ShadowVolumeBSP::getLitArea(SVPoly* poly, const SurfaceInfo* surface)
{
   if (!poly)
      return 0.0f;
   freePoly(poly->next);
   poly->next = nullptr;

   SVPoly* fragments = poly;
   if (surface)
   {
      // Each volume clips only what the earlier ones left, so overlapping shadows are not
      // subtracted twice. If two volumes each cover 2 of an area of 4 and share 1, the result is
      // 1.
      for (U32 i = 0; i < surface->shadowing.size() && fragments; ++i)
      {
         SVNode* volume = getShadowVolume(surface->shadowing[i]);
         if (!volume)
            continue;
         SVPoly* survivors = nullptr;
         while (fragments)
         {
            SVPoly* fragment = fragments;
            fragments = fragment->next;
            // The fragment must be unlinked before clipping, because freePoly releases everything
            // chained after a polygon and would take the unprocessed fragments with it.
            fragment->next = nullptr;
            clipToVolume(fragment, volume, survivors);
         }
         fragments = survivors;
      }
   }

   F32 area = 0.0f;
   for (const SVPoly* fragment = fragments; fragment; fragment = fragment->next)
      area += polyArea(fragment);
   freePoly(fragments);
   return area;
}

void ShadowVolumeBSP::removeLastInterior()
{
   if (mRoot && mFirstInteriorNode)
   {
      // The marker is one of the volumes freed below: read it first.
      const U32 firstPlane = mFirstInteriorNode->planeIndex;
      const U32 firstVolume = mFirstInteriorNode->volumeIndex;

      // These are the original chains; the copies hung in the tree are separate nodes and are
      // freed below.
      for (U32 i = firstVolume; i < mVolumes.size(); ++i)
         freeTree(mVolumes[i]);
      mVolumes.setSize(firstVolume);
      // Cutting both lists at the marker works because buildPolyVolume appends planes and volumes
      // together. Occluder nodes left in the tree refer only to indices below the cut.
      mPlanes.setSize(firstPlane);

      // A root of the current object means everything in the tree came after it.
      if (mRoot->volumeIndex >= firstVolume)
      {
         freeTree(mRoot);
         mRoot = nullptr;
      }
      else
      {
         // Detach every subtree first: one parent can lie below another's outside.
         Vector<SVNode*> detached;
         for (SVNode* parent : mParentNodes)
         {
            detached.push_back(parent->outside);
            parent->outside = nullptr;
         }
         for (SVNode* subtree : detached)
            freeTree(subtree);
      }
   }

   // Records go in any case: they belong to the detail that was lit.
   for (SurfaceInfo* surface : mSurfaces)
      delete surface;
   mSurfaces.clear();
   mParentNodes.clear();
   mFirstInteriorNode = nullptr;
}
