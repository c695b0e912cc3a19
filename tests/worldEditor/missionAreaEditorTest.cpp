// The mission-area editor on a 2048-unit test terrain: the area texts, handle hits, drags, the control-object
// move and what it draws.
#include "editorTestFixture.h"

#include "V3D/missionArea.h"
#include "console/objects/simSet.h"
#include "gfx/gfxVertexColor.h"
#include "terrain/terrData.h"
#include "worldEditor/missionAreaEditor.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
   /// A terrain of a given number of squares that answers one height everywhere; never registered.
   class FlatTerrain : public TerrainBlock
   {
   public:
      // The square size goes in as field text, the way a mission file would give it. The side
      // length is the number of squares times that size, so 256 squares of "8" make 2048 units.
      FlatTerrain(U32 squares, const char* squareSize, const Point3F& position, F32 height)
         : mSquares(squares), mHeight(height)
      {
         setDataField(StringTable::insert("squareSize"), nullptr, squareSize);
         MatrixF transform(true);
         transform.setPosition(position);
         setTransform(transform);
      }
      U32 getFileGridSize() const override { return mSquares; }
      // The point is ignored and the answer is true for it, so a point beyond the terrain's rim
      // gets the same height as one inside.
      bool getHeight(const Point2F&, F32* height) override
      {
         *height = mHeight;
         return true;
      }

   private:
      U32 mSquares;
      F32 mHeight;
   };

   // A single-click event at the given pixel. The tests pass it straight to the editor's handlers,
   // and since the editor sits at the canvas origin these pixels count from its top left corner.
   GuiEvent mouseAt(S32 x, S32 y)
   {
      GuiEvent event;
      event.mousePoint.set(x, y);
      event.mouseClickCount = 1;
      return event;
   }
}

// Fixture with one terrain, one MissionArea and the seven cursors in place before an editor
// exists. A test that needs one of them missing takes it away before calling makeEditor, because
// the editor looks for them while it is added and woken.
class MissionAreaEditorTest : public EditorTest
{
protected:
   // An ASSERT in the base SetUp leaves just that function, so its failure has to be asked for
   // here before the script engine is used.
   void SetUp() override
   {
      EditorTest::SetUp();
      if (HasFatalFailure())
         return;
      // The editor fetches its cursors by name while it is added, and a name that does not give a
      // cursor makes the add fail. They therefore have to exist before makeEditor.
      for (const char* name : {"DefaultCursor", "EditorHandCursor", "EditorMoveCursor", "EditorUpDownCursor",
                               "EditorLeftRightCursor", "EditorDiagRightCursor", "EditorDiagLeftCursor"})
         eval(std::string("new GuiCursor(") + name + ");");
      // The terrain runs from -1024 to 1024 in x and y, centred on the world's origin. On a
      // 512-pixel editor one pixel is 4 units and the origin lies at pixel (256, 256).
      terrain = std::make_unique<FlatTerrain>(256, "8", Point3F(-1024, -1024, 0), 20.0f);
      // The terrain is not registered, so membership of this set is what lets the editor find it.
      // The set holds a plain pointer, and the fixture stays the owner.
      Sim::getGhostAlwaysSet()->addObject(terrain.get());
      // The callback appends each reported area in brackets to $updates, which shows both how
      // often the editor reported and what it said.
      eval("new MissionArea(TestArea) { area = \"-512 -512 1024 1024\"; };"
           "function MissionAreaEditor::onUpdate(%this, %area) { $updates = $updates @ \"[\" @ %area @ \"]\"; }");
      ASSERT_NE(MissionArea::getServerObject(), nullptr);
   }

   // The order matters: the set lets go of the terrain while it is still alive, and the memory is
   // freed last, after the base has torn down its objects. TestArea is looked up first because one
   // test deletes it itself.
   void TearDown() override
   {
      eval("if (isObject(TestArea)) TestArea.delete();");
      if (terrain)
         Sim::getGhostAlwaysSet()->removeObject(terrain.get());
      EditorTest::TearDown();
      terrain.reset();
   }

   /// An awake editor of the extent at the canvas origin.
   MissionAreaEditor* makeEditor(const char* extent = "512 512", const std::string& fields = "")
   {
      // The extra fields are pasted into the object's body as they are, so they must be complete
      // script assignments that end in a semicolon.
      eval(std::string("new MissionAreaEditor(AreaEditor) { profile = EditorViewProfile; position = \"0 0\";"
                       " extent = \"") + extent + "\";" + fields + "};");
      // When the add fails no object of this name is found and null is returned, which
      // MissingCursorFailsTheAdd relies on. Waking is skipped then.
      auto* editor = guitest::object<MissionAreaEditor>("AreaEditor");
      if (editor)
         editor->awaken();
      return editor;
   }

   // Copies of the recorded draws of one primitive type whose first vertex has the colour. Later
   // vertices are not looked at. The tests give a part of the drawing its own colour to find it
   // among the rest.
   std::vector<Draw> drawsIn(const ColorI& colour, GFXPrimitiveType type) const
   {
      std::vector<Draw> found;
      for (const Draw& draw : device->draws)
         if (draw.type == type && !draw.colours.empty() && draw.colours[0] == packVertexColor(colour))
            found.push_back(draw);
      return found;
   }

   // Destroyed in TearDown rather than with the fixture, because the ghost set must have dropped
   // its pointer first.
   std::unique_ptr<FlatTerrain> terrain;
};

TEST_F(MissionAreaEditorTest, AreaTextsAndArgumentCounts)
{
   ASSERT_NE(makeEditor(), nullptr);
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "-512 -512 1024 1024");
   // Waking sets the area again and reports it twice.
   EXPECT_EQ(Con::getVariable("$updates"), std::string("[-512 -512 1024 1024][-512 -512 1024 1024]"));

   ConsoleCapture capture;
   // Two arguments fit neither accepted form, which are one text of four numbers or four separate
   // numbers. The area must stay as it was.
   eval("AreaEditor.setArea(1, 2);");
   EXPECT_TRUE(capture.contains("MissionAreaEditor::cSetArea: invalid number of arguments!"));
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "-512 -512 1024 1024");

   eval("AreaEditor.setArea(\"10 20 30 40\");");
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "10 20 30 40");
   eval("AreaEditor.setArea(-1, -2, 3, 4);");
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "-1 -2 3 4");
   // The script getter alone could be reading a copy in the editor; the MissionArea's own field
   // shows that the object was written.
   EXPECT_EQ(eval("return TestArea.area;"), "-1 -2 3 4");
}

TEST_F(MissionAreaEditorTest, WithoutMissionAreaTheMethodsErr)
{
   // Deleted before the editor is made, so that already its waking finds no area. The editor
   // itself is still created, and its methods report the error when called.
   eval("TestArea.delete();");
   ConsoleCapture capture;
   ASSERT_NE(makeEditor(), nullptr);
   EXPECT_TRUE(capture.contains("MissionAreaEditor::onWake: no MissionArea object."));
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "");
   EXPECT_TRUE(capture.contains("MissionAreaEditor::cGetArea: no MissionArea obj!"));
   eval("AreaEditor.setArea(1, 2, 3, 4);");
   EXPECT_TRUE(capture.contains("MissionAreaEditor::cSetArea: no MissionArea obj!"));
}

TEST_F(MissionAreaEditorTest, MissingCursorFailsTheAdd)
{
   // The name is taken over by an object of another class. The lookup by name then succeeds and
   // the class check is what fails.
   eval("EditorMoveCursor.delete(); new SimObject(EditorMoveCursor);");
   ConsoleCapture capture;
   EXPECT_EQ(makeEditor(), nullptr);
   EXPECT_TRUE(capture.contains("MissionAreaEditor::grabCursors: object is not a cursor 'EditorMoveCursor'."));
}

// 512 pixels over 2048 units: the area -512..512 lies on screen at 128..383 in both directions.
TEST_F(MissionAreaEditorTest, HandlesAreHitInOrderAndPickTheirCursors)
{
   MissionAreaEditor* editor = makeEditor();
   ASSERT_NE(editor, nullptr);
   // In this table the codes add up from the sides: left 1, right 2, top 4, bottom 8, so the top
   // left corner is 5 and the bottom right 10. Inside is 16 and outside 0. Handles reach past the
   // edge, as (125, 386) is still the bottom left corner. They sit at corners and edge middles:
   // (132, 200) is near the left edge but far from its middle and counts as inside.
   const struct
   {
      S32 x, y, hit, cursor;
   } cases[] = {
      {130, 129, 5, 6},   // the corner is tested before the top edge's middle
      {255, 125, 4, 3},   {383, 128, 6, 5}, {125, 386, 9, 5}, {256, 383, 8, 3}, {386, 380, 10, 6},
      {128, 255, 1, 4},   {383, 258, 2, 4}, {200, 200, 16, 1}, {132, 200, 16, 1}, {50, 50, 0, 0},
      {384, 300, 0, 0},
   };
   for (const auto& c : cases)
   {
      editor->onMouseMove(mouseAt(c.x, c.y));
      EXPECT_EQ(editor->getHitCode(), c.hit) << c.x << " " << c.y;
      EXPECT_EQ(editor->getCurrentCursorIndex(), c.cursor) << c.x << " " << c.y;
   }
   editor->onMouseDown(mouseAt(200, 200));
   EXPECT_EQ(editor->getCurrentCursorIndex(), MissionAreaEditor::MoveCursor);
   editor->onMouseLeave(mouseAt(200, 200));
   EXPECT_EQ(editor->getHitCode(), 0);
   EXPECT_EQ(editor->getCurrentCursorIndex(), 0);
}

TEST_F(MissionAreaEditorTest, DragsMoveAndResizeTheArea)
{
   MissionAreaEditor* editor = makeEditor();
   ASSERT_NE(editor, nullptr);
   // One pixel is 4 units and screen y grows with world y. Moving by (10, -5) adds (40, -20),
   // giving -472 -532. An edge dragged past its opposite stops one pixel short of it: the left
   // edge ends at 512 - 4 = 508 with width 4.
   const struct
   {
      Point2I press, drag;
      const char* area;
   } cases[] = {
      {{200, 200}, {210, 195}, "-472 -532 1024 1024"}, // moved by 10, -5 pixels of 4 units
      {{383, 255}, {393, 255}, "-512 -512 1064 1024"}, // right edge out by 10
      {{256, 383}, {256, 373}, "-512 -512 1024 984"},  // bottom edge in by 10
      {{128, 255}, {500, 255}, "508 -512 4 1024"},     // left edge past the right: one pixel is left
      {{383, 255}, {0, 255}, "-512 -512 4 1024"},      // right edge past the left: width 1 pixel
      {{130, 129}, {140, 139}, "-472 -472 984 984"},   // top-left corner
   };
   for (const auto& c : cases)
   {
      // Every case starts from the same area. $updates is emptied after setArea, so that what is
      // compared below is the drag's report alone.
      eval("AreaEditor.setArea(-512, -512, 1024, 1024); $updates = \"\";");
      editor->onMouseDown(mouseAt(c.press.x, c.press.y));
      editor->onMouseDragged(mouseAt(c.drag.x, c.drag.y));
      EXPECT_EQ(eval("return AreaEditor.getArea();"), c.area) << c.press.x << " " << c.press.y;
      // Exactly one report for press and drag together; a second one, or one made by the press,
      // would lengthen the text.
      EXPECT_EQ(Con::getVariable("$updates"), std::string("[") + c.area + "]");
      editor->onMouseUp(mouseAt(c.drag.x, c.drag.y));
   }
   // A press outside the area drags nothing.
   eval("AreaEditor.setArea(-512, -512, 1024, 1024);");
   editor->onMouseDown(mouseAt(20, 20));
   editor->onMouseDragged(mouseAt(60, 60));
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "-512 -512 1024 1024");
}

TEST_F(MissionAreaEditorTest, PressesWhileMirroringMoveTheControlObject)
{
   MissionAreaEditor* editor = makeEditor("512 512", "enableMirroring = true;");
   ASSERT_NE(editor, nullptr);
   // The box spans z 4 to 6 and so has its centre at 5, below the terrain's 20.
   BoxObject* player = addBox(gServerContainer, Box3F(Point3F(0, 0, 4), Point3F(1, 1, 6)));
   controlObject() = player;
   // The terrain stands at 20: a player at 5 is lifted to 30; one at 100 keeps its height.
   editor->onMouseDown(mouseAt(256 + 25, 256 - 50));
   EXPECT_EQ(player->getPosition(), Point3F(100, -200, 30));
   MatrixF high(true);
   high.setPosition(Point3F(0, 0, 100));
   player->setTransform(high);
   // The lower left corner of the map: pixel (0, 512) gives x = -1024 and y = 1024. The height of
   // 100 is already above the 30 that the lift would give.
   editor->onMouseDown(mouseAt(0, 512));
   EXPECT_EQ(player->getPosition(), Point3F(-1024, 1024, 100));
   // While mirroring, a press places the object instead of starting a drag, even at pixels inside
   // the area.
   EXPECT_EQ(eval("return AreaEditor.getArea();"), "-512 -512 1024 1024");

   controlObject() = nullptr;
   ConsoleCapture capture;
   editor->onMouseDown(mouseAt(10, 10));
   EXPECT_TRUE(capture.contains("MissionAreaEditor::setControlObjPos: could not get a control object!"));
}

TEST_F(MissionAreaEditorTest, SquareMapOutlineAndHandles)
{
   MissionAreaEditor* editor = makeEditor("400 300", "renderCamera = false;");
   ASSERT_NE(editor, nullptr);
   // The device keeps adding to its list of draws, so whatever was drawn earlier must go before
   // the counts below mean anything.
   device->draws.clear();
   editor->onRender(Point2I(0, 0), RectI(0, 0, 400, 300));
   // 300 pixels over 2048 units, whatever the width.
   const auto outline = drawsIn(ColorI(255, 0, 0, 255), GFXLineStrip);
   ASSERT_EQ(outline.size(), 1u);
   ASSERT_EQ(outline[0].points.size(), 5u);
   // -512 lies 512 units from the terrain's rim: 512 * 300 / 2048 = 75, and 1536 * 300 / 2048 =
   // 225. The map begins at the left side of the wider control and is not centred in it. The fifth
   // point repeats the first to close the strip.
   const F32 lo = 75.0f, hi = 225.0f;
   const Point2F corners[5] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
   for (U32 i = 0; i < 5; ++i)
   {
      EXPECT_NEAR(outline[0].points[i].x, corners[i].x, 1e-3) << i;
      EXPECT_NEAR(outline[0].points[i].y, corners[i].y, 1e-3) << i;
   }
   // One black strip per handle: four corners and four edge middles.
   EXPECT_EQ(drawsIn(ColorI(0, 0, 0, 255), GFXTriangleStrip).size(), 8u);
}

TEST_F(MissionAreaEditorTest, MirrorLineRunsBetweenRimPoints)
{
   MissionAreaEditor* editor = makeEditor("400 300", "enableMirroring = true; renderCamera = false;"
                                                     "mirrorLineColor = \"1 2 3 255\";");
   ASSERT_NE(editor, nullptr);
   // Index 0 starts at the middle of the left side, 2 at the middle of the top and -1 at the lower
   // left corner. The start thus moves along the rim by eighths, and a negative index goes the
   // other way round. The line ends at the rim point opposite.
   const struct
   {
      S32 index;
      Point2F a, b;
   } cases[] = {{0, {0, 150}, {300, 150}}, {2, {150, 0}, {150, 300}}, {-1, {0, 300}, {300, 0}}};
   for (const auto& c : cases)
   {
      editor->setDataField(StringTable::insert("mirrorIndex"), nullptr, std::to_string(c.index).c_str());
      device->draws.clear();
      editor->onRender(Point2I(0, 0), RectI(0, 0, 400, 300));
      const auto lines = drawsIn(ColorI(1, 2, 3, 255), GFXLineList);
      ASSERT_EQ(lines.size(), 1u) << c.index;
      ASSERT_GE(lines[0].points.size(), 2u);
      EXPECT_NEAR(lines[0].points[0].x, c.a.x, 0.6) << c.index;
      EXPECT_NEAR(lines[0].points[0].y, c.a.y, 0.6) << c.index;
      EXPECT_NEAR(lines[0].points[1].x, c.b.x, 0.6) << c.index;
      EXPECT_NEAR(lines[0].points[1].y, c.b.y, 0.6) << c.index;
      // No handles while mirroring; the arrow is filled with five triangles.
      EXPECT_TRUE(drawsIn(ColorI(0, 0, 0, 255), GFXTriangleStrip).empty());
      const auto arrow = drawsIn(ColorI(255, 0, 255, 128), GFXTriangleList);
      ASSERT_EQ(arrow.size(), 1u);
      EXPECT_EQ(arrow[0].points.size(), 15u);
   }
}

TEST_F(MissionAreaEditorTest, WithoutTerrainDrawsTheDiagonals)
{
   // Taken out before the editor wakes, since waking is when it first looks for a terrain.
   Sim::getGhostAlwaysSet()->removeObject(terrain.get());
   ConsoleCapture capture;
   MissionAreaEditor* editor = makeEditor("400 300");
   ASSERT_NE(editor, nullptr);
   EXPECT_TRUE(capture.contains("MissionAreaEditor::onWake: no TerrainBlock object."));
   device->draws.clear();
   editor->onRender(Point2I(0, 0), RectI(0, 0, 400, 300));
   // The two diagonals come as two separate line lists, not as one list of four points.
   EXPECT_EQ(drawsIn(ColorI(0, 0, 0, 255), GFXLineList).size(), 2u);
   // Looks for the terrain again and still finds none, this time with the message of the script
   // method.
   eval("AreaEditor.updateTerrain();");
   EXPECT_TRUE(capture.contains("MissionAreaEditor::cUpdateTerrain: no terrain found!"));
}

TEST_F(MissionAreaEditorTest, CameraWedgeOpensThirtyDegreesEachSide)
{
   MissionAreaEditor* editor = makeEditor("512 512", "cameraColor = \"9 8 7 255\";");
   ASSERT_NE(editor, nullptr);
   // A camera at the world's origin turned 90 degrees about z.
   controlCamera() = MatrixF(Point3F(0, 0, F32(M_PI / 2)));
   device->draws.clear();
   editor->onRender(Point2I(0, 0), RectI(0, 0, 512, 512));
   const auto lines = drawsIn(ColorI(9, 8, 7, 255), GFXLineList);
   ASSERT_EQ(lines.size(), 2u);
   // 500 units at 30 degrees either side, a quarter pixel a unit, from the centre (256, 256).
   for (U32 i = 0; i < 2; ++i)
   {
      // The first line is the one turned by +30 degrees. In camera space, where y is forward, it
      // ends at (-250, 433, 0); mulV then applies the camera's rotation without its position.
      const F32 theta = F32(i == 0 ? M_PI / 6 : -M_PI / 6);
      const Point3F local(-500.0f * std::sin(theta), 500.0f * std::cos(theta), 0.0f);
      Point3F world;
      controlCamera().mulV(local, &world);
      ASSERT_EQ(lines[i].points.size(), 2u);
      EXPECT_NEAR(lines[i].points[0].x, 256.0f, 1e-3);
      EXPECT_NEAR(lines[i].points[0].y, 256.0f, 1e-3);
      EXPECT_NEAR(lines[i].points[1].x, 256.0f + world.x * 0.25f, 1e-2) << i;
      EXPECT_NEAR(lines[i].points[1].y, 256.0f + world.y * 0.25f, 1e-2) << i;
   }
   // The two rays are 60 degrees apart and their bisector is the camera's forward axis.
   const Point3F a = lines[0].points[1] - lines[0].points[0], b = lines[1].points[1] - lines[1].points[0];
   // The cosine of 60 degrees. Together with the bisector this checks the wedge without relying on
   // which ray is drawn first.
   EXPECT_NEAR(mDot(a, b) / (a.len() * b.len()), 0.5f, 1e-4);
   // Screen directions can be compared with world ones because x and y are scaled alike and
   // neither is flipped. Column 1 of the camera matrix is its forward axis.
   Point3F bisector = a + b, forward = controlCamera().getColumn3F(1);
   bisector.normalize();
   EXPECT_NEAR(bisector.x, forward.x, 1e-4);
   EXPECT_NEAR(bisector.y, forward.y, 1e-4);
   // Without a control camera the wedge is left out, although the matrix is still set.
   hasControlCamera() = false;
   device->draws.clear();
   editor->onRender(Point2I(0, 0), RectI(0, 0, 512, 512));
   EXPECT_TRUE(drawsIn(ColorI(9, 8, 7, 255), GFXLineList).empty());
}
