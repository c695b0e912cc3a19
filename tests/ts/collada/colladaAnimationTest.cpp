// Animated values and clips on a document of linear channels (colladaFixtures.py "animated"): the document's
// value outside a channel's keys, the later channel in an overlap, output values written from the
// channel's offset, isAnimated by the first key, and clips as sequences with their profile extras.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "ts/collada/colladaAnimatedValue.h"
#include "ts/collada/colladaAppSequence.h"
#include "ts/collada/colladaShapeLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using colladatest::findById;

namespace
{
   class AnimatedScene : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         document = colladatest::fixture("colladaFixtures.py", "animated");
         ASSERT_TRUE(document);
         Vector<ColladaDom::Element*> animations;
         ColladaDom::children(ColladaDom::firstChild(document->root(), "library_animations"), animations);
         F32 maxTime = 0.0f;
         for (ColladaDom::Element* animation : animations)
            loader.processAnimation(animation, maxTime);
         // Eight channels on six elements (two on each of the first two translates).
         ASSERT_EQ(loader.animations.size(), 6u);
      }
      void TearDown() override { ASSERT_TRUE(capture.errors().empty()) << capture.errors()[0]; }

      ColladaAnimatedRealList transform(const char* node)
      {
         ColladaAnimatedRealList value;
         Vector<ColladaDom::Element*> children;
         ColladaDom::children(findById(document->root(), node), children);
         value.element = children.empty() ? nullptr : children[0];
         return value;
      }
      ColladaDom::Element* clip(const char* id) { return findById(document->root(), id); }

      ConsoleCapture capture;
      std::unique_ptr<ColladaDom::Document> document;
      ColladaShapeLoader loader;
   };
}

TEST_F(AnimatedScene, ChannelsOverrideTheDocumentValueWithinTheirKeys)
{
   struct Case
   {
      const char* node;
      F32 time;
      Vector<F64> expected;
   };
   // n1: X keyed 1..2 (10..20), Y keyed 0..1 (0..4, its output 0 written to entry 1).
   // n2: Z keyed 0..2 (0..2) and then 1..3 (100..300).
   const Case cases[] = {
      {"n1", 0.5f, {1, 2, 3}},     {"n1", 0.0f, {1, 0, 3}},   {"n1", 1.5f, {15, 2, 3}},
      {"n1", 1.0f, {10, 4, 3}},    {"n1", 2.5f, {1, 2, 3}},   {"n2", 0.5f, {5, 5, 0.5}},
      {"n2", 1.5f, {5, 5, 150}},   {"n2", 2.5f, {5, 5, 250}}, {"n2", 3.5f, {5, 5, 5}},
      {"n3", 0.0f, {0, 0, 1, 45}}, {"n3", 5.25f, {0, 0, 1, 45}},
   };
   for (const Case& c : cases)
   {
      const Vector<F64> value = transform(c.node).valueAt(c.time);
      ASSERT_EQ(value.size(), c.expected.size()) << c.node << " at " << c.time;
      for (U32 i = 0; i < value.size(); ++i)
         EXPECT_NEAR(value[i], c.expected[i], 1e-5) << c.node << " at " << c.time << " entry " << i;
   }
   // (n3's angle keys run from 0.5 to 10 over 0 to 90 degrees.)
   EXPECT_NEAR(transform("n3").valueAt(5.25f)[3], 45.0, 1e-4);

   ColladaAnimatedRealList none;
   none.defaultValue = {7.0};
   EXPECT_EQ(none.valueAt(1.0f), Vector<F64>({7.0}));
   EXPECT_FALSE(none.isAnimated(0.0f, 10.0f));

   // A weight array: entry 1 keyed 0..1.
   ColladaAnimatedRealList weights;
   weights.element = findById(document->root(), "weights");
   const Vector<F64> w = weights.valueAt(0.5f);
   ASSERT_EQ(w.size(), 3u);
   EXPECT_NEAR(w[0], 0.5, 1e-9);
   EXPECT_NEAR(w[1], 0.5, 1e-6);
   EXPECT_NEAR(w[2], 0.75, 1e-9);
}

TEST_F(AnimatedScene, AnimatedRealsReadTheirProfileParameter)
{
   Vector<ColladaDom::Element*> extras;
   ColladaDom::Element* technique = ColladaExtension::findProfileTechnique(findById(document->root(), "n5"), "FCOLLADA");
   ASSERT_TRUE(technique);
   ColladaAnimatedReal visibility;
   visibility.element = ColladaDom::firstChild(technique, "visibility");
   visibility.defaultValue = 0.25f;
   EXPECT_NEAR(visibility.valueAt(0.5f), 0.5f, 1e-6f);
   EXPECT_EQ(visibility.valueAt(2.0f), 1.0f) << "the parameter's own text after the keys";
   EXPECT_TRUE(visibility.isAnimated(0.0f, 1.0f));

   ColladaAnimatedReal absent;
   absent.defaultValue = 0.25f;
   EXPECT_EQ(absent.valueAt(0.5f), 0.25f);
   absent.element = technique; // not a free-content element
   EXPECT_EQ(absent.valueAt(0.5f), 0.25f);
}

TEST_F(AnimatedScene, IsAnimatedLooksAtTheFirstKeyOnly)
{
   // n3's keys run from 0.5 s to 10 s; n4's start at 3 s.
   EXPECT_FALSE(transform("n3").isAnimated(1.0f, 3.0f));
   EXPECT_TRUE(transform("n4").isAnimated(1.0f, 3.0f));
   EXPECT_TRUE(transform("n3").isAnimated(0.5f, 0.5f));
}

TEST_F(AnimatedScene, ClipsBecomeSequencesWithTheirExtras)
{
   ColladaAppSequence walk(clip("walk"));
   EXPECT_STREQ(walk.getName(), "Walk");
   EXPECT_EQ(walk.getStart(), 0.5f);
   EXPECT_EQ(walk.getEnd(), 2.5f);
   EXPECT_EQ(walk.getFlags(), 0x18u);
   EXPECT_EQ(walk.getPriority(), 7.5f);
   EXPECT_EQ(walk.getBlendReferenceTime(), 0.25f);
   ASSERT_EQ(walk.clipExtra->triggers.size(), 2u);
   EXPECT_EQ(walk.clipExtra->triggers[0].time, 1.5f);
   EXPECT_EQ(walk.clipExtra->triggers[0].state, 0);
   EXPECT_EQ(walk.clipExtra->triggers[1].time, 0.0f);
   EXPECT_EQ(walk.clipExtra->triggers[1].state, 0);

   ColladaAppSequence plain(clip("plain"));
   EXPECT_STREQ(plain.getName(), "plain");
   EXPECT_EQ(plain.getStart(), 0.0f);
   EXPECT_EQ(plain.getEnd(), 1.0f);
   EXPECT_EQ(plain.getFlags(), 0u);
   EXPECT_EQ(plain.getPriority(), 5.0f);
   EXPECT_EQ(plain.getBlendReferenceTime(), 0.0f);
   EXPECT_EQ(plain.getTriggerCount(), 0);

   // Trigger states as the shape keeps them: on for 3, off for -3, nothing for a state past 30; times as
   // shares of the clip.
   ColladaAppSequence states(clip("states"));
   ASSERT_EQ(states.getTriggerCount(), 3);
   TSShape::Trigger t;
   states.getTrigger(0, t);
   EXPECT_EQ(t.state, 0x80000004u);
   EXPECT_EQ(t.pos, 0.25f);
   states.getTrigger(1, t);
   EXPECT_EQ(t.state, 0x00000004u);
   EXPECT_EQ(t.pos, 0.75f);
   states.getTrigger(2, t);
   EXPECT_EQ(t.state, 0u);
   EXPECT_EQ(t.pos, 1.0f);
}

TEST_F(AnimatedScene, AnAbsurdTriggerCountIsCut)
{
   ColladaDom::installErrorHandler();
   ColladaAppSequence greedy(clip("greedy"));
   EXPECT_EQ(greedy.getTriggerCount(), ColladaExtension_animation_clip::MaxTriggers);
   ASSERT_EQ(capture.errors().size(), 1u);
   EXPECT_EQ(capture.errors()[0], "Warning: Clip \"greedy\" asks for 2000000000 triggers; only the first 1024 are read");
   capture.clear();
}
