// Lightning bolt polylines, branches, timing and their ribbon strips.
#include "V3D/effects/lightningBolt.h"

#include "gfx/primBuilder.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"

#include <algorithm>

namespace
{
   /// The vector divided by its length when that length (0 for tiny components) exceeds the epsilon.
   Point3F safeUnit(const Point3F& v)
   {
      const F32 length = v.lenSafe();
      // Vectors too short to divide by come back unchanged, so the result is not always of unit
      // length; coinciding points give no division by zero.
      return length > POINT_EPSILON ? v / length : v;
   }
}

void BoltNodeList::generate()
{
   // A single node would divide the line by zero: the list always spans its two ends.
   numNodes = std::clamp<U32>(numNodes, 2, MaxNodes);
   const Point3F line = endPoint - startPoint;
   const F32 overall = line.lenSafe();
   const F32 segLen = overall / F32(numNodes - 1);
   // The longest step still advances one even share when it leans by the full angle. For a line of
   // 300, 10 nodes and 30 degrees, segLen is 33.3 and maxLen 33.3 / 0.866 = 38.5. The angle must
   // stay below 90, where the cosine reaches 0.
   const F32 maxLen = segLen / mCos(maxAngle * 3.1415927f / 180.0f);

   nodes[0] = {startPoint, safeUnit(line)};
   // Only inner nodes are random. Each stores the direction to the end point and the next step
   // bends away from that, so the walk keeps steering back to its goal.
   for (U32 i = 1; i + 1 < numNodes; i++)
   {
      const F32 length = segLen + globalRandom.randF() * (maxLen - segLen);
      const Point3F d = MathUtils::randomDir(nodes[i - 1].dir, 0.0f, maxAngle, 0.0f, 360.0f);
      const Point3F point = nodes[i - 1].point + d * length;
      nodes[i] = {point, safeUnit(endPoint - point)};
   }
   // Placed exactly on the end, so the last segment takes up whatever the walk left over. From
   // here no direction to the end exists, so the previous node's is reused.
   nodes[numNodes - 1] = {endPoint, nodes[numNodes - 2].dir};
}

void LightningBolt::generate()
{
   majorNodes.startPoint = startPoint;
   majorNodes.endPoint = endPoint;
   majorNodes.numNodes = numMajorNodes;
   majorNodes.maxAngle = maxMajorAngle;
   majorNodes.generate();
   // Takes back the clamped count, so the bolt and its node list agree.
   numMajorNodes = majorNodes.numNodes;
   generateMinorNodes();
}

// Ten major nodes give nine lists, each starting on the point where the one before ends. Only the
// fine jitter is redrawn; the major nodes stay put.
void LightningBolt::generateMinorNodes()
{
   minorNodes.clear();
   for (U32 i = 0; i + 1 < majorNodes.numNodes; i++)
   {
      BoltNodeList list;
      list.startPoint = majorNodes.nodes[i].point;
      list.endPoint = majorNodes.nodes[i + 1].point;
      list.numNodes = numMinorNodes;
      list.maxAngle = maxMinorAngle;
      list.generate();
      minorNodes.push_back(list);
   }
}

void LightningBolt::createSplits()
{
   for (U32 i = 0; i + 1 < majorNodes.numNodes; i++)
   {
      // A segment passes here with a chance of 0.3 and must then pass the 0.7 draw in createSplit,
      // so about 0.21 of them get a branch.
      if (globalRandom.randF() > 0.3f)
         continue;
      const Point3F start = majorNodes.nodes[i].point;
      const Point3F seg = majorNodes.nodes[i + 1].point - start;
      const F32 len = seg.len();
      const Point3F d = MathUtils::randomDir(safeUnit(seg), 20.0f, 40.0f, 0.0f, 360.0f);
      const F32 s = globalRandom.randF() + 0.5f;
      createSplit(start, start + d * s * len, 4, width * 0.3f);
   }
}

// Each branch that passes its draw tries two more from its end, so a depth of 4 gives at most 1 +
// 2 + 4 + 8 = 15 per segment. All go into this bolt's own list, and the branches' own lists stay
// empty.
void LightningBolt::createSplit(const Point3F& start, const Point3F& end, U32 depth, F32 splitWidth)
{
   if (depth == 0)
      return;
   if (globalRandom.randF() > 0.7f)
      return;
   // The floor holds later generations at a visible width: 2.5 * 0.3 is 0.75, and the next 0.75 *
   // 0.3 = 0.225 is raised to 0.75 again.
   splitWidth = std::max(splitWidth, 0.75f);
   const Point3F seg = end - start;
   const F32 len = seg.len();
   const Point3F dir = safeUnit(seg);

   LightningBolt split;
   split.startPoint = start;
   split.endPoint = end;
   split.width = splitWidth;
   split.numMajorNodes = 3;
   split.maxMajorAngle = 30.0f;
   split.numMinorNodes = 3;
   split.maxMinorAngle = 10.0f;
   // update does not visit branches, so they would otherwise never draw. They still wait for their
   // parent, whose render returns before reaching them.
   split.startRender = true;
   split.generate();
   splits.push_back(std::move(split));

   for (int twice = 0; twice < 2; twice++)
   {
      const Point3F d = MathUtils::randomDir(dir, 10.0f, 45.0f, 0.0f, 360.0f);
      const F32 s = globalRandom.randF() + 0.5f;
      createSplit(end, end + d * s * len, depth - 1, splitWidth * 0.3f);
   }
}

void LightningBolt::update(F32 dt)
{
   elapsedTime += dt;
   if (lifetime < elapsedTime)
   {
      isFading = true;
      percentFade = elapsedTime / fadeTime + lifetime / fadeTime;
   }
   if (startTime < elapsedTime && !startRender)
   {
      // One clock serves both the delay and the life, so it restarts here. The fading flag is
      // cleared because a delay of up to 0.25 can outlast the 0.2 lifetime and set it before the
      // bolt was shown.
      startRender = true;
      elapsedTime = 0.0f;
      isFading = false;
   }
}

U32 LightningBolt::stripVertexCount() const
{
   U32 nodes = 0;
   for (const BoltNodeList& list : minorNodes)
      nodes += list.numNodes;
   // Two vertices per node, one on each edge of the ribbon. Points shared by neighbouring lists
   // count in both.
   return 2 * nodes;
}

void LightningBolt::render(const Point3F& camPos)
{
   if (!startRender)
      return;
   // Redrawing the jitter each frame makes a live bolt flicker; once it fades, its last shape is
   // kept.
   if (!isFading)
      generateMinorNodes();

   PrimBuild::begin(GFXTriangleStrip, stripVertexCount());
   for (size_t l = 0; l < minorNodes.size(); l++)
   {
      const BoltNodeList& list = minorNodes[l];
      const bool lastList = l + 1 == minorNodes.size();
      for (U32 i = 0; i < list.numNodes; i++)
      {
         const bool lastNode = i + 1 == list.numNodes;
         // The next list starts where this one ends.
         if (lastNode && !lastList)
            continue;
         const Point3F& point = list.nodes[i].point;
         // The last node has no next one, so it uses the segment behind it; i - 1 is valid because
         // generate ensures two nodes.
         const Point3F dir =
            safeUnit(lastNode ? point - list.nodes[i - 1].point : list.nodes[i + 1].point - point);
         // Perpendicular to both the segment and the view line, so the ribbon shows its full width
         // to the camera.
         Point3F side = mCross(dir, point - camPos);
         side.normalizeSafe();
         const F32 u = F32(i & 1);
         PrimBuild::texCoord2f(u, 1.0f);
         PrimBuild::vertex3fv(point - side * (width / 2.0f));
         PrimBuild::texCoord2f(u, 0.0f);
         PrimBuild::vertex3fv(point + side * (width / 2.0f));
      }
   }
   PrimBuild::end();

   for (LightningBolt& split : splits)
   {
      if (isFading)
         split.isFading = true;
      split.render(camPos);
   }
}
