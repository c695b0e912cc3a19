// The mesh-road editor on a flat static ground seen from the world editor tests' camera: Shift-drag end-node
// copies, picks across roads in set order, native creation with the default materials, the add-node ray
// that must not hit the road being drawn, and snapshot undo.
#include "../console/consoleCapture.h"
#include "roadEditorFixture.h"
#include "platform/event.h"
#include "util/undo.h"
#include "worldEditor/guiMeshRoadEditorCtrl.h"

using namespace editortest;

namespace
{
   class MeshRoadEditorTest : public RoadEditorViewTest<GuiMeshRoadEditorCtrl>
   {
   protected:
      void SetUp() override
      {
         RoadEditorViewTest::SetUp();
         if (HasFatalFailure())
            return;
         makeEditor("GuiMeshRoadEditorCtrl", "MeshEd");
         if (HasFatalFailure())
            return;
         eval("function MeshEd::onRoadSelected(%this, %r) { $log = $log @ \"road \" @ %r @ \";\"; }"
              "function MeshEd::onNodeSelected(%this, %n) { $log = $log @ \"node \" @ %n @ \";\"; }");
         frame();
         takeLog();
      }
      /// A road along x at the given y, 4 wide and 2 deep, its top at z = 1.
      MeshRoad* road(const char* name, const std::vector<F32>& xs, F32 y = 20)
      {
         std::string script = std::string("%r = new MeshRoad(") + name + ") {";
         for (F32 x : xs)
            script += " Node = \"" + std::to_string(x) + " " + std::to_string(y) + " 1 4 2 0 0 1\";";
         script += " }; MissionGroup.add(%r); return %r;";
         return dynamic_cast<MeshRoad*>(Sim::findObject(eval(script).c_str()));
      }
      /// Selects the node in the move mode, then drags once per entry with the gizmo moved to it.
      void dragNode(MeshRoad* r, U32 node, U8 modifier, const std::vector<Point3F>& to)
      {
         eval(("MeshEd.setSelectedRoad(" + id(r) + "); MeshEd.setMode(MeshRoadEditorMoveMode);").c_str());
         frame();
         const Point2I p = screen(r->getNodePosition(node));
         clickAt(p);
         ASSERT_EQ(view->getSelectedNode(), S32(node));
         view->onMouseDown(at(p.x, p.y, modifier));
         for (const Point3F& target : to)
         {
            view->getGizmo()->set(MatrixF(true), target, Point3F(4, 1, 2));
            view->getGizmo()->mDirty = true;
            view->onMouseDragged(at(p.x, p.y, modifier));
         }
         view->onMouseUp(at(p.x, p.y, modifier));
      }
   };
}

TEST_F(MeshRoadEditorTest, ShiftDraggingAnEndNodeCopiesItOncePerPress)
{
   MeshRoad* r = road("Rd", {-10, 0, 10});
   ASSERT_NE(r, nullptr);
   dragNode(r, 0, U8(InputModifier::LeftShift), {Point3F(-14, 20, 1), Point3F(-16, 20, 1)});
   ASSERT_EQ(r->getNodeCount(), 4u) << "one copy for the whole press";
   EXPECT_EQ(view->getSelectedNode(), 0);
   EXPECT_FLOAT_EQ(r->getNodePosition(0).x, -16.0f) << "the new node 0 follows the gizmo";
   EXPECT_FLOAT_EQ(r->getNodePosition(1).x, -10.0f) << "the former node 0 stays";
   EXPECT_FALSE(view->getGizmo()->mDirty) << "the editor clears the gizmo's flag";

   // The last node grows the other end; a new press may copy again. The copy's step places the gizmo on
   // the copy, so only the next step moves it.
   dragNode(r, 3, U8(InputModifier::RightShift), {Point3F(12, 20, 1), Point3F(15, 20, 1)});
   ASSERT_EQ(r->getNodeCount(), 5u);
   EXPECT_EQ(view->getSelectedNode(), 4);
   EXPECT_FLOAT_EQ(r->getNodePosition(4).x, 15.0f);
   EXPECT_FLOAT_EQ(r->getNodePosition(3).x, 10.0f);

   ASSERT_EQ(undo()->getUndoCount(), 2u);
   undo()->undo();
   undo()->undo();
   EXPECT_EQ(r->getNodeCount(), 3u) << "each press is one \"Modify Node\" snapshot taken before the copy";
   EXPECT_FLOAT_EQ(r->getNodePosition(0).x, -10.0f);
}

TEST_F(MeshRoadEditorTest, ShiftDraggingAMiddleNodeOnlyMovesIt)
{
   MeshRoad* r = road("Rd", {-10, 0, 10});
   dragNode(r, 1, U8(InputModifier::LeftShift), {Point3F(0, 24, 1)});
   ASSERT_EQ(r->getNodeCount(), 3u);
   EXPECT_FLOAT_EQ(r->getNodePosition(1).y, 24.0f);
}

TEST_F(MeshRoadEditorTest, OverlappingNodesOfTwoRoadsGoToTheFirstInTheSet)
{
   MeshRoad* first = road("First", {0, 30}, 20);
   MeshRoad* second = road("Second", {0, -30}, 20);
   ASSERT_NE(second, nullptr);
   frame();
   // Node 0 of both roads sits at the same point.
   clickAt(screen(first->getNodePosition(0)));
   EXPECT_EQ(view->getSelectedRoad(), first);
   EXPECT_EQ(view->getSelectedNode(), 0);
   EXPECT_EQ(takeLog(), "road " + id(first) + ";node 0;");
}

TEST_F(MeshRoadEditorTest, ANewRoadTakesTheDefaultMaterialsAndItsNodeFollowsTheGroundNotItself)
{
   eval("new Material(DefaultRoadMaterialTop); new Material(DefaultRoadMaterialOther);"
        "MeshEd.DefaultDepth = 6; MeshEd.setMode(MeshRoadEditorAddRoadMode);");
   frame();
   clickAt(screen(Point3F(0, 20, 0)));
   MeshRoad* made = view->getSelectedRoad();
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), Sim::findObject("MissionGroup"));
   EXPECT_STREQ(made->getDataField(StringTable::insert("topMaterial"), nullptr), "DefaultRoadMaterialTop");
   EXPECT_STREQ(made->getDataField(StringTable::insert("sideMaterial"), nullptr), "DefaultRoadMaterialOther");
   EXPECT_STREQ(made->getDataField(StringTable::insert("bottomMaterial"), nullptr), "DefaultRoadMaterialOther");
   ASSERT_EQ(made->getNodeCount(), 2u);
   EXPECT_NEAR(made->getNodePosition(0).z, 3.0f, 1e-3f) << "raised by half the default depth";
   EXPECT_EQ(eval("return MeshEd.getMode();"), "MeshRoadEditorAddNodeMode");
   ASSERT_EQ(undo()->getUndoCount(), 1u);
   EXPECT_EQ(undo()->getUndoAction(0)->getActionName(), String("Create MeshRoad"));

   // Over the new road's own top the moving node must find the ground below, not the road.
   made->setNodePosition(1, Point3F(10, 20, 3));
   frame();
   const Point2I over = screen(Point3F(5, 20, 0));
   view->onMouseMove(at(over.x, over.y));
   EXPECT_NEAR(made->getNodePosition(1).z, 3.0f, 1e-2f) << "ground 0 plus half of depth 6";
   EXPECT_TRUE(made->isCollisionEnabled()) << "collision is switched on again";
}

TEST_F(MeshRoadEditorTest, DeletingAndTheNodeTexts)
{
   MeshRoad* r = road("Rd", {-10, 0, 10});
   eval(("MeshEd.setSelectedRoad(" + id(r) + "); MeshEd.setMode(MeshRoadEditorRemovePointMode);").c_str());
   frame();
   clickAt(screen(r->getNodePosition(2)));
   ASSERT_EQ(r->getNodeCount(), 2u);
   EXPECT_EQ(view->getSelectedNode(), 1) << "moves back to the new last node";
   EXPECT_EQ(eval("MeshEd.setNodeDepth(3); return MeshEd.getNodeDepth();"), "3");
   EXPECT_EQ(eval("MeshEd.matchTerrainToRoad(); return MeshEd.getNodePosition();"), "0.000000 20.000000 1.000000");
   {
      ConsoleCapture console;
      eval("MeshEd.setNodeNormal(\"0 1\");");
      EXPECT_TRUE(console.contains("Failed to parse node information \"px py pz\" from '0 1'"));
   }
   takeLog();
   const S32 roadId = S32(r->getId());
   eval("MeshEd.deleteNode();");
   EXPECT_EQ(Sim::findObject(SimObjectId(roadId)), nullptr);
   EXPECT_EQ(takeLog(), "road ;node -1;");
   EXPECT_EQ(undo()->getUndoAction(undo()->getUndoCount() - 1)->getActionName(), String("Deleted Road"));
   undo()->undo();
   EXPECT_NE(Sim::findObject("Rd"), nullptr);
}
