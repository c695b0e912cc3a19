// Animation channels on a document of animated nodes (channelReference.py): targets and their selectors,
// attachment as element user data, and values at times against the reference evaluator for every
// interpolation kind, tangent form and key layout.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "support/numpyReference.h"
#include "ts/collada/colladaShapeLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using colladatest::findById;

namespace
{
   // Compares attached animation channels with cases computed by an outside script. Each test that
   // needs the document builds an AnimatedDocument, which loads the fixture and runs every
   // animation through the loader, leaving a channel list on each resolved target element. A
   // case's first input is then the channel number, and that number together with its letter in
   // kinds leads back to the element and its list. The Bezier and selector tests call AnimChannel
   // directly and need no document.
   const char* const gScript = "ts/collada/channelReference.py";

   /// The document with its channels attached; the loader detaches them when it goes.
   struct AnimatedDocument
   {
      // Member order matters: members are destroyed in reverse, so the loader goes while the
      // elements it detaches from still exist. The capture, though declared last, is constructed
      // before the constructor body runs and so hears the warnings from processAnimation.
      std::unique_ptr<ColladaDom::Document> document;
      std::unique_ptr<ColladaShapeLoader> loader;
      F32 maxTime = 0.0f;
      ConsoleCapture capture;

      AnimatedDocument()
      {
         document = colladatest::fixture("channelReference.py", "document");
         loader = std::make_unique<ColladaShapeLoader>();
         if (!document)
            return;
         Vector<ColladaDom::Element*> animations;
         ColladaDom::children(ColladaDom::firstChild(document->root(), "library_animations"), animations);
         for (ColladaDom::Element* animation : animations)
            loader->processAnimation(animation, maxTime);
      }

      /// The element channel i animates: node n<i>'s transform named by the target's first letter.
      ColladaDom::Element* target(S32 i, char kind)
      {
         const std::map<char, const char*> names = {{'t', "translate"}, {'r', "rotate"}, {'m', "matrix"}, {'s', "scale"}};
         return ColladaDom::firstChild(findById(document->root(), ("n" + std::to_string(i)).c_str()), names.at(kind));
      }
   };

   // Indexed by channel number, so entry i must name the transform animated on node n<i>. With one
   // byte per entry, sizeof(kinds) is also the number of animated elements expected, here 15.
   const char kinds[] = {'t', 'r', 'm', 's', 't', 't', 't', 't', 't', 't', 't', 't', 'r', 'm', 'r'};
}

TEST(AnimChannels, ChannelsAttachToTheirTargetsWithTheSelectedValues)
{
   AnimatedDocument scene;
   ASSERT_TRUE(scene.document);
   EXPECT_EQ(scene.maxTime, 3.0f);
   // The unresolved target warns but adds no entry, so the count below covers resolved targets
   // only.
   EXPECT_TRUE(scene.capture.contains("Warning: Failed to resolve animation target: nowhere/t.X"));
   EXPECT_EQ(scene.loader->animations.size(), sizeof(kinds));

   for (const ReferenceCase& c : referenceCases("target", gScript))
   {
      const S32 i = S32(c.in[0]);
      AnimChannelList* list = AnimChannelList::of(scene.target(i, kinds[i]));
      ASSERT_TRUE(list) << "channel " << i;
      ASSERT_EQ(list->channels.size(), 1u);
      EXPECT_EQ(list->channels[0]->targetOffset, S32(c.out[0])) << "channel " << i;
      EXPECT_EQ(list->channels[0]->targetCount, S32(c.out[1])) << "channel " << i;
   }

   // Leaving, the loader takes its lists off the elements.
   ColladaDom::Element* first = scene.target(0, 't');
   // The document still owns the element, so the pointer stays valid after the loader is
   // destroyed.
   scene.loader.reset();
   EXPECT_EQ(AnimChannelList::of(first), nullptr);
}

TEST(AnimChannels, ValuesAtTimesMatchTheReferenceEvaluator)
{
   AnimatedDocument scene;
   ASSERT_TRUE(scene.document);
   const std::vector<ReferenceCase>& cases = referenceCases("value", gScript);
   // Without this, an empty or short case list would let the loop pass while checking little.
   ASSERT_GT(cases.size(), 100u);
   for (const ReferenceCase& c : cases)
   {
      const S32 i = S32(c.in[0]);
      AnimChannelList* list = AnimChannelList::of(scene.target(i, kinds[i]));
      ASSERT_TRUE(list) << "channel " << i;
      const F64 value = list->channels[0]->valueAt(F32(c.in[1]), S32(c.in[2]));
      // The tolerance is absolute near zero and relative for large values: 1e-5 at 0, about 1e-3
      // at 100.
      EXPECT_NEAR(value, c.out[0], 1e-5 * (1.0 + std::fabs(c.out[0])))
         << "channel " << i << " at " << c.in[1] << " value " << c.in[2];
   }
   // Past the output's stride: nothing is read.
   EXPECT_EQ(AnimChannelList::of(scene.target(0, 't'))->channels[0]->valueAt(0.5f, 1), 0.0);
}

TEST(AnimChannels, BezierParameterSolvesTheCurve)
{
   // The first argument is the time sought, the other four the curve's control times; both end
   // points must come back exactly.
   EXPECT_EQ(AnimChannel::solveBezierParameter(0.0f, 0.0f, 0.3f, 0.6f, 1.0f), 0.0f);
   EXPECT_EQ(AnimChannel::solveBezierParameter(1.0f, 0.0f, 0.3f, 0.6f, 1.0f), 1.0f);
   for (const ReferenceCase& c : referenceCases("bezier", gScript))
   {
      const F32 s = AnimChannel::solveBezierParameter(F32(c.in[0]), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]),
                                                      F32(c.in[4]));
      EXPECT_NEAR(s, c.out[0], 1e-6) << c.in[0];
   }
}

TEST(AnimChannels, SelectorsReadFromTheTargetText)
{
   struct Case
   {
      const char* target;
      S32 values;
      S32 offset, count;
   };
   static const char* const axes[] = {".X", ".Y", ".Z", ""};
   // Two indices combine as row times four plus column, so (1)(2) gives 6. An unknown axis or a
   // non-numeric index selects the whole target, while an index out of range, such as (4)(0)
   // giving 16, selects nothing.
   const Case cases[] = {{"node1/translate.Y", 3, 1, 1}, {"node1/scale", 3, 0, 3}, {"node1/matrix(1)(2)", 16, 6, 1},
                         {"node1/matrix(3)", 16, 3, 1},  {"node1/matrix(x)", 16, 0, 16}, {"node1/translate.W", 3, 0, 3},
                         {"node1/matrix(4)(0)", 16, 0, 0}, {"node1/matrix(-1)", 16, 0, 0},
                         {"node1/matrix(99999999999)(5)", 16, 0, 0}};
   for (const Case& c : cases)
   {
      AnimChannel channel;
      channel.parseTarget(c.target, c.values, axes);
      EXPECT_EQ(channel.targetOffset, c.offset) << c.target;
      EXPECT_EQ(channel.targetCount, c.count) << c.target;
   }
}
