// SplineNode: the node of the river and the mesh road as their spline interpolates it: a position, a
// width, a depth and an up normal, every float alike.
#pragma once

#include "math/mPoint3.h"

struct SplineNode
{
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal = Point3F(0.0f, 0.0f, 0.0f);

   SplineNode operator+(const SplineNode& o) const
   {
      return {position + o.position, width + o.width, depth + o.depth, normal + o.normal};
   }
   SplineNode operator-(const SplineNode& o) const
   {
      return {position - o.position, width - o.width, depth - o.depth, normal - o.normal};
   }
   SplineNode operator*(F32 s) const { return {position * s, width * s, depth * s, normal * s}; }
};

inline const Point3F& splinePosition(const SplineNode& node) { return node.position; }
