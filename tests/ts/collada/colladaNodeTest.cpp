// COLLADA nodes on a document of each transform element kind (colladaFixtures.py "nodes"): world
// transforms against pycollada's composition with numpy's unit and up axis (nodeReference.py), skew and
// lookat by what they must do to points, the mirror correction, ignoreNodeScale, user properties, and
// child nodes from nested nodes and instanced library nodes, cycles refused.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using colladatest::findById;

namespace
{
   // Parses one generated document per test and builds ColladaAppNode trees over its visual scene,
   // so that transforms, user properties, names and instanced children can be checked without a
   // shape loader. SetUp puts the shared import options in a known state and finds the scene; a
   // test that needs other options changes them before it calls root(), then asks the node.
   // WorldTransformsEqualPycollada walks whole trees and compares them with a reference script fed
   // the same text. The scene limit test at the end stands apart from the fixture and writes its
   // own document.
   class ColladaNodes : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The options are one object shared by the whole process, so they are reset here and
         // again in TearDown; otherwise a unit or axis set by one test would change the matrices
         // of the next. With unit 1 the expected numbers can be written in document lengths.
         ColladaUtils::getOptions().reset();
         ColladaUtils::getOptions().unit = 1.0f;
         text = shapetest::python("collada/colladaFixtures.py", {"nodes"});
         document = ColladaDom::Document::fromText("nodes.dae", text);
         ASSERT_TRUE(document);
         scene = findById(document->root(), "scene");
         ASSERT_TRUE(scene);
      }
      void TearDown() override { ColladaUtils::getOptions().reset(); }

      /// A root node over the scene's node of that id.
      std::unique_ptr<ColladaAppNode> root(const char* id)
      {
         ColladaDom::Element* element = findById(scene, id);
         EXPECT_TRUE(element) << id;
         // A null parent makes this node a root: its transform starts from the unit and up axis
         // alone, and its parent name reads "ROOT". The check above does not return, because
         // ASSERT macros need a void function.
         return std::make_unique<ColladaAppNode>(element, nullptr);
      }

      ConsoleCapture capture;
      // Kept after parsing because the reference script must read exactly the text the engine
      // read.
      std::string text;
      // Owns the elements that scene and the nodes point into, so it has to live as long as the
      // nodes a test builds.
      std::unique_ptr<ColladaDom::Document> document;
      ColladaDom::Element* scene = nullptr;
   };

   // The expected numbers run row by row: element 7 is row 1, column 3, the y translation. A wrong
   // count ends only this helper, not the calling test.
   void expectNear(const MatrixF& actual, const std::vector<double>& expected, double tolerance,
                   const std::string& what)
   {
      ASSERT_EQ(expected.size(), 16u) << what;
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(actual(i / 4, i % 4), expected[i], tolerance) << what << " element " << i;
   }

   /// The nodes below node (itself first), depth first, with their uncached world transforms.
   void walk(ColladaAppNode* node, std::vector<std::pair<std::string, MatrixF>>& out)
   {
      // composeTransform gives the plain product. getTransform would flip mirrored nodes back and
      // so differ from the reference, which knows no such correction.
      out.emplace_back(node->getName(), node->composeTransform(0.0f));
      for (S32 i = 0; i < node->getChildCount(); ++i)
         walk(static_cast<ColladaAppNode*>(node->getChild(i)), out);
   }
}

TEST_F(ColladaNodes, WorldTransformsEqualPycolladaWithUnitAndUpAxis)
{
   // The same axis in two spellings: upAxis goes to the engine and up to the reference script. The
   // third case holds DefaultAxis against the script's Z result.
   struct Case
   {
      F32 unit;
      S32 upAxis;
      const char* up;
   };
   for (const Case& c : {Case{1.0f, ColladaUtils::ImportOptions::ZAxis, "Z"},
                         Case{0.01f, ColladaUtils::ImportOptions::YAxis, "Y"},
                         Case{2.5f, ColladaUtils::ImportOptions::DefaultAxis, "Z"}})
   {
      // Set before the nodes of this case are built, and the roots are new for each case, so no
      // transform worked out under an earlier unit can be reused.
      ColladaUtils::getOptions().unit = c.unit;
      ColladaUtils::getOptions().upAxis = c.upAxis;
      std::vector<std::pair<std::string, MatrixF>> engine;
      Vector<ColladaDom::Element*> tops;
      ColladaDom::children(scene, tops);
      std::vector<std::unique_ptr<ColladaAppNode>> roots;
      for (ColladaDom::Element* top : tops)
      {
         roots.push_back(std::make_unique<ColladaAppNode>(top, nullptr));
         walk(roots.back().get(), engine);
      }
      // What the reference leaves out: skews, lookats (pycollada has its own convention), unnamed nodes and the self-instancing library.
      const std::set<std::string> skipped = {"skew", "look", "short", "null", "cycle", "inner"};
      // Drops entries by their own name only, so a child of a skipped node stays unless it is
      // listed too. The order of the rest is kept, which matters because the two sides are paired
      // by position.
      std::erase_if(engine, [&](const auto& entry) { return skipped.count(entry.first) != 0; });

      std::istringstream reference(shapetest::python(
         "collada/nodeReference.py", {std::to_string(c.unit), c.up}, text));
      std::string line;
      size_t index = 0;
      for (; std::getline(reference, line); ++index)
      {
         std::istringstream fields(line);
         std::string id;
         fields >> id;
         std::vector<double> numbers;
         for (double x; fields >> x;)
            numbers.push_back(x);
         // Stops before reading past the end when the reference has more nodes than the engine.
         // The opposite case, engine nodes left over, is caught by the comparison after the loop.
         ASSERT_LT(index, engine.size()) << id;
         EXPECT_EQ(engine[index].first, id);
         // The tolerance grows with the unit, as translations and their float rounding do: 2.2e-6
         // at unit 0.01, 2.2e-5 at 1 and 5.2e-5 at 2.5.
         expectNear(engine[index].second, numbers, 2e-6 * (1.0 + 10.0 * c.unit), id + " up " + c.up);
      }
      EXPECT_EQ(index, engine.size());
      // Keeps the test from passing on two lists that agree but are nearly empty.
      EXPECT_GT(index, 12u);
   }
}

TEST_F(ColladaNodes, RootIsTheUnitScaleFollowedByTheTranslation)
{
   ColladaUtils::getOptions().unit = 0.01f;
   ColladaUtils::getOptions().upAxis = ColladaUtils::ImportOptions::ZAxis;
   std::unique_ptr<ColladaAppNode> big = root("big");
   Point3F origin;
   // The image of the origin is the translation of the whole product. In y that is 0.01 * 2 * 2 =
   // 0.04; with the translation applied outside the scale it would be 0.02.
   big->getTransform(0.0f).mulP(Point3F(0, 0, 0), &origin);
   // scale 2 then translate (1, 2, 3) in the scaled frame, all at 0.01.
   EXPECT_NEAR(origin.x, 0.02f, 1e-6f);
   EXPECT_NEAR(origin.y, 0.04f, 1e-6f);
   EXPECT_NEAR(origin.z, 0.06f, 1e-6f);
}

TEST_F(ColladaNodes, IgnoreNodeScaleDropsTheScaleElement)
{
   ColladaUtils::getOptions().ignoreNodeScale = true;
   const MatrixF m = root("big")->getTransform(0.0f);
   // With the scale left out the diagonal is 1 and the translation stays 1, 2, 3. Had it been
   // kept, the diagonal would be 2 and the translation 2, 4, 6.
   expectNear(m, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}, 1e-6, "big");
}

TEST_F(ColladaNodes, NegativeScaleIsFlippedBackAndMarksEachNodeItself)
{
   std::unique_ptr<ColladaAppNode> mirror = root("mirror");
   ASSERT_EQ(mirror->getChildCount(), 1);
   auto* child = static_cast<ColladaAppNode*>(mirror->getChild(0));
   // The flag means nothing until getTransform has run on that very node. The order of the checks
   // below depends on this: the parent's call sets the parent's flag and leaves the child's false.
   EXPECT_FALSE(mirror->mirrored);
   const MatrixF composed = mirror->composeTransform(0.0f);
   EXPECT_LT(composed.determinant(), 0.0f);
   const MatrixF world = mirror->getTransform(0.0f);
   EXPECT_TRUE(mirror->mirrored);
   EXPECT_FALSE(child->mirrored);
   expectNear(world, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-6, "mirror");
   // The child's product is the parent's uncorrected one, so it is mirrored too and says so itself.
   const MatrixF childWorld = child->getTransform(0.0f);
   EXPECT_TRUE(child->mirrored);
   // The correction changes the axes but not the position: the diagonal is back to 1, while the z
   // translation keeps the -1 that the mirrored parent gave it.
   expectNear(childWorld, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1}, 1e-6, "mchild");
   // Asked again (from the rest cache) the answer is the same.
   expectNear(mirror->getTransform(0.0f), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-6, "again");
   EXPECT_FALSE(root("tr")->mirrored);
}

TEST_F(ColladaNodes, SkewShearsAlongItsSecondVector)
{
   // skew 30 about a = (0, 1, 0) along b = (1, 0, 0): only entry (1, 0) moves, by tan(-30 degrees).
   const MatrixF m = root("skew")->getTransform(0.0f);
   // About -0.577, so the point (1, 0, 0) goes to (1, -0.577, 0), while points on the y and z axes
   // stay put.
   const double k = std::tan(-30.0 * M_PI / 180.0);
   expectNear(m, {1, 0, 0, 0, k, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-6, "skew");
}

TEST_F(ColladaNodes, LookatTakesTheEyeToTheOriginLookingDownY)
{
   // Three points pin the matrix down: the eye gives the translation, the target 3 units along y
   // gives the viewing direction, and the point 1 unit above the eye gives the up axis. Distances
   // are kept, so the target lands at y = 3.
   const MatrixF m = root("look")->getTransform(0.0f);
   Point3F eye, target, above;
   m.mulP(Point3F(1, 2, 3), &eye);
   m.mulP(Point3F(1, 5, 3), &target);
   m.mulP(Point3F(1, 2, 4), &above);
   for (const auto& [p, x, y, z] : {std::tuple{eye, 0.0f, 0.0f, 0.0f}, std::tuple{target, 0.0f, 3.0f, 0.0f},
                                    std::tuple{above, 0.0f, 0.0f, 1.0f}})
   {
      EXPECT_NEAR(p.x, x, 1e-5f);
      EXPECT_NEAR(p.y, y, 1e-5f);
      EXPECT_NEAR(p.z, z, 1e-5f);
   }
}

TEST_F(ColladaNodes, ElementsCutShortReadMissingNumbersAsZero)
{
   // lookat 1 2: eye (1, 2, 0) with no up has no frame and only moves to the eye; skew 45 with no
   // vectors is the identity; translate 4 is (4, 0, 0).
   const MatrixF m = root("short")->getTransform(0.0f);
   // Moving to the eye subtracts it, so x is 4 - 1 = 3 and y is 0 - 2 = -2.
   expectNear(m, {1, 0, 0, 3, 0, 1, 0, -2, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-6, "short");
}

TEST_F(ColladaNodes, UserPropertiesSplitAtEqualsAndLineBreaks)
{
   std::unique_ptr<ColladaAppNode> props = root("props");
   // Starts at a number that none of the properties holds, so a lookup that fails can be seen to
   // leave the output alone.
   F32 value = -7.0f;
   EXPECT_TRUE(props->getFloat("a", value));
   EXPECT_EQ(value, 1.0f);
   // The key is everything before the equals sign, with no trimming: "b " with its space is found,
   // and plain "b" below is not.
   EXPECT_TRUE(props->getFloat("b ", value));
   EXPECT_EQ(value, 2.5f);
   value = -7.0f;
   EXPECT_FALSE(props->getFloat("b", value));
   EXPECT_EQ(value, -7.0f);
   EXPECT_FLOAT_EQ(props->nodeExtra->visibility.valueAt(0.0f), 0.5f);
   EXPECT_FLOAT_EQ(root("tr")->nodeExtra->visibility.valueAt(0.0f), 1.0f);

   std::unique_ptr<ColladaAppNode> props2 = root("props2");
   EXPECT_TRUE(props2->getFloat("a", value));
   EXPECT_EQ(value, 1.0f);
   EXPECT_FALSE(props2->getFloat("2", value));

   // start is what the variable holds before the call and expected what it holds after. Integers
   // pass through a float: values out of range clamp to the S32 limits, and even a missing
   // property sends the start value through, so 16777217 (2^24 + 1) comes back as 16777216 while
   // -3 survives.
   struct IntCase
   {
      const char* name;
      S32 start;
      bool found;
      S32 expected;
   };
   std::unique_ptr<ColladaAppNode> props3 = root("props3");
   for (const IntCase& c : {IntCase{"c", 0, true, 2}, // the first of two values wins, truncated
                            IntCase{"big", 0, true, S32_MAX}, IntCase{"small", 0, true, S32_MIN},
                            IntCase{"missing", 16777217, false, 16777216}, IntCase{"missing", -3, false, -3}})
   {
      S32 number = c.start;
      EXPECT_EQ(props3->getInt(c.name, number), c.found) << c.name;
      EXPECT_EQ(number, c.expected) << c.name;
   }
   // The flag holds the opposite of the expected answer before both successful reads, so a call
   // that wrote nothing would fail. Any nonzero number counts as true, here the 2 of "c".
   bool flag = false;
   EXPECT_TRUE(props3->getBool("c", flag));
   EXPECT_TRUE(flag);
   EXPECT_TRUE(props3->getBool("off", flag));
   EXPECT_FALSE(flag);
   flag = true;
   EXPECT_FALSE(props3->getBool("missing", flag));
   EXPECT_TRUE(flag);
}

TEST_F(ColladaNodes, NamesAndInstancedChildren)
{
   std::unique_ptr<ColladaAppNode> holder = root("holder");
   EXPECT_STREQ(holder->getParentName(), "ROOT");
   EXPECT_TRUE(holder->isTopLevel());
   // Two instances of one library node give two children; the unresolved instance gives none.
   ASSERT_EQ(holder->getChildCount(), 3);
   AppNode* first = holder->getChild(0);
   AppNode* second = holder->getChild(1);
   EXPECT_STREQ(first->getName(), "lib");
   EXPECT_STREQ(second->getName(), "lib");
   EXPECT_STREQ(holder->getChild(2)->getName(), "tr");
   EXPECT_STREQ(first->getParentName(), "holder");
   EXPECT_FALSE(first->isTopLevel());
   EXPECT_NE(first, second);
   // Two node objects over one library element: the pointers differ, yet isSameNode holds, so it
   // looks at the element and not at the object.
   EXPECT_TRUE(first->isSameNode(second));
   EXPECT_FALSE(first->isSameNode(holder->getChild(2)));

   Vector<ColladaDom::Element*> tops;
   ColladaDom::children(scene, tops);
   bool sawNull = false;
   // The name is copied into a string while the temporary node that owns it still exists. A node
   // without a name answers "null".
   for (ColladaDom::Element* top : tops)
      sawNull = sawNull || std::string(ColladaAppNode(top).getName()) == "null";
   EXPECT_TRUE(sawNull);
   // The library reports the unresolved instance itself; nothing else is said.
   for (const std::string& error : capture.errors())
      EXPECT_NE(error.find("#missing"), std::string::npos) << error;
}

TEST_F(ColladaNodes, InstancesOfTheNodeOrAnAncestorAreRefusedWithAWarning)
{
   std::unique_ptr<ColladaAppNode> loop = root("loop");
   // Asking for the children is what finds the cycles, so the errors are read only after all three
   // nodes have been asked.
   ASSERT_EQ(loop->getChildCount(), 1);
   AppNode* cycle = loop->getChild(0);
   EXPECT_STREQ(cycle->getName(), "cycle");
   ASSERT_EQ(cycle->getChildCount(), 1);
   AppNode* inner = cycle->getChild(0);
   EXPECT_STREQ(inner->getName(), "inner");
   // Only the offending instance is dropped: "cycle" keeps its child "inner", and the descent ends
   // here because "inner" is left with none.
   EXPECT_EQ(inner->getChildCount(), 0);
   const std::vector<std::string> errors = capture.errors();
   ASSERT_EQ(errors.size(), 2u);
   for (const std::string& error : errors)
      EXPECT_NE(error.find("instances itself or one of its parents"), std::string::npos) << error;
}

TEST(ColladaNodeInstances, InstancesOfInstancesStopAtTheSceneLimit)
{
   // Each library node instances the next twice: 2^24 nodes if the walk went on.
   std::string library = "<library_nodes>";
   // Builds l0 to l23, each pointing twice at its successor; l24 is the leaf that ends the chain.
   // No node is its own ancestor, so the cycle check never steps in and only the limit can stop
   // the growth.
   for (int i = 0; i < 24; ++i)
      library += "<node id=\"l" + std::to_string(i) + "\"><instance_node url=\"#l" + std::to_string(i + 1) +
                 "\"/><instance_node url=\"#l" + std::to_string(i + 1) + "\"/></node>";
   library += "<node id=\"l24\"/></library_nodes>";
   const std::string text =
      "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
      "<asset><created>2026-01-01T00:00:00</created><modified>2026-01-01T00:00:00</modified></asset>" +
      library +
      "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"top\"><instance_node url=\"#l0\"/></node>"
      "</visual_scene></library_visual_scenes></COLLADA>";
   std::unique_ptr<ColladaDom::Document> document = ColladaDom::Document::fromText("bomb.dae", text);
   ASSERT_TRUE(document);
   ConsoleCapture capture;
   ColladaAppNode top(findById(document->root(), "top"));
   U32 nodes = 0;
   // A list of pending nodes instead of recursion. Children are asked for as the walk reaches
   // their parent, so the limit has to hold across the whole tree and not per node.
   std::vector<AppNode*> pending = {&top};
   while (!pending.empty())
   {
      AppNode* node = pending.back();
      pending.pop_back();
      ++nodes;
      for (S32 i = 0; i < node->getChildCount(); ++i)
         pending.push_back(node->getChild(i));
   }
   // The walk counts top itself as well, hence one more than the limit.
   EXPECT_EQ(nodes, ColladaAppNode::MaxSceneNodes + 1);
   const std::vector<std::string> errors = capture.errors();
   // Many nodes still ask for children once the limit is reached, but it is reported a single
   // time.
   ASSERT_EQ(errors.size(), 1u);
   EXPECT_NE(errors[0].find("Node \"top\" holds more than 65536 nodes with its instances; the rest are ignored"),
             std::string::npos);
}
