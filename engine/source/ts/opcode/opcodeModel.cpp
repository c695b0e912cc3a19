// Building the triangle tree: triangle boxes and centres, then a recursive median split.
#include "ts/opcode/opcodeModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
   struct Box
   {
      Point3F min, max;
   };

   // NaN corners never widen a box (fmin and fmax skip them), and a triangle whose corners are all NaN
   // keeps an empty box that no query overlaps.
   Point3F lower(const Point3F& a, const Point3F& b)
   {
      return Point3F(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
   }
   Point3F upper(const Point3F& a, const Point3F& b)
   {
      return Point3F(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
   }

   /// A centre coordinate as a sort key: NaN sorts last, so the order is total.
   F32 key(F32 v) { return std::isnan(v) ? std::numeric_limits<F32>::infinity() : v; }

   struct Builder
   {
      const std::vector<Box>& boxes;
      const std::vector<Point3F>& centres;
      std::vector<U32>& order;
      Vector<Opcode::Model::Node>& nodes;

      /// Builds the subtree over order[begin, end) and answers its box.
      Box build(U32 begin, U32 end)
      {
         const U32 self = nodes.size();
         nodes.increment();
         if (end - begin == 1)
         {
            const U32 t = order[begin];
            nodes[self] = {boxes[t].min, 0, boxes[t].max, t};
            return boxes[t];
         }

         Point3F lo(key(centres[order[begin]].x), key(centres[order[begin]].y), key(centres[order[begin]].z));
         Point3F hi = lo;
         for (U32 i = begin + 1; i < end; ++i)
         {
            const Point3F& c = centres[order[i]];
            const Point3F k(key(c.x), key(c.y), key(c.z));
            lo.setMin(k);
            hi.setMax(k);
         }
         const Point3F spread = hi - lo;
         const U32 axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;

         const U32 mid = begin + (end - begin) / 2;
         std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                          [&](U32 a, U32 b)
                          {
                             const F32 ka = key(centres[a][axis]), kb = key(centres[b][axis]);
                             return ka < kb || (ka == kb && a < b);
                          });

         const Box left = build(begin, mid);
         const U32 right = nodes.size();
         const Box rightBox = build(mid, end);
         const Box box = {lower(left.min, rightBox.min), upper(left.max, rightBox.max)};
         nodes[self] = {box.min, right, box.max, Opcode::Model::NoTriangle};
         return box;
      }
   };
}

bool Opcode::Model::build(const MeshInterface& mesh)
{
   mMesh = nullptr;
   mNodes.clear();
   if (!mesh.isValid())
      return false;

   const U32 count = mesh.getTriangleCount();
   std::vector<Box> boxes(count);
   std::vector<Point3F> centres(count);
   std::vector<U32> order(count);
   TrianglePoints tri;
   for (U32 t = 0; t < count; ++t)
   {
      mesh.getTriangle(tri, t);
      const Point3F &a = *tri.corner[0], &b = *tri.corner[1], &c = *tri.corner[2];
      boxes[t] = {lower(lower(a, b), c), upper(upper(a, b), c)};
      centres[t] = (a + b + c) * (1.0f / 3.0f);
      order[t] = t;
   }
   if (count)
   {
      mNodes.reserve(2 * count - 1);
      Builder builder{boxes, centres, order, mNodes};
      builder.build(0, count);
   }
   mMesh = &mesh;
   return true;
}
