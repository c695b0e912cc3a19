// Shape parts: how an instance breaks into debris for each kind of probability array, which objects make
// no part, the parts' bounds, and what the parts draw.
#include "collisionSupport.h"
#include "rigSupport.h"

#include "../materials/nullDeviceDir.h"
#include "console/objects/simEvents.h"
#include "math/mRandom.h"
#include "ts/shapePart.h"
#include "ts/tsRenderState.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rigtest;

namespace
{
   /// The objects of each part, by their mesh's label.
   std::vector<std::vector<std::string>> partLabels(const Vector<ShapePart*>& parts)
   {
      std::vector<std::vector<std::string>> out;
      for (const ShapePart* part : parts)
      {
         out.emplace_back();
         for (const TSShapeInstance::MeshObjectInstance* record : part->objects)
            out.back().push_back(static_cast<const LoggingMesh*>(record->getMesh(0))->label);
      }
      return out;
   }

   void freeParts(Vector<ShapePart*>& parts)
   {
      for (ShapePart* part : parts)
         delete part;
      parts.clear();
   }

   /// One tree: the root holds a and a hidden object; its first child b holds its own child's d; its
   /// second child holds e and f.
   class ShapeBreaking : public NullDeviceDirTest
   {
   protected:
      void SetUp() override
      {
         NullDeviceDirTest::SetUp();
         Rig rig;
         const S32 root = rig.node(-1);
         const S32 b = rig.node(root, QuatF(0, 0, 0, 1), Point3F(1, 0, 0));
         const S32 e = rig.node(root, QuatF(0, 0, 0, 1), Point3F(0, 2, 0));
         const S32 d = rig.node(b, QuatF(0, 0, 0, 1), Point3F(0, 0, 3));
         rig.object(root, {mesh("a")});
         rig.object(root, {mesh("hidden")}, 0.005f);
         rig.object(b, {mesh("b")});
         rig.object(d, {mesh("d")});
         rig.object(e, {mesh("e")});
         rig.object(e, {mesh("f")});
         rig.detail(rig.subshape(), 0, 1.0f);
         shape = rig.build();
         instance = std::make_unique<TSShapeInstance>(shape.get(), false);
         instance->animate();
      }
      void TearDown() override
      {
         freeParts(parts);
         instance.reset();
         shape.reset();
         NullDeviceDirTest::TearDown();
      }
      TSMesh* mesh(const std::string& label) { return new LoggingMesh(label, &log); }

      std::vector<Draw> log;
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
      Vector<ShapePart*> parts;
   };

   typedef std::vector<std::vector<std::string>> Parts;
}

TEST_F(ShapeBreaking, ProbabilitiesDecideWhichObjectsFlyTogether)
{
   const F32 never[] = {0.0f};
   const F32 rootThenAlways[] = {0.0f, 1.0f};
   struct Case
   {
      const char* name;
      const F32* shatter;
      const F32* breaks;
      S32 depth;
      Parts parts;
   };
   const Case cases[] = {
      {"no arrays: every visible object alone, in hierarchy order", nullptr, nullptr, 0,
       {{"a"}, {"b"}, {"d"}, {"e"}, {"f"}}},
      {"never shatter or break: one part", never, never, 0, {{"a", "b", "d", "e", "f"}}},
      {"depth 2: the root together, every deeper object alone", rootThenAlways, rootThenAlways, 2,
       {{"a"}, {"b"}, {"d"}, {"e"}, {"f"}}},
      {"depth 1 keeps the first values all the way down", rootThenAlways, rootThenAlways, 1,
       {{"a", "b", "d", "e", "f"}}},
      {"never shatter, always break: one part per node", never, rootThenAlways + 1, 0,
       {{"a"}, {"b"}, {"d"}, {"e", "f"}}},
   };
   for (const Case& c : cases)
   {
      ShapePart::breakShape(instance.get(), 0, parts, c.shatter, c.breaks, c.depth);
      EXPECT_EQ(partLabels(parts), c.parts) << c.name;
      for (const ShapePart* part : parts)
      {
         EXPECT_EQ(part->source, instance.get());
         EXPECT_EQ(part->currentObjectDetail, 0);
      }
      freeParts(parts);
   }
   // A subshape that is not there adds nothing.
   ShapePart::breakShape(instance.get(), 3, parts, nullptr, nullptr, 0);
   EXPECT_TRUE(parts.empty());
}

TEST_F(ShapeBreaking, DrawsFollowTheSeededGenerator)
{
   // Between the extremes the generator decides; the same seed gives the same parts.
   const F32 half[] = {0.5f};
   ShapePart::random().setSeed(1234);
   ShapePart::breakShape(instance.get(), 0, parts, half, half, 0);
   const Parts first = partLabels(parts);
   freeParts(parts);
   ShapePart::random().setSeed(1234);
   ShapePart::breakShape(instance.get(), 0, parts, half, half, 0);
   EXPECT_EQ(partLabels(parts), first);
   size_t objects = 0;
   for (const auto& part : first)
      objects += part.size();
   EXPECT_EQ(objects, 5u); // every visible object lands in exactly one part
}

TEST_F(ShapeBreaking, PartsOwnOnlyVisibleObjectsAndTheirBounds)
{
   // One object alone, hidden or not.
   ShapePart hidden(instance.get(), 1);
   EXPECT_TRUE(hidden.objects.empty());
   ShapePart outside(instance.get(), 99);
   EXPECT_TRUE(outside.objects.empty());

   // A part over objects b (node at (1, 0, 0)) and d (node at (1, 0, 3)): their meshes' one vertex each.
   ShapePart part(instance.get());
   part.objects.push_back(&instance->meshObjects[2]);
   part.objects.push_back(&instance->meshObjects[3]);
   part.computeBounds();
   EXPECT_EQ(part.box.minExtents, Point3F(1, 0, 0));
   EXPECT_EQ(part.box.maxExtents, Point3F(1, 0, 3));
   EXPECT_EQ(part.center, Point3F(1, 0, 1.5f));
   EXPECT_FLOAT_EQ(part.radius, 1.5f);
}

TEST_F(ShapeBreaking, PartsDrawTheirObjectsAtTheirNodes)
{
   ShapePart::breakShape(instance.get(), 0, parts, nullptr, nullptr, 0);
   ASSERT_EQ(parts.size(), 5u);
   Sim::advanceTime(32);
   log.clear();
   parts[2]->render(0, TSRenderParams()); // d
   parts[3]->render(-1, TSRenderParams());
   ASSERT_EQ(labels(log), std::vector<std::string>{"d"});
   EXPECT_EQ(log[0].world.getPosition(), Point3F(1, 0, 3));
   EXPECT_EQ(log[0].visibility, 1.0f);
}

TEST(ShapeParts, MeshlessPartsKeepTheEmptyBox)
{
   Rig rig;
   rig.node(-1);
   rig.object(0, {nullptr, collisiontest::makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, {0, 1, 2}}})});
   rig.detail(rig.subshape(), 1, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();
   ShapePart part(&instance, 0);
   ASSERT_EQ(part.objects.size(), 1u);
   part.computeBounds();
   EXPECT_EQ(part.box.minExtents, Point3F(1e31f, 1e31f, 1e31f));
   EXPECT_EQ(part.box.maxExtents, Point3F(-1e31f, -1e31f, -1e31f));
}

TEST(ShapeParts, EveryRootTreeOfTheSubshapeBreaks)
{
   // Shapes often have several roots in one subshape (a bounds node beside the model's own root): the
   // objects under the later roots fly off too.
   std::vector<Draw> log;
   Rig rig;
   rig.node(-1);
   const S32 second = rig.node(-1, QuatF(0, 0, 0, 1), Point3F(0, 0, 4));
   rig.object(0, {new LoggingMesh("first", &log)});
   rig.object(second, {new LoggingMesh("second", &log)});
   rig.detail(rig.subshape(), 0, 1.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   instance.animate();
   Vector<ShapePart*> parts;
   ShapePart::breakShape(&instance, 0, parts, nullptr, nullptr, 0);
   EXPECT_EQ(partLabels(parts), (Parts{{"first"}, {"second"}}));
   ASSERT_EQ(parts.size(), 2u);
   EXPECT_EQ(parts[1]->center, Point3F(0, 0, 4));
   freeParts(parts);
}
