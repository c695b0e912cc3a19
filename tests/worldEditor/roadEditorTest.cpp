// The decal-road editor on a flat test ground seen from the world editor tests' camera: drawing a road
// click by click, deleting it again, snapshot undo of drags, node deletion and insertion, the width drag,
// the node texts, a missing undo manager and the node squares it draws.
#include "../console/consoleCapture.h"
#include "worldEditorFixture.h"
#include "gfx/gfxVertexColor.h"
#include "platform/event.h"
#include "util/undo.h"
#include "worldEditor/guiRoadEditorCtrl.h"

#include <cmath>

using namespace editortest;

namespace
{
   // Tests here share three pieces of state. The view is the editor under test, the script
   // variable $log gathers its callbacks, and device->draws holds the latest frame. Input goes
   // straight to the view's mouse and key handlers, at pixels that screen() finds from world
   // points.
   class RoadEditorTest : public WorldEditorTest
   {
   protected:
      void SetUp() override
      {
         WorldEditorTest::SetUp();
         // A fatal assertion in the base SetUp ends just that function, so without this check the
         // code below would run on a half-built fixture.
         if (HasFatalFailure())
            return;
         eval("new EditorTestGround(Ground); MissionGroup.add(Ground);");
         view = makeView<GuiRoadEditorCtrl>("GuiRoadEditorCtrl", "RoadEd");
         ASSERT_NE(view, nullptr);
         // Each callback appends its name and arguments to $log, closed by a semicolon. Tests
         // compare the whole string, which checks the order and number of callbacks as well as
         // their values.
         eval("function RoadEd::onRoadSelected(%this, %r) { $log = $log @ \"road \" @ %r @ \";\"; }"
              "function RoadEd::onNodeSelected(%this, %n, %w) { $log = $log @ \"node \" @ %n @ \" \" @ %w @ \";\"; }"
              "function RoadEd::onNodeModified(%this, %n) { $log = $log @ \"modified \" @ %n @ \";\"; }"
              "function RoadEd::paletteSync(%this, %m) { $log = $log @ \"sync \" @ %m @ \";\"; }");
         frame();
         // Empties the log after the first frame, so a test sees just the callbacks it causes
         // itself.
         takeLog();
      }

      void frame()
      {
         // Clearing first leaves the draws of a single frame in the list, which the node square
         // test needs for its exact comparison.
         device->draws.clear();
         view->onRender(Point2I(0, 0), RectI(0, 0, 640, 480));
      }
      Point2I screen(const Point3F& world)
      {
         Point3F at;
         EXPECT_TRUE(view->project(world, &at));
         // The casts cut the fraction off, so the pixel can lie up to one pixel from the exact
         // projection. Positions read back after a click or drag are therefore compared within
         // 0.3, not exactly.
         return Point2I(S32(at.x), S32(at.y));
      }
      void move(const Point3F& world)
      {
         const Point2I p = screen(world);
         view->onMouseMove(at(p.x, p.y));
      }
      // Moves to the point before pressing, as a real cursor would, and releases on the same pixel
      // so that no drag step comes between. A count of 2 makes the press a double click.
      void click(const Point3F& world, U8 clicks = 1)
      {
         const Point2I p = screen(world);
         view->onMouseMove(at(p.x, p.y));
         view->onMouseDown(at(p.x, p.y, 0, clicks));
         view->onMouseUp(at(p.x, p.y, 0, clicks));
      }
      void enter()
      {
         GuiEvent key;
         key.keyCode = EngineKey::Return;
         EXPECT_TRUE(view->onKeyDown(key));
      }
      /// A road of nodes along x at y = 20 on the ground, 10 wide unless given.
      DecalRoad* road(const char* name, const std::vector<F32>& xs, const std::vector<F32>& widths = {})
      {
         // Builds the road through script. For "R" and {-10, 10} each node field reads like
         // "-10.000000 20 0 10.000000": x, y, z and width. The script returns the new object's id,
         // which findObject turns into the pointer. When widths are given, there must be one for
         // each x.
         std::string script = std::string("%r = new DecalRoad(") + name + ") {";
         for (size_t i = 0; i < xs.size(); ++i)
            script += " node = \"" + std::to_string(xs[i]) + " 20 0 " +
                      std::to_string(widths.empty() ? 10.0f : widths[i]) + "\";";
         script += " }; MissionGroup.add(%r); return %r;";
         return dynamic_cast<DecalRoad*>(Sim::findObject(eval(script).c_str()));
      }
      UndoManager* undo() { return dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager")); }
      // The names of the recorded actions, oldest first. It needs the undo manager to exist, so it
      // can't be used once a test has deleted EUndoManager.
      std::vector<std::string> undoNames()
      {
         std::vector<std::string> names;
         for (U32 i = 0; i < undo()->getUndoCount(); ++i)
            names.push_back(undo()->getUndoAction(S32(i))->getActionName().utf8());
         return names;
      }
      std::vector<F32> nodeXs(DecalRoad* r)
      {
         std::vector<F32> xs;
         for (U32 i = 0; i < r->getNodeCount(); ++i)
            xs.push_back(r->getNodePosition(i).x);
         return xs;
      }

      GuiRoadEditorCtrl* view = nullptr;
   };
}

TEST_F(RoadEditorTest, ClickMoveClickAndEnterDrawATwoNodeRoad)
{
   eval("RoadEd.setMode(RoadEditorAddRoadMode);");
   // One click already gives two nodes: node 0 stays at the click, and node 1 is selected and
   // follows the cursor.
   click(Point3F(-5, 20, 0));
   DecalRoad* made = view->getSelectedRoad();
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), Sim::findObject("MissionGroup"));
   EXPECT_EQ(made->getNodeCount(), 2u);
   EXPECT_EQ(view->getMode(), String("RoadEditorAddNodeMode"));
   EXPECT_EQ(takeLog(), "road " + id(made) + ";node 1 10;");

   frame();
   move(Point3F(5, 20, 0));
   EXPECT_NEAR(made->getNodePosition(1).x, 5.0f, 0.3f) << "the last node follows the cursor";
   frame();
   // The second click fixes node 1 and adds node 2 as the new follower, hence three nodes with
   // index 2 selected.
   click(Point3F(5, 20, 0));
   EXPECT_EQ(made->getNodeCount(), 3u);
   EXPECT_EQ(view->getSelectedNode(), 2);
   enter();
   EXPECT_EQ(made->getNodeCount(), 2u) << "Enter drops the node that followed the cursor";
   EXPECT_EQ(view->getMode(), String("RoadEditorAddRoadMode"));
   EXPECT_NEAR(made->getNodePosition(0).x, -5.0f, 0.3f);
   EXPECT_NEAR(made->getNodePosition(1).x, 5.0f, 0.3f);
   // Two clicks give two entries. Neither the cursor move nor the node dropped by Enter adds one.
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"Create Road", "Add Node"}));
   EXPECT_TRUE(eval("return RoadEd.isDirty;") == "1");
}

TEST_F(RoadEditorTest, OneClickAndEnterDeleteTheRoadWithUndo)
{
   eval("RoadEd.setMode(RoadEditorAddRoadMode);");
   click(Point3F(0, 20, 0));
   DecalRoad* made = view->getSelectedRoad();
   ASSERT_NE(made, nullptr);
   // The id is kept because Enter deletes the road, after which the pointer must not be used. It
   // also shows that undo brings the road back under the same id.
   const S32 madeId = S32(made->getId());
   takeLog();
   // After one click the road has its fixed node and the follower. Dropping the follower would
   // leave a single node, so the whole road goes instead.
   enter();
   EXPECT_EQ(Sim::findObject(SimObjectId(madeId)), nullptr);
   EXPECT_EQ(view->getSelectedRoad(), nullptr);
   EXPECT_EQ(eval("return RoadEd.getSelectedRoad();"), "");
   EXPECT_EQ(takeLog(), "road ;");
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"Create Road", "Deleted Road"}));
   undo()->undo();
   EXPECT_NE(dynamic_cast<DecalRoad*>(Sim::findObject(SimObjectId(madeId))), nullptr);
}

TEST_F(RoadEditorTest, ADoubleClickInSelectModeSwitchesToAddRoadWithPaletteSync)
{
   click(Point3F(0, 20, 0), 2);
   EXPECT_EQ(view->getMode(), String("RoadEditorAddRoadMode"));
   // The log holds no road entry, so the double click changes the mode without starting a road.
   EXPECT_EQ(takeLog(), "sync RoadEditorAddRoadMode;");
}

TEST_F(RoadEditorTest, AThreeStepDragIsOneSnapshotThatUndoAndRedoAlternate)
{
   DecalRoad* r = road("R", {-10, 0, 10});
   frame();
   eval("RoadEd.setSelectedRoad(R); RoadEd.setMode(RoadEditorMoveMode);");
   click(Point3F(0, 20, 0));
   ASSERT_EQ(view->getSelectedNode(), 1);
   takeLog();

   const Point2I down = screen(Point3F(0, 20, 0));
   view->onMouseDown(at(down.x, down.y));
   for (F32 x : {1.0f, 2.0f, 3.0f})
   {
      const Point2I p = screen(Point3F(x, 20, 0));
      view->onMouseDragged(at(p.x, p.y));
   }
   // The release is at the starting pixel, not at the last drag point. The node still ends near x
   // = 3, so it is the drag steps that place it.
   view->onMouseUp(at(down.x, down.y));
   EXPECT_EQ(takeLog(), "node 1 10;modified 1;modified 1;modified 1;") << "the press selects again, then each step";
   // A single entry also shows that the earlier click, a press and release with no drag, recorded
   // nothing.
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"Modify Node"}));
   const std::vector<F32> after = nodeXs(r);
   EXPECT_NEAR(after[1], 3.0f, 0.3f);

   undo()->undo();
   // Exact comparison is right here: undo puts back stored positions instead of working them out
   // from pixels. The same holds for redo against the saved list.
   EXPECT_EQ(nodeXs(r), (std::vector<F32>{-10, 0, 10}));
   EXPECT_EQ(view->getSelectedRoad(), r);
   EXPECT_EQ(view->getSelectedNode(), -1);
   undo()->redo();
   EXPECT_EQ(nodeXs(r), after);
   // A second undo after the redo shows that the action can be used again and still holds the
   // original positions.
   undo()->undo();
   EXPECT_EQ(nodeXs(r), (std::vector<F32>{-10, 0, 10}));
}

TEST_F(RoadEditorTest, ASelectModeDragRecordsAndChangesNothing)
{
   DecalRoad* r = road("R", {-10, 0, 10});
   frame();
   eval("RoadEd.setSelectedRoad(R);");
   click(Point3F(0, 20, 0));
   ASSERT_EQ(view->getSelectedNode(), 1);
   takeLog();
   const Point2I down = screen(Point3F(0, 20, 0));
   view->onMouseDown(at(down.x, down.y));
   view->onMouseDragged(at(down.x + 20, down.y));
   view->onMouseDragged(at(down.x + 40, down.y));
   view->onMouseUp(at(down.x + 40, down.y));
   EXPECT_EQ(nodeXs(r), (std::vector<F32>{-10, 0, 10}));
   // In select mode the two drag steps still call onNodeModified and one snapshot is recorded,
   // while the node positions stay exactly as they were.
   EXPECT_EQ(takeLog(), "node 1 10;modified 1;modified 1;");
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"Modify Node"}));
}

TEST_F(RoadEditorTest, DeletingNodesKeepsTheIndexOrStepsBackFromTheEnd)
{
   DecalRoad* r = road("R", {-20, -10, 0, 10, 20});
   eval("RoadEd.setSelectedRoad(R);");
   frame();
   click(Point3F(20, 20, 0));
   ASSERT_EQ(view->getSelectedNode(), 4);
   eval("RoadEd.deleteNode();");
   // Index 4 was the last of five nodes, so it no longer exists after the deletion and the
   // selection steps back to 3.
   EXPECT_EQ(eval("return RoadEd.getSelectedNode();"), "3");
   EXPECT_EQ(nodeXs(r), (std::vector<F32>{-20, -10, 0, 10}));

   frame();
   click(Point3F(-10, 20, 0));
   eval("RoadEd.deleteNode();");
   // Index 1 is still valid after the deletion, so it stays and now means the node at x = 0.
   EXPECT_EQ(view->getSelectedNode(), 1);
   EXPECT_EQ(nodeXs(r), (std::vector<F32>{-20, 0, 10}));
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"Delete Node", "Delete Node"}));

   // Two nodes or fewer: the road goes, with undo.
   eval("RoadEd.deleteNode();");
   // The call before this one took the road from three nodes to two, at -20 and 10. This one finds
   // just two and removes the road itself.
   eval("RoadEd.deleteNode();");
   EXPECT_EQ(Sim::findObject("R"), nullptr);
   EXPECT_EQ(undoNames().back(), "Deleted Road");
   EXPECT_EQ(view->getSelectedNode(), 1) << "the index stays; no road is selected";
   EXPECT_EQ(eval("return RoadEd.getNodeWidth();"), "0");
}

TEST_F(RoadEditorTest, InsertingOnANodeSquareGoesAfterNodeZeroWithTheMeanWidth)
{
   DecalRoad* r = road("R", {-10, 10, 20}, {4, 8, 12});
   eval("RoadEd.setSelectedRoad(R); RoadEd.setMode(RoadEditorInsertPointMode);");
   frame();
   click(Point3F(10, 20, 0));
   ASSERT_EQ(r->getNodeCount(), 4u);
   EXPECT_EQ(view->getSelectedNode(), 1);
   // The mean of nodes 0 and 1 is (4 + 8) / 2 = 6. An insertion after the clicked node would give
   // (8 + 12) / 2 = 10, so the unequal widths tell the two places apart.
   EXPECT_FLOAT_EQ(r->getNodeWidth(1), 6.0f);
   EXPECT_NEAR(r->getNodePosition(1).x, 10.0f, 0.3f);
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"Insert Node"}));
}

TEST_F(RoadEditorTest, TheWidthDragScalesPixelsByDistanceOverTheScreenScale)
{
   DecalRoad* r = road("R", {-10, 0, 10});
   eval("RoadEd.setSelectedRoad(R); RoadEd.setMode(RoadEditorScaleMode);");
   frame();
   click(Point3F(0, 20, 0));
   ASSERT_EQ(view->getSelectedNode(), 1);
   const Point2I down = screen(Point3F(0, 20, 0));
   view->onMouseDown(at(down.x, down.y));
   // A first drag step on the pressed pixel sets the starting point, so the next step counts as
   // exactly 10 pixels.
   view->onMouseDragged(at(down.x, down.y));
   view->onMouseDragged(at(down.x + 10, down.y));
   view->onMouseUp(at(down.x + 10, down.y));
   // The ground point under the first step, from the camera at (0, -20, 5).
   const F32 distance = std::sqrt(40.0f * 40.0f + 25.0f);
   // The camera is 40 away along y and 5 above the ground, so the distance is sqrt(1625), about
   // 40.31. With a scale of 400, for example, 10 pixels would add about 1.01 to the width of 10.
   const F32 expected = 10.0f + distance * 10.0f / view->getWorldToScreenScale().y;
   EXPECT_NEAR(r->getNodeWidth(1), expected, 0.02f);
   // Guards the comparison above: were the scale so large that the expected growth fell within the
   // tolerance, an unchanged width would pass there.
   EXPECT_GT(r->getNodeWidth(1), 10.5f);
}

TEST_F(RoadEditorTest, NodeTextsNeedASelectionAndThreeNumbers)
{
   DecalRoad* r = road("R", {-10, 10});
   // The road exists but is not selected, so both setters are ignored: the editor stays clean and
   // the position reads as zeros.
   eval("RoadEd.setNodeWidth(3); RoadEd.setNodePosition(\"1 2 3\");");
   EXPECT_FALSE(eval("return RoadEd.isDirty;") == "1");
   EXPECT_EQ(eval("return RoadEd.getNodePosition();"), "0.000000 0.000000 0.000000");

   eval("RoadEd.setSelectedRoad(R);");
   frame();
   click(Point3F(10, 20, 0));
   ASSERT_EQ(view->getSelectedNode(), 1);
   {
      // The inner scope limits the capture to the one malformed text, so the list must hold
      // exactly that message.
      ConsoleCapture capture;
      eval("RoadEd.setNodePosition(\"1 2\");");
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Failed to parse node information \"px py pz\" from '1 2'"}));
   }
   EXPECT_NEAR(r->getNodePosition(1).x, 10.0f, 1e-4f);
   eval("RoadEd.setNodeWidth(\"7.5\"); RoadEd.setNodePosition(\"4 21 0\");");
   EXPECT_EQ(eval("return RoadEd.getNodeWidth();"), "7.5");
   EXPECT_EQ(eval("return RoadEd.getNodePosition();"), "4.000000 21.000000 0.000000");
   EXPECT_TRUE(undoNames().empty()) << "the texts take no snapshot";
}

TEST_F(RoadEditorTest, WithoutTheUndoManagerChangesHappenAndDeletionIsRefused)
{
   DecalRoad* r = road("R", {-10, 0, 10});
   eval("EUndoManager.delete(); RoadEd.setSelectedRoad(R); RoadEd.setMode(RoadEditorMoveMode);");
   frame();
   click(Point3F(10, 20, 0));
   // Starts after the selecting click, so the errors compared below come from the drag and the
   // deletion.
   ConsoleCapture capture;
   const Point2I down = screen(Point3F(10, 20, 0));
   view->onMouseDown(at(down.x, down.y));
   const Point2I to = screen(Point3F(12, 20, 0));
   view->onMouseDragged(at(to.x, to.y));
   view->onMouseUp(at(to.x, to.y));
   // The move takes effect even though no undo action can be stored, whereas the deletion below
   // leaves the road in place.
   EXPECT_NEAR(r->getNodePosition(2).x, 12.0f, 0.3f);
   eval("RoadEd.deleteRoad();");
   EXPECT_EQ(Sim::findObject("R"), r);
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{"GuiRoadEditorCtrl::submitUndo() - EUndoManager not found!",
                                                         "GuiRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!"}));
}

TEST_F(RoadEditorTest, AClickOverTheSkyDoesNothing)
{
   road("R", {-10, 10});
   eval("RoadEd.setMode(RoadEditorAddRoadMode);");
   frame();
   // This pixel is near the top of the 480-pixel-high view, where the cursor's ray meets no
   // ground. In add mode a press on the ground would start a road.
   view->onMouseDown(at(320, 20));
   view->onMouseUp(at(320, 20));
   EXPECT_EQ(view->getSelectedRoad(), nullptr);
   EXPECT_EQ(takeLog(), "");
   // The one member is the road made above, so the click added none.
   EXPECT_EQ(DecalRoad::getServerSet()->size(), 1u);
}

TEST_F(RoadEditorTest, NodeSquaresShowTheSelectedNodeAndTheEnds)
{
   road("R", {-10, 0, 10});
   eval("RoadEd.setSelectedRoad(R);");
   frame();
   click(Point3F(0, 20, 0));
   // The frame is drawn again because the selection changed after the last one, and the colours
   // depend on it.
   frame();
   std::vector<U32> fills;
   for (const Draw& draw : device->draws)
      if (draw.type == GFXTriangleStrip && draw.colours.size() == 4)
         fills.push_back(draw.colours[0]);
   // One square per node, in node order: green for the first, blue for the selected middle one,
   // red for the last.
   EXPECT_EQ(fills, (std::vector<U32>{packVertexColor(ColorI(0, 255, 0, 255)), packVertexColor(ColorI(0, 0, 255, 255)),
                                       packVertexColor(ColorI(255, 0, 0, 255))}));
   // The spline: one strip through the centre points in the selected colour.
   bool centre = false;
   for (const Draw& draw : device->draws)
      centre |= draw.type == GFXLineStrip && !draw.colours.empty() && draw.colours[0] == packVertexColor(ColorI(0, 255, 0, 255));
   EXPECT_TRUE(centre);
}
