// The shape loader's frame on a synthetic scene: progress reports, scene roots (bounds nodes, sequence
// markers), the name tests of the interfaces, removeScale and rotationsEqual.
#include "../../console/consoleCapture.h"
#include "console/console.h"
#include "ts/loader/tsShapeLoader.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
   /// A node whose name and meshes come from the test.
   class TableNode : public AppNode
   {
   public:
      explicit TableNode(const char* nodeName) { setString(name, nodeName); }
      // Nodes of this type have neither meshes nor children, so a scene built from them alone ends
      // up with the loader's dummy object.
      void collectMeshes() override {}
      void collectChildren() override {}
      MatrixF getTransform(F32) override { return MatrixF(true); }
      // Identity goes by address, so two nodes with equal names still count as different.
      bool isSameNode(AppNode* other) override { return other == this; }
      bool isTransformAnimated(const AppSequence*) override { return false; }
      const char* getName() override { return name; }
      const char* getParentName() override { return parentName ? parentName : ""; }
      bool getFloat(const char*, F32&) override { return false; }
      bool getInt(const char*, S32&) override { return false; }
      bool getBool(const char*, bool&) override { return false; }
      bool isTopLevel() override { return true; }
   };

   /// A mesh of fixed points, placed by a fixed transform.
   class TableMesh : public AppMesh
   {
   public:
      MatrixF transform;
      Vector<Point3F> geometry;
      // Counts the calls of sampleGeometry, which lets a test show that a mesh is not sampled
      // twice.
      S32 samples = 0;
      const char* getName(bool) override { return "mesh"; }
      MatrixF getTransform(F32) override { return transform; }
      F32 getVisibility(F32) override { return 1.0f; }
      bool getFloat(const char*, F32&) override { return false; }
      bool getInt(const char*, S32&) override { return false; }
      bool getBool(const char*, bool&) override { return false; }
      void readSkinData() override {}
      // Appends the fixed points, moved by the matrix the caller passes, to the inherited list.
      // The mesh's own transform is not applied here, so it takes effect only if the caller passes
      // it in. Time is ignored.
      void sampleGeometry(F32, const MatrixF& t) override
      {
         ++samples;
         for (const Point3F& p : geometry)
         {
            Point3F moved;
            t.mulP(p, &moved);
            points.push_back(moved);
         }
      }
   };

   /// A loader whose scene is a list of root names; dropped roots are deleted as a caller must.
   class TableLoader : public TSShapeLoader
   {
   public:
      std::vector<const char*> roots;
      std::vector<std::string> dropped;
      void enumerateScene() override
      {
         for (const char* root : roots)
         {
            AppNode* node = new TableNode(root);
            // A false result means the loader did not keep the node, so it is still owned here and
            // is deleted. A node that was accepted must not be deleted.
            if (!addSceneRoot(node))
            {
               dropped.push_back(root);
               delete node;
            }
         }
      }
      S32 subshapeCount() const { return S32(subshapes.size()); }
      AppNode* bounds() const { return boundsNode; }
      void addSubshapes(S32 n)
      {
         for (S32 i = 0; i < n; ++i)
            subshapes.push_back(new Subshape);
      }
   };

   /// Records every progress report as "value|text".
   class ShapeLoaderProgress : public ::testing::Test
   {
   protected:
      // Defines the script function that receives the reports and empties its log. Console
      // variables outlive a single test, so without the reset a test would also read the reports
      // of the one before it.
      void SetUp() override
      {
         Con::evaluate("function updateTSShapeLoadProgress(%v, %m) { $loaderLog = $loaderLog @ %v @ \"|\" @ %m @ \";\"; }");
         Con::setVariable("$loaderLog", "");
      }
      std::string log() const { return Con::getVariable("$loaderLog"); }
   };
}

TEST_F(ShapeLoaderProgress, StepProgressCountsItsItems)
{
   // A step is worth a tenth and its items divide that tenth. Item 2 of 4 in step 0.3 gives 0.3 +
   // 0.1 * 2 / 4 = 0.35, and item 1 of 4 in step 5 gives 0.525. The text counts from one, so index
   // 2 reads "3 of 4"; without a count there is no bracket at all.
   TSShapeLoader::updateStepProgress(0.3f, "Generating subshapes...", 4, 2);
   TSShapeLoader::updateProgress(2, "Enumerating scene...");
   TSShapeLoader::updateProgress(5, "States", 4, 1);
   EXPECT_EQ(log(), "0.35|Generating subshapes... (3 of 4);0.2|Enumerating scene...;0.525|States (2 of 4);");
}

TEST_F(ShapeLoaderProgress, ASceneWithOnlyABoundsRootFails)
{
   ConsoleCapture capture;
   TableLoader loader;
   // A bounds node is set aside and makes no subshape, so the build has nothing to work on. It
   // returns null, logs one error and reports no step after the first.
   loader.roots = {"bounds"};
   EXPECT_EQ(loader.buildShape("art/shapes/empty.dae"), nullptr);
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"Failed to load shape \"art/shapes/empty.dae\", no subshapes found"});
   EXPECT_EQ(log(), "0.2|Enumerating scene...;");
   // The path is static and keeps its value after a failed build.
   EXPECT_EQ(TSShapeLoader::shapePath, String("art/shapes/empty.dae"));
}

TEST_F(ShapeLoaderProgress, SubshapesAreReportedInOrderAndTheShapeIsReturned)
{
   TableLoader loader;
   loader.roots = {"root"};
   std::unique_ptr<TSShape> shape(loader.buildShape("a.dae"));
   ASSERT_TRUE(shape);
   // A scene without meshes gets the dummy object's detail2.
   EXPECT_EQ(shape->smallestVisibleSize, 2.0f);
   // The single root is item 1 of 1 at 0.3, and the next report in this bare scene is the one at
   // 0.9.
   EXPECT_EQ(log(), "0.2|Enumerating scene...;0.3|Generating subshapes... (1 of 1);0.9|Initialising shape...;");
}

TEST(ShapeLoaderRoots, BoundsAndSequenceMarkersAreSortedOut)
{
   ConsoleCapture capture;
   TableLoader loader;
   // The first bounds name wins, whatever its case, and the second is refused with a warning. The
   // bounds test wants the whole name, so bounds2 is an ordinary root. The sequence test takes a
   // prefix, which Sequenc is one letter short of.
   loader.roots = {"BOUNDS", "Bounds", "bounds2", "sequence_walk", "SequenceX", "Sequenc", "tree"};
   // Called directly instead of through buildShape, so the roots can be looked at just as the
   // loader sorted them.
   loader.enumerateScene();
   ASSERT_TRUE(loader.bounds());
   EXPECT_STREQ(loader.bounds()->getName(), "BOUNDS");
   EXPECT_EQ(loader.dropped, (std::vector<std::string>{"Bounds", "sequence_walk", "SequenceX"}));
   EXPECT_TRUE(capture.contains("More than one bounds node found"));
   // Every other root lands in the one subshape.
   EXPECT_EQ(loader.subshapeCount(), 1);
}

TEST(ShapeLoaderNames, PrefixTestsOfTheNodeInterface)
{
   struct Case
   {
      const char* name;
      bool billboard, billboardZ, dummy, bounds, sequence;
   };
   // The billboard prefixes need a separator, "::" or "_", so BBtree is a plain node, and a BBZ
   // name counts as a BB name too. Dummy and sequence are prefixes, bounds is a whole name, and
   // case is ignored.
   const Case cases[] = {
      {"bbz::tree", true, true, false, false, false},  {"BB_tree", true, false, false, false, false},
      {"BBZ_tree", true, true, false, false, false},   {"BBtree", false, false, false, false, false},
      {"DummyRoot", false, false, true, false, false}, {"dumm", false, false, false, false, false},
      {"bounds", false, false, false, true, false},    {"bounds2", false, false, false, false, false},
      {"SEQUENCE1", false, false, false, false, true},
   };
   for (const Case& c : cases)
   {
      TableNode node(c.name);
      EXPECT_EQ(node.isBillboard(), c.billboard) << c.name;
      EXPECT_EQ(node.isBillboardZAxis(), c.billboardZ) << c.name;
      EXPECT_EQ(node.isDummy(), c.dummy) << c.name;
      EXPECT_EQ(node.isBounds(), c.bounds) << c.name;
      EXPECT_EQ(node.isSequence(), c.sequence) << c.name;
   }
}

TEST(ShapeLoaderBounds, BoundsNodeGeometryIsSampledInSceneSpace)
{
   struct BoundsNode : TableNode
   {
      BoundsNode() : TableNode("bounds") {}
      void collectMeshes() override
      {
         TableMesh* mesh = new TableMesh;
         // The offset is on the mesh, not in its points. The box can reach from 9 to 11 along x
         // only if computeBounds passes this transform to sampleGeometry.
         mesh->transform.setPosition(Point3F(10.0f, 0.0f, 0.0f));
         mesh->geometry.push_back(Point3F(-1.0f, -2.0f, -3.0f));
         mesh->geometry.push_back(Point3F(1.0f, 2.0f, 3.0f));
         meshes.push_back(mesh);
      }
   };
   TableLoader loader;
   ASSERT_TRUE(loader.addSceneRoot(new BoundsNode));
   Box3F box;
   loader.computeBounds(box);
   EXPECT_EQ(box.minExtents, Point3F(9.0f, -2.0f, -3.0f));
   EXPECT_EQ(box.maxExtents, Point3F(11.0f, 2.0f, 3.0f));
   // Computing the bounds must sample the mesh exactly once, as a second pass would append its
   // points again.
   EXPECT_EQ(static_cast<TableMesh*>(loader.bounds()->getMesh(0))->samples, 1);
}

TEST(ShapeLoaderBounds, NoMeshesLeavesTheBoxEmpty)
{
   // With neither a bounds node nor a subshape the box stays inside out, its minimum above its
   // maximum. Code that uses the box has to test for this before taking a size or a center from
   // it.
   TableLoader loader;
   Box3F box;
   loader.computeBounds(box);
   EXPECT_GT(box.minExtents.x, box.maxExtents.x);
}

TEST(ShapeLoaderMath, RemoveScaleKeepsAZeroAxisAtZero)
{
   MatrixF m(true);
   m.scale(Point3F(2.0f, 0.0f, 4.0f));
   m.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   // The columns of length 2 and 4 become unit length and the position stays. The column of length
   // 0 has no direction to restore, and dividing by its length would fill it with values that are
   // not finite.
   TSShapeLoader::removeScale(m);
   EXPECT_FLOAT_EQ(m.getColumn3F(0).len(), 1.0f);
   EXPECT_EQ(m.getColumn3F(1).len(), 0.0f);
   EXPECT_FLOAT_EQ(m.getColumn3F(2).len(), 1.0f);
   EXPECT_EQ(m.getPosition(), Point3F(1.0f, 2.0f, 3.0f));
   for (F32 e : m.m)
      EXPECT_TRUE(std::isfinite(e));
}

TEST(ShapeLoaderMath, RotationsCompareInTheirPackedForm)
{
   const QuatF a(0.0f, 0.0f, 0.0f, 1.0f);
   // The two quaternions differ from a in x alone. A difference of 0.00001 is lost when they are
   // packed, one of 0.0001 survives, so the comparison has no tolerance beyond the packing itself.
   EXPECT_TRUE(TSShapeLoader::rotationsEqual(a, QuatF(0.00001f, 0.0f, 0.0f, 1.0f)));
   EXPECT_FALSE(TSShapeLoader::rotationsEqual(a, QuatF(0.0001f, 0.0f, 0.0f, 1.0f)));
}
