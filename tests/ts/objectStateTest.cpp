// Object state animation: visibility switching and fading, hidden objects, mesh and material frames, and
// the frame an IFL material shows.
#include "rigSupport.h"

#include "../materials/nullDeviceDir.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

using namespace rigtest;

namespace
{
   // Poses a shape instance through one thread and compares the state that animate(0) leaves on
   // its objects and IFL materials with values worked out by hand. StateRig owns the shape and the
   // instance; its at() moves the thread and animates, and the tests then read the objects. The
   // IFL test builds its own shape with materials, so it runs on a fixture that supplies a device.
   typedef TSShape::Sequence Seq;

   /// Four objects on one node: 0 switches visibility (0 to 1), 1 fades (0.2 to 0.8), 2 changes frames,
   /// 3 is animated by nothing. Sequence 0 has two keyframes, so keyPos is the position.
   struct StateRig
   {
      // Members are destroyed in reverse order, so the instance, which is built on a raw pointer
      // to the shape, goes before the shape does.
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
      TSThread* thread = nullptr;

      StateRig()
      {
         Rig rig;
         rig.node(-1);
         // The defaults 5 and 6 differ from the keyed frames 3, 7 and 8, 9, so a default left in
         // place cannot pass for an animated value.
         for (S32 i = 0; i < 4; ++i)
            rig.object(0, {}, i == 3 ? 0.6f : 1.0f, 5, 6);
         rig.detail(rig.subshape(), 0, 8.0f);
         const S32 seq = rig.sequence(2);
         // The three flags say which of visibility, frame and material frame the sequence animates
         // for the object.
         rig.objectStates(seq, 0, {{0.0f, 0, 0}, {1.0f, 0, 0}}, true, false, false);
         rig.objectStates(seq, 1, {{0.2f, 0, 0}, {0.8f, 0, 0}}, true, false, false);
         rig.objectStates(seq, 2, {{1.0f, 3, 8}, {1.0f, 7, 9}}, false, true, true);
         shape = rig.build();
         instance = std::make_unique<TSShapeInstance>(shape.get(), false);
         thread = instance->addThread();
      }
      void at(F32 pos)
      {
         instance->setSequence(thread, 0, pos);
         instance->animate(0);
      }
      const TSShapeInstance::MeshObjectInstance& object(S32 i) const { return instance->meshObjects[i]; }
   };
}

TEST(TSObjectState, VisibilitySwitchesAcrossTheWholeRangeAndFadesOtherwise)
{
   struct Case
   {
      F32 pos;
      F32 switched;
      F32 faded;
   } cases[] = {{0.0f, 0.0f, 0.2f}, {0.25f, 0.0f, 0.35f}, {0.4999f, 0.0f, 0.49994f}, {0.5f, 1.0f, 0.5f},
                {0.75f, 1.0f, 0.65f}, {1.0f, 1.0f, 0.8f}};
   StateRig rig;
   for (const Case& c : cases)
   {
      rig.at(c.pos);
      // Keys 0 and 1 switch at 0.5, so the result is exact; keys 0.2 and 0.8 interpolate, as in
      // 0.2 + 0.6 * 0.25 = 0.35, and need a tolerance.
      EXPECT_EQ(rig.object(0).visibility, c.switched) << c.pos;
      EXPECT_NEAR(rig.object(1).visibility, c.faded, 1e-6f) << c.pos;
      EXPECT_EQ(rig.object(3).visibility, 0.6f) << "the default state of an object nothing animates";
   }
}

TEST(TSObjectState, FramesSwitchHalfwayWithoutBlending)
{
   StateRig rig;
   EXPECT_EQ(rig.object(3).frame, 5) << "defaults from the start";
   EXPECT_EQ(rig.object(3).materialFrame, 6);
   const struct
   {
      F32 pos;
      S32 frame, materialFrame;
   } cases[] = {{0.0f, 3, 8}, {0.49f, 3, 8}, {0.5f, 7, 9}, {0.9f, 7, 9}};
   for (const auto& c : cases)
   {
      rig.at(c.pos);
      EXPECT_EQ(rig.object(2).frame, c.frame) << c.pos;
      EXPECT_EQ(rig.object(2).materialFrame, c.materialFrame) << c.pos;
   }
}

TEST(TSObjectState, HiddenObjectsStayHiddenUnlessAThreadAnimatesThem)
{
   StateRig rig;
   rig.instance->setObjectHidden(3, true);
   rig.instance->setObjectHidden(0, true);
   EXPECT_EQ(rig.object(3).visibility, 0.0f);
   rig.at(0.75f);
   EXPECT_EQ(rig.object(3).visibility, 0.0f) << "nothing animates it: it stays hidden";
   EXPECT_EQ(rig.object(0).visibility, 1.0f) << "its thread sets it again";
   rig.instance->setObjectHidden(3, false);
   EXPECT_EQ(rig.object(3).visibility, 1.0f);
   // The thread has not moved since 0.75, so visibility is marked dirty to have animate work it
   // out again; until then the object keeps the 1 that unhiding gave it.
   rig.instance->setDirty(TSShapeInstance::VisibilityDirty);
   rig.instance->animate(0);
   EXPECT_EQ(rig.object(3).visibility, 0.6f) << "shown again, it takes its default state";
}

namespace
{
   /// Instances built with materials load their textures: they need a device.
   class TSObjectStateIfl : public NullDeviceDirTest
   {
   };
}

TEST_F(TSObjectStateIfl, AnIflShowsTheFrameItsTimeFallsIn)
{
   Rig rig;
   rig.node(-1);
   rig.object(0);
   rig.detail(rig.subshape(), 0, 8.0f);
   const S32 seq = rig.sequence(2, 0, 0, 1.0f);
   // The numbers are the times at which frames end, not their lengths: frame 1 runs from 0.1 to
   // 0.2 and the whole list lasts 0.3, so 0.65 - 2 * 0.3 = 0.05 shows frame 0.
   rig.ifl({seq}, {0.1f, 0.2f, 0.3f});
   rig.ifl({seq}, {});
   auto shape = rig.build();
   TSShapeInstance instance(shape.get(), true);
   ASSERT_EQ(instance.iflMaterialInstances.size(), 2u);
   EXPECT_EQ(instance.iflMaterialInstances[0].frame, 0) << "frame 0 until a thread animates it";
   EXPECT_EQ(instance.iflMaterialInstances[1].frame, -1) << "a list without frames has none to show";
   TSThread* th = instance.addThread();
   const struct
   {
      F32 time;
      S32 frame;
   } cases[] = {
      {0.05f, 0}, {0.1f, 0}, {0.15f, 1}, {0.25f, 2},
      {0.3f, 2},  // the end of the last frame, not yet wrapped
      {0.65f, 0}, // wraps twice to 0.05
      {0.85f, 2}, // wraps twice to 0.25
   };
   for (const auto& c : cases)
   {
      instance.setSequence(th, seq, c.time);
      instance.animate(0);
      EXPECT_EQ(instance.iflMaterialInstances[0].frame, c.frame) << c.time;
      EXPECT_EQ(instance.iflMaterialInstances[1].frame, -1);
      EXPECT_EQ(instance.getDirtyFlags(0) & TSShapeInstance::IflFramesDirty, 0u);
   }
}
