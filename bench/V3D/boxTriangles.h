// Benchmarks' box meshes: the twelve triangles of a box with the engine's fronts, and triangles as the JSON
// the shape tests' outside writer reads.
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace benchbox
{
   /// The twelve triangles of the box lo..hi, each turning clockwise seen from outside (the engine's fronts).
   inline std::vector<std::array<Point3F, 3>> boxTriangles(const Point3F& lo, const Point3F& hi)
   {
      std::vector<Point3F> v;
      for (U32 c = 0; c < 8; ++c)
         v.push_back(Point3F(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z));
      const Point3F centre = (lo + hi) * 0.5f;
      const U32 faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
      std::vector<std::array<Point3F, 3>> out;
      for (const auto& f : faces)
      {
         std::array<Point3F, 3> t = {v[f[0]], v[f[1]], v[f[2]]};
         if (mDot(mCross(t[1] - t[0], t[2] - t[0]), t[0] - centre) > 0.0f)
            std::swap(t[1], t[2]);
         out.push_back(t);
      }
      return out;
   }

   inline std::string trianglesJson(const std::vector<std::array<Point3F, 3>>& triangles)
   {
      std::string out = "[";
      char buffer[240];
      for (size_t i = 0; i < triangles.size(); ++i)
      {
         const auto& t = triangles[i];
         std::snprintf(buffer, sizeof(buffer), "%s[%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g]", i ? "," : "", t[0].x,
                       t[0].y, t[0].z, t[1].x, t[1].y, t[1].z, t[2].x, t[2].y, t[2].z);
         out += buffer;
      }
      return out + "]";
   }
}
