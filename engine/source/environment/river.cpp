// River: fields and the "Node" lines, the node operations of the editor, the console methods, the water
// queries over the segments, ray casts and the ghost update.
#include "environment/river.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "core/stream/stream.h"
#include "environment/segmentHits.h"
#include "environment/serverSet.h"
#include "environment/splineNodeEdit.h"
#include "environment/splineNodeLines.h"
#include "math/mathUtils.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(River);

bool River::smEditorOpen = false;
bool River::smShowWalls = false;
bool River::smShowNodes = false;
bool River::smShowSpline = true;
bool River::smShowRiver = true;
bool River::smWireframe = false;

namespace
{
   // Node edits send the node list together with the request to rebuild, so that clients remake
   // their slices from the new nodes.
   constexpr U32 RegenAndNodes = River::NodeMask | River::RegenMask;
   constexpr F32 RayLength = 2000.0f;
}

//-----------------------------------------------------------------------------
// Segment volumes

Point3F RiverSegment::corner(U32 i) const
{
   // Adding 4 to an index selects slice1, and the low two bits choose among p0, p2, pb0 and pb2.
   // Index 6 is therefore slice1's pb0. The triangle tables in castRay rely on this order.
   const RiverSlice& s = i < 4 ? *slice0 : *slice1;
   switch (i & 3)
   {
   case 0: return s.p0;
   case 1: return s.p2;
   case 2: return s.pb0;
   default: return s.pb2;
   }
}

// The planes face into the volume, so a negative distance means outside. The tolerance moves each
// plane outwards: with 0.1, a point 0.05 beyond a plane still counts as inside.
bool RiverSegment::containsPoint(const Point3F& p, F32 tolerance) const
{
   for (U32 i = 0; i < planeCount; ++i)
      if (planes[i].distToPlane(p) < -tolerance)
         return false;
   return true;
}

// False is certain, true is not: a box near an edge can lie outside the volume without being
// wholly behind any single plane. Callers use it to discard segments, not to prove contact.
bool RiverSegment::intersectBox(const Box3F& box) const
{
   for (U32 i = 0; i < planeCount; ++i)
   {
      const PlaneF& plane = planes[i];
      // The corner of the box farthest along the normal: when even it is outside, all of the box is.
      const Point3F farthest(plane.x >= 0.0f ? box.maxExtents.x : box.minExtents.x,
                             plane.y >= 0.0f ? box.maxExtents.y : box.minExtents.y,
                             plane.z >= 0.0f ? box.maxExtents.z : box.minExtents.z);
      if (plane.distToPlane(farthest) < 0.0f)
         return false;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Construction and fields

River::River()
{
   mObjScale.set(1.0f, 1.0f, 1.0f);
   mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   mNetFlags |= Ghostable | ScopeAlways;
   // With this off, getWaterPlane averages the segments' surface normals instead of using straight
   // up.
   mReflectNormalUp = false;
   mMiscParamW = 1.0f;
}

void River::initPersistFields()
{
   addGroup("River");
   addField("SegmentLength", TypeF32, Offset(mMetersPerSegment, River));
   addField("SubdivideLength", TypeF32, Offset(mSubdivideLength, River));
   addField("FlowMagnitude", TypeF32, Offset(mFlowMagnitude, River));
   addField("LowLODDistance", TypeF32, Offset(mLowLODDistance, River));
   endGroup("River");
   addGroup("Internal");
   addProtectedField("Node", TypeString, Offset(mNodeField, River), &addNodeFromField, &defaultProtectedGetFn, 1,
                     nullptr, "For internal use, do not modify.");
   endGroup("Internal");
   Parent::initPersistFields();
}

void River::consoleInit()
{
   Con::addVariable("River::EditorOpen", TypeBool, &smEditorOpen);
   Con::addVariable("River::showWalls", TypeBool, &smShowWalls);
   Con::addVariable("River::showNodes", TypeBool, &smShowNodes);
   Con::addVariable("River::showSpline", TypeBool, &smShowSpline);
   Con::addVariable("River::showRiver", TypeBool, &smShowRiver);
   Con::addVariable("River::showWireframe", TypeBool, &smWireframe);
}

// Each "Node" line appends one node, so the order of the lines is the order along the river. It
// uses _addNode, which does not rebuild; onAdd does that once after loading. The result is false
// whether or not the text could be read.
bool River::addNodeFromField(ConsoleObject* object, const char* data)
{
   Point3F pos, normal;
   F32 width = 0.0f, depth = 0.0f;
   if (SplineNodeLines::readNode(data, pos, width, depth, normal))
      static_cast<River*>(object)->_addNode(pos, width, depth, normal);
   return false;
}

bool River::writeField(StringTableEntry fieldName, const char* value)
{
   // writeFields writes the nodes itself, one line each. Letting the field through as well would
   // add a further line that is not a node of the river.
   if (fieldName && dStricmp(fieldName, "node") == 0)
      return false;
   return Parent::writeField(fieldName, value);
}

void River::writeFields(Stream& stream, U32 tabStop)
{
   Parent::writeFields(stream, tabStop);
   stream.writeText("\r\n");
   for (const RiverNode& node : mNodes)
      SplineNodeLines::writeNode(stream, tabStop, SplineNodeLines::Numbers::SixDecimals, node.point, node.width,
                                 node.depth, node.normal);
}

//-----------------------------------------------------------------------------
// Life

bool River::onAdd()
{
   if (!Parent::onAdd())
      return false;
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   addToScene();
   // Client ghosts are not put in the set, which is for server objects.
   if (isServerObject())
      if (SimSet* set = getServerSet())
         set->addObject(this);
   // Nodes read from a file are already in place here, so this one call builds the slices for all
   // of them. A river without nodes is left as it is.
   regenerate();
   return true;
}

void River::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

// The negated comparisons also catch NaN, which would slip past a plain "less than" test. It runs
// on values from fields and from packets alike, before generateSlices uses them.
void River::clampSpacing()
{
   // Zero or a negative value would divide by zero or size the slices without bound.
   if (!(mMetersPerSegment >= MinMetersPerSegment))
      mMetersPerSegment = MinMetersPerSegment;
   if (!(mSubdivideLength >= mMinDivisionSize))
      mSubdivideLength = mMinDivisionSize;
}

void River::inspectPostApply()
{
   Parent::inspectPostApply();
   clampSpacing();
   setMaskBits(RiverMask | RegenMask);
}

void River::setTransform(const MatrixF& mat)
{
   // The nodes move with the object.
   for (RiverNode& node : mNodes)
   {
      // Takes the node into object space with the old inverse and back out with the new matrix, so
      // this must come before SceneObject::setTransform replaces that inverse. A node at x = 15 on
      // a river moved from x = 10 to x = 20 ends up at x = 25.
      getWorldTransform().mulP(node.point);
      mat.mulP(node.point);
   }
   SceneObject::setTransform(mat);
   regenerate();
   setMaskBits(RegenAndNodes);
}

void River::setScale(const Point3F&) {}

bool River::collideBox(const Point3F&, const Point3F&, RayInfo*) { return false; }

SimSet* River::getServerSet() { return findOrMakeServerSet("ServerRiverSet"); }

void River::regenerate()
{
   if (mNodes.empty())
      return;
   clampSpacing();
   // The object's origin is placed on the first node without any rotation, so a rotation given to
   // setTransform survives only in the node positions.
   MatrixF mat(true);
   mat.setPosition(mNodes[0].point);
   // Calls the base version on purpose: River::setTransform would move the nodes and call
   // regenerate again without end.
   SceneObject::setTransform(mat);
   generateSlices();
}

void River::setMetersPerSegment(F32 meters)
{
   // A value that is too small is refused and the old one stays, unlike setMaxDivisionSize, which
   // raises it to the minimum.
   if (meters < MinMetersPerSegment)
   {
      Con::warnf("River::setMetersPerSegment, specified meters (%g) is below the min meters (%g), NOT SET!", meters,
                 MinMetersPerSegment);
      return;
   }
   mMetersPerSegment = meters;
   regenerate();
   setMaskBits(RiverMask | RegenMask);
}

void River::setMaxDivisionSize(F32 meters)
{
   mSubdivideLength = std::max(meters, mMinDivisionSize);
   regenerate();
   setMaskBits(RiverMask | RegenMask);
}

//-----------------------------------------------------------------------------
// Nodes

S32 River::_addNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal)
{
   // Appends and marks the nodes for sending, but leaves the rebuild to the caller, so that
   // loading or unpacking many nodes does not remake the slices for each. Returns the new index,
   // or -1 when the river is full.
   if (mNodes.size() >= MaxNodes)
   {
      logWarning(this, "River::addNode, a river holds at most %u nodes; the node is not added", MaxNodes);
      return -1;
   }
   mNodes.push_back(RiverNode{pos, width, depth, normal});
   setMaskBits(RegenAndNodes);
   return S32(mNodes.size() - 1);
}

S32 River::_insertNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx)
{
   if (mNodes.size() >= MaxNodes)
   {
      logWarning(this, "River::insertNode, a river holds at most %u nodes; the node is not added", MaxNodes);
      return -1;
   }
   const RiverNode node{pos, width, depth, normal};
   // An index of -1 means append; anything else out of range is refused with -1, including an
   // index equal to the count. With 3 nodes, -1 gives index 3, while passing 3 inserts nothing.
   if (idx < 0 || U32(idx) >= mNodes.size())
   {
      if (idx != -1)
         return -1;
      mNodes.push_back(node);
      return S32(mNodes.size() - 1);
   }
   // Nodes from idx onwards move up by one, so indices a caller kept for them no longer match.
   mNodes.insert(U32(idx), node);
   return idx;
}

S32 River::addNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal)
{
   return SplineNodeEdit::rebuildIfAdded(*this, _addNode(pos, width, depth, normal), RegenAndNodes);
}

S32 River::insertNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx)
{
   return SplineNodeEdit::rebuildIfAdded(*this, _insertNode(pos, width, depth, normal, idx), RegenAndNodes);
}

void River::setNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, U32 idx)
{
   SplineNodeEdit::change(*this, mNodes, idx, RegenAndNodes,
                          [&](RiverNode& node) { node = RiverNode{pos, width, depth, normal}; });
}

void River::setNodePosition(U32 idx, const Point3F& pos)
{
   SplineNodeEdit::change(*this, mNodes, idx, RegenAndNodes, [&](RiverNode& node) { node.point = pos; });
}

void River::setNodeNormal(U32 idx, const Point3F& normal)
{
   SplineNodeEdit::change(*this, mNodes, idx, RegenAndNodes,
                          [&](RiverNode& node) { node.normal = normal; });
}

void River::setNodeWidth(U32 idx, F32 width)
{
   // The width is held between 0.25 and 1000, so 0 becomes 0.25. setNode and addNode store their
   // width as given.
   SplineNodeEdit::change(*this, mNodes, idx, RegenAndNodes,
                          [&](RiverNode& node) { node.width = mClampF(width, 0.25f, 1000.0f); });
}

void River::setNodeDepth(U32 idx, F32 depth)
{
   // Held between 0.25 and 500, so 600 becomes 500. RiverMask is added here, which the other node
   // setters do not send.
   SplineNodeEdit::change(*this, mNodes, idx, RiverMask | RegenAndNodes,
                          [&](RiverNode& node) { node.depth = mClampF(depth, 0.25f, 500.0f); });
}

void River::deleteNode(U32 idx) { SplineNodeEdit::erase(*this, mNodes, idx, RegenAndNodes); }

bool River::getNodePosition(U32 idx, Point3F* out) const
{
   // On a bad index out is left untouched, so the return value has to be checked.
   if (idx >= mNodes.size())
      return false;
   *out = mNodes[idx].point;
   return true;
}

// The -1 for a bad index cannot be mistaken for a width stored by setNodeWidth, which starts at
// 0.25.
F32 River::getNodeWidth(U32 idx) const { return idx < mNodes.size() ? mNodes[idx].width : -1.0f; }

F32 River::getNodeDepth(U32 idx) const { return idx < mNodes.size() ? mNodes[idx].depth : -1.0f; }

Point3F River::getNodeNormal(U32 idx) const { return idx < mNodes.size() ? mNodes[idx].normal : Point3F(0, 0, 0); }

// Gives the node's frame: right, forward and normal as columns 0 to 2, with the node's point as
// position. A bad index gives identity. The direction runs to the next node, or from the previous
// one at the river's end.
MatrixF River::getNodeTransform(U32 idx) const
{
   MatrixF mat(true);
   if (idx >= mNodes.size())
      return mat;
   const RiverNode& node = mNodes[idx];
   const Point3F& normal = node.normal;
   Point3F forward;
   if (mNodes.size() == 1)
      forward = MathUtils::perpendicularVector(normal);
   else if (idx + 1 < mNodes.size())
      forward = mNodes[idx + 1].point - node.point;
   else
      forward = node.point - mNodes[idx - 1].point;

   const bool tiny = forward.x * forward.x <= 0.0001f && forward.y * forward.y <= 0.0001f &&
                     forward.z * forward.z <= 0.0001f;
   if (!tiny)
      forward.normalize();
   // Coincident nodes give no direction, and one within about 26 degrees of the normal's line
   // gives a poor cross product. Both cases fall back to a perpendicular of the normal.
   if (tiny || mFabs(mDot(forward, normal)) > 0.9f)
      forward = MathUtils::perpendicularVector(normal);

   Point3F right = mCross(forward, normal);
   if (right.lenSquared() < 1e-12f)
      right = MathUtils::perpendicularVector(forward);
   right.normalize();
   // Forward is recomputed from the other two axes, so it stands square to them even when the
   // river slopes against the node's normal.
   forward = mCross(normal, right);
   forward.normalize();

   mat.setColumn(0, right);
   mat.setColumn(1, forward);
   mat.setColumn(2, normal);
   mat.setPosition(node.point);
   return mat;
}

//-----------------------------------------------------------------------------
// Queries

bool River::collideRay(const Point3F& origin, const Point3F& direction, U32* nodeIdx, Point3F* collisionPnt) const
{
   // The direction is stretched to the whole reach, so t is a fraction of it: with a unit
   // direction, t = 0.01 is 20 metres from the origin.
   const Point3F segment = direction * RayLength;
   if (!getWorldBox().collideLine(origin, origin + segment) || mSlices.size() < 2)
      return false;
   for (U32 i = 0; i + 1 < mSlices.size(); ++i)
   {
      const RiverSlice& a = mSlices[i];
      const RiverSlice& b = mSlices[i + 1];
      F32 t = 0.0f;
      F32 uv[2];
      // The surface between two slices is split along the diagonal from a.p0 to b.p2. The second
      // triangle is tried only when the first misses, so t belongs to the one that was hit.
      if (castRayTriangle(origin, segment, a.p0, a.p2, b.p2, &t, uv) ||
          castRayTriangle(origin, segment, a.p0, b.p2, b.p0, &t, uv))
      {
         // The node reported starts the span of the nearer slice in river order. Both outputs are
         // optional and stay unwritten on a miss.
         if (nodeIdx)
            *nodeIdx = U32(a.parentNode);
         if (collisionPnt)
            *collisionPnt = origin + segment * t;
         return true;
      }
   }
   return false;
}

// Returns how much of the box's height is under water, from 0 to 1. The depth is taken at the
// centre of the box's underside, as the largest distance below the top plane among the segments it
// touches.
F32 River::getWaterCoverage(const Box3F& box) const
{
   PROFILE_SCOPE(River_GetWaterCoverage);
   if (!getWorldBox().isOverlapped(box))
      return 0.0f;
   const Point3F bottom((box.minExtents.x + box.maxExtents.x) * 0.5f, (box.minExtents.y + box.maxExtents.y) * 0.5f,
                        box.minExtents.z);
   F32 depth = 0.0f;
   for (const RiverSegment& segment : mSegments)
   {
      // The cheap box test comes first, and the plane test then drops segments whose world box
      // overlaps although their volume does not.
      if (!segment.worldBox.isOverlapped(box) || !segment.intersectBox(box))
         continue;
      depth = std::max(depth, segment.planes[RiverSegment::Top].distToPlane(bottom));
   }
   const F32 height = box.len_z();
   // A flat box has no height to be a fraction of.
   if (!(height > 0.0f))
      return 0.0f;
   // A box 2 metres high whose underside is 1.5 metres deep gives 0.75. At 5 metres deep the
   // smaller value, its height, is used and the result is 1.
   return std::max(std::min(height, depth), 0.0f) / height;
}

Point3F River::getFlow(const Point3F& pos) const
{
   PROFILE_SCOPE(River_GetFlow);
   // The first segment that holds the point decides the flow, also where two neighbours overlap
   // within the tolerance of 0.1.
   for (const RiverSegment& segment : mSegments)
   {
      if (!segment.containsPoint(pos, 0.1f))
         continue;
      // Points from slice1 back to slice0, so a positive mFlowMagnitude pushes towards the river's
      // first slice and a negative one away from it.
      Point3F flow = segment.slice0->p1 - segment.slice1->p1;
      flow.normalizeSafe();
      return flow * mFlowMagnitude;
   }
   return Point3F(0.0f, 0.0f, 0.0f);
}

F32 River::getSurfaceHeight(const Point2F& pos) const
{
   PROFILE_SCOPE(River_GetSurfaceHeight);
   Point3F hit;
   // The ray starts at the top of the world box and goes straight down, so it begins no lower than
   // the surface. A miss is reported as -1.
   if (!collideRay(Point3F(pos.x, pos.y, getWorldBox().maxExtents.z), Point3F(0.0f, 0.0f, -1.0f), nullptr, &hit))
      return -1.0f;
   return hit.z;
}

bool River::isUnderwater(const Point3F& pnt) const
{
   for (const RiverSegment& segment : mSegments)
      if (segment.containsPoint(pnt, 0.1f))
         return true;
   return false;
}

void River::getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPos)
{
   // Without segments both outputs keep what the caller put in them.
   if (mSegments.empty())
      return;
   F32 best = -1.0f;
   Point3F normalSum(0.0f, 0.0f, 0.0f);
   for (const RiverSegment& segment : mSegments)
   {
      Point3F nearest;
      MathUtils::mClosestPointOnSegment(nearest, segment.slice0->p1, segment.slice1->p1, cameraPosition);
      const F32 distSq = (nearest - cameraPosition).lenSquared();
      // best starts at -1, which no squared distance can equal, so the first segment is taken
      // without a comparison.
      if (best < 0.0f || distSq < best)
      {
         best = distSq;
         outPos = nearest;
      }
      normalSum += segment.getSurfaceNormal();
   }
   Point3F normal(0.0f, 0.0f, 1.0f);
   if (!mReflectNormalUp)
   {
      normal = normalSum;
      if (normal.len() > 0.0001f)
         normal.normalize();
   }
   // This distance term makes the plane pass through outPos: for a point at height 5 and a normal
   // straight up it is -5.
   outPlane.set(normal.x, normal.y, normal.z, -mDot(outPos, normal));
}

void River::updateUnderwaterEffect(SceneState* state)
{
   if (state)
   {
      // A local copy takes the nearest point, so mFogPlane is refreshed while mWaterPos stays as
      // it was.
      Point3F position = mWaterPos;
      getWaterPlane(state->getCameraPosition(), mFogPlane, position);
   }
   Parent::updateUnderwaterEffect(state);
}

bool River::castRay(const Point3F& s, const Point3F& e, RayInfo* info)
{
   // The ray comes in object space and the segment corners are in world space.
   Point3F start = s, end = e;
   getTransform().mulP(start);
   getTransform().mulP(end);

   const Vector<SegmentHit> hits = segmentsOnLine(mSegments, start, end);

   // Face triangles by corner: surface, bottom, left and right always; the caps only at the river's ends.
   static const U8 Always[8][3] = {{0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}, {2, 6, 4}, {2, 4, 0}, {1, 5, 7}, {1, 7, 3}};
   static const U8 StartCap[2][3] = {{0, 1, 3}, {0, 3, 2}};
   static const U8 EndCap[2][3] = {{4, 6, 7}, {4, 7, 5}};
   const Point3F dir = end - start;
   for (const SegmentHit& candidate : hits)
   {
      const RiverSegment& segment = mSegments[candidate.segment];
      // 2 stands for no hit, since accepted values lie below 1. It is reset for each segment, and
      // the search ends at the first segment that gives a hit.
      F32 bestT = 2.0f;
      Point3F bestNormal;
      // Keeps the nearest hit among the triangles of the current segment. The plane through a, b,
      // c supplies the normal.
      auto test = [&](const U8 (&tri)[3]) {
         const Point3F a = segment.corner(tri[0]), b = segment.corner(tri[1]), c = segment.corner(tri[2]);
         F32 t = 0.0f;
         F32 uv[2];
         if (castRayTriangle(start, dir, a, b, c, &t, uv) && t >= 0.0f && t < 1.0f && t < bestT)
         {
            bestT = t;
            bestNormal = PlaneF(a, b, c).getNormal();
         }
      };
      for (const auto& tri : Always)
         test(tri);
      // Two separate tests and not an else, because in a river of one segment the same segment
      // carries both caps.
      if (candidate.segment == 0)
         for (const auto& tri : StartCap)
            test(tri);
      if (candidate.segment + 1 == mSegments.size())
         for (const auto& tri : EndCap)
            test(tri);
      if (bestT < 1.0f)
      {
         info->t = bestT;
         info->normal = bestNormal;
         // A transform of this kind keeps fractions along a line, so bestT found on the
         // transformed ray also holds between s and e.
         info->point = s + (e - s) * bestT;
         info->object = this;
         info->face = -1;
         return true;
      }
   }
   return false;
}

//-----------------------------------------------------------------------------
// Ghost update

U32 River::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // unpackUpdate reads the flags and values in exactly this order. A change to one side must be
   // made in the other, or all that follows in the packet is misread.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & NodeMask))
   {
      stream->writeInt(S32(mNodes.size()), 16);
      for (const RiverNode& node : mNodes)
      {
         // Eight floats per node; the size check in unpackUpdate counts on that number.
         for (F32 value : {node.point.x, node.point.y, node.point.z, node.width, node.depth, node.normal.x,
                           node.normal.y, node.normal.z})
            stream->write(value);
      }
   }
   if (stream->writeFlag(mask & RiverMask))
   {
      stream->writeAffineTransform(mObjToWorld);
      stream->write(mMetersPerSegment);
      stream->write(mBatchSize);
      stream->write(mAuxScale);
      stream->write(mSubdivideLength);
      stream->write(mColumnCount);
      stream->write(mFlowMagnitude);
      stream->write(mLowLODDistance);
   }
   stream->writeFlag(mask & RegenMask);
   if (stream->writeFlag(mask & (RiverMask | ScaleTransformMask)))
   {
      stream->write(mObjScale.x);
      stream->write(mObjScale.y);
      stream->write(mObjScale.z);
      stream->writeAffineTransform(mObjToWorld);
   }
   return retMask;
}

void River::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      const U32 count = U32(stream->readInt(16));
      // Eight floats a node: a count the packet cannot hold is a broken packet, not nodes to read.
      const U32 bitsLeft =
         stream->getMaxReadBitNum() > stream->getCurPos() ? stream->getMaxReadBitNum() - stream->getCurPos() : 0;
      // A node takes 256 bits, so 100 nodes need 25600. The product is formed in 64 bits so that
      // it cannot wrap, and the check comes before the clear, so a refused packet leaves the old
      // nodes in place.
      if (U64(count) * 8 * 32 > bitsLeft)
      {
         NetConnection::setLastError("Invalid packet River::unpackUpdate()");
         return;
      }
      mNodes.clear();
      for (U32 i = 0; i < count; ++i)
      {
         RiverNode node;
         for (F32* value : {&node.point.x, &node.point.y, &node.point.z, &node.width, &node.depth, &node.normal.x,
                            &node.normal.y, &node.normal.z})
            stream->read(value);
         // Nodes past MaxNodes are dropped by _addNode, but their floats have been read by then,
         // so the stream stays in step. The rebuild waits for the regenerate flag below.
         _addNode(node.point, node.width, node.depth, node.normal);
      }
   }
   if (stream->readFlag())
   {
      MatrixF mat(true);
      stream->readAffineTransform(&mat);
      // The base version is needed, because the nodes arrive in world coordinates and
      // River::setTransform would shift them a second time.
      SceneObject::setTransform(mat);
      stream->read(&mMetersPerSegment);
      stream->read(&mBatchSize);
      stream->read(&mAuxScale);
      stream->read(&mSubdivideLength);
      stream->read(&mColumnCount);
      stream->read(&mFlowMagnitude);
      stream->read(&mLowLODDistance);
      clampSpacing();
   }
   // The flag is read first so that its bit is consumed even when the object is not yet added. In
   // that case onAdd does the building.
   if (stream->readFlag() && isProperlyAdded())
      regenerate();
   if (stream->readFlag())
   {
      stream->read(&mObjScale.x);
      stream->read(&mObjScale.y);
      stream->read(&mObjScale.z);
      MatrixF mat(true);
      stream->readAffineTransform(&mat);
      // Through setTransform, so that the world box, the inverse and the bins follow the move.
      SceneObject::setTransform(mat);
   }
}

//-----------------------------------------------------------------------------
// Console methods

ConsoleMethod(River, regenerate, void, 2, 2, "setRegenFlag()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // Rebuilds here at once, while the mask bit tells the clients to do the same.
   object->regenerate();
   object->setMaskBits(River::RegenMask);
}

ConsoleMethod(River, setMetersPerSegment, void, 3, 3, "setMetersPerSegment( F32 meters )")
{
   VARNOK_UNUSED(argc);
   object->setMetersPerSegment(F32(dAtoi(argv[2])));
}

ConsoleMethod(River, setBatchSize, void, 3, 3, "setBatchSize( U32 size )")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(object);
   VARNOK_UNUSED(dAtoi(argv[2]));
}

ConsoleMethod(River, setNodeDepth, void, 4, 4, "setNodeDepth( U32 idx, F32 meters )")
{
   VARNOK_UNUSED(argc);
   object->setNodeDepth(U32(dAtoi(argv[2])), dAtof(argv[3]));
}

ConsoleMethod(River, setMaxDivisionSize, void, 3, 3, "setMaxDivisionSize( F32 meters )")
{
   VARNOK_UNUSED(argc);
   // dAtof keeps fractions, and a value below the minimum is raised by the setter, not refused.
   object->setMaxDivisionSize(dAtof(argv[2]));
}
