// CatmullRomBase: the shared part of the Catmull-Rom splines. It keeps each segment's arc length, the
// total, and a time per node, and measures the spline between two times; derived classes own the nodes
// and measure a piece of one segment.
#pragma once

#include "platform/types.h"

class CatmullRomBase
{
public:
   CatmullRomBase() = default;
   virtual ~CatmullRomBase();
   CatmullRomBase(const CatmullRomBase&) = delete;
   CatmullRomBase& operator=(const CatmullRomBase&) = delete;

   /// Frees the node times and segment lengths.
   virtual void clear();

   /// The arc length between two times (0 when t0 is not below t1), clamped to the nodes' times.
   F32 getLength(F32 t0, F32 t1) const;
   F32 getLength() const { return mTotalLength; }
   /// The node's time; 0 for an index past the nodes.
   F32 getTime(U32 index) const { return index < mCount ? mTimes[index] : 0.0f; }
   U32 getCount() const { return mCount; }

protected:
   /// Measures every segment and sets the node times: the given ones, or each node's share of the
   /// distance along the spline (0 to 1). Fewer than two nodes leave the spline empty.
   void initialize(U32 count, const F32* times = nullptr);
   /// The arc length of segment index between its local parameters u0 and u1 (0 and 1 at its nodes).
   virtual F32 getSegmentLength(U32 index, F32 u0, F32 u1) const = 0;

   F32* mTimes = nullptr;
   F32* mLengths = nullptr;
   F32 mTotalLength = 0.0f;
   U32 mCount = 0;
};
