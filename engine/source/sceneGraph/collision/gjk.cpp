// GjkCollisionState: GJK distance with Johnson's sub-algorithm over a simplex of up to four slots.
#include "sceneGraph/collision/gjk.h"

#include "platform/profiler.h"

#include <cmath>
#include <cstring>

// Closes in on the point of the difference A - B nearest the origin; its length is the distance
// between the pieces. Each round of distance puts one support point into a free slot,
// computeDeterminants extends the cached products by it, and closest picks the corners to keep and
// the new v. Slots 0 to 3 go with bits 1, 2, 4 and 8 in every mask, and subDet is indexed by such
// a mask. findClosestState runs this over a piece's state list to choose its nearest neighbour.
GjkCollisionState::GjkCollisionState()
{
   std::memset(subDet, 0, sizeof(subDet));
   std::memset(dots, 0, sizeof(dots));
}

void GjkCollisionState::swap()
{
   // v runs from b to a, so it changes sign with the exchange. The simplex keeps its old
   // orientation, which does no harm because distance clears both masks before it reads a slot.
   Convex* c = a;
   a = b;
   b = c;
   ConvexStateLink* l = stateLinkA;
   stateLinkA = stateLinkB;
   stateLinkB = l;
   v = -v;
}

void GjkCollisionState::set(Convex* aConvex, Convex* bConvex, const MatrixF& aToWorld, const MatrixF& bToWorld)
{
   a = aConvex;
   b = bConvex;
   bits = allBits = 0;
   reset(aToWorld, bToWorld);
   stateLinkA = ConvexStateLink::alloc();
   stateLinkA->state = this;
   stateLinkB = ConvexStateLink::alloc();
   stateLinkB->state = this;
}

void GjkCollisionState::reset(const MatrixF& aToWorld, const MatrixF& bToWorld)
{
   // Any point of A - B can start the search, so the direction given to support does not matter
   // here.
   const VectorF zero(0.0f, 0.0f, 0.0f);
   Point3F p, q;
   aToWorld.mulP(a->support(zero), &p);
   bToWorld.mulP(b->support(zero), &q);
   v = p - q;
   dist = v.len();
}

F32 GjkCollisionState::distance(const MatrixF& aToWorld, const MatrixF& bToWorld, F32 dontCareDist, const MatrixF*,
                                const MatrixF*)
{
   reset(aToWorld, bToWorld);
   F32 mu = 0.0f;
   bits = allBits = 0;
   mIterations = 0;

   do
   {
      // Takes the lowest free slot: bits 5 (slots 0 and 2 held) gives last 1 and lastBit 2. The
      // loop condition keeps bits below 15, so a free slot exists.
      last = 0;
      lastBit = 1;
      while (bits & lastBit)
      {
         last++;
         lastBit <<= 1;
      }

      // v points from B to A, so the corner of A furthest along -v and the corner of B furthest
      // along v give the w that reaches furthest towards the origin.
      supportA[last] = a->support(directionIntoPiece(aToWorld, -v));
      Point3F p;
      aToWorld.mulP(supportA[last], &p);
      supportB[last] = b->support(directionIntoPiece(bToWorld, v));
      Point3F q;
      bToWorld.mulP(supportB[last], &q);
      const Point3F w = p - q;

      // All of A - B lies beyond the plane through w across v, so this is a lower bound on the
      // distance: v (4, 0, 0) and w (3, 1, 0) give 12 / 4 = 3. mu keeps the best bound so far.
      const F32 delta = mDot(v, w) / dist;
      if (delta > mu) // a NaN (v of length 0) compares false and leaves the bound alone
         mu = delta;
      if (mu > dontCareDist)
         return mu;
      if (mFabs(dist - mu) <= dist * 0.00001f)
         return dist;

      mIterations++;
      if (mIterations > MaxIterations)
         return dist;
      // A support point met in the last round brings no progress, and a repeated corner would make
      // the determinants degenerate. allBits still covers the corners that closest dropped in that
      // round.
      for (U32 i = 0, bit = 1; i < 4; ++i, bit <<= 1)
         if ((allBits & bit) && simplex[i] == w)
            return dist;

      simplex[last] = w;
      allBits = bits | lastBit;
      if (!closest(v))
         return dist;
      dist = v.len();
   } while (bits < 15 && dist > 0.001f);

   // Four kept corners enclose the origin, so the pieces overlap; closest leaves v unchanged in
   // that case, so the zero is set here.
   if (bits == 15 && mu <= 0.0f)
   {
      dist = 0.0f;
      return 0.0f;
   }
   return dist;
}

bool GjkCollisionState::closest(VectorF& out)
{
   computeDeterminants();
   // Counting down visits every non-empty subset of the kept corners, each tried together with the
   // new one: bits 5 and lastBit 2 try 7, 6 and 3, and then 2 alone below.
   for (U32 s = bits; s != 0; s--)
   {
      if ((s & bits) != s || !isValid(s | lastBit))
         continue;
      bits = s | lastBit;
      if (bits != 15)
         out = vectorOf(bits);
      return true;
   }
   if (isValid(lastBit))
   {
      bits = lastBit;
      out = simplex[last];
      return true;
   }
   return false;
}

// A subset holds the nearest point when each of its corners has a positive weight and no corner
// left out would gain one. With slot 0 at (3, 0, 0) and new slot 1 at (1, 0, 0), subDet[3] is -2
// and 6, so 3 fails and 2 passes.
bool GjkCollisionState::isValid(U32 s) const
{
   for (U32 i = 0, bit = 1; i < 4; ++i, bit <<= 1)
   {
      if (!(allBits & bit))
         continue;
      if (s & bit)
      {
         if (!(subDet[s][i] > 0.0f))
            return false;
      }
      else if (subDet[s | bit][i] > 0.0f)
         return false;
   }
   return true;
}

// The determinants are unnormalised weights: corners (1, 1, 0) and (1, -1, 0) weigh 2 each, and
// dividing by 4 gives (1, 0, 0). isValid must have accepted s, which makes the sum positive.
VectorF GjkCollisionState::vectorOf(U32 s) const
{
   F32 sum = 0.0f;
   VectorF out(0.0f, 0.0f, 0.0f);
   for (U32 i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if (s & bit)
      {
         sum += subDet[s][i];
         out += simplex[i] * subDet[s][i];
      }
   return out * (1.0f / sum);
}

void GjkCollisionState::computeDeterminants()
{
   F32(&D)[16][4] = subDet;
   F32(&dp)[4][4] = dots;
   const U32 L = last;
   const Point3F* Y = simplex;

   for (U32 i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if (bits & bit)
         dp[i][L] = dp[L][i] = mDot(Y[i], Y[L]);
   dp[L][L] = mDot(Y[L], Y[L]);
   D[lastBit][L] = 1.0f;

   for (U32 j = 0, sj = 1; j < 4; ++j, sj <<= 1)
   {
      if (!(bits & sj))
         continue;
      const U32 s2 = sj | lastBit;
      D[s2][j] = dp[L][L] - dp[L][j];
      D[s2][L] = dp[j][j] - dp[j][L];
      // Only k below j is taken, so each triple is built once and the pair of k with the new
      // corner is ready. The pair of k and j comes from the round that added the later of the two.
      for (U32 k = 0, sk = 1; k < j; ++k, sk <<= 1)
      {
         if (!(bits & sk))
            continue;
         const U32 s3 = sk | s2;
         D[s3][k] = D[s2][j] * (dp[j][j] - dp[j][k]) + D[s2][L] * (dp[L][j] - dp[L][k]);
         D[s3][j] = D[sk | lastBit][k] * (dp[k][k] - dp[k][j]) + D[sk | lastBit][L] * (dp[L][k] - dp[L][j]);
         D[s3][L] = D[sk | sj][k] * (dp[k][k] - dp[k][L]) + D[sk | sj][j] * (dp[j][k] - dp[j][L]);
      }
   }

   if (allBits == 15)
   {
      D[15][0] = D[14][1] * (dp[1][1] - dp[1][0]) + D[14][2] * (dp[2][1] - dp[2][0]) + D[14][3] * (dp[3][1] - dp[3][0]);
      D[15][1] = D[13][0] * (dp[0][0] - dp[0][1]) + D[13][2] * (dp[2][0] - dp[2][1]) + D[13][3] * (dp[3][0] - dp[3][1]);
      D[15][2] = D[11][0] * (dp[0][0] - dp[0][2]) + D[11][1] * (dp[1][0] - dp[1][2]) + D[11][3] * (dp[3][0] - dp[3][2]);
      D[15][3] = D[7][0] * (dp[0][0] - dp[0][3]) + D[7][1] * (dp[1][0] - dp[1][3]) + D[7][2] * (dp[2][0] - dp[2][3]);
   }
}

CollisionState* Convex::findClosestState(const MatrixF& matrix, const Point3F& scale, F32 dontCareDist)
{
   PROFILE_SCOPE(Convex_FindClosestState);
   updateStateList(matrix, scale, nullptr);

   // Piece to world is the placement with its columns scaled.
   auto toWorld = [](const MatrixF& placement, const Point3F& s) {
      MatrixF m = placement;
      m.scale(s);
      return m;
   };

   const MatrixF aToWorld = toWorld(matrix, scale);
   F32 best = 1e30f;
   CollisionState* chosen = nullptr;
   for (ConvexStateLink* link = mStateList.next; link != &mStateList; link = link->next)
   {
      CollisionState* state = link->state;
      // Puts this piece in the role of a, so that aToWorld fits every state and the caller finds
      // the other piece in b.
      if (state->b == this)
         state->swap();
      Convex* other = state->b;
      const MatrixF bToWorld = toWorld(other->getTransform(), other->getScale());
      const F32 d = state->distance(aToWorld, bToWorld, dontCareDist);
      if (d < best)
      {
         best = d;
         chosen = state;
      }
   }
   // A distance call that stopped early answered a bound above dontCareDist, so such a state
   // cannot pass this test.
   return best < dontCareDist ? chosen : nullptr;
}
