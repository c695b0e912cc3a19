// The trigger polyhedron: building it from a corner and three edges, its text form and its network form.
#include "V3D/triggerPolyhedron.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "platform/platformString.h"
#include "sim/netConnection.h"

#include <cmath>

namespace
{
   /// (face 0, face 1, vertex 0, vertex 1) of each edge of the text form.
   constexpr U32 kEdges[12][4] = {{0, 1, 0, 1}, {0, 4, 1, 5}, {0, 3, 5, 3}, {0, 2, 3, 0}, {3, 2, 3, 6}, {2, 5, 6, 2},
                                  {2, 1, 2, 0}, {4, 1, 1, 4}, {1, 5, 4, 2}, {4, 5, 4, 7}, {3, 4, 5, 7}, {3, 5, 7, 6}};

   // Rejects both infinities and NaN, any of which would spread through later box and plane
   // arithmetic.
   bool finite(F32 value) { return std::isfinite(value); }

   /// The plane through point whose normal is the given direction made unit length.
   PlaneF planeThrough(const Point3F& point, Point3F normal)
   {
      // The callers pass cross products of edge vectors, whose length is the area of the face, so
      // the by-value copy is scaled to length 1 first.
      normal.normalize();
      return PlaneF(point, normal);
   }
}

// The normals point out of the volume when a, b, c form a left-handed set. With a = (1,0,0), b =
// (0,-1,0), c = (0,0,1) the volume lies at y from -1 to 0, and plane 0 gets c x a = (0,1,0), which
// faces outward. A right-handed set turns all six normals inward.
void TriggerPolyhedron::buildFromCorner(const Point3F& o, const Point3F& a, const Point3F& b, const Point3F& c,
                                        Polyhedron& out)
{
   out.points.setSize(8);
   out.points[0] = o;
   out.points[1] = o + a;
   out.points[2] = o + b;
   out.points[3] = o + c;
   out.points[4] = o + a + b;
   out.points[5] = o + a + c;
   out.points[6] = o + b + c;
   out.points[7] = o + a + b + c;

   out.planes.setSize(6);
   // Planes 0 to 2 pass through the corner o and planes 3 to 5 through the opposite corner, point
   // 7. Swapping the factors of a cross product flips its sign, so the parallel pairs 0 and 5, 1
   // and 3, 2 and 4 face opposite ways.
   out.planes[0] = planeThrough(out.points[0], mCross(c, a));
   out.planes[1] = planeThrough(out.points[0], mCross(a, b));
   out.planes[2] = planeThrough(out.points[0], mCross(b, c));
   out.planes[3] = planeThrough(out.points[7], mCross(b, a));
   out.planes[4] = planeThrough(out.points[7], mCross(c, b));
   out.planes[5] = planeThrough(out.points[7], mCross(a, c));

   out.edges.setSize(12);
   // The order of the table matters: the console getter recovers a, b and c from the first three
   // edges that touch point 0.
   for (U32 i = 0; i < 12; ++i)
   {
      out.edges[i].face[0] = kEdges[i][0];
      out.edges[i].face[1] = kEdges[i][1];
      out.edges[i].vertex[0] = kEdges[i][2];
      out.edges[i].vertex[1] = kEdges[i][3];
   }
}

Box3F TriggerPolyhedron::boundingBox(const Polyhedron& poly)
{
   // Without this an empty list would return the inside-out start box below.
   if (poly.points.empty())
      return Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   // Starts inside out, so that the first point sets both extents. This relies on coordinates
   // staying within 1e10 of zero.
   Box3F box(1e10f, 1e10f, 1e10f, -1e10f, -1e10f, -1e10f);
   for (const Point3F& p : poly.points)
   {
      box.minExtents.setMin(p);
      box.maxExtents.setMax(p);
   }
   return box;
}

// The field order and widths are a contract with read, so a change here needs the same change
// there. Nothing is checked while writing: lists longer than the limits in the header are sent and
// then refused by read.
void TriggerPolyhedron::write(BitStream* stream, const Polyhedron& poly)
{
   stream->write(U32(poly.points.size()));
   for (const Point3F& p : poly.points)
   {
      stream->write(p.x);
      stream->write(p.y);
      stream->write(p.z);
   }
   stream->write(U32(poly.planes.size()));
   for (const PlaneF& plane : poly.planes)
   {
      stream->write(plane.x);
      stream->write(plane.y);
      stream->write(plane.z);
      stream->write(plane.d);
   }
   stream->write(U32(poly.edges.size()));
   for (const Polyhedron::Edge& edge : poly.edges)
   {
      stream->write(edge.face[0]);
      stream->write(edge.face[1]);
      stream->write(edge.vertex[0]);
      stream->write(edge.vertex[1]);
   }
}

// The lists of out are filled in place, one after the other, so after a false result out may hold
// a partial polyhedron and must not be used. A stream that runs out returns false without an error
// text; a bad value sets one that includes className.
bool TriggerPolyhedron::read(BitStream* stream, Polyhedron& out, const char* className)
{
   U32 count = 0;
   stream->read(&count);
   if (stream->hasError())
      return false;
   // The count is checked before setSize, so a corrupt number cannot ask for a huge allocation.
   if (count > MaxPoints)
   {
      NetConnection::setLastError("Invalid packet. (%s polyhedron points)", className);
      return false;
   }
   out.points.setSize(count);
   for (Point3F& p : out.points)
   {
      stream->read(&p.x);
      stream->read(&p.y);
      stream->read(&p.z);
      // Stops early because the packet is already lost. The scan below meets this same value first
      // and reports it, before it reaches the points left unread.
      if (!finite(p.x) || !finite(p.y) || !finite(p.z))
         break;
   }
   if (stream->hasError())
      return false;
   for (const Point3F& p : out.points)
      if (!finite(p.x) || !finite(p.y) || !finite(p.z))
      {
         NetConnection::setLastError("Invalid packet. (%s polyhedron point)", className);
         return false;
      }

   stream->read(&count);
   if (stream->hasError())
      return false;
   if (count > MaxPlanes)
   {
      NetConnection::setLastError("Invalid packet. (%s polyhedron planes)", className);
      return false;
   }
   out.planes.setSize(count);
   for (PlaneF& plane : out.planes)
   {
      stream->read(&plane.x);
      stream->read(&plane.y);
      stream->read(&plane.z);
      stream->read(&plane.d);
   }
   if (stream->hasError())
      return false;
   for (const PlaneF& plane : out.planes)
      if (!finite(plane.x) || !finite(plane.y) || !finite(plane.z) || !finite(plane.d))
      {
         NetConnection::setLastError("Invalid packet. (%s polyhedron plane)", className);
         return false;
      }

   stream->read(&count);
   if (stream->hasError())
      return false;
   if (count > MaxEdges)
   {
      NetConnection::setLastError("Invalid packet. (%s polyhedron edges)", className);
      return false;
   }
   out.edges.setSize(count);
   for (Polyhedron::Edge& edge : out.edges)
   {
      stream->read(&edge.face[0]);
      stream->read(&edge.face[1]);
      stream->read(&edge.vertex[0]);
      stream->read(&edge.vertex[1]);
   }
   if (stream->hasError())
      return false;
   // The edges come last in the stream because this check needs the other two lists. It compares
   // with the sizes just read, not with the maximums: with 4 points, vertex index 4 is refused
   // although MaxPoints is 8.
   for (const Polyhedron::Edge& edge : out.edges)
      if (edge.face[0] >= out.planes.size() || edge.face[1] >= out.planes.size() ||
          edge.vertex[0] >= out.points.size() || edge.vertex[1] >= out.points.size())
      {
         NetConnection::setLastError("Invalid packet. (%s polyhedron edge)", className);
         return false;
      }
   return true;
}

// --- the console type ---------------------------------------------------------------------------------------

ConsoleType(TypeTriggerPolyhedron, Polyhedron, "TriggerPolyhedron")

ConsoleSetType(TypeTriggerPolyhedron)
{
   // The whole polyhedron comes as one string of twelve numbers: the corner, then a, b and c.
   if (argc != 1)
   {
      Con::printf("(TypeTriggerPolyhedron) multiple args not supported for polyhedra");
      return;
   }
   F32 v[12];
   // The numbers go into a local array first, so a string with fewer than twelve leaves the
   // field's old value untouched.
   if (dSscanf(argv[0], "%g %g %g %g %g %g %g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
               &v[7], &v[8], &v[9], &v[10], &v[11]) != 12)
   {
      Con::printf("Bad polyhedron!");
      return;
   }
   TriggerPolyhedron::buildFromCorner(Point3F(v[0], v[1], v[2]), Point3F(v[3], v[4], v[5]),
                                      Point3F(v[6], v[7], v[8]), Point3F(v[9], v[10], v[11]),
                                      *static_cast<Polyhedron*>(dptr));
}

ConsoleGetType(TypeTriggerPolyhedron)
{
   const Polyhedron* poly = static_cast<const Polyhedron*>(dptr);
   Point3F origin(0.0f, 0.0f, 0.0f);
   Point3F vectors[3] = {origin, origin, origin};
   // Without points the text is twelve zeros.
   if (!poly->points.empty())
   {
      origin = poly->points[0];
      U32 found = 0;
      for (U32 i = 0; i < poly->edges.size() && found < 3; ++i)
      {
         const Polyhedron::Edge& edge = poly->edges[i];
         // An edge that names a corner the list lacks gives nothing.
         if (edge.vertex[0] >= poly->points.size() || edge.vertex[1] >= poly->points.size())
            continue;
         // For a polyhedron from buildFromCorner, edge 0 (points 0, 1) gives a, edge 3 (points 3,
         // 0) gives c through the second branch, and edge 6 (points 2, 0) gives b.
         if (edge.vertex[0] == 0)
            vectors[found++] = poly->points[edge.vertex[1]] - origin;
         else if (edge.vertex[1] == 0)
            vectors[found++] = poly->points[edge.vertex[0]] - origin;
      }
   }
   // The vectors were found in the order a, c, b, so indices 1 and 2 are swapped in the output to
   // give text the setter reads back as the same shape. A finite float takes at most 48 characters
   // here, so twelve with their spaces fit in 1024.
   char* buffer = Con::getReturnBuffer(1024);
   dSprintf(buffer, 1024, "%7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f", origin.x,
            origin.y, origin.z, vectors[0].x, vectors[0].y, vectors[0].z, vectors[2].x, vectors[2].y,
            vectors[2].z, vectors[1].x, vectors[1].y, vectors[1].z);
   return buffer;
}
