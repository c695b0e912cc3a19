// Vertex-cache triangle ordering: every vertex scores by its place in a simulated 32-entry cache and by
// how many of its triangles are still to come; the next triangle is the best one touching the cache.
#include "gfx/util/triListOpt.h"

#include "gfx/frameAllocator.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
   // Weights of the score: triangles just output share a flat bonus, the rest of the cache falls off
   // with a power, and a vertex with few triangles left is pushed so that it leaves no stragglers.
   const F32 CacheDecayPower = 1.5f;
   const F32 LastTriScore = 0.75f;
   const F32 ValenceBoostScale = 2.0f;
   const F32 ValenceBoostPower = 0.5f;

   struct VertData
   {
      S32 cachePosition;     ///< -1 when not in the simulated cache
      F32 score;
      U32 numReferences;     ///< triangle references filled in so far
      U32 numUnaddedReferences; ///< triangles using it that are not output yet
      U32 firstTri;          ///< start of its triangle list in the shared list array
   };

   struct TriData
   {
      bool isInList;
      F32 score;
      U32 vertIdx[3];
   };

   /// The most-recently-used list of the simulated cache: front first, and never longer than the cache
   /// plus the three vertices a triangle brings in before the list is trimmed again.
   class LRUCache
   {
   public:
      U32 size() const { return mCount; }
      U32 operator[](U32 i) const { return mEntries[i]; }

      void moveToFront(U32 vert)
      {
         U32 at = mCount;
         for (U32 i = 0; i < mCount; ++i)
            if (mEntries[i] == vert)
            {
               at = i;
               break;
            }
         if (at == mCount)
            ++mCount;
         std::memmove(mEntries + 1, mEntries, at * sizeof(U32));
         mEntries[0] = vert;
      }

      void truncate(U32 count)
      {
         if (count < mCount)
            mCount = count;
      }

   private:
      U32 mEntries[TriListOpt::MaxSizeVertexCache + 3];
      U32 mCount = 0;
   };
}

namespace
{
   F32 computeScore(S32 cachePosition, U32 remainingTriangles)
   {
      F32 score = 0.0f;
      if (cachePosition >= 0)
      {
         if (cachePosition < 3)
            score = LastTriScore;
         else
         {
            const F32 scaler = 1.0f / F32(TriListOpt::MaxSizeVertexCache - 3);
            score = std::pow(1.0f - F32(cachePosition - 3) * scaler, CacheDecayPower);
         }
      }
      return score + ValenceBoostScale * std::pow(F32(remainingTriangles), -ValenceBoostPower);
   }

   /// The scores of the common cases, worked out once: the optimiser asks for one per cached vertex and
   /// output triangle (hot path).
   constexpr U32 TabledValence = 32;
   struct ScoreTable
   {
      F32 scores[TriListOpt::MaxSizeVertexCache + 1][TabledValence];
      ScoreTable()
      {
         for (U32 p = 0; p <= TriListOpt::MaxSizeVertexCache; ++p)
            for (U32 n = 1; n < TabledValence; ++n)
               scores[p][n] = computeScore(S32(p) - 1, n);
      }
   };
   const ScoreTable sScoreTable;
}

F32 TriListOpt::scoreVertex(S32 cachePosition, U32 remainingTriangles)
{
   if (remainingTriangles == 0)
      return -1.0f;
   if (cachePosition < S32(MaxSizeVertexCache) && remainingTriangles < TabledValence)
      return sScoreTable.scores[cachePosition < 0 ? 0 : cachePosition + 1][remainingTriangles];
   return computeScore(cachePosition, remainingTriangles);
}

void TriListOpt::OptimizeTriangleOrdering(U32 numVerts, U32 numIndices, const U32* indices, U32* outIndices)
{
   PROFILE_SCOPE(TriListOpt_OptimizeTriangleOrdering);

   if (numIndices == 0 || !indices || !outIndices)
      return;
   // A trailing partial triangle is not a triangle: it stays where it was.
   const U32 numTris = numIndices / 3;
   const U32 triIndices = numTris * 3;
   for (U32 i = triIndices; i < numIndices; ++i)
      outIndices[i] = indices[i];
   for (U32 i = 0; i < triIndices; ++i)
      if (indices[i] >= numVerts)
      {
         // Not a mesh of these vertices: keep the order it came in.
         std::memmove(outIndices, indices, triIndices * sizeof(U32));
         return;
      }
   if (numTris == 0)
      return;

   FrameTemp<VertData> verts(numVerts);
   FrameTemp<TriData> tris(numTris);
   std::vector<S32> triLists(triIndices);

   // Set-up: each vertex's references, its slice of the list array, and every score.
   for (U32 v = 0; v < numVerts; ++v)
      verts[v] = VertData{-1, 0.0f, 0, 0, 0};
   for (U32 i = 0; i < triIndices; ++i)
      ++verts[indices[i]].numUnaddedReferences;
   U32 listStart = 0;
   for (U32 v = 0; v < numVerts; ++v)
   {
      verts[v].firstTri = listStart;
      listStart += verts[v].numUnaddedReferences;
      verts[v].score = scoreVertex(-1, verts[v].numUnaddedReferences);
   }

   S32 nextBestTri = -1;
   F32 nextBestScore = -1.0f;
   S32 nextNextBestTri = -1;
   F32 nextNextBestScore = -1.0f;
   for (U32 t = 0; t < numTris; ++t)
   {
      TriData& tri = tris[t];
      tri.isInList = false;
      tri.score = 0.0f;
      for (U32 c = 0; c < 3; ++c)
      {
         VertData& vert = verts[indices[t * 3 + c]];
         tri.vertIdx[c] = indices[t * 3 + c];
         triLists[vert.firstTri + vert.numReferences++] = S32(t);
         tri.score += vert.score;
      }
      if (tri.score > nextBestScore)
      {
         nextNextBestTri = nextBestTri;
         nextNextBestScore = nextBestScore;
         nextBestTri = S32(t);
         nextBestScore = tri.score;
      }
      else if (tri.score > nextNextBestScore)
      {
         nextNextBestTri = S32(t);
         nextNextBestScore = tri.score;
      }
   }

   LRUCache cache;
   std::vector<U32> collected;
   collected.reserve(MaxSizeVertexCache * 8);
   std::vector<bool> isCollected(numTris, false);

   U32 outPos = 0;
   while (outPos < triIndices)
   {
      if (nextBestTri < 0)
      {
         nextBestScore = nextNextBestScore = -1.0f;
         nextBestTri = nextNextBestTri = -1;
         for (U32 t = 0; t < numTris; ++t)
         {
            if (tris[t].isInList)
               continue;
            if (tris[t].score > nextBestScore)
            {
               nextNextBestTri = nextBestTri;
               nextNextBestScore = nextBestScore;
               nextBestTri = S32(t);
               nextBestScore = tris[t].score;
            }
            else if (tris[t].score > nextNextBestScore)
            {
               nextNextBestTri = S32(t);
               nextNextBestScore = tris[t].score;
            }
         }
         if (nextBestTri < 0)
            break; // cannot happen while indices remain; stops a broken count from looping for ever
      }

      TriData& best = tris[nextBestTri];
      for (U32 c = 0; c < 3; ++c)
      {
         const U32 v = best.vertIdx[c];
         outIndices[outPos++] = v;
         VertData& vert = verts[v];
         --vert.numUnaddedReferences;
         for (U32 r = 0; r < vert.numReferences; ++r)
            if (triLists[vert.firstTri + r] == nextBestTri)
            {
               triLists[vert.firstTri + r] = -1;
               break;
            }
         cache.moveToFront(v);
      }
      best.isInList = true;

      // The cache's vertices get their new places and scores; the triangles they still feed are the
      // candidates for the next step.
      collected.clear();
      for (U32 i = 0; i < cache.size(); ++i)
      {
         VertData& vert = verts[cache[i]];
         if (i >= MaxSizeVertexCache)
         {
            vert.cachePosition = -1;
            continue;
         }
         vert.cachePosition = S32(i);
         vert.score = scoreVertex(vert.cachePosition, vert.numUnaddedReferences);
         for (U32 r = 0; r < vert.numReferences; ++r)
         {
            const S32 t = triLists[vert.firstTri + r];
            if (t >= 0 && !isCollected[U32(t)])
            {
               isCollected[U32(t)] = true;
               collected.push_back(U32(t));
            }
         }
      }
      cache.truncate(MaxSizeVertexCache);

      S32 roundBest = -1;
      F32 roundBestScore = -1.0f;
      S32 roundSecond = -1;
      F32 roundSecondScore = -1.0f;
      for (U32 t : collected)
      {
         isCollected[t] = false;
         TriData& tri = tris[t];
         if (tri.isInList)
            continue;
         tri.score = verts[tri.vertIdx[0]].score + verts[tri.vertIdx[1]].score + verts[tri.vertIdx[2]].score;
         if (tri.score > roundBestScore)
         {
            roundSecond = roundBest;
            roundSecondScore = roundBestScore;
            roundBest = S32(t);
            roundBestScore = tri.score;
         }
         else if (tri.score > roundSecondScore)
         {
            roundSecond = S32(t);
            roundSecondScore = tri.score;
         }
      }

      if (roundBest >= 0)
      {
         nextBestTri = roundBest;
         nextBestScore = roundBestScore;
         if (roundSecond >= 0)
         {
            nextNextBestTri = roundSecond;
            nextNextBestScore = roundSecondScore;
         }
      }
      else if (nextNextBestTri >= 0 && !tris[nextNextBestTri].isInList)
      {
         nextBestTri = nextNextBestTri;
         nextBestScore = nextNextBestScore;
         nextNextBestTri = -1;
         nextNextBestScore = -1.0f;
      }
      else
         nextBestTri = -1;
   }
}
