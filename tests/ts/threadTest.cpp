// Animation threads: keyframe choice, advancing, triggers against a model written from the rules,
// transitions with their captured pose, and what threads do with lengths of zero and bad indices.
#include "rigSupport.h"

#include "../sceneGraph/collision/recordingAssert.h"
#include "support/numpyReference.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace rigtest;

namespace
{
   typedef TSShape::Sequence Seq;
   const char* const gScript = "ts/animationReference.py";

   const QuatF gTurnA = packed(Point3F(0, 0, 1), 0.4f);
   const QuatF gTurnB = packed(Point3F(1, 0, 0), 1.1f);
   const QuatF gTurnC = packed(Point3F(0, 1, 0), -0.7f);
   const QuatF gTurnD = packed(Point3F(1, 1, 0), 0.9f);

   /// The local rotation node 1 shows: nodes 1 and 2 hang off root node 0, which does not move.
   QuatF localRotation(const TSShapeInstance& instance, S32 node)
   {
      return QuatF(instance.nodeTransforms[node]);
   }

   /// Whether two rotations turn (nearly) the same way, whatever their lengths: blends renormalised by a
   /// polynomial are up to 1.7% off unit length.
   bool sameRotation(const QuatF& a, const QuatF& b, F32 tolerance = 2e-4f)
   {
      return 1.0f - std::fabs(a.dot(b)) / std::sqrt(a.dot(a) * b.dot(b)) < tolerance;
   }

   /// Three nodes (a root and two children) in one subshape with one detail, and sequences that hold
   /// one rotation for node 1 or node 2, or a uniform scale of node 1.
   struct ThreadRig
   {
      enum
      {
         HoldA, ///< node 1 at turn A, cyclic path sequence with ground motion
         HoldB, ///< node 1 at turn B
         HoldC, ///< node 2 at turn C
         HoldD, ///< node 2 at turn D
         HoldE, ///< node 1 at turn D
         ScaleOne,
         ScaleTwo,
         Still, ///< lasts no time
      };
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;

      ThreadRig()
      {
         Rig rig;
         rig.node(-1);
         rig.node(0, QuatF(0, 0, 0, 1), Point3F(0, 1, 0));
         rig.node(0, QuatF(0, 0, 0, 1), Point3F(0, 0, 1));
         rig.object(1);
         rig.detail(rig.subshape(), 0, 8.0f);
         const struct
         {
            S32 node;
            QuatF turn;
            U32 flags;
         } holds[] = {{1, gTurnA, Seq::Cyclic | Seq::PathSequence}, {1, gTurnB, 0}, {2, gTurnC, 0}, {2, gTurnD, 0},
                      {1, gTurnD, 0}};
         for (const auto& hold : holds)
            rig.rotations(rig.sequence(4, hold.flags, 0, 2.0f), hold.node,
                          {hold.turn, hold.turn, hold.turn, hold.turn});
         rig.ground(HoldA, {PackedQuat()}, {Point3F(0, 1, 0)});
         rig.uniformScales(rig.sequence(2), 1, {1.0f, 1.0f});
         rig.uniformScales(rig.sequence(2), 1, {2.0f, 2.0f});
         rig.rotations(rig.sequence(2, 0, 0, 0.0f), 1, {gTurnB, gTurnB});
         shape = rig.build();
         instance = std::make_unique<TSShapeInstance>(shape.get(), false);
      }

      TSThread* thread(S32 seq, F32 pos = 0.0f)
      {
         TSThread* th = instance->addThread();
         instance->setSequence(th, seq, pos);
         return th;
      }
      void animate() { instance->animate(0); }
   };
}

TEST(TSThreadKeyframes, TheKeyframesAroundAPosition)
{
   struct Case
   {
      S32 keyframes;
      bool cyclic;
      F32 pos;
      S32 k1, k2;
      F32 keyPos;
   } cases[] = {
      {5, false, 1.0f, 4, 4, 0.0f},   // the end of a sequence that stops: its last keyframe, twice
      {11, false, 0.99f, 9, 10, 0.9f},
      {11, false, 0.0f, 0, 1, 0.0f},
      {10, true, 0.95f, 9, 0, 0.5f},  // a cyclic sequence's last keyframe blends into its first
      {10, true, 0.0f, 0, 1, 0.0f},
      {4, true, 0.5f, 2, 3, 0.0f},
      // Positions game code may hand in: the keyframes stay inside the sequence.
      {5, false, 1.5f, 4, 4, 0.0f},
      {5, false, -0.5f, 0, 1, 0.0f},
      {10, true, -0.25f, 0, 1, 0.0f},
      {10, true, 1.25f, 9, 0, 1.0f},
      {5, false, std::nanf(""), 0, 1, 0.0f},
      {1, false, 0.5f, 0, 0, 0.0f},
   };
   for (const Case& c : cases)
   {
      Seq seq;
      seq.keyframeCount = c.keyframes;
      seq.flags = c.cyclic ? Seq::Cyclic : 0;
      S32 k1 = -7, k2 = -7;
      F32 keyPos = -7.0f;
      TSThread::selectKeyframes(c.pos, seq, &k1, &k2, &keyPos);
      EXPECT_EQ(k1, c.k1) << c.keyframes << " at " << c.pos;
      EXPECT_EQ(k2, c.k2) << c.keyframes << " at " << c.pos;
      EXPECT_NEAR(keyPos, c.keyPos, 1e-6f) << c.keyframes << " at " << c.pos;
   }
}

TEST(TSThreadKeyframes, ACyclicSequenceSetAtItsEndStaysBelowOne)
{
   ThreadRig rig;
   TSThread* th = rig.thread(ThreadRig::HoldA, 1.0f);
   EXPECT_EQ(th->pos, 0.9999f);
   EXPECT_EQ(th->keyNum1, 3);
   EXPECT_EQ(th->keyNum2, 0);
   // A sequence that stops keeps 1.
   rig.instance->setSequence(th, ThreadRig::HoldB, 1.0f);
   EXPECT_EQ(th->pos, 1.0f);
}

TEST(TSThreadTriggers, TriggerStatesFollowTheModelAlongEveryAdvance)
{
   const auto& cases = referenceCases("triggers", gScript);
   for (size_t n = 0; n < cases.size(); ++n)
   {
      const std::vector<double>& in = cases[n].in;
      size_t at = 0;
      const bool cyclic = in[at++] != 0.0;
      const F32 start = F32(in[at++]);
      const S32 count = S32(in[at++]);
      std::vector<TSShape::Trigger> triggers;
      for (S32 k = 0; k < count; ++k, at += 2)
         triggers.push_back({U32(in[at]), F32(in[at + 1])});
      const S32 steps = S32(in[at++]);

      Rig rig;
      rig.node(-1);
      rig.detail(rig.subshape(), 0, 8.0f);
      const S32 seq = rig.sequence(2, Seq::PathSequence | (cyclic ? Seq::Cyclic : 0));
      rig.triggers(seq, triggers);
      auto shape = rig.build();
      TSShapeInstance instance(shape.get(), false);
      TSThread* th = instance.addThread();
      instance.setSequence(th, seq, start);
      for (S32 s = 0; s < steps; ++s)
      {
         th->advancePos(F32(in[at + s]));
         ASSERT_EQ(instance.getTriggerStates(), U32(cases[n].out[2 * s])) << "case " << n << " step " << s;
         ASSERT_EQ(th->pos, F32(cases[n].out[2 * s + 1])) << "case " << n << " step " << s;
      }
   }
}

TEST(TSThreadTriggers, LoopsAndBackwardPlayFireWhatThePathPasses)
{
   using T = TSShape::Trigger;
   struct Case
   {
      const char* what;
      F32 start;
      F32 delta;
      U32 before;
      F32 pos;
      S32 loops;
      U32 after;
   } cases[] = {
      // Two loops forward pass every trigger once: 0.9 turns bit 1 on, then 0.1 turns bit 0 on and 0.5
      // turns bit 3 on.
      {"two loops", 0.2f, 2.5f, 0x0, 0.7f, 2, 0xB},
      // Backwards from 0.2 to 0.7: the triggers below 0.2 (0.1: bit 0 on), then those from 0.7 up
      // (0.9, whose reverse turns bit 1 off); 0.5 is not passed.
      {"one loop back", 0.2f, -0.5f, 0x2, 0.7f, -1, 0x1},
      // A trigger where an advance ends does not fire yet...
      {"onto 0.5", 0.2f, 0.3f, 0x0, 0.5f, 0, 0x0},
      // ...but with the next advance, which starts there.
      {"from 0.5", 0.5f, 0.2f, 0x0, 0.7f, 0, 0x8},
   };
   Rig rig;
   rig.node(-1);
   rig.detail(rig.subshape(), 0, 8.0f);
   const S32 path = rig.sequence(2, Seq::PathSequence | Seq::Cyclic);
   rig.triggers(path, {{T::TriggerOn | 0x1, 0.1f}, {T::TriggerOn | 0x8, 0.5f},
                       {T::TriggerOn | T::TriggerReverseInverts | 0x2, 0.9f}});
   const S32 plain = rig.sequence(2, Seq::Cyclic);
   rig.triggers(plain, {{T::TriggerOn | 0x1, 0.1f}});
   auto shape = rig.build();
   for (const Case& c : cases)
   {
      TSShapeInstance instance(shape.get(), false);
      TSThread* th = instance.addThread();
      instance.setSequence(th, path, c.start);
      instance.setTriggerState(c.before, true);
      th->advancePos(c.delta);
      EXPECT_NEAR(th->pos, c.pos, 1e-6f) << c.what;
      EXPECT_EQ(th->pathLoops, c.loops) << c.what;
      EXPECT_EQ(instance.getTriggerStates(), c.after) << c.what;
   }

   // A sequence that records no path fires nothing, however far it goes.
   TSShapeInstance instance(shape.get(), false);
   TSThread* th = instance.addThread();
   instance.setSequence(th, plain, 0.0f);
   th->advancePos(3.3f);
   EXPECT_EQ(instance.getTriggerStates(), 0u);
}

TEST(TSThreadTriggers, ReadingAStateCanClearIt)
{
   ThreadRig rig;
   TSShapeInstance& instance = *rig.instance;
   instance.setTriggerState(0x80000005, true);
   EXPECT_TRUE(instance.getTriggerState(1, false));
   EXPECT_EQ(instance.getTriggerStates(), 0x80000005u);
   EXPECT_TRUE(instance.getTriggerState(1, true));
   EXPECT_EQ(instance.getTriggerStates(), 0x80000004u) << "state 1 is bit 0";
   EXPECT_FALSE(instance.getTriggerState(1, true));
   EXPECT_TRUE(instance.getTriggerState(32, false)) << "state 32 is bit 31";
   EXPECT_TRUE(instance.getTriggerState(3, false));
   instance.setTriggerState(0x4, false);
   EXPECT_FALSE(instance.getTriggerState(3, false));
}

TEST(TSThreadTransitions, ANewSequenceHeldStillWhileTheBlendRuns)
{
   ThreadRig rig;
   TSThread* th = rig.thread(ThreadRig::HoldA, 0.25f);
   rig.animate();
   rig.instance->transitionToSequence(th, ThreadRig::HoldB, 0.5f, 1.0f, false);
   EXPECT_TRUE(th->inTransition);
   for (S32 step = 1; step <= 3; ++step)
   {
      rig.instance->advanceTime(0.25f, th);
      rig.animate();
      EXPECT_EQ(th->pos, 0.5f) << step;
      EXPECT_NEAR(th->getPos(), 0.25f * F32(step), 1e-6f) << "the position of the blend";
      // The pose moves from the one left towards the new sequence's.
      QuatF expected;
      TSTransform::interpolateQuat(gTurnA, gTurnB, 0.25f * F32(step), expected);
      EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 1), expected)) << step;
   }
   rig.instance->advanceTime(0.25f, th);
   EXPECT_FALSE(th->inTransition) << "the blend is over at 1";
   EXPECT_EQ(th->pos, 0.5f);
   rig.animate();
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 1), gTurnB));
   // Then the sequence plays on: 2 s long, a quarter second is an eighth.
   rig.instance->advanceTime(0.25f, th);
   EXPECT_NEAR(th->pos, 0.625f, 1e-6f);
}

TEST(TSThreadTransitions, PlayingBackPastTheStartRestoresTheSequenceLeft)
{
   ThreadRig rig;
   TSThread* th = rig.thread(ThreadRig::HoldA, 0.3f);
   rig.instance->transitionToSequence(th, ThreadRig::HoldB, 0.6f, 1.0f, false);
   rig.instance->advanceTime(0.2f, th);
   EXPECT_NEAR(th->transitionPos, 0.2f, 1e-6f);
   th->setTimeScale(-1.0f);
   rig.instance->advanceTime(0.3f, th);
   EXPECT_FALSE(th->inTransition);
   EXPECT_EQ(th->sequence, ThreadRig::HoldA);
   EXPECT_EQ(th->pos, 0.3f);
   EXPECT_TRUE(rig.instance->transitionThreads.empty());
   rig.animate();
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 1), gTurnA));
}

TEST(TSThreadTransitions, AnInterruptedBlendGoesOnFromThePoseReached)
{
   ThreadRig rig;
   TSThread* first = rig.thread(ThreadRig::HoldA);
   TSThread* second = rig.thread(ThreadRig::HoldC);
   rig.animate();
   rig.instance->transitionToSequence(first, ThreadRig::HoldB, 0.0f, 1.0f, true);
   rig.instance->transitionToSequence(second, ThreadRig::HoldD, 0.0f, 1.0f, true);
   rig.instance->advanceAllThreads(0.5f);
   rig.animate();
   const QuatF reached1 = localRotation(*rig.instance, 1);
   const QuatF reached2 = localRotation(*rig.instance, 2);
   QuatF halfway;
   TSTransform::interpolateQuat(gTurnC, gTurnD, 0.5f, halfway);
   EXPECT_TRUE(sameRotation(reached2, halfway));

   // A new blend on the first thread: the second goes on over the half second it had left, from the
   // pose just captured; the first takes its full second.
   rig.instance->transitionToSequence(first, ThreadRig::HoldE, 0.0f, 1.0f, true);
   EXPECT_NEAR(second->transitionDuration, 0.5f, 1e-6f);
   EXPECT_EQ(second->transitionPos, 0.0f);
   EXPECT_EQ(first->transitionDuration, 1.0f);
   rig.animate();
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 1), reached1)) << "no jump where the blend restarts";
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 2), reached2));

   rig.instance->advanceAllThreads(0.25f);
   rig.animate();
   QuatF expected2;
   TSTransform::interpolateQuat(reached2, gTurnD, 0.5f, expected2);
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 2), expected2));
   rig.instance->advanceAllThreads(0.25f);
   EXPECT_FALSE(second->inTransition) << "half a second after the restart";
   EXPECT_TRUE(first->inTransition);
   rig.animate();
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 2), gTurnD));
   QuatF expected1;
   TSTransform::interpolateQuat(reached1, gTurnD, 0.5f, expected1);
   EXPECT_TRUE(sameRotation(localRotation(*rig.instance, 1), expected1));
}

TEST(TSThreadTransitions, AScaleBlendsFromTheOldScaleToTheNew)
{
   ThreadRig rig;
   TSThread* th = rig.thread(ThreadRig::ScaleOne);
   EXPECT_TRUE(rig.instance->scaleAnimated);
   rig.animate();
   rig.instance->transitionToSequence(th, ThreadRig::ScaleTwo, 0.0f, 1.0f, true);
   const struct
   {
      F32 advance;
      F32 scale;
   } steps[] = {{0.0f, 1.0f}, {0.5f, 1.5f}, {0.5f, 2.0f}};
   for (const auto& step : steps)
   {
      rig.instance->advanceTime(step.advance, th);
      rig.animate();
      EXPECT_NEAR(rig.instance->nodeTransforms[1].getColumn3F(0).len(), step.scale, 1e-5f);
      EXPECT_NEAR(rig.instance->nodeTransforms[1].getColumn3F(2).len(), step.scale, 1e-5f);
   }
   EXPECT_FALSE(th->inTransition);
}

TEST(TSThreadLengths, NothingDividesByALengthOfZero)
{
   ThreadRig rig;
   // A sequence that lasts no time does not move.
   TSThread* th = rig.thread(ThreadRig::Still, 0.25f);
   rig.instance->advanceTime(0.5f, th);
   EXPECT_EQ(th->pos, 0.25f);
   rig.instance->advanceAllThreads(0.5f);
   EXPECT_EQ(th->pos, 0.25f);

   // A blend onto it runs its own time, and the sequence stays where it was put.
   rig.instance->setSequence(th, ThreadRig::HoldA, 0.0f);
   rig.instance->transitionToSequence(th, ThreadRig::Still, 0.5f, 1.0f, true);
   rig.instance->advanceTime(0.5f, th);
   EXPECT_NEAR(th->transitionPos, 0.5f, 1e-6f);
   EXPECT_EQ(th->pos, 0.5f);
   rig.instance->advanceTime(0.6f, th);
   EXPECT_FALSE(th->inTransition);
   EXPECT_EQ(th->pos, 0.5f);

   // A blend that lasts no time is over at once: the new sequence plays.
   for (const F32 duration : {0.0f, -1.0f, std::nanf("")})
   {
      rig.instance->setSequence(th, ThreadRig::HoldA, 0.0f);
      rig.instance->transitionToSequence(th, ThreadRig::HoldB, 0.75f, duration, true);
      EXPECT_FALSE(th->inTransition) << duration;
      EXPECT_TRUE(rig.instance->transitionThreads.empty()) << duration;
      EXPECT_EQ(th->sequence, ThreadRig::HoldB);
      EXPECT_EQ(th->pos, 0.75f);
      rig.instance->advanceTime(0.5f, th);
      EXPECT_NEAR(th->pos, 1.0f, 1e-6f) << duration;
   }
   rig.animate();
   for (S32 i = 0; i < 16; ++i)
      EXPECT_TRUE(std::isfinite(rig.instance->nodeTransforms[1][i]));
}

TEST(TSThreadOrder, NonBlendThreadsComeFirstThenHigherPriorities)
{
   Rig rig;
   rig.node(-1);
   rig.detail(rig.subshape(), 0, 8.0f);
   const S32 low = rig.sequence(2, 0, 1);
   const S32 high = rig.sequence(2, 0, 7);
   const S32 blendLow = rig.sequence(2, Seq::Blend, 0);
   const S32 blendHigh = rig.sequence(2, Seq::Blend, 9);
   auto shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   for (S32 seq : {blendLow, low, blendHigh, high})
      instance.setSequence(instance.addThread(), seq, 0.0f);
   instance.animate(0);
   std::vector<S32> order;
   for (const TSThread* th : instance.threads)
      order.push_back(th->sequence);
   EXPECT_EQ(order, (std::vector<S32>{high, low, blendHigh, blendLow}));
   EXPECT_LT(TSThread::comparePriority(instance.threads[1], instance.threads[2]), 0);
   EXPECT_GT(TSThread::comparePriority(instance.threads[3], instance.threads[0]), 0);
}

TEST(TSThreadLifetime, ThreadsComeAndGoWithTheirBookkeeping)
{
   ThreadRig rig;
   TSShapeInstance& instance = *rig.instance;
   TSThread* scale = rig.thread(ThreadRig::ScaleOne);
   TSThread* turn = rig.thread(ThreadRig::HoldA);
   EXPECT_TRUE(instance.scaleAnimated);
   instance.transitionToSequence(turn, ThreadRig::HoldB, 0.0f, 1.0f, true);
   instance.destroyThread(scale);
   EXPECT_FALSE(instance.scaleAnimated) << "no thread animates scale any more";
   EXPECT_EQ(instance.threadCount(), 1u);
   instance.destroyThread(turn);
   EXPECT_TRUE(instance.transitionThreads.empty());
   EXPECT_EQ(instance.threadCount(), 0u);
   instance.destroyThread(nullptr);

   // The ground thread goes with its thread.
   TSThread* walker = rig.thread(ThreadRig::HoldA);
   instance.animateGround();
   instance.destroyThread(walker);
   EXPECT_EQ(instance.groundThread, nullptr);

   // A shape without sequences has no threads to give.
   Rig bare;
   bare.node(-1);
   bare.detail(bare.subshape(), 0, 8.0f);
   auto shape = bare.build();
   TSShapeInstance still(shape.get(), false);
   EXPECT_EQ(still.addThread(), nullptr);
}

TEST(TSThreadBoundaries, IndicesFromGameCodeAreCheckedAtTheDoor)
{
   ThreadRig rig;
   TSShapeInstance& instance = *rig.instance;
   TSThread* th = rig.thread(ThreadRig::HoldA, 0.25f);
   ThreadRig other;
   TSThread* foreign = other.thread(ThreadRig::HoldA);
   struct Case
   {
      const char* call;
      std::function<void()> run;
   } cases[] = {
      {"setSequence past the sequences", [&] { instance.setSequence(th, 99, 0.0f); }},
      {"setSequence before them", [&] { instance.setSequence(th, -1, 0.0f); }},
      {"transitionToSequence past them", [&] { instance.transitionToSequence(th, 8, 0.0f, 1.0f, true); }},
      {"a thread of another instance", [&] { instance.setSequence(foreign, 1, 0.0f); }},
      {"destroying it", [&] { instance.destroyThread(foreign); }},
      {"setNodeControl past the nodes", [&] { instance.setNodeControl(3, TSShapeInstance::NodeHandsOff); }},
      {"setNodeControl before them", [&] { instance.setNodeControl(-1, TSShapeInstance::NodeMaskPosX); }},
      {"getNodeControl past them", [&] { EXPECT_EQ(instance.getNodeControl(2048), 0u); }},
      {"setObjectHidden past the objects", [&] { instance.setObjectHidden(1, true); }},
   };
   for (const Case& c : cases)
   {
      ScopedRecordingAssert asserts;
      c.run();
      ASSERT_EQ(asserts.reports().size(), 1u) << c.call;
      EXPECT_EQ(asserts.reports()[0].kind, PlatformAssert::Fatal_ISV) << c.call;
   }
   // Nothing changed.
   EXPECT_EQ(th->sequence, ThreadRig::HoldA);
   EXPECT_EQ(th->pos, 0.25f);
   EXPECT_EQ(foreign->sequence, ThreadRig::HoldA);
   EXPECT_EQ(other.instance->threadCount(), 1u);
   for (S32 node = 0; node < 3; ++node)
      EXPECT_EQ(instance.getNodeControl(node), 0u) << node;
}
