// The river editor on a flat static ground seen from the world editor tests' camera: the 15-pixel node
// pick, the gizmo's transform and scale written to the node, rivers made by the "createRiver" script
// method, and the node texts.
#include "../console/consoleCapture.h"
#include "recordingDrawLog.h"
#include "roadEditorFixture.h"
#include "gfx/gfxVertexColor.h"
#include "platform/event.h"
#include "util/undo.h"
#include "worldEditor/guiRiverEditorCtrl.h"

using namespace editortest;

namespace
{
   // Fixture with a river editor named RiverEd whose script callbacks write to $log. A test reads
   // the order of selections from that text through takeLog.
   class RiverEditorTest : public RoadEditorViewTest<GuiRiverEditorCtrl>
   {
   protected:
      // Both the base SetUp and makeEditor can fail fatally, and each failure ends just its own
      // function. Without the two checks the script below would run against a missing editor.
      void SetUp() override
      {
         RoadEditorViewTest::SetUp();
         if (HasFatalFailure())
            return;
         makeEditor("GuiRiverEditorCtrl", "RiverEd");
         if (HasFatalFailure())
            return;
         eval("function RiverEd::onRiverSelected(%this, %r) { $log = $log @ \"river \" @ %r @ \";\"; }"
              "function RiverEd::onNodeSelected(%this, %n) { $log = $log @ \"node \" @ %n @ \";\"; }"
              "function RiverEd::onNodeModified(%this, %n) { $log = $log @ \"modified \" @ %n @ \";\"; }");
         // The first frame comes before the log is emptied, so that anything reported while
         // setting up does not show in a test's log.
         frame();
         takeLog();
      }
      /// A river along x at y = 20, 10 wide and 4 deep.
      River* river(const char* name, const std::vector<F32>& xs)
      {
         // One Node field per x, in the order position, width, depth, normal. For x = -10 that is
         // "-10 20 1 10 4 0 0 1" apart from the decimals: surface at z = 1 and normal straight up.
         std::string script = std::string("%r = new River(") + name + ") {";
         for (F32 x : xs)
            script += " Node = \"" + std::to_string(x) + " 20 1 10 4 0 0 1\";";
         script += " }; MissionGroup.add(%r); return %r;";
         // Null if the script gave no river.
         return dynamic_cast<River*>(Sim::findObject(eval(script).c_str()));
      }
   };
}

TEST_F(RiverEditorTest, NodesArePickedBelowFifteenPixels)
{
   River* r = river("Rv", {-10, 10});
   ASSERT_NE(r, nullptr);
   eval("RiverEd.setSelectedRiver(Rv); RiverEd.setMode(RiverEditorMoveMode);");
   frame();
   Point3F node;
   ASSERT_TRUE(r->getNodePosition(1, &node));
   const Point2I p = screen(node);
   // The limit itself does not count: 15 pixels beside the node misses, 14 hits.
   clickAt(Point2I(p.x - 15, p.y));
   EXPECT_EQ(view->getSelectedNode(), -1);
   clickAt(Point2I(p.x - 14, p.y));
   EXPECT_EQ(view->getSelectedNode(), 1);
   // The river entry comes from the script's selection and the node entry from the second click.
   // The click that missed adds nothing, as no node was selected before it either.
   EXPECT_EQ(takeLog(), "river " + id(r) + ";node 1;");
}

TEST_F(RiverEditorTest, TheGizmoWritesPositionNormalWidthAndDepthButNotItsY)
{
   River* r = river("Rv", {-10, 10});
   // In object alignment the gizmo keeps the rotation it is given.
   view->getGizmoProfile()->alignment = Object;
   eval("RiverEd.setSelectedRiver(Rv); RiverEd.setMode(RiverEditorRotateMode);");
   frame();
   Point3F node;
   ASSERT_TRUE(r->getNodePosition(1, &node));
   clickAt(screen(node));
   ASSERT_EQ(view->getSelectedNode(), 1);

   const Point2I p = screen(node);
   // This second press on the node, now selected, opens the drag; the gizmo is then changed by
   // hand between press and drag.
   view->onMouseDown(at(p.x, p.y));
   // The gizmo as a rotate and scale drag left it: tilted 90 degrees about x, scaled (4, 9, 2).
   Gizmo* gizmo = view->getGizmo();
   // A quarter turn about x brings the gizmo's z axis, the matrix's third column, into the
   // horizontal along y. That column is what the node takes as its normal.
   MatrixF tilted(Point3F(1.5707964f, 0, 0));
   // Scale x goes to the width and scale z to the depth. The 9 in y differs from both, so a mix-up
   // of the axes would show.
   gizmo->set(tilted, Point3F(3, 21, 2), Point3F(4, 9, 2));
   // Marks the gizmo as changed, as a real drag of it would, so that the editor takes over its
   // values.
   gizmo->mDirty = true;
   view->onMouseDragged(at(p.x, p.y));
   view->onMouseUp(at(p.x, p.y));

   Point3F column;
   tilted.getColumn(2, &column);
   const Point3F normal = r->getNodeNormal(1);
   EXPECT_NEAR(normal.x, column.x, 1e-4f);
   EXPECT_NEAR(normal.y, column.y, 1e-4f);
   EXPECT_NEAR(normal.z, column.z, 1e-4f);
   EXPECT_GT(std::fabs(normal.y), 0.9f) << "the normal turned away from up";
   EXPECT_FLOAT_EQ(r->getNodeWidth(1), 4.0f);
   EXPECT_FLOAT_EQ(r->getNodeDepth(1), 2.0f);
   // Press, drag and release together make one action.
   ASSERT_EQ(undo()->getUndoCount(), 1u);
   EXPECT_EQ(undo()->getUndoAction(0)->getActionName(), String("Modify Node"));

   // The action holds the node as it was before the press: width 10, depth 4 and the normal back
   // up.
   undo()->undo();
   EXPECT_FLOAT_EQ(r->getNodeWidth(1), 10.0f);
   EXPECT_FLOAT_EQ(r->getNodeDepth(1), 4.0f);
   EXPECT_NEAR(r->getNodeNormal(1).z, 1.0f, 1e-5f);
}

TEST_F(RiverEditorTest, InsertingOnTheSurfaceTakesTheSegmentsMeanValues)
{
   River* r = river("Rv", {-10, 10});
   // Node 1 gets values unlike those of node 0, since equal ones could not tell a mean from a
   // copy. The new node should have width (10 + 20) / 2 = 15 and depth (4 + 8) / 2 = 6.
   r->setNodeWidth(1, 20.0f);
   r->setNodeDepth(1, 8.0f);
   r->setNodeNormal(1, Point3F(0.0f, 0.6f, 0.8f));
   eval("RiverEd.setSelectedRiver(Rv); RiverEd.setMode(RiverEditorInsertPointMode);");
   frame();
   // Halfway between the nodes at the surface's height. The new node takes index 1, and the former
   // node 1 moves to index 2.
   clickAt(screen(Point3F(0, 20, 1)));
   ASSERT_EQ(r->getNodeCount(), 3u);
   EXPECT_EQ(view->getSelectedNode(), 1);
   EXPECT_FLOAT_EQ(r->getNodeWidth(1), 15.0f);
   EXPECT_FLOAT_EQ(r->getNodeDepth(1), 6.0f);
   // (0, 0.6, 1.8) normalised.
   const Point3F normal = r->getNodeNormal(1);
   // The two normals (0, 0, 1) and (0, 0.6, 0.8) are added and scaled to length 1; the sum's
   // squared length is 0.36 + 3.24 = 3.6.
   EXPECT_NEAR(normal.y, 0.6f / std::sqrt(3.6f), 1e-5f);
   EXPECT_NEAR(normal.z, 1.8f / std::sqrt(3.6f), 1e-5f);
   Point3F at;
   ASSERT_TRUE(r->getNodePosition(1, &at));
   // The position comes from a whole pixel cast back onto the surface, hence the wide tolerance.
   EXPECT_NEAR(at.x, 0.0f, 0.5f);
   EXPECT_NEAR(at.y, 20.0f, 0.5f);
   ASSERT_EQ(undo()->getUndoCount(), 1u);
   EXPECT_EQ(undo()->getUndoAction(0)->getActionName(), String("Insert Node"));
}

TEST_F(RiverEditorTest, CreateRiverMakesTwoRaisedNodesAndEnterDropsItWithoutUndo)
{
   // The script returns a bare river without nodes or group. The editor itself adds it to
   // MissionGroup and gives it its nodes.
   eval("function RiverEd::createRiver(%this) { return new River(); }"
        "RiverEd.DefaultDepth = 6; RiverEd.setMode(RiverEditorAddRiverMode);");
   frame();
   clickAt(screen(Point3F(0, 20, 0)));
   River* made = view->getSelectedRiver();
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), Sim::findObject("MissionGroup"));
   ASSERT_EQ(made->getNodeCount(), 2u);
   Point3F first;
   made->getNodePosition(0, &first);
   // The click hits the ground at z = 0, and 6 / 2 = 3 is added.
   EXPECT_NEAR(first.z, 3.0f, 1e-3f) << "raised by half the default depth";
   EXPECT_EQ(eval("return RiverEd.getMode();"), "RiverEditorAddNodeMode");
   // One click makes both nodes and selects the second, which is the one still to be placed in the
   // add-node mode.
   EXPECT_EQ(takeLog(), "river " + id(made) + ";node 1;");
   ASSERT_EQ(undo()->getUndoCount(), 1u);

   // The id is kept because the pointer must not be used once the key has deleted the river;
   // looking up the id shows that it is gone.
   const S32 madeId = S32(made->getId());
   GuiEvent key;
   key.keyCode = EngineKey::Return;
   EXPECT_TRUE(view->onKeyDown(key));
   EXPECT_EQ(Sim::findObject(SimObjectId(madeId)), nullptr);
   // The one action left is the creation's.
   EXPECT_EQ(undo()->getUndoCount(), 1u) << "deleted in the add-node mode without an undo action";
   EXPECT_EQ(eval("return RiverEd.getMode();"), "RiverEditorAddRiverMode");
}

TEST_F(RiverEditorTest, WithoutAUsableCreateRiverNothingIsMade)
{
   // A view of its own name: script methods outlive the tests that define them.
   view = makeView<GuiRiverEditorCtrl>("GuiRiverEditorCtrl", "BareRiverEd");
   ASSERT_NE(view, nullptr);
   eval("BareRiverEd.setMode(RiverEditorAddRiverMode);");
   frame();
   {
      ConsoleCapture capture;
      clickAt(screen(Point3F(0, 20, 0)));
      // The whole list of errors is compared, so a second message would fail the test too.
      EXPECT_EQ(capture.errors(),
                (std::vector<std::string>{"GuiRiverEditorCtrl::on3DMouseDown - createRiver method does not exist."}));
   }
   // Now the method exists, but 0 names no object. This takes the other error path.
   eval("function BareRiverEd::createRiver(%this) { return 0; }");
   {
      ConsoleCapture capture;
      clickAt(screen(Point3F(0, 20, 0)));
      EXPECT_EQ(capture.errors(), (std::vector<std::string>{
                                     "GuiRiverEditorCtrl::on3DMouseDown - createRiver method did not return a river "
                                     "object."}));
   }
   EXPECT_EQ(view->getSelectedRiver(), nullptr);
   // A failed creation leaves the mode unchanged, so the next click tries again.
   EXPECT_EQ(eval("return BareRiverEd.getMode();"), "RiverEditorAddRiverMode");
}

TEST_F(RiverEditorTest, NodeTextsReadAndWriteTheSelectedNode)
{
   River* r = river("Rv", {-10, 10});
   eval("RiverEd.setSelectedRiver(Rv); RiverEd.setMode(RiverEditorMoveMode);");
   // With a river but no node selected, the getter answers 0 instead of the depth 4 that the nodes
   // have.
   EXPECT_EQ(eval("return RiverEd.getNodeDepth();"), "0");
   frame();
   Point3F node;
   r->getNodePosition(0, &node);
   clickAt(screen(node));
   ASSERT_EQ(view->getSelectedNode(), 0);
   eval("RiverEd.setNodeDepth(7); RiverEd.setNodeNormal(\"0 1 0\"); RiverEd.setNodePosition(\"1 2 3\");");
   EXPECT_EQ(eval("return RiverEd.getNodeDepth();"), "7");
   EXPECT_EQ(eval("return RiverEd.getNodeNormal();"), "0.000000 1.000000 0.000000");
   EXPECT_EQ(eval("return RiverEd.getNodePosition();"), "1.000000 2.000000 3.000000");
   EXPECT_EQ(eval("return RiverEd.isDirty;"), "1");
   // Unlike a drag, the script setters mark the editor dirty without recording an undo action.
   EXPECT_EQ(undo()->getUndoCount(), 0u);
}

TEST_F(RiverEditorTest, TheOverlayDrawsTheBedGreenAndTheBanksRed)
{
   River* r = river("Rv", {-10, 10});
   // The overlay needs both script variables as well as a selected river. They are global and are
   // not tied to this editor.
   eval("RiverEd.setSelectedRiver(Rv); $River::EditorOpen = true; $River::showWalls = true;");
   const Vector<RiverSlice>& slices = r->mSlices;
   ASSERT_GE(slices.size(), 2u);
   device->draws.clear();
   view->renderOverlay(nullptr, nullptr, nullptr);
   ASSERT_EQ(device->draws.size(), 1u);
   const Draw& draw = device->draws[0];
   EXPECT_EQ(draw.type, GFXTriangleList);
   // Each pair of neighbouring slices gives three quads of two triangles: 3 * 2 * 3 = 18 points.
   // Three slices would make 36.
   ASSERT_EQ(draw.points.size(), (slices.size() - 1) * 18);
   const U32 green = packVertexColor(ColorI(0, 255, 0, 255)), red = packVertexColor(ColorI(255, 0, 0, 255));
   // Within each group of 18 the first 6 points are the bed, 6 to 11 the left bank and 12 to 17
   // the right bank.
   for (size_t i = 0; i < draw.colours.size(); ++i)
      EXPECT_EQ(draw.colours[i], i % 18 < 6 ? green : red) << i;
   // The first bed quad spans the first two slices' bed points; the left bank rises to the surface.
   const auto same = [](const Point3F& a, const Point3F& b) { return (a - b).len() < 1e-4f; };
   EXPECT_TRUE(same(draw.points[0], slices[0].pb0));
   EXPECT_TRUE(same(draw.points[1], slices[0].pb2));
   EXPECT_TRUE(same(draw.points[2], slices[1].pb2));
   EXPECT_TRUE(same(draw.points[6], slices[0].p0));
   EXPECT_TRUE(same(draw.points[12], slices[0].p2));

   // With the walls switched off nothing is drawn at all, the bed included.
   eval("$River::showWalls = false;");
   device->draws.clear();
   view->renderOverlay(nullptr, nullptr, nullptr);
   EXPECT_TRUE(device->draws.empty());
   // Script globals outlive the test, so the flag is put back for those that follow.
   eval("$River::EditorOpen = false;");
}

namespace
{
   /// The river editor drawing on the Direct3D 9 device's recording back end.
   class RiverEditorDrawLogTest : public RiverEditorTest
   {
   protected:
      // Swaps the device alone; the river helper, the editor and its callbacks are those of the
      // base fixture.
      void makeDevice() override { recordingDrawLog::makeDevice(); }
   };
}

// Against the saved call log (riverOverlay.golden): depth test and write on without blending or culling,
// then one triangle list of each pair of edges' green bed quad and red bank quads.
TEST_F(RiverEditorDrawLogTest, TheOverlayDrawsAsTheSavedLog)
{
   River* r = river("Rv", {-4, 4});
   eval("RiverEd.setSelectedRiver(Rv); $River::EditorOpen = true; $River::showWalls = true;");
   // Fewer than two slices would leave no pair to draw between.
   ASSERT_GE(r->mSlices.size(), 2u);
   // The two lists are compared line by line, so a missing, extra or reordered state call fails as
   // well as a changed vertex.
   EXPECT_EQ(recordingDrawLog::drawLog([this] { view->renderOverlay(nullptr, nullptr, nullptr); }),
             recordingDrawLog::golden("worldEditor/riverOverlay.golden", "overlay"));
   eval("$River::EditorOpen = false;");
}
