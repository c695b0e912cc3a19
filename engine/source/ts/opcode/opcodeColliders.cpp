// The box and ray queries of the triangle-tree kit: tree walks with exact triangle tests at the leaves.
#include "ts/opcode/opcodeColliders.h"

#include <algorithm>
#include <cmath>

namespace
{
   struct D3
   {
      F64 x, y, z;
      D3() = default;
      D3(F64 x, F64 y, F64 z) : x(x), y(y), z(z) {}
      explicit D3(const Point3F& p) : x(p.x), y(p.y), z(p.z) {}
      F64 operator[](U32 i) const { return i == 0 ? x : (i == 1 ? y : z); }
      D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
   };
   F64 dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
   D3 cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

   /// Whether the projections [min(p), max(p)] and [-r, r] overlap; NaN never does.
   bool overlaps(F64 p0, F64 p1, F64 p2, F64 r)
   {
      const F64 lo = std::min(p0, std::min(p1, p2));
      const F64 hi = std::max(p0, std::max(p1, p2));
      return lo <= r && hi >= -r && p0 == p0 && p1 == p1 && p2 == p2;
   }

   // Written as "lo <= hi and ...": a NaN box or query overlaps nothing.
   bool boxesOverlap(const Opcode::Model::Node& node, const Point3F& qmin, const Point3F& qmax)
   {
      return node.min.x <= qmax.x && node.max.x >= qmin.x && node.min.y <= qmax.y && node.max.y >= qmin.y &&
             node.min.z <= qmax.z && node.max.z >= qmin.z;
   }

   /// A ray as the box test reads it: origin, direction and its inverse, and per axis the part of the
   /// widening that depends on the ray alone.
   struct BoxRay
   {
      D3 o, d, inverse;
      F64 padBase[3];

      BoxRay(const D3& origin, const D3& direction, F64 maxT) : o(origin), d(direction)
      {
         inverse = D3(d.x != 0.0 ? 1.0 / d.x : 0.0, d.y != 0.0 ? 1.0 / d.y : 0.0, d.z != 0.0 ? 1.0 / d.z : 0.0);
         for (U32 axis = 0; axis < 3; ++axis)
            padBase[axis] = std::fabs(o[axis]) + std::fabs(d[axis]) * maxT;
      }
   };

   /// Where the ray enters the node's box, if it does before maxT. The box is widened by far more than
   /// the rounding of the triangle test, so that a hit on a box face is never lost to the walk.
   bool rayEntersBox(const Opcode::Model::Node& node, const BoxRay& ray, F64 maxT, F64& enter)
   {
      F64 t0 = 0.0, t1 = maxT;
      for (U32 axis = 0; axis < 3; ++axis)
      {
         const F64 lo = node.min[axis], hi = node.max[axis];
         if (!(lo <= hi))
            return false;
         const F64 pad = 1e-9 * (std::fabs(lo) + std::fabs(hi) + ray.padBase[axis]);
         const F64 o = ray.o[axis];
         if (ray.d[axis] == 0.0)
         {
            if (o < lo - pad || o > hi + pad)
               return false;
            continue;
         }
         F64 ta = (lo - pad - o) * ray.inverse[axis], tb = (hi + pad - o) * ray.inverse[axis];
         if (ta > tb)
            std::swap(ta, tb);
         t0 = std::max(t0, ta);
         t1 = std::min(t1, tb);
         if (t0 > t1)
            return false;
      }
      enter = t0;
      return true;
   }
}

bool Opcode::triangleMeetsBox(const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& center,
                              const Point3F& extents)
{
   const D3 mid(center);
   const D3 h(extents);
   const D3 v[3] = {D3(a) - mid, D3(b) - mid, D3(c) - mid};

   // The box's face normals: the triangle's own box against the box.
   for (U32 i = 0; i < 3; ++i)
      if (!overlaps(v[0][i], v[1][i], v[2][i], h[i]))
         return false;

   // The nine cross products of the box axes with the triangle's edges.
   const D3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
   for (const D3& e : edges)
      for (U32 i = 0; i < 3; ++i)
      {
         const D3 unit(i == 0, i == 1, i == 2);
         const D3 axis = cross(unit, e);
         const F64 r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
         if (!overlaps(dot(v[0], axis), dot(v[1], axis), dot(v[2], axis), r))
            return false;
      }

   // The triangle's plane.
   const D3 n = cross(edges[0], edges[1]);
   const F64 r = h.x * std::fabs(n.x) + h.y * std::fabs(n.y) + h.z * std::fabs(n.z);
   return std::fabs(dot(n, v[0])) <= r;
}

bool Opcode::rayMeetsTriangle(const Point3F& origin, const Point3F& direction, const Point3F& a, const Point3F& b,
                              const Point3F& c, F64 maxDistance, F64& distance, F64& u, F64& v)
{
   const D3 o(origin), d(direction), p0(a);
   const D3 e1 = D3(b) - p0, e2 = D3(c) - p0;
   const D3 p = cross(d, e2);
   // det = -d . (e1 x e2): positive when the ray runs against the normal, meeting the front.
   const F64 det = dot(e1, p);
   if (!(det > 0.0))
      return false;
   const D3 s = o - p0;
   const F64 uu = dot(s, p);
   if (!(uu >= 0.0 && uu <= det))
      return false;
   const D3 q = cross(s, e1);
   const F64 vv = dot(d, q);
   if (!(vv >= 0.0 && uu + vv <= det))
      return false;
   const F64 t = dot(e2, q) / det;
   if (!(t >= 0.0 && t <= maxDistance))
      return false;
   distance = t;
   u = uu / det;
   v = vv / det;
   return true;
}

bool Opcode::AABBCollider::collide(AABBCache& cache, const CollisionAABB& box, const Model& model) const
{
   cache.touched.clear();
   const MeshInterface* mesh = model.getMeshInterface();
   const Point3F& e = box.extents;
   if (!mesh || !(e.x >= 0.0f && e.y >= 0.0f && e.z >= 0.0f))
      return false;
   const Vector<Model::Node>& nodes = model.getNodes();
   if (nodes.empty())
      return true;

   const Point3F qmin = box.center - e, qmax = box.center + e;
   Vector<U32> stack;
   stack.push_back(0);
   TrianglePoints tri;
   while (!stack.empty())
   {
      const U32 index = stack.last();
      stack.decrement();
      const Model::Node& node = nodes[index];
      if (!boxesOverlap(node, qmin, qmax))
         continue;
      if (node.isLeaf())
      {
         mesh->getTriangle(tri, node.triangle);
         if (triangleMeetsBox(*tri.corner[0], *tri.corner[1], *tri.corner[2], box.center, e))
            cache.touched.push_back(node.triangle);
         continue;
      }
      stack.push_back(node.right);
      stack.push_back(index + 1);
   }
   // Mesh order, whatever the tree's layout: callers number what they add by it.
   std::sort(cache.touched.begin(), cache.touched.end());
   return true;
}

bool Opcode::RayCollider::collide(const Point3F& origin, const Point3F& direction, const Model& model,
                                  Vector<CollisionFace>& faces) const
{
   faces.clear();
   const MeshInterface* mesh = model.getMeshInterface();
   if (!mesh)
      return false;
   const Vector<Model::Node>& nodes = model.getNodes();
   const D3 o(origin), d(direction);
   if (nodes.empty() || !(dot(o, o) >= 0.0 && dot(d, d) >= 0.0)) // no triangles, or a NaN ray
      return true;

   struct Entry
   {
      U32 node;
      F64 enter;
   };
   F64 best = mMaxDistance;
   U32 bestFace = Model::NoTriangle;
   F64 bestU = 0.0, bestV = 0.0;
   Vector<Entry> stack;
   const BoxRay ray(o, d, best);
   F64 enter;
   if (rayEntersBox(nodes[0], ray, best, enter))
      stack.push_back({0, enter});
   TrianglePoints tri;
   while (!stack.empty())
   {
      const Entry entry = stack.last();
      stack.decrement();
      if (entry.enter > best)
         continue;
      const Model::Node& node = nodes[entry.node];
      if (node.isLeaf())
      {
         mesh->getTriangle(tri, node.triangle);
         F64 t, u, v;
         if (rayMeetsTriangle(origin, direction, *tri.corner[0], *tri.corner[1], *tri.corner[2], best, t, u, v) &&
             (t < best || node.triangle < bestFace))
         {
            best = t;
            bestFace = node.triangle;
            bestU = u;
            bestV = v;
         }
         continue;
      }
      // The nearer child is walked first, so that the farther one is often pruned.
      F64 enterA, enterB;
      const bool a = rayEntersBox(nodes[entry.node + 1], ray, best, enterA);
      const bool b = rayEntersBox(nodes[node.right], ray, best, enterB);
      if (a && b)
      {
         const bool leftFirst = enterA <= enterB;
         stack.push_back(leftFirst ? Entry{node.right, enterB} : Entry{entry.node + 1, enterA});
         stack.push_back(leftFirst ? Entry{entry.node + 1, enterA} : Entry{node.right, enterB});
      }
      else if (a)
         stack.push_back({entry.node + 1, enterA});
      else if (b)
         stack.push_back({node.right, enterB});
   }
   if (bestFace != Model::NoTriangle)
      faces.push_back({bestFace, F32(best), F32(bestU), F32(bestV)});
   return true;
}
