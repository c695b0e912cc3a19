// TriListOpt: reorders the triangles of an indexed triangle list for the post-transform vertex cache,
// in linear time: each step outputs the best-scoring triangle among those touching the simulated cache.
#pragma once

#include "platform/types.h"

namespace TriListOpt
{
   /// Entries of the simulated most-recently-used cache that count as cached.
   constexpr U32 MaxSizeVertexCache = 32;

   /// Writes a permutation of the input's triangles (each keeping its vertex order) to outIndices.
   /// numIndices is three times the triangle count; every index must be below numVerts. With no
   /// indices the output is left alone; indices out of range leave it alone too.
   void OptimizeTriangleOrdering(U32 numVerts, U32 numIndices, const U32* indices, U32* outIndices);

   /// The score of a vertex at a cache position (-1: not cached) used by the given number of triangles
   /// still to be output; -1 when none is left.
   F32 scoreVertex(S32 cachePosition, U32 remainingTriangles);
}
