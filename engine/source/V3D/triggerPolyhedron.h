// The volume of triggers and physical zones: a parallelepiped given as a corner and three edge vectors,
// its console type TypeTriggerPolyhedron and its form on the network.
#pragma once

#include "console/dynamicTypes.h"
#include "math/mPolyhedron.h"

class BitStream;

DefineConsoleType(TypeTriggerPolyhedron, Polyhedron)

namespace TriggerPolyhedron
{
   /// What the text form makes, and so the most a polyhedron read from the network may hold.
   constexpr U32 MaxPoints = 8;
   constexpr U32 MaxPlanes = 6;
   constexpr U32 MaxEdges = 12;

   /// Eight points (corner o, then o + a, o + b, o + c, o + a + b, o + a + c, o + b + c, o + a + b + c),
   /// six planes and twelve edges.
   void buildFromCorner(const Point3F& o, const Point3F& a, const Point3F& b, const Point3F& c, Polyhedron& out);

   /// The component-wise bounds of the points; -0.5 to 0.5 on each axis without points.
   Box3F boundingBox(const Polyhedron& poly);

   /// Counts as 32 bits, then the points (3 floats), the planes (4 floats) and the edges (4 x 32 bits).
   void write(BitStream* stream, const Polyhedron& poly);
   /// Reads what write writes. More points, planes or edges than the text form makes, an edge naming a
   /// face or corner its lists lack, or a number that is not finite is a packet error (false).
   bool read(BitStream* stream, Polyhedron& out, const char* className);
}
