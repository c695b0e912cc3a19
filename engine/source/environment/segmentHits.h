// The segments of a spline object (river, mesh road) whose world boxes a line segment passes through, in
// the order the line enters them: ray casts test their faces nearest first.
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint3.h"

#include <algorithm>

struct SegmentHit
{
   U32 segment;
   /// Where the line enters the segment's world box, 0 at its start and 1 at its end.
   F32 t;
};

/// Every segment (anything with a `worldBox`) the line from start to end meets, by entry time.
template <class Segment>
Vector<SegmentHit> segmentsOnLine(const Vector<Segment>& segments, const Point3F& start, const Point3F& end)
{
   Vector<SegmentHit> hits;
   for (U32 i = 0; i < segments.size(); ++i)
   {
      F32 t = 0.0f;
      Point3F normal;
      if (segments[i].worldBox.collideLine(start, end, t, normal))
         hits.push_back(SegmentHit{i, t});
   }
   std::stable_sort(hits.begin(), hits.end(), [](const SegmentHit& a, const SegmentHit& b) { return a.t < b.t; });
   return hits;
}
