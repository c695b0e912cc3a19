// Benchmarks' height fields: a grid of unit squares with random heights, and the same grid written as a shape
// file with one collision detail by the shape tests' outside writer (SKELMORE_BENCH_SHAPE_WRITER).
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace benchfield
{
   /// An n x n grid of unit squares with random heights, two triangles a square, their fronts facing up
   /// (corners clockwise seen from above, as shapes have them).
   struct Terrain
   {
      std::vector<Point3F> points;
      std::vector<S32> triangles; ///< three point indices each, in the shape's order
   };

   inline Terrain makeTerrain(U32 n, std::mt19937& rng)
   {
      std::uniform_real_distribution<F32> height(0.0f, 3.0f);
      Terrain t;
      for (U32 y = 0; y <= n; ++y)
         for (U32 x = 0; x <= n; ++x)
            t.points.push_back(Point3F(F32(x), F32(y), height(rng)));
      for (U32 y = 0; y < n; ++y)
         for (U32 x = 0; x < n; ++x)
         {
            const S32 a = S32(y * (n + 1) + x), b = a + 1, c = a + S32(n) + 1, d = c + 1;
            t.triangles.insert(t.triangles.end(), {a, c, b, b, c, d});
         }
      return t;
   }

   /// The terrain as a shape file with one collision detail; false when the writer fails.
   inline bool writeShape(const Terrain& t, const std::string& dir, const std::string& name)
   {
      {
         std::ofstream json(dir + "/shape.json");
         json << "{\"details\":[{\"name\":\"Collision-1\",\"triangles\":[";
         char buffer[64];
         for (size_t i = 0; i < t.triangles.size(); i += 3)
         {
            json << (i ? ",[" : "[");
            for (U32 k = 0; k < 3; ++k)
            {
               const Point3F& p = t.points[t.triangles[i + k]];
               std::snprintf(buffer, sizeof(buffer), "%s%.9g,%.9g,%.9g", k ? "," : "", p.x, p.y, p.z);
               json << buffer;
            }
            json << "]";
         }
         json << "]}]}";
      }
      const std::string command = std::string("/usr/bin/python3 ") + SKELMORE_BENCH_SHAPE_WRITER + " box-shape - < " +
                                  dir + "/shape.json > " + dir + "/" + name;
      return std::system(command.c_str()) == 0;
   }
} // namespace benchfield
