// Ground motion: the ground transform at a position against numpy, its accumulation over the path of an
// advance that loops, and the sequences and threads that give none.
#include "rigSupport.h"

#include "support/numpyReference.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rigtest;

namespace
{
   typedef TSShape::Sequence Seq;
   const char* const gScript = "ts/animationReference.py";

   /// A rig with one cyclic path sequence carrying the ground frames of a case (n, then per frame four
   /// packed rotation components and a translation), and a second sequence without any.
   struct GroundRig
   {
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
      TSThread* thread;
      size_t used; ///< how many of the case's inputs the frames took

      explicit GroundRig(const std::vector<double>& in)
      {
         Rig rig;
         rig.node(-1);
         rig.detail(rig.subshape(), 0, 8.0f);
         const S32 seq = rig.sequence(2, Seq::Cyclic | Seq::PathSequence);
         const S32 n = S32(in[0]);
         std::vector<PackedQuat> rotations;
         std::vector<Point3F> translations;
         for (S32 j = 0; j < n; ++j)
         {
            const double* f = &in[1 + 7 * j];
            rotations.push_back(PackedQuat(S16(f[0]), S16(f[1]), S16(f[2]), S16(f[3])));
            translations.push_back(Point3F(F32(f[4]), F32(f[5]), F32(f[6])));
         }
         rig.ground(seq, rotations, translations);
         rig.sequence(2, Seq::Cyclic | Seq::PathSequence);
         used = 1 + 7 * size_t(n);
         shape = rig.build();
         instance = std::make_unique<TSShapeInstance>(shape.get(), false);
         thread = instance->addThread();
      }
   };

   void expectNear(const MatrixF& actual, const std::vector<double>& expected, F32 tolerance, const char* what)
   {
      const MatrixF e = matrixFrom(expected);
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(actual[i], e[i], tolerance * (1.0f + std::fabs(e[i]))) << what << " element " << i;
   }
}

TEST(TSGround, TheGroundTransformAtAPosition)
{
   for (const ReferenceCase& c : referenceCases("groundAt", gScript))
   {
      GroundRig rig(c.in);
      MatrixF m;
      rig.thread->getGround(F32(c.in[rig.used]), &m);
      expectNear(m, c.out, 2e-6f, "at a position");
   }
}

TEST(TSGround, AnAdvanceThatLoopsAccumulatesEveryPieceOfItsPath)
{
   for (const ReferenceCase& c : referenceCases("groundPath", gScript))
   {
      GroundRig rig(c.in);
      const F32 start = F32(c.in[rig.used]);
      const S32 loops = S32(c.in[rig.used + 1]);
      const F32 end = F32(c.in[rig.used + 2]);
      rig.instance->setSequence(rig.thread, 0, start);
      rig.thread->advancePos(end + F32(loops) - start);
      ASSERT_EQ(rig.thread->pathLoops, loops) << start << " to " << end;
      rig.instance->animateGround();
      expectNear(rig.instance->groundTransform, c.out, 1e-4f, "the path's motion");

      // The path is spent: without another advance there is no motion.
      rig.instance->animateGround();
      expectNear(rig.instance->groundTransform, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-5f, "again");
   }
}

TEST(TSGround, WithoutFramesOrWhileBlendingThereIsNoGroundMotion)
{
   const std::vector<double> frames = {2, 0, 0, 3000, 32000, 1, 2, 3, 0, 0, 6000, 31000, 2, 4, 6};
   GroundRig rig(frames);
   TSShapeInstance& instance = *rig.instance;
   MatrixF m;
   // A sequence without ground frames gives the identity, not a frame of another sequence.
   instance.setSequence(rig.thread, 1, 0.0f);
   for (const F32 pos : {0.0f, 0.5f, 1.0f})
   {
      rig.thread->getGround(pos, &m);
      EXPECT_TRUE(m.isIdentity()) << pos;
   }
   rig.thread->advancePos(0.5f);
   instance.animateGround();
   EXPECT_TRUE(instance.groundTransform.isIdentity()) << "no thread has ground frames";
   EXPECT_EQ(instance.groundThread, nullptr);

   // Positions outside 0..1 from game code stay inside the frames.
   instance.setSequence(rig.thread, 0, 0.0f);
   rig.thread->getGround(1.0f, &m);
   MatrixF beyond;
   rig.thread->getGround(7.5f, &beyond);
   EXPECT_LT(maxDifference(m, beyond), 1e-4f);
   rig.thread->getGround(-3.0f, &beyond);
   EXPECT_TRUE(beyond.isIdentity());

   // A thread in transition drives no ground: its delta is the identity, and the search passes it by.
   instance.getGroundDelta(rig.thread, 0.0f, 0.5f, &m);
   EXPECT_FALSE(m.isIdentity());
   instance.transitionToSequence(rig.thread, 0, 0.25f, 1.0f, true);
   instance.getGroundDelta(rig.thread, 0.0f, 0.5f, &m);
   EXPECT_TRUE(m.isIdentity());
   instance.advanceTime(0.5f, rig.thread);
   instance.animateGround();
   EXPECT_EQ(instance.groundThread, nullptr);
   EXPECT_TRUE(instance.groundTransform.isIdentity());
}
