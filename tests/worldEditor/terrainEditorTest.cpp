// The terrain editor: grid access and deferred rebuilds, brush parameters and the console face, mouse
// strokes with the 30 ms repeat, and drawing.
#include "terrainEditorFixture.h"

#include "console/objects/simEvents.h"

using namespace terrainEditorTest;

namespace
{
   /// Counts the height rebuilds of each block, with their rectangles.
   struct RebuildLog
   {
      // The signal is shared by all terrain blocks, so the destructor has to unsubscribe or later
      // changes would call a dead object.
      RebuildLog() { TerrainBlock::terrainChangedSignal().notify(this, &RebuildLog::onChanged); }
      ~RebuildLog() { TerrainBlock::terrainChangedSignal().remove(this, &RebuildLog::onChanged); }
      void onChanged(U32 event, TerrainBlock* block, const Point2I& min, const Point2I& max)
      {
         // Counts server blocks alone, so a change announced by a client copy as well is not
         // logged twice, and layer changes are left out.
         if (event == TerrainBlock::HeightsChanged && block->isServerObject())
            rects.push_back({min, max});
      }
      // One entry per rebuild in the order they came, as the lowest and highest grid point. Both
      // ends belong to the rectangle.
      std::vector<std::pair<Point2I, Point2I>> rects;
   };
}

// --- grid access --------------------------------------------------------------------------------------------

TEST_F(TerrainEditorTest, WorldAndGridMapBothWays)
{
   TerrainBlock* block = flat("map", 64, 5.0f, "8");
   editor->attachTerrain(block);
   GridPoint p;
   // With squares of 8 units, 10 / 8 = 1.25 falls to grid point 1. The way back gives that point's
   // corner at 8, so a round trip does not return the starting position.
   ASSERT_TRUE(editor->worldToGrid(Point3F(10, 10, 5), p));
   EXPECT_EQ(p.terrain, block);
   EXPECT_EQ(p.gridPos, Point2I(1, 1));
   Point3F back;
   editor->gridToWorld(p, back);
   EXPECT_EQ(back, Point3F(8, 8, 5));

   GridPoint nowhere;
   EXPECT_FALSE(editor->worldToGrid(Point3F(-5000, 0, 0), nowhere));
}

TEST_F(TerrainEditorTest, GridReadsWrapAroundTheFile)
{
   // Only the last column differs, so reading 7.5 at x = -1 shows that it wraps to column 255 and
   // is not held at column 0.
   TerrainBlock* block = terrain("wrap", 256, [](S32 x, S32) { return x == 255 ? 7.5f : 1.0f; });
   editor->attachTerrain(block);
   EXPECT_EQ(editor->getGridHeight(at(block, -1, 3)), 7.5f);
   EXPECT_EQ(editor->getGridHeight(at(block, 0, 3)), 1.0f);
}

TEST_F(TerrainEditorTest, OverlappingTerrainsTakeTheEditOnlyWithinFourUnits)
{
   struct Case
   {
      // Height difference between the two terrains. At exactly 4 the edit still reaches both, at
      // 4.5 it stays on the one asked for.
      F32 gap;
      size_t infos;
   } cases[] = {{4.0f, 2}, {4.5f, 1}};
   for (const Case& c : cases)
   {
      // The gap is part of the name so that each row writes its own terrain files.
      TerrainBlock* low = flat("low" + std::to_string(c.gap), 32, 10.0f);
      TerrainBlock* high = flat("high" + std::to_string(c.gap), 32, 10.0f + c.gap);
      editor->attachTerrain(low);
      editor->attachTerrain(high);
      Vector<GridInfo> infos;
      editor->collectGridInfos(at(low, 5, 6), infos);
      EXPECT_EQ(infos.size(), c.infos) << c.gap;
      if (infos.size() == 2)
      {
         // The point asked for comes first and the overlapping terrain's point follows, which
         // other tests rely on when they use infos[0].
         EXPECT_EQ(infos[1].mGridPoint.terrain, high);
         EXPECT_EQ(infos[1].mGridPoint.gridPos, Point2I(5, 6));
      }
      // Without this the first row's terrains would still overlap in the second row and add to its
      // count.
      editor->detachTerrain(low);
      editor->detachTerrain(high);
   }
}

TEST_F(TerrainEditorTest, FindAndPickTakeTheNearestTerrainBelow)
{
   TerrainBlock* low = flat("low", 32, 10.0f);
   TerrainBlock* high = flat("high", 32, 30.0f);
   editor->attachTerrain(low);
   editor->attachTerrain(high);
   EXPECT_EQ(editor->findTerrainBelow(Point3F(5, 5, 100)), high);
   // From z 20 the terrain at 30 is overhead and does not count, so the answer is the lower one.
   EXPECT_EQ(editor->findTerrainBelow(Point3F(5, 5, 20)), low);
   Point3F hit;
   EXPECT_EQ(editor->pickTerrain(downAt(5, 5), hit), high);
   EXPECT_NEAR(hit.z, 30.0f, 1e-3);
   EXPECT_EQ(eval("return ETerrainEditor.getTerrainUnderWorldPoint(\"5 5 20\");"), std::to_string(low->getId()));
   EXPECT_EQ(eval("return ETerrainEditor.getTerrainUnderWorldPoint(5, 5, 100);"), std::to_string(high->getId()));
   ConsoleCapture capture;
   // Two numbers fit neither the single string nor the three arguments, so the call returns 0 and
   // prints the usage message.
   EXPECT_EQ(eval("return ETerrainEditor.getTerrainUnderWorldPoint(5, 5);"), "0");
   EXPECT_TRUE(capture.mentions("TerrainEditor.getTerrainUnderWorldPoint(): Invalid argument count! Valid arguments are "
                                "either \"x y z\" or x,y,z"));
}

TEST_F(TerrainEditorTest, WritesInTwoFramesRebuildEachFramesRectangleOnly)
{
   TerrainBlock* block = flat("frames", 64, 10.0f);
   editor->attachTerrain(block);
   RebuildLog log;
   GridInfo info;
   // Two writes before one flush share a rectangle: (3, 4) and (6, 2) give the lowest corner (3,
   // 2) and the highest (6, 4), neither of which was written itself.
   for (Point2I p : {Point2I(3, 4), Point2I(6, 2)})
   {
      info.mGridPoint = at(block, p.x, p.y);
      editor->setGridHeight(info, 20.0f);
   }
   editor->raiseHeightsChanged();
   editor->flushDeferredUpdates();
   info.mGridPoint = at(block, 40, 41);
   editor->setGridHeight(info, 20.0f);
   editor->raiseHeightsChanged();
   editor->flushDeferredUpdates();
   // Nothing is pending any more, so this second flush must not add a third rebuild to the log.
   editor->flushDeferredUpdates();
   ASSERT_EQ(log.rects.size(), 2u);
   EXPECT_EQ(log.rects[0].first, Point2I(3, 2));
   EXPECT_EQ(log.rects[0].second, Point2I(6, 4));
   // The rectangle starts afresh after a flush; one that kept growing would still begin at (3, 2).
   EXPECT_EQ(log.rects[1].first, Point2I(40, 41));
   EXPECT_EQ(log.rects[1].second, Point2I(40, 41));
   EXPECT_FLOAT_EQ(editor->getGridHeight(at(block, 40, 41)), 20.0f);
}

TEST_F(TerrainEditorTest, PaintingASquareEmptyMarksHeightsChanged)
{
   TerrainBlock* block = flat("hole", 32, 10.0f);
   editor->attachTerrain(block);
   GridInfo info;
   info.mGridPoint = at(block, 2, 2);
   editor->setGridMaterial(info, 3);
   EXPECT_FALSE(editor->heightsChanged()) << "a layer change alone is no height change";
   // Index 255 marks the square as empty. That makes a hole in the surface, so it has to count as
   // a height change, unlike the switch to layer 3 before.
   editor->setGridMaterial(info, 255);
   EXPECT_TRUE(editor->heightsChanged());
   EXPECT_FALSE(editor->dirtyRectEmpty());
   EXPECT_EQ(editor->getGridMaterial(info.mGridPoint), 255);
}

TEST_F(TerrainEditorTest, HeightsOutsideTheFilesRangeAreHeldAtItsEnds)
{
   TerrainBlock* block = flat("range", 32, 10.0f);
   editor->attachTerrain(block);
   GridInfo info;
   info.mGridPoint = at(block, 1, 1);
   // Heights are stored as 16-bit counts of 1/32, so the top is 65535 / 32, just under 2048. The
   // value 2100 would need 67200 and would wrap to a low height if it were not held.
   editor->setGridHeight(info, 2100.0f);
   EXPECT_FLOAT_EQ(editor->getGridHeight(info.mGridPoint), 65535.0f / 32.0f);
   editor->setGridHeight(info, -3.0f);
   EXPECT_EQ(editor->getGridHeight(info.mGridPoint), 0.0f);
}

// --- attaching and the console face -------------------------------------------------------------------------

TEST_F(TerrainEditorTest, AttachWalksTheMissionGroupAndReportsBadNames)
{
   {
      // Runs before MissionGroup is created below. The inner scope ends this capture before the
      // later one starts.
      ConsoleCapture capture;
      eval("ETerrainEditor.attachTerrain();");
      EXPECT_TRUE(capture.contains("TerrainEditor::attach: no mission group found"));
   }
   TerrainBlock* a = flat("a", 32, 1.0f);
   TerrainBlock* b = flat("b", 32, 1.0f);
   eval("new SimGroup(MissionGroup) { new SimGroup(Inner) {}; };");
   // One terrain sits directly in the group and one in a nested group, so finding both proves that
   // the walk goes down into subgroups.
   eval("MissionGroup.add(" + std::to_string(a->getId()) + "); Inner.add(" + std::to_string(b->getId()) + ");");
   eval("ETerrainEditor.attachTerrain();");
   EXPECT_EQ(editor->getAttachedTerrains().size(), 2u);
   EXPECT_EQ(editor->getActiveTerrain(), a) << "the walk reaches Inner's b first; the last one attached is active";
   ConsoleCapture capture;
   eval("ETerrainEditor.attachTerrain(NoSuchThing);");
   EXPECT_TRUE(capture.contains("TerrainEditor::attach: failed to attach to object 'NoSuchThing'"));
   // A failed attach leaves the earlier attachments in place.
   EXPECT_EQ(editor->getAttachedTerrains().size(), 2u);
}

TEST_F(TerrainEditorTest, BrushParametersAreClampedAndChangeOnce)
{
   // A single number sets both sides, and each side is held between 1 and 48 on its own.
   struct Case
   {
      const char* args;
      const char* size;
   } sizes[] = {{"0", "1 1"}, {"100, 3", "48 3"}, {"5", "5 5"}, {"-4, 60", "1 48"}};
   for (const Case& c : sizes)
   {
      eval(std::string("ETerrainEditor.setBrushSize(") + c.args + ");");
      EXPECT_EQ(eval("return ETerrainEditor.getBrushSize();"), c.size) << c.args;
   }
   eval("ETerrainEditor.setBrushPressure(0);");
   // Zero is raised to 0.01, so a brush cannot be left without any pressure.
   EXPECT_FLOAT_EQ(editor->getBrushPressure(), 0.01f);
   eval("ETerrainEditor.setBrushPressure(2);");
   EXPECT_EQ(editor->getBrushPressure(), 1.0f);

   eval("function ETerrainEditor::onBrushChanged(%this) { $brushChanges++; }");
   Con::setIntVariable("$brushChanges", 0);
   // Delivers the change still pending from the calls above. The counter is then reset, so that
   // only the softness calls are counted.
   editor->updateGuiInfo();
   Con::setIntVariable("$brushChanges", 0);
   eval("ETerrainEditor.setBrushSoftness(0.5); ETerrainEditor.setBrushSoftness(0.5);");
   editor->updateGuiInfo();
   editor->updateGuiInfo();
   // The second call sets the value already there, and the second update finds nothing new, so the
   // callback runs once.
   EXPECT_EQ(Con::getIntVariable("$brushChanges"), 1);
}

TEST_F(TerrainEditorTest, WheelChangesPressureSoftnessOrSizeByModifier)
{
   editor->setBrushSize(5, 5);
   editor->setBrushPressure(0.5f);
   editor->setBrushSoftness(0.5f);
   // Expected values build on the rows before, so the order matters. Modifier 0x05 moves pressure
   // by 0.1, 0x01 and 0x02 move softness by 0.05, and 0x04 and 0x08 move the size by 1. Wheel up
   // lowers softness but raises the other two. Without a modifier nothing changes.
   struct Case
   {
      bool up;
      U8 modifier;
      F32 pressure, softness;
      S32 size;
   } cases[] = {{true, 0x05, 0.6f, 0.5f, 5}, {false, 0x05, 0.5f, 0.5f, 5}, {true, 0x01, 0.5f, 0.45f, 5},
                {false, 0x02, 0.5f, 0.5f, 5},  {true, 0x04, 0.5f, 0.5f, 6},  {false, 0x08, 0.5f, 0.5f, 5},
                {true, 0x00, 0.5f, 0.5f, 5}};
   for (const Case& c : cases)
   {
      MouseEvent3D event;
      event.modifier = c.modifier;
      c.up ? editor->on3DMouseWheelUp(event) : editor->on3DMouseWheelDown(event);
      EXPECT_NEAR(editor->getBrushPressure(), c.pressure, 1e-5) << int(c.modifier) << c.up;
      EXPECT_NEAR(editor->getBrushSoftness(), c.softness, 1e-5) << int(c.modifier) << c.up;
      EXPECT_EQ(editor->getBrushSize().x, c.size) << int(c.modifier) << c.up;
   }
}

TEST_F(TerrainEditorTest, SlopeLimitsStayOrdered)
{
   EXPECT_EQ(eval("return ETerrainEditor.setSlopeLimitMinAngle(120);"), "90");
   // Brings the minimum down from 90 again, so that the maximum is checked against its own upper
   // end and not against the minimum.
   eval("ETerrainEditor.setSlopeLimitMinAngle(0);");
   EXPECT_EQ(eval("return ETerrainEditor.setSlopeLimitMaxAngle(100);"), "90");
   eval("ETerrainEditor.setSlopeLimitMinAngle(30);");
   // A maximum below the minimum is raised to it: 10 becomes 30.
   EXPECT_EQ(eval("return ETerrainEditor.setSlopeLimitMaxAngle(10);"), "30");
}

TEST_F(TerrainEditorTest, ActionsAreNamedAndFoundWithoutCase)
{
   EXPECT_EQ(eval("return ETerrainEditor.getNumActions();"), "18");
   EXPECT_EQ(eval("return ETerrainEditor.getActionName(0);"), "select");
   EXPECT_EQ(eval("return ETerrainEditor.getActionName(17);"), "paintNoise");
   // Valid indices run from 0 to 17. One past the end and -1 both give an empty name.
   EXPECT_EQ(eval("return ETerrainEditor.getActionName(18);"), "");
   EXPECT_EQ(eval("return ETerrainEditor.getActionName(-1);"), "");
   eval("ETerrainEditor.setAction(RAISEHEIGHT);");
   // The name comes back in its registered spelling, not as it was typed.
   EXPECT_EQ(eval("return ETerrainEditor.getCurrentAction();"), "raiseHeight");
   eval("ETerrainEditor.setAction(noSuchAction);");
   // An unknown name leaves the current action as it was.
   EXPECT_EQ(eval("return ETerrainEditor.getCurrentAction();"), "raiseHeight");
}

TEST_F(TerrainEditorTest, MethodsThatNeedATerrainSaySo)
{
   // No terrain is attached in this test, and the capture has to exist before the calls whose
   // messages it checks.
   ConsoleCapture capture;
   EXPECT_EQ(eval("return ETerrainEditor.getNumTextures();"), "0");
   eval("ETerrainEditor.processAction();");
   eval("ETerrainEditor.mirrorTerrain(1);");
   for (const char* method : {"getNumTextures", "processAction", "mirrorTerrain"})
      EXPECT_TRUE(capture.contains(std::string("TerrainEditor::") + method + ": not attached to a terrain block!"))
         << method;
   // These two are checked only for their results, an empty list and 0.
   EXPECT_EQ(eval("return ETerrainEditor.getMaterials();"), "");
   EXPECT_EQ(eval("return ETerrainEditor.addMaterial(Grass);"), "0");
}

TEST_F(TerrainEditorTest, MaterialListsAreAsLongAsTheirNames)
{
   std::vector<std::string> names;
   // Each name has 40 + 6 + 80 = 126 characters. With its line break that makes 127, and forty of
   // them 5080.
   for (int i = 0; i < 40; ++i)
      names.push_back("material_with_a_rather_long_name_number_" + std::to_string(100000 + i) +
                      std::string(80, 'x'));
   // A raw height of 320 is 10 units at 32 steps per unit.
   std::vector<U32> heights(32 * 32, 320), layers(32 * 32, 0);
   for (const std::string& name : names)
      material(name.c_str());
   TerrainBlock* block = makeBlock(writeRaw("named.ter", 32, heights, layers, names));
   editor->attachTerrain(block);
   const std::string text = eval("return ETerrainEditor.getMaterials();");
   std::string expected;
   for (const std::string& name : names)
      expected += name + "\n";
   // Guards the test itself: if the names were shortened, the list might fit into 4096 characters
   // and no longer show that long lists come back whole.
   EXPECT_GT(expected.size(), 4096u);
   EXPECT_EQ(text, expected);
   EXPECT_EQ(eval("return ETerrainEditor.getMaterialCount();"), "40");
}

TEST_F(TerrainEditorTest, ProcessActionWithAnEmptySelectionRecordsNothing)
{
   TerrainBlock* block = flat("empty", 32, 10.0f);
   editor->attachTerrain(block);
   eval("ETerrainEditor.processAction(setHeight);");
   // The action name is valid but the selection has no points, so no empty entry may end up in the
   // undo history.
   EXPECT_EQ(undo->getUndoCount(), 0u);
   ConsoleCapture capture;
   eval("ETerrainEditor.processAction(nonsense);");
   EXPECT_TRUE(capture.contains("TerrainEditor::cProcessAction: invalid action name 'nonsense'."));
}

TEST_F(TerrainEditorTest, GuiUpdateReportsTheBrushAndTheSelection)
{
   TerrainBlock* block = terrain("gui", 32, [](S32 x, S32) { return F32(x); });
   editor->attachTerrain(block);
   editor->setBrushSize(3, 3);
   editor->on3DMouseMove(downAt(10, 10));
   eval("function ETerrainEditor::onGuiUpdate(%this, %text) { $guiText = %text; }");
   editor->updateGuiInfo();
   // The height equals x, so the 3 x 3 brush over columns 9 to 11 reports 9 points, lowest 9, mean
   // 10 and highest 11. The last two numbers belong to the empty selection.
   EXPECT_EQ(std::string(Con::getVariable("$guiText")), "9 9 10 11 0 0");
}

// --- the mouse ----------------------------------------------------------------------------------------------

TEST_F(TerrainEditorTest, APaintMaterialPressOnAnotherTerrainOnlySwitches)
{
   TerrainBlock* left = flat("left", 16, 10.0f);
   TerrainBlock* right = flat("right", 16, 10.0f, "1", Point3F(100, 0, 0));
   editor->attachTerrain(right);
   // Attached last, so left is the active terrain when the first press lands on right.
   editor->attachTerrain(left);
   eval("function ETerrainEditor::onActiveTerrainChange(%this, %id) { $activeChange = %id; }");
   eval("ETerrainEditor.setAction(paintMaterial); ETerrainEditor.paintIndex = 2;");
   const S32 before = editor->getMouseDownSeq();
   // World x 105 is grid column 5 of right, whose origin is at x 100. This press only makes right
   // active; the same press again below paints.
   editor->on3DMouseDown(downAt(105, 5));
   EXPECT_EQ(editor->getActiveTerrain(), right);
   EXPECT_EQ(std::string(Con::getVariable("$activeChange")), std::to_string(right->getId()));
   EXPECT_EQ(editor->getMouseDownSeq(), before) << "no stroke began";
   EXPECT_EQ(editor->getGridMaterial(at(right, 5, 5)), 0);
   editor->on3DMouseDown(downAt(105, 5));
   EXPECT_EQ(editor->getGridMaterial(at(right, 5, 5)), 2);
   editor->on3DMouseUp(downAt(105, 5));
   // Only the second press was a stroke, so a single entry is recorded.
   EXPECT_EQ(undo->getUndoCount(), 1u);
}

TEST_F(TerrainEditorTest, RepeatsEvery30msRaiseUntilRelease)
{
   TerrainBlock* block = flat("repeat", 32, 10.0f);
   editor->attachTerrain(block);
   eval("ETerrainEditor.setAction(raiseHeight);");
   editor->on3DMouseMove(downAt(8, 8));
   editor->on3DMouseDown(downAt(8, 8));
   // One call of the action raises by a thirtieth of 10. From 10 the press should reach about
   // 10.33, less at most one storage step of 1/32.
   const F32 step = 10.0f / 30.0f;
   EXPECT_NEAR(editor->getGridHeight(at(block, 8, 8)), 10.0f + step, 1.0f / 32);
   for (int frame = 0; frame < 3; ++frame)
      Sim::advanceTime(30);
   // The press and three repeats make four calls, or about 11.33. Each may lose a storage step, so
   // the tolerance grows to 4 / 32.
   EXPECT_NEAR(editor->getGridHeight(at(block, 8, 8)), 10.0f + 4 * step, 4.0f / 32) << "three repeats after the press";
   editor->on3DMouseUp(downAt(8, 8)); // the release is one more call of the action
   // Read after the release because that call raises the ground once more; a value from before it
   // would make the next check fail.
   const F32 released = editor->getGridHeight(at(block, 8, 8));
   for (int frame = 0; frame < 3; ++frame)
      Sim::advanceTime(30);
   EXPECT_EQ(editor->getGridHeight(at(block, 8, 8)), released) << "no repeat after the release";
   // The press, the repeats and the release are all one stroke and are undone together.
   ASSERT_EQ(undo->getUndoCount(), 1u);
   EXPECT_EQ(undo->getUndoAction(0)->getActionName(), String("Terrain Editor Action"));
}

// --- drawing ------------------------------------------------------------------------------------------------

TEST_F(TerrainEditorTest, AOnePointBrushIsACrossAndABiggerOneItsSquares)
{
   TerrainBlock* block = flat("draw", 32, 10.0f);
   editor->attachTerrain(block);
   eval("ETerrainEditor.setAction(raiseHeight);");
   editor->on3DMouseMove(downAt(8, 8));
   // Drops whatever was drawn earlier, so that the count covers this one renderScene() call.
   device->draws.clear();
   editor->renderScene(RectI(0, 0, 640, 480));
   // The cross is two strips of three points each, and both pass through the brush's grid point in
   // the middle.
   ASSERT_EQ(device->draws.size(), 2u);
   for (const auto& draw : device->draws)
   {
      EXPECT_EQ(draw.type, GFXLineStrip);
      EXPECT_EQ(draw.primitives, 2u);
      ASSERT_EQ(draw.points.size(), 3u);
      EXPECT_EQ(draw.points[1], Point3F(8, 8, 10));
   }
   editor->setBrushSize(3, 3);
   editor->on3DMouseMove(downAt(8, 8));
   device->draws.clear();
   editor->renderScene(RectI(0, 0, 640, 480));
   // The 3 x 3 points span 2 x 2 squares, each drawn as one strip of four lines around its edge.
   EXPECT_EQ(device->draws.size(), 4u);
   for (const auto& draw : device->draws)
      EXPECT_EQ(draw.primitives, 4u);
}
