// GjkCollisionState: the distance between two convex pieces by the Gilbert-Johnson-Keerthi algorithm with
// Johnson's sub-algorithm. Dot products and sub-determinants of the simplex are cached in the state, so
// each new support point only adds one row; the state lives while the pieces stay near each other and
// each call starts from the previous separating vector.
#pragma once

#include "sceneGraph/collision/convex.h"

class GjkCollisionState : public CollisionState
{
public:
   /// Iterations one distance call may run before it answers what it has.
   static constexpr U32 MaxIterations = 15;

   GjkCollisionState();

   void swap() override;
   /// Names the pieces, starts the separation from their support points at the origin and takes both state
   /// links (the caller links them into the pieces' state lists).
   void set(Convex* a, Convex* b, const MatrixF& aToWorld, const MatrixF& bToWorld) override;
   /// The distance between the pieces, or a lower bound above dontCareDist as soon as one is found; 0 when
   /// they overlap.
   F32 distance(const MatrixF& aToWorld, const MatrixF& bToWorld, F32 dontCareDist, const MatrixF* worldToA = nullptr,
                const MatrixF* worldToB = nullptr) override;

   U32 getBits() const { return bits; }
   /// Iterations counted by the last distance call.
   U32 getIterations() const { return mIterations; }

   Point3F supportA[4];
   Point3F supportB[4];
   Point3F simplex[4];
   U32 bits = 0;
   U32 allBits = 0;
   F32 subDet[16][4];
   F32 dots[4][4];
   U32 last = 0;
   U32 lastBit = 0;

private:
   void reset(const MatrixF& aToWorld, const MatrixF& bToWorld);
   bool closest(VectorF& v);
   bool isValid(U32 s) const;
   VectorF vectorOf(U32 s) const;
   void computeDeterminants();

   U32 mIterations = 0;
};
