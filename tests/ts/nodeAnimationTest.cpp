// Node animation: the transforms of a table of rigs and thread set-ups against the numpy model of the
// layering (nodeModel.py), node control, and the laziness of animate.
#include "rigSupport.h"

#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace rigtest;

namespace
{
   typedef TSShape::Sequence Seq;

   // The axis number wraps at four, so node + key can be passed directly: node 5 at key 2 gives 7
   // % 4 = 3, the slanted axis. It must not be negative. All four axes have unit length.
   QuatF turn(S32 axis, F32 angle)
   {
      const Point3F axes[] = {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1), Point3F(0.6f, 0.8f, 0)};
      return packed(axes[axis % 4], angle);
   }

   /// Two subshapes: root 0 with children 1 (and its child 2) and 3; root 4 with child 5. The sequences
   /// animate overlapping nodes; the scale sequences are of the rig's scale kind.
   struct Scene
   {
      // These values are also the sequence indices in the shape and the slots of threads, so they
      // must stay in the order in which the constructor creates the sequences.
      enum
      {
         Low,        ///< priority 1, cyclic: rotates 1, 2, 5; moves 1, 3
         High,       ///< priority 5: rotates 1; moves 2, 3
         Blend,      ///< rotates 1, 2, 3, 5; moves 2, 4
         Switch,     ///< priority 2: rotates 1, 3; moves 1
         Scale,      ///< priority 3: scales 1, 3; rotates 3
         BlendScale, ///< scales 2, 5; rotates 2
      };
      // The instance works on a raw pointer to the shape. Members are destroyed in reverse order,
      // so the instance goes before the shape.
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
      std::vector<std::unique_ptr<RecordingCallback>> callbacks;
      // Indexed by the sequence a thread was started with, and null until play is called. A
      // transition does not move the thread to another slot.
      TSThread* threads[6] = {};

      explicit Scene(U32 scaleKind = TSShape::ScaleUniform)
      {
         Rig rig;
         // Nodes are numbered in the order of these calls, from 0, and the first argument is the
         // parent's number, -1 for a root.
         rig.node(-1, turn(2, 0.3f), Point3F(1, 0, 0));
         rig.node(0, turn(0, 0.2f), Point3F(0, 1, 0));
         rig.node(1, turn(1, 0.1f), Point3F(0, 0, 1));
         rig.node(0, turn(3, -0.5f), Point3F(0.5f, 0.5f, 0));
         rig.object(1);
         // The first subshape's detail is number 0 and the second's is number 1, which is what the
         // tests pass to animate.
         rig.detail(rig.subshape(), 0, 16.0f);
         rig.node(-1, QuatF(0, 0, 0, 1), Point3F(5, 0, 0));
         rig.node(4, turn(2, -0.4f), Point3F(0, 2, 0));
         rig.object(5);
         rig.detail(rig.subshape(), 0, 8.0f);

         // Axis and angle change with both node and key, so a mixed-up node or frame shows in the
         // result. Low's node 5 at key 2 turns about axis 3 by 0.2 + 0.74 + 0.55 = 1.49.
         auto rotations = [&](S32 seq, S32 keys, std::initializer_list<S32> nodes, F32 base) {
            for (S32 node : nodes)
            {
               std::vector<QuatF> frames;
               for (S32 k = 0; k < keys; ++k)
                  frames.push_back(turn(node + k, base + 0.37f * F32(k) + 0.11f * F32(node)));
               rig.rotations(seq, node, frames);
            }
         };
         // Each component depends differently on node and key. Low's node 3 at key 1 is at (0.5 +
         // 1, 1.5 - 1, 0.25 * 4) = (1.5, 0.5, 1).
         auto translations = [&](S32 seq, S32 keys, std::initializer_list<S32> nodes, F32 base) {
            for (S32 node : nodes)
            {
               std::vector<Point3F> frames;
               for (S32 k = 0; k < keys; ++k)
                  frames.push_back(Point3F(base + F32(k), 0.5f * F32(node) - F32(k), 0.25f * F32(k + node)));
               rig.translations(seq, node, frames);
            }
         };
         // Scales always have two keys, so the sequences that use them must be made with two. The
         // factors come from a = base + 0.1 * node and b = a + 0.6: the Scale sequence's node 1
         // gets 0.8 and 1.4. The arbitrary kind also turns the axes of each key differently.
         auto scales = [&](S32 seq, std::initializer_list<S32> nodes, F32 base) {
            for (S32 node : nodes)
            {
               const F32 a = base + 0.1f * F32(node);
               const F32 b = a + 0.6f;
               if (scaleKind == TSShape::ScaleArbitrary)
               {
                  ArbitraryScale s1, s2;
                  s1.rotation = turn(node, 0.3f);
                  s1.factors.set(a, b, 1.0f);
                  s2.rotation = turn(node + 1, -0.6f);
                  s2.factors.set(b, 1.0f, a);
                  rig.arbitraryScales(seq, node, {s1, s2});
               }
               else if (scaleKind == TSShape::ScaleAligned)
                  rig.alignedScales(seq, node, {Point3F(a, b, 1.0f), Point3F(b, a, 2.0f)});
               else
                  rig.uniformScales(seq, node, {a, b});
            }
         };
         // The arguments are the number of keys, the flags and the priority. The key count must
         // match the one given to the lambdas that fill the sequence.
         const S32 low = rig.sequence(3, Seq::Cyclic, 1);
         rotations(low, 3, {1, 2, 5}, 0.2f);
         translations(low, 3, {1, 3}, 0.5f);
         const S32 high = rig.sequence(2, 0, 5);
         rotations(high, 2, {1}, -0.6f);
         translations(high, 2, {2, 3}, -1.0f);
         const S32 blend = rig.sequence(2, Seq::Blend, 0);
         rotations(blend, 2, {1, 2, 3, 5}, 0.15f);
         translations(blend, 2, {2, 4}, 0.3f);
         const S32 change = rig.sequence(2, 0, 2);
         rotations(change, 2, {1, 3}, 0.9f);
         translations(change, 2, {1}, 2.0f);
         const S32 scale = rig.sequence(2, 0, 3);
         scales(scale, {1, 3}, 0.7f);
         rotations(scale, 2, {3}, -0.2f);
         const S32 blendScale = rig.sequence(2, Seq::Blend, 0);
         scales(blendScale, {2, 5}, 1.2f);
         rotations(blendScale, 2, {2}, 0.4f);
         // The shape is built only after all nodes and sequences are described, and the instance
         // needs the finished shape.
         shape = rig.build();
         instance = std::make_unique<TSShapeInstance>(shape.get(), false);
      }

      // Starts a new thread at the given position and files it under its sequence. Playing one
      // sequence twice would overwrite the slot, though the first thread would stay in the
      // instance.
      TSThread* play(S32 seq, F32 pos)
      {
         TSThread* th = instance->addThread();
         instance->setSequence(th, seq, pos);
         threads[seq] = th;
         return th;
      }
      RecordingCallback* callback(S32 node, const MatrixF& times)
      {
         // The callbacks are held by pointer, so the address given to the instance stays good when
         // the vector grows.
         callbacks.push_back(std::make_unique<RecordingCallback>(times));
         instance->setNodeControl(node, 0, callbacks.back().get());
         return callbacks.back().get();
      }
      /// Node i's transform relative to its parent.
      MatrixF local(S32 node) const
      {
         // A node's transform is its parent's times its local one, so multiplying by the parent's
         // inverse from the left leaves the local part. Both must have been computed before. A
         // root is returned as it is.
         MatrixF m = instance->nodeTransforms[node];
         const S32 parent = shape->nodes[node].parentIndex;
         if (parent >= 0)
         {
            MatrixF inverse = instance->nodeTransforms[parent];
            inverse.inverse();
            m.mulL(inverse);
         }
         return m;
      }
   };

   MatrixF rotationWithTranslation(const QuatF& q, const Point3F& p)
   {
      // The rotation fills the matrix first and the position is put in after it.
      MatrixF m;
      q.setMatrix(&m);
      m.setPosition(p);
      return m;
   }

   // One set-up to compare with the model. The scale kind is separate from setUp because the Scene
   // needs it when it builds the shape.
   struct Row
   {
      const char* name;
      U32 scaleKind;
      std::function<void(Scene&)> setUp;
   };

   const Row gRows[] = {
      {"two priorities and a blend thread", TSShape::ScaleUniform,
       [](Scene& s) {
          // Low and High both rotate node 1 and both move node 3, so priority decides there;
          // elsewhere each supplies what the other lacks.
          s.play(Scene::Low, 0.4f);
          s.play(Scene::High, 0.3f);
          s.play(Scene::Blend, 0.6f);
       }},
      {"z masked", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.instance->setNodeControl(3, TSShapeInstance::NodeMaskPosZ);
       }},
      {"rotation and x masked", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::High, 0.3f);
          s.play(Scene::Blend, 0.2f);
          // High moves node 2, and Blend both rotates and moves it, so the mask is tried against a
          // normal and a blend thread at once.
          s.instance->setNodeControl(2, TSShapeInstance::NodeMaskRotation | TSShapeInstance::NodeMaskPosX);
       }},
      {"hands off", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::Blend, 0.6f);
          s.instance->setNodeControl(1, TSShapeInstance::NodeHandsOff);
          // The owner's matrix is written before the evaluation, which reads it as the node's
          // local transform.
          s.instance->nodeTransforms[1] = rotationWithTranslation(turn(1, 0.8f), Point3F(0.1f, 0.2f, 0.3f));
       }},
      {"a callback", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::Blend, 0.6f);
          s.callback(1, rotationWithTranslation(turn(1, 0.5f), Point3F(0, 0.5f, 0)));
       }},
      {"a blend thread whose first member is blend-disabled", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Blend, 0.6f);
          // Node 1 is the first one Blend rotates. Nodes 2, 3 and 5 must still be blended although
          // the first is left out.
          s.instance->setNodeControl(1, TSShapeInstance::NodeBlendDisabled);
       }},
      {"a transition", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::High, 0.3f);
          // A pose is computed first, so the transition has evaluated transforms to start from.
          s.instance->animate(0);
          s.instance->transitionToSequence(s.threads[Scene::Low], Scene::Switch, 0.5f, 1.0f, true);
          // The advance of 0.3 is shorter than the 1.0 given to the transition, so the pose is
          // taken while it is still under way.
          s.instance->advanceTime(0.3f, s.threads[Scene::Low]);
       }},
      {"two transitions and a blend", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::High, 0.3f);
          s.play(Scene::Blend, 0.6f);
          s.instance->animate(0);
          s.instance->transitionToSequence(s.threads[Scene::Low], Scene::Switch, 0.5f, 1.0f, true);
          s.instance->advanceAllThreads(0.2f);
          // The second transition starts while the first is running, and it takes High's thread to
          // the sequence the first thread has just left.
          s.instance->transitionToSequence(s.threads[Scene::High], Scene::Low, 0.1f, 0.5f, false);
          s.instance->advanceAllThreads(0.1f);
       }},
      {"uniform scales", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::Scale, 0.5f);
          s.play(Scene::BlendScale, 0.3f);
       }},
      {"a uniform scale transition", TSShape::ScaleUniform,
       [](Scene& s) {
          s.play(Scene::Scale, 0.5f);
          s.instance->animate(0);
          // Low has no scales, so this transition leads from a scaled pose to one whose sequence
          // does not scale.
          s.instance->transitionToSequence(s.threads[Scene::Scale], Scene::Low, 0.2f, 1.0f, true);
          s.instance->advanceTime(0.4f, s.threads[Scene::Scale]);
       }},
      {"aligned scales", TSShape::ScaleAligned,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::Scale, 0.5f);
          s.play(Scene::BlendScale, 0.3f);
       }},
      {"an aligned scale transition", TSShape::ScaleAligned,
       [](Scene& s) {
          s.play(Scene::Scale, 0.5f);
          s.instance->animate(0);
          s.instance->transitionToSequence(s.threads[Scene::Scale], Scene::Switch, 0.2f, 1.0f, true);
          s.instance->advanceTime(0.4f, s.threads[Scene::Scale]);
       }},
      {"arbitrary scales", TSShape::ScaleArbitrary,
       [](Scene& s) {
          s.play(Scene::Low, 0.4f);
          s.play(Scene::Scale, 0.5f);
          s.play(Scene::BlendScale, 0.3f);
       }},
      {"an arbitrary scale transition", TSShape::ScaleArbitrary,
       [](Scene& s) {
          s.play(Scene::Scale, 0.5f);
          s.play(Scene::BlendScale, 0.7f);
          s.instance->animate(0);
          s.instance->transitionToSequence(s.threads[Scene::Scale], Scene::Switch, 0.2f, 1.0f, true);
          s.instance->advanceTime(0.4f, s.threads[Scene::Scale]);
       }},
   };
}

TEST(TSNodeAnimation, EveryRigMatchesTheLayeringModel)
{
   for (const Row& row : gRows)
   {
      SCOPED_TRACE(row.name);
      Scene scene(row.scaleKind);
      row.setUp(scene);
      // The state is written out before the evaluation, because that overwrites nodeTransforms,
      // which holds the hands-off node's matrix as an input.
      const std::string description = describeNodeState(*scene.instance);
      scene.instance->updateDirtyNodeTransforms(true);
      const ModelResult model = nodeModel(description);
      ASSERT_EQ(model.transforms.size(), scene.shape->nodes.size());
      for (U32 i = 0; i < model.transforms.size(); ++i)
      {
         const MatrixF& actual = scene.instance->nodeTransforms[i];
         // The tolerance grows with the element: 0.00004 near 0 and 0.00024 at a value of 5.
         for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(actual[e], model.transforms[i][e], 4e-5f * (1.0f + std::fabs(model.transforms[i][e])))
               << "node " << i << " element " << e;
      }
      // The row with a callback never calls animate in its set-up, so what was received comes from
      // the one evaluation above.
      std::vector<std::pair<S32, MatrixF>> received;
      for (const auto& callback : scene.callbacks)
         received.insert(received.end(), callback->received.begin(), callback->received.end());
      ASSERT_EQ(received.size(), model.received.size());
      for (size_t c = 0; c < received.size(); ++c)
      {
         // Each entry pairs the node's number with the matrix the callback was given.
         EXPECT_EQ(received[c].first, model.received[c].first);
         EXPECT_LT(maxDifference(received[c].second, model.received[c].second), 2e-5f);
      }
   }
}

TEST(TSNodeAnimation, TheHigherPriorityThreadWinsAndABlendThreadMultipliesOnTop)
{
   Scene alone;
   alone.play(Scene::High, 0.3f);
   alone.instance->animate(0);
   Scene both;
   both.play(Scene::Low, 0.4f);
   both.play(Scene::High, 0.3f);
   both.instance->animate(0);
   // Node 1's rotation is High's; its translation, which High does not animate, is Low's.
   const MatrixF highLocal = alone.local(1);
   const MatrixF bothLocal = both.local(1);
   // The three columns hold the rotation. The position is compared separately, because here it
   // must differ.
   for (S32 c = 0; c < 3; ++c)
      EXPECT_LT((highLocal.getColumn3F(c) - bothLocal.getColumn3F(c)).len(), 1e-5f);
   EXPECT_NE(highLocal.getPosition(), bothLocal.getPosition());

   // A blend thread multiplies its transform on the local one; nodes it does not animate stay.
   Scene blended;
   blended.play(Scene::Low, 0.4f);
   blended.play(Scene::High, 0.3f);
   blended.play(Scene::Blend, 0.6f);
   blended.instance->animate(0);
   // Node 1 is rotated by Blend and has to change. Node 0 is animated by none of the sequences, so
   // it must stay the same.
   EXPECT_GT(maxDifference(blended.local(1), bothLocal), 0.01f);
   EXPECT_LT(maxDifference(blended.local(0), both.local(0)), 1e-6f);
}

TEST(TSNodeAnimation, AMaskedAxisKeepsItsDefault)
{
   Scene free;
   free.play(Scene::Low, 0.4f);
   free.instance->animate(0);
   Scene masked;
   masked.play(Scene::Low, 0.4f);
   masked.instance->setNodeControl(3, TSShapeInstance::NodeMaskPosZ);
   masked.instance->animate(0);
   const Point3F animated = free.local(3).getPosition();
   const Point3F kept = masked.local(3).getPosition();
   EXPECT_NEAR(kept.x, animated.x, 1e-5f);
   EXPECT_NEAR(kept.y, animated.y, 1e-5f);
   EXPECT_NEAR(kept.z, masked.shape->defaultTranslations[3].z, 1e-5f);
   // Low's z values for node 3 are 0.75, 1 and 1.25, while its default is 0, so the unmasked node
   // is well past the 0.1 asked for. Without this the mask could seem to work on a thread that
   // moves nothing.
   EXPECT_GT(std::fabs(animated.z - kept.z), 0.1f) << "the thread moves z where nothing masks it";
}

TEST(TSNodeAnimation, AHandsOffNodeKeepsWhatItsOwnerWroteUnderItsParent)
{
   Scene scene;
   scene.play(Scene::Low, 0.4f);
   scene.play(Scene::Blend, 0.6f);
   scene.instance->setNodeControl(1, TSShapeInstance::NodeHandsOff);
   const MatrixF written = rotationWithTranslation(turn(1, 0.8f), Point3F(0.1f, 0.2f, 0.3f));
   scene.instance->nodeTransforms[1] = written;
   scene.instance->animate(0);
   // Taking the parent out again must give back the matrix as written, although Low and Blend both
   // rotate this node.
   EXPECT_LT(maxDifference(scene.local(1), written), 2e-5f);
   // Hands-off brings the blend-disabled bit with it, though only the first was asked for.
   EXPECT_EQ(scene.instance->getNodeControl(1), TSShapeInstance::NodeHandsOff | TSShapeInstance::NodeBlendDisabled);
}

TEST(TSNodeAnimation, OneBlendThreadMovesTheNodesOfEachSubshapeItAnimates)
{
   Scene plain;
   // With no threads this gives the default pose of nodes 4 and 5 to compare with; the first
   // subshape is not evaluated.
   plain.instance->animate(1);
   Scene blended;
   blended.play(Scene::Blend, 0.6f);
   // Only the second subshape's detail is animated: its nodes take the blend, the first's wait.
   blended.instance->animate(1);
   EXPECT_GT(maxDifference(blended.instance->nodeTransforms[5], plain.instance->nodeTransforms[5]), 0.01f);
   EXPECT_GT(maxDifference(blended.instance->nodeTransforms[4], plain.instance->nodeTransforms[4]), 0.01f);
   // Neither instance has evaluated detail 0 yet, so node 1 must still be equal in both.
   EXPECT_LT(maxDifference(blended.instance->nodeTransforms[1], plain.instance->nodeTransforms[1]), 1e-6f);
   blended.instance->animate(0);
   EXPECT_GT(maxDifference(blended.instance->nodeTransforms[1], plain.instance->nodeTransforms[1]), 0.01f);
}

TEST(TSNodeControl, ControlBitsCombineAsTheRulesSay)
{
   typedef TSShapeInstance I;
   const U32 masks = I::NodeMaskRotation | I::NodeMaskPosX | I::NodeMaskPosY | I::NodeMaskPosZ;
   // The steps of a case act on one node in turn, so the expected word includes what earlier steps
   // left. Nonzero masks add up, and a call with 0 and no callback clears them. The callback bit
   // follows the pointer: asking for the bit alone gives 0.
   struct Step
   {
      U32 bits;
      bool callback;
      U32 expected;
   };
   struct Case
   {
      const char* what;
      std::vector<Step> steps;
   } cases[] = {
      {"a mask named again adds to the others",
       {{I::NodeMaskRotation | I::NodeMaskPosX, false, I::NodeMaskRotation | I::NodeMaskPosX},
        {I::NodeMaskPosX, false, I::NodeMaskRotation | I::NodeMaskPosX},
        {I::NodeMaskPosZ, false, I::NodeMaskRotation | I::NodeMaskPosX | I::NodeMaskPosZ}}},
      {"0 clears every mask", {{masks | I::NodeBlendDisabled, false, masks | I::NodeBlendDisabled}, {0, false, 0}}},
      {"hands-off has no masks and no blends",
       {{I::NodeMaskPosY, false, I::NodeMaskPosY}, {I::NodeHandsOff | masks, false, I::NodeHandsOff | I::NodeBlendDisabled}}},
      {"a callback has no masks and no blends", {{masks, true, I::NodeHasCallback | I::NodeBlendDisabled}}},
      {"the callback bit goes with the callback",
       {{I::NodeHasCallback, false, 0}, {0, true, I::NodeHasCallback | I::NodeBlendDisabled}, {0, false, 0}}},
      {"hands-off wins over a callback", {{I::NodeHandsOff, true, I::NodeHandsOff | I::NodeBlendDisabled}}},
   };
   for (const Case& c : cases)
   {
      // A new scene for each case starts the node without control bits.
      Scene scene;
      RecordingCallback callback{MatrixF(true)};
      for (const Step& step : c.steps)
      {
         scene.instance->setNodeControl(2, step.bits, step.callback ? &callback : nullptr);
         EXPECT_EQ(scene.instance->getNodeControl(2), step.expected) << c.what;
         // The list of callbacks must agree with the bit after each step: one entry while it is
         // set, none otherwise. Hands-off with a callback therefore stores no entry.
         EXPECT_EQ(scene.instance->nodeCallbacks.size(), (step.expected & I::NodeHasCallback) ? 1u : 0u) << c.what;
      }
   }
}

TEST(TSNodeControl, AnEqualSecondCallInstallsNoNewCallback)
{
   Scene scene;
   RecordingCallback first{MatrixF(true)};
   RecordingCallback second{MatrixF(true)};
   scene.instance->setNodeControl(3, 0, &first);
   scene.instance->setNodeControl(1, 0, &first);
   // This asks for the control word node 3 already has, only with another pointer, and the first
   // callback stays in place.
   scene.instance->setNodeControl(3, 0, &second);
   ASSERT_EQ(scene.instance->nodeCallbacks.size(), 2u);
   scene.instance->animate(0);
   EXPECT_EQ(first.received.size(), 2u) << "nodes 1 and 3 are still the first callback's";
   EXPECT_TRUE(second.received.empty());

   // Giving a node up removes its entry: the last one moves into its place.
   scene.instance->setNodeControl(3, 0);
   // The entries were for nodes 3 and 1 in that order; with node 3 gone, node 1's entry is at
   // place 0.
   ASSERT_EQ(scene.instance->nodeCallbacks.size(), 1u);
   EXPECT_EQ(scene.instance->nodeCallbacks[0].node, 1);
}

TEST(TSNodeAnimation, AnimateDoesItsWorkOnceUntilSomethingIsDirty)
{
   Scene scene;
   scene.play(Scene::Low, 0.4f);
   scene.instance->animate(0);
   // Both details are animated so that neither subshape has work left when the mark is written.
   scene.instance->animate(1);
   const MatrixF computed = scene.instance->nodeTransforms[2];
   const MatrixF mark = rotationWithTranslation(QuatF(0, 0, 0, 1), Point3F(9, 9, 9));
   // Written past the instance, which does not notice it. The mark survives only as long as
   // nothing recomputes the node.
   scene.instance->nodeTransforms[2] = mark;
   scene.instance->animate(0);
   EXPECT_EQ(scene.instance->nodeTransforms[2], mark) << "nothing was dirty: nothing was computed";
   EXPECT_EQ(scene.instance->getDirtyFlags(0), 0u);

   scene.instance->setDirty(TSShapeInstance::TransformsDirty);
   EXPECT_EQ(scene.instance->getDirtyFlags(0), U32(TSShapeInstance::TransformsDirty));
   EXPECT_EQ(scene.instance->getDirtyFlags(1), U32(TSShapeInstance::TransformsDirty));
   scene.instance->animate(0);
   // The evaluation repeats the same inputs, so the result must be exactly equal.
   EXPECT_EQ(scene.instance->nodeTransforms[2], computed);

   // An advance marks its sequence's work; one too small to see does not.
   scene.instance->animate(1);
   ASSERT_EQ(scene.instance->getDirtyFlags(0), 0u);
   scene.threads[Scene::Low]->advancePos(0.000001f);
   EXPECT_EQ(scene.instance->getDirtyFlags(0), 0u);
   scene.instance->advanceTime(0.1f, scene.threads[Scene::Low]);
   // The advance sets only the kinds of work this sequence animates, and sets them on both
   // subshapes, not just those with animated nodes in the current detail.
   EXPECT_EQ(scene.instance->getDirtyFlags(0), scene.shape->sequences[Scene::Low].dirtyFlags);
   EXPECT_EQ(scene.instance->getDirtyFlags(1), scene.shape->sequences[Scene::Low].dirtyFlags);
}
