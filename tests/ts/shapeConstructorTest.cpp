// Shape constructor methods that take or give shape-space transforms, against numpy
// (nodeTransformReference.py): setNodeTransform and addNode with a world-space transform, getNodeTransform
// of the world transform.
#include "shapeTestSupport.h"

#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "math/mAngAxis.h"
#include "ts/tsShapeConstructor.h"
#include "ts/tsShapeResource.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace shapetest;

namespace
{
   /// A constructor bound to the editing shape, as the shape's post-load signal binds one.
   class BoundConstructor : public ::testing::Test
   {
   protected:
      // The constructor must be registered before it is given the shape. It gets a plain pointer,
      // while mShape keeps ownership.
      void SetUp() override
      {
         mShape = read(shapeFiles({"fixture-shape", "edit", "26"}));
         ASSERT_TRUE(mShape);
         mConstructor = new TSShapeConstructor;
         ASSERT_TRUE(mConstructor->registerObject());
         mConstructor->onShapeLoad(mShape.get());
      }
      void TearDown() override
      {
         // A registered object is released through deleteObject, not delete. TearDown runs before
         // the fixture's members are destroyed, so the constructor is gone before the shape it
         // points to.
         mConstructor->deleteObject();
      }
      // The first entry of argv is the method's name and the rest are its script arguments. The
      // result is always text: "1" or "0" for the editing methods, a list of numbers for
      // getNodeTransform.
      std::string call(std::vector<const char*> argv) { return callMethod(mConstructor, argv); }

      std::unique_ptr<TSShape> mShape;
      TSShapeConstructor* mConstructor = nullptr;
   };

   // Reads numbers separated by white space and stops at the first thing that is not one, so a
   // script error shows up as a short list. Callers check the size before indexing.
   std::vector<double> numbers(const std::string& text)
   {
      std::vector<double> out;
      std::istringstream in(text);
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   /// A node's default transform relative to its parent against the reference's 3x3 rotation and
   /// translation, within the packed form's rounding.
   void expectLocal(const TSShape& shape, S32 node, const std::vector<double>& expected)
   {
      // Twelve values are expected: the rotation row by row at 0 to 8, then the translation at 9
      // to 11. A failed ASSERT leaves only this helper, and the calling test goes on.
      ASSERT_EQ(expected.size(), 12u);
      MatrixF r;
      shape.defaultRotations[node].toFloatQuat().setMatrix(&r);
      for (S32 row = 0; row < 3; ++row)
         for (S32 col = 0; col < 3; ++col)
            EXPECT_NEAR(r(row, col), expected[row * 3 + col], 3e-4) << row << col;
      // Translations are stored as floats, not in 16-bit components like the rotations, so their
      // tolerance can be tighter.
      const Point3F& t = shape.defaultTranslations[node];
      EXPECT_NEAR(t.x, expected[9], 1e-5);
      EXPECT_NEAR(t.y, expected[10], 1e-5);
      EXPECT_NEAR(t.z, expected[11], 1e-5);
   }
}

TEST_F(BoundConstructor, WorldTransformsAreMadeRelativeToTheParent)
{
   struct Case
   {
      const char* method;
      const char* node;
      const char* parent; ///< addNode's parent
      const char* transform;
   } cases[] = {
      {"setNodeTransform", "head", nullptr, "1 2 3 0 0 1 0.5"},
      {"setNodeTransform", "lknee", nullptr, "-0.5 4 0.25 0.6 0.8 0 1.2"},
      {"setNodeTransform", "root", nullptr, "1 2 3 0 1 0 0.3"},
      {"addNode", "tip", "wrist", "0.5 0.5 0.5 0.6 0 0.8 2"},
      {"addNode", "top", "", "7 8 9"},
   };
   // The cases share one shape and their edits add up, but the reference is told only the parent's
   // index. A case must therefore not sit below a node that an earlier one moved. root is changed
   // third, and the only later case with a parent hangs from wrist, which is in the other subtree.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.node);
      const bool add = std::string(c.method) == "addNode";
      // c.parent is null in the setNodeTransform cases and may be read only when add is true. An
      // empty parent name stands for no parent, index -1.
      const S32 parent = add ? (c.parent[0] ? mShape->findNode(c.parent) : -1)
                             : mShape->nodes[mShape->findNode(c.node)].parentIndex;
      std::vector<std::string> args = {"local", std::to_string(parent)};
      for (double v : numbers(c.transform))
         args.push_back(std::to_string(v));
      // Five entries mean "local", the parent and a position only, as for "top". Axis 1 0 0 with
      // angle 0 supplies the missing rotation as no rotation.
      if (args.size() == 5)
         args.insert(args.end(), {"1", "0", "0", "0"});
      const std::vector<double> expected = numbers(python("nodeTransformReference.py", args));
      // The last argument asks for world space. The cases write it both as "true" and as "1", so
      // both spellings are covered.
      const std::string result =
         add ? call({"addNode", c.node, c.parent, c.transform, "true"}) : call({"setNodeTransform", c.node, c.transform, "1"});
      EXPECT_EQ(result, "1");
      // The node is looked up after the call, since an added one has no index before it.
      expectLocal(*mShape, mShape->findNode(c.node), expected);
   }
}

TEST_F(BoundConstructor, TheWorldTransformReadsBack)
{
   // Each round ends by setting the node back, so the nodes tested later still agree with the
   // unchanged reference.
   for (const char* node : {"root", "head", "rknee", "wrist"})
   {
      SCOPED_TRACE(node);
      const S32 index = mShape->findNode(node);
      const std::vector<double> expected =
         numbers(python("nodeTransformReference.py", {"world", std::to_string(index)}));
      const std::vector<double> given = numbers(call({"getNodeTransform", node, "true"}));
      // Position, axis and angle. The check must stop the test here, because the lines below index
      // all seven.
      ASSERT_EQ(given.size(), 7u);
      EXPECT_NEAR(given[0], expected[9], 1e-4);
      EXPECT_NEAR(given[1], expected[10], 1e-4);
      EXPECT_NEAR(given[2], expected[11], 1e-4);
      // The axis and angle give the same rotation.
      const AngAxisF axisAngle{Point3F{F32(given[3]), F32(given[4]), F32(given[5])}, F32(given[6])};
      // Compared as matrices because an axis and angle are not unique: negating both gives the
      // same rotation.
      const QuatF q(axisAngle);
      MatrixF r;
      q.setMatrix(&r);
      for (S32 row = 0; row < 3; ++row)
         for (S32 col = 0; col < 3; ++col)
            EXPECT_NEAR(r(row, col), expected[row * 3 + col], 3e-4) << row << col;

      // Set back as a world transform, it leaves the node where it was.
      const std::string text = call({"getNodeTransform", node, "true"});
      // Copies, not references, as the call below overwrites both entries.
      const PackedQuat before = mShape->defaultRotations[index];
      const Point3F position = mShape->defaultTranslations[index];
      EXPECT_EQ(call({"setNodeTransform", node, text.c_str(), "true"}), "1");
      EXPECT_NEAR(mShape->defaultTranslations[index].x, position.x, 1e-4);
      EXPECT_NEAR(mShape->defaultTranslations[index].z, position.z, 1e-4);
      // The packed w is a 16-bit integer, so 8 counts storage steps, about 0.00024 of full scale.
      EXPECT_NEAR(mShape->defaultRotations[index].w, before.w, 8);
   }
}

TEST_F(BoundConstructor, AParentThatIsNotThereLeavesTheValuesToTheShape)
{
   ConsoleCapture console;
   // The constructor cannot convert the transform without a parent, so the shape itself reports
   // the missing node. The failed call must not be recorded as a change either.
   EXPECT_EQ(call({"addNode", "tip", "nose", "1 2 3", "true"}), "0");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"TSShape::addNode: Could not find parent node 'nose'"});
   EXPECT_TRUE(mConstructor->changeCommands.empty());
}

TEST(ShapeConstructorUnload, OnlyTheBoundShapeUnbindsItsConstructor)
{
   // A file that changed loads again as a new shape; the old one goes later and must not unbind the new.
   auto older = read(shapeFiles({"fixture-shape", "plain", "26"}));
   // Two reads of one fixture give equal shapes at different addresses, so only the pointer can
   // tell them apart.
   auto newer = read(shapeFiles({"fixture-shape", "plain", "26"}));
   TSShapeConstructor* constructor = new TSShapeConstructor;
   constructor->baseShape = "shapes/plain.dts";
   ASSERT_TRUE(constructor->registerObject());
   constructor->onShapeLoad(newer.get());
   // The path matches but the shape is not the bound one, so the binding has to survive.
   TSShapeResource::getUnloadSignal().trigger(Varnok::Path("shapes/plain.dts"), older.get());
   EXPECT_EQ(constructor->shape, newer.get());
   // Now the shape is the bound one. The path differs from baseShape only in letter case, which
   // must not prevent the match.
   TSShapeResource::getUnloadSignal().trigger(Varnok::Path("SHAPES/Plain.dts"), newer.get());
   EXPECT_EQ(constructor->shape, nullptr);
   constructor->deleteObject();
}
