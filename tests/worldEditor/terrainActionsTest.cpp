// The terrain actions on small terrains against numpy of their arithmetic, and undo of strokes and of the
// whole-terrain smoothing.
#include "terrainEditorFixture.h"

#include "util/noise2d.h"

#include <cmath>
#include <sstream>

using namespace terrainEditorTest;

namespace
{
   // Drives the editor's actions on a small sloping terrain, partly through console strokes and
   // partly by calling an action's process() with hand-made mouse events. A height check places a
   // brush, copies its points, sends that copy to the reference script, runs the stroke and then
   // reads the grid again at the copied points. The copy keeps the heights from before the edit,
   // so it also serves to check undo. Placing the brush again gathers fresh heights. Undo tests
   // step the fixture's undo manager, while the smoothing tests call undo on the action object
   // itself.
   class TerrainActionsTest : public TerrainEditorTest
   {
   protected:
      void SetUp() override
      {
         TerrainEditorTest::SetUp();
         // A failed ASSERT in the base SetUp() leaves just that function, so without this test the
         // code would go on with a null editor.
         if (HasFatalFailure())
            return;
         // Heights 10 + x / 4 + y / 8: every point differs, and means are not round.
         block = terrain("actions", 64, [](S32 x, S32 y) { return 10.0f + F32(x) / 4.0f + F32(y) / 8.0f; });
         editor->attachTerrain(block);
      }

      /// The 5 x 5 box brush at grid (20, 20) (the default curve: weights 1 to 0).
      Brush* brushAt(S32 x, S32 y, S32 size = 5)
      {
         editor->setBrushSize(size, size);
         Brush* brush = editor->getCurrentBrush();
         // The terrain is set before the position, so that the points gathered around the position
         // come from block. Callers rely on the brush holding current heights on return.
         brush->setTerrain(block);
         brush->setPosition(Point2I(x, y));
         return brush;
      }

      /// Runs the named action once on the brush as a stroke.
      void strokeOnBrush(const char* action)
      {
         // Makes processAction work on the brush. The tests that leave the flag alone fill the
         // current selection and have the action work on that.
         editor->mProcessUsesBrush = true;
         eval(std::string("ETerrainEditor.processAction(") + action + ");");
         // No frame loop runs here, so the deferred rebuild is carried out by hand before a test
         // looks at the terrain.
         editor->flushDeferredUpdates();
      }

      /// The heights numpy gives for the action over the points, with the editor's parameters.
      std::vector<double> expected(const char* action, const Selection& points, const std::string& params)
      {
         std::ostringstream json;
         // Nine significant digits carry an F32 through decimal text unchanged. The stream's
         // default of six would hand the reference slightly different heights and weights.
         json.precision(9);
         json << "{\"action\": \"" << action << "\", " << params << ", \"points\": [";
         for (U32 i = 0; i < points.size(); ++i)
            json << (i ? "," : "") << "{\"height\": " << points[i].mHeight << ", \"weight\": " << points[i].mWeight
                 << ", \"primary\": " << (points[i].mPrimarySelect ? "true" : "false") << "}";
         json << "]}";
         auto cases = parseReferenceCases(reference({"action"}, json.str()))["heights"];
         // ASSERT_EQ cannot be used in a function that returns a value. On a wrong count the test
         // is marked failed, and an empty result then also fails the size check in
         // expectHeights().
         EXPECT_EQ(cases.size(), 1u);
         return cases.empty() ? std::vector<double>() : cases[0].out;
      }

      // Takes only the grid positions from points and reads the heights from the editor, so a copy
      // made before the stroke can be passed.
      void expectHeights(const Selection& points, const std::vector<double>& heights)
      {
         ASSERT_EQ(points.size(), heights.size());
         // The tolerance is far below the storage step of 1/32 (0.03125), so the reference has to
         // land on the same stored step and not just near it.
         for (U32 i = 0; i < points.size(); ++i)
            EXPECT_NEAR(editor->getGridHeight(points[i].mGridPoint), heights[i], 1e-4)
               << points[i].mGridPoint.gridPos.x << " " << points[i].mGridPoint.gridPos.y;
      }

      TerrainBlock* block = nullptr;
   };
}

TEST_F(TerrainActionsTest, HeightActionsOnTheBrushMatchNumpy)
{
   // The row with 600 tests the floor: a thirtieth of it is 20, more than the centre's height of
   // 10 + 20 / 4 + 20 / 8 = 17.5. The row with smoothing factor 4 has to stay last, because the
   // check after the loop reads the factor it leaves behind.
   struct Case
   {
      const char* action;
      const char* setup;
      // JSON members for the reference. They repeat the value in setup by hand, so the two have to
      // be changed together.
      std::string params;
   } cases[] = {
      {"raiseHeight", "adjustHeightVal = 10;", "\"adjust\": 10"},
      {"lowerHeight", "adjustHeightVal = 10;", "\"adjust\": 10"},
      {"lowerHeight", "adjustHeightVal = 600;", "\"adjust\": 600"},
      {"setHeight", "setHeightVal = 100;", "\"value\": 100"},
      {"scaleHeight", "scaleVal = 1.7;", "\"value\": 1.7"},
      {"flattenHeight", "", "\"value\": 0"},
      {"smoothHeight", "smoothFactor = 0.3;", "\"value\": 0.3"},
      {"smoothHeight", "smoothFactor = 4;", "\"value\": 4"},
   };
   for (const Case& c : cases)
   {
      eval(std::string("ETerrainEditor.") + c.setup);
      Brush* brush = brushAt(20, 20);
      // A copy, not a reference: the editor's own brush is reused, while these heights are needed
      // for the reference, for the grid positions and for the undo check.
      const Selection before = *brush;
      const F32 centre = editor->getGridHeight(brush->getPosition());
      const std::vector<double> heights =
         expected(c.action, before, c.params + ", \"centre\": " + std::to_string(centre));
      strokeOnBrush(c.action);
      SCOPED_TRACE(c.action + std::string(" ") + c.setup);
      expectHeights(before, heights);
      undo->undo();
      // Stops the test at the first height that is not restored, since the next row would
      // otherwise start from a changed terrain.
      for (const GridInfo& info : before)
         ASSERT_FLOAT_EQ(editor->getGridHeight(info.mGridPoint), info.mHeight) << "undo restores";
      // Drops the undone entry too, so the next row's undo() can meet no stroke but its own.
      undo->clearAll();
   }
   // The last row wrote 4 through the console, so reading 1 here shows that the action changed the
   // field itself and not a local copy.
   EXPECT_EQ(editor->mSmoothFactor, 1.0f) << "the factor is clamped in place";
}

TEST_F(TerrainActionsTest, RaiseNeverPassesTheCentrePlusAStepAndLowerNeverGoesBelowZero)
{
   // A peak beside the centre: recorded, left alone.
   GridInfo peak;
   peak.mGridPoint = at(block, 21, 20);
   editor->setGridHeight(peak, 40.0f);
   editor->setBrushPressure(1.0f);
   editor->setBrushSoftness(0.01f); // nearly full weight everywhere
   Brush* brush = brushAt(20, 20);
   const F32 centre = editor->getGridHeight(brush->getPosition());
   // The brush is placed again before each stroke so that it holds the heights the previous stroke
   // left.
   for (int i = 0; i < 5; ++i)
   {
      brushAt(20, 20);
      strokeOnBrush("raiseHeight");
   }
   // Five strokes of 10 / 30 each add 5 / 3, from 17.5 to about 19.17. Heights are kept in steps
   // of 1/32, so each stroke may lose up to one step, hence 5 / 32.
   EXPECT_NEAR(editor->getGridHeight(at(block, 20, 20)), centre + 5.0f / 3.0f, 5.0f / 32);
   EXPECT_EQ(editor->getGridHeight(peak.mGridPoint), 40.0f);

   // Even a thirtieth of 3000 is 100, far more than the centre's height of about 19, so the result
   // has to be cut off at zero.
   eval("ETerrainEditor.adjustHeightVal = 3000;");
   strokeOnBrush("lowerHeight");
   // Placing the brush again reads the heights after the stroke; the old brush contents could
   // still hold earlier ones.
   for (const GridInfo& info : *brushAt(20, 20))
      EXPECT_GE(info.mHeight, 0.0f);
   EXPECT_EQ(editor->getGridHeight(at(block, 20, 20)), 0.0f);
}

TEST_F(TerrainActionsTest, FlattenWithoutAPrimaryPointUsesTheMeanOfAll)
{
   Selection* sel = editor->getCurrentSel();
   for (S32 x = 0; x < 4; ++x)
   {
      Vector<GridInfo> infos;
      // The first info is the point asked for; further ones would belong to overlapping terrains.
      editor->collectGridInfos(at(block, x, 0), infos);
      // With the primary mark off on all four points, the action has no primary height to work
      // from. Full weight then lets each point reach the mean completely.
      infos[0].mPrimarySelect = false;
      infos[0].mWeight = 1.0f;
      sel->add(infos[0]);
   }
   // Taken before the action changes anything: 10, 10.25, 10.5 and 10.75 give 10.375, which is a
   // whole number of 1/32 steps.
   const F32 mean = sel->getAvgHeight();
   eval("ETerrainEditor.processAction(flattenHeight);");
   for (S32 x = 0; x < 4; ++x)
      EXPECT_NEAR(editor->getGridHeight(at(block, x, 0)), mean, 1.0f / 32);
}

TEST_F(TerrainActionsTest, NoiseAddsTheEnginesOwnFieldReadBack)
{
   // Column 300 lies beyond the 64-point terrain. It falls on column 44 both there (300 - 4 * 64)
   // and in the field (300 - 256).
   Brush* brush = brushAt(300, 7, 3); // the field repeats every 256 points
   const Selection before = *brush;
   Noise2D noise;
   // The seed and the fBm arguments have to equal those behind the editor's own field, or the two
   // fields differ at each point.
   noise.setSeed(5342219);
   Vector<F32> field;
   noise.fBm(field, 256, 12, 1.0f, 5.0f);
   F32 low = 0, high = 0;
   noise.getMinMax(field, low, high, 256);
   // Negative, because low is below high. With low -1 and high 2 it is -0.5, so subtracting scale
   // * high below adds 1. The field itself is shifted but not scaled.
   const F32 scale = 1.5f / (low - high);
   eval("ETerrainEditor.noiseFactor = 2;");
   strokeOnBrush("paintNoise"); // a Process call keeps the constructor's field
   for (const GridInfo& info : before)
   {
      const U32 x = U32(info.mGridPoint.gridPos.x) % 256, y = U32(info.mGridPoint.gridPos.y) % 256;
      // The field is stored row by row: point (300, 7) reads index 256 * 7 + 44 = 1836. The
      // shifted value is weighted by the brush and doubled by noiseFactor.
      const F32 want = info.mHeight + (field[256 * y + x] - scale * high) * info.mWeight * 2.0f;
      // Mirrors how a height is stored: held at zero from below, then cut down to a multiple of
      // 1/32. One step of tolerance covers float differences at a step's edge.
      EXPECT_NEAR(editor->getGridHeight(info.mGridPoint), std::trunc(std::max(want, 0.0f) * 32) / 32, 1.0f / 32);
   }
}

TEST_F(TerrainActionsTest, PaintMaterialRespectsTheMinimumSlope)
{
   // Slopes along x of 0.484 and 0.75 per unit: normals of z 0.9 and 0.8.
   TerrainBlock* slopes = terrain("slopes", 32, [](S32 x, S32 y) {
      return y < 16 ? 100.0f + 0.484322f * F32(x) : 100.0f + 0.75f * F32(x);
   });
   editor->attachTerrain(slopes);
   // The normals' z of 0.9 and 0.8 mean slopes of about 25.8 and 36.9 degrees, so a minimum of 30
   // lets only the second point through.
   eval("ETerrainEditor.paintIndex = 1; ETerrainEditor.setSlopeLimitMinAngle(30);");
   Selection* sel = editor->getCurrentSel();
   Vector<GridInfo> infos;
   editor->collectGridInfos(at(slopes, 8, 8), infos);
   editor->collectGridInfos(at(slopes, 8, 24), infos);
   // The fixture's block is attached as well and covers the same grid points. The filter keeps its
   // infos out, so the count below does not depend on the gap between the two terrains.
   for (GridInfo& info : infos)
      if (info.mGridPoint.terrain == slopes)
         sel->add(info);
   ASSERT_EQ(sel->size(), 2u);
   eval("ETerrainEditor.processAction(paintMaterial);");
   EXPECT_EQ(editor->getGridMaterial(at(slopes, 8, 8)), 0) << "z 0.9 is steeper than 30 degrees allows";
   EXPECT_EQ(editor->getGridMaterial(at(slopes, 8, 24)), 1);

   // The minimum angle goes back to 0 so that the slope limit cannot be what keeps the material
   // unchanged; the index of -1 has to do it.
   eval("ETerrainEditor.paintIndex = -1; ETerrainEditor.setSlopeLimitMinAngle(0);");
   eval("ETerrainEditor.processAction(paintMaterial);");
   EXPECT_EQ(editor->getGridMaterial(at(slopes, 8, 8)), 0);
}

TEST_F(TerrainActionsTest, SetEmptyMarksTheMissionDirtyEvenWhenNothingChanges)
{
   Brush* brush = brushAt(5, 5, 1);
   VARNOK_UNUSED(brush);
   strokeOnBrush("setEmpty");
   EXPECT_TRUE(editor->mIsMissionDirty);
   EXPECT_EQ(editor->getGridMaterial(at(block, 5, 5)), 255);
   // Cleared so that the second stroke has to set it again, although the square already holds 255.
   editor->mIsMissionDirty = false;
   brushAt(5, 5, 1);
   strokeOnBrush("setEmpty");
   EXPECT_TRUE(editor->mIsMissionDirty);
   brushAt(5, 5, 1);
   strokeOnBrush("clearEmpty");
   EXPECT_EQ(editor->getGridMaterial(at(block, 5, 5)), 0);
}

TEST_F(TerrainActionsTest, SoftSelectSpreadsTheCurveAndRadiusZeroOnlyMarksPrimaries)
{
   eval("ETerrainEditor.softSelectRadius = 2;");
   Brush* brush = brushAt(10, 10, 1);
   // Starts from an empty selection, so that the 13 points counted below all come from softSelect.
   editor->getCurrentSel()->reset();
   editor->mProcessUsesBrush = true;
   eval("ETerrainEditor.processAction(softSelect);");
   Selection* sel = editor->getCurrentSel();
   // Within 2 units: 13 points; the centre primary at curve(0) = 1, (11, 10) at curve(0.5), (11, 11) at
   // curve(0.707).
   EXPECT_EQ(sel->size(), 13u);
   GridInfo info;
   ASSERT_TRUE(sel->getInfo(at(block, 10, 10), info));
   EXPECT_TRUE(info.mPrimarySelect);
   EXPECT_FLOAT_EQ(info.mWeight, 1.0f);
   ASSERT_TRUE(sel->getInfo(at(block, 11, 10), info));
   EXPECT_FALSE(info.mPrimarySelect);
   EXPECT_NEAR(info.mWeight, 0.5f, 1e-5);
   ASSERT_TRUE(sel->getInfo(at(block, 11, 11), info));
   // The distance is the square root of 2, or 0.707 of the radius, and the default curve falls in
   // a straight line, which leaves about 0.293.
   EXPECT_NEAR(info.mWeight, 1.0f - std::sqrt(2.0f) / 2.0f, 1e-5);

   sel->reset();
   eval("ETerrainEditor.softSelectRadius = 0;");
   brush->setPosition(Point2I(10, 10));
   eval("ETerrainEditor.processAction(softSelect);");
   // With radius 0 the action adds no points of its own, so a selection that was emptied first
   // stays empty.
   EXPECT_EQ(sel->size(), 0u);
}

TEST_F(TerrainActionsTest, SelectDeselectAndChoosingClearEmptyAtOnce)
{
   editor->setAction("select");
   Brush* brush = brushAt(10, 10, 3);
   MouseEvent3D event;
   editor->getCurrentAction()->process(brush, event, true, TerrainAction::Update);
   EXPECT_EQ(editor->getCurrentSel()->size(), 9u);
   event.modifier = 0x04;
   // Point (11, 10) lies inside the 3 x 3 square just selected (9 to 11 both ways), so removing it
   // leaves 8.
   brushAt(11, 10, 1);
   editor->getCurrentAction()->process(editor->getCurrentBrush(), event, true, TerrainAction::Update);
   EXPECT_EQ(editor->getCurrentSel()->size(), 8u) << "Ctrl removes";
   // No processAction follows: choosing this action is enough to empty the selection.
   eval("ETerrainEditor.setAction(clear);");
   EXPECT_EQ(editor->getCurrentSel()->size(), 0u);
}

TEST_F(TerrainActionsTest, BrushAdjustHeightFollowsTheMouseWithinTheRange)
{
   Brush* brush = brushAt(20, 20, 1);
   VARNOK_UNUSED(brush);
   editor->setAction("brushAdjustHeight");
   // The camera looks along +y: the drag plane stands upright, facing it.
   const F32 start = editor->getGridHeight(at(block, 20, 20));
   MouseEvent3D press;
   press.pos.set(20, 0, start);
   press.vec.set(0, 1, 0);
   Point3F hit;
   // Falls 10 over a run of 20, from start + 10 at y 0, and so meets the ground at (20, 20), where
   // its height is start.
   press.pos.set(20, 0, start + 10);
   press.vec.set(0, 20, -10);
   press.vec.normalize();
   ASSERT_NE(editor->pickTerrain(press, hit), nullptr);
   const F32 hitUp = hit.z;
   // The mouse handlers are bypassed here, so the test has to open the undo record before Begin
   // and close it after End.
   editor->beginUndoSel();
   editor->getCurrentAction()->process(editor->getCurrentBrush(), press, true, TerrainAction::Begin);
   struct Case
   {
      // Height of the drag ray above the point where the press hit.
      F32 rayUp;
   } cases[] = {{5.0f}, {-600.0f}, {5000.0f}};
   for (const Case& c : cases)
   {
      MouseEvent3D drag;
      // A level ray that starts 10 units in front of the plane through the hit point and crosses
      // it at hitUp + rayUp.
      drag.pos.set(20, hit.y - 10, hitUp + c.rayUp);
      drag.vec.set(0, 1, 0);
      editor->getCurrentAction()->process(editor->getCurrentBrush(), drag, false, TerrainAction::Update);
      // Measured from the height at the press and not from the previous drag: 17.5 + 5 = 22.5,
      // then -582.5 held at 0, then 5017.5 held at 2047.
      const F32 want = std::clamp(start + c.rayUp, 0.0f, 2047.0f);
      EXPECT_NEAR(editor->getGridHeight(at(block, 20, 20)), want, 1.0f / 16) << c.rayUp;
   }
   editor->getCurrentAction()->process(editor->getCurrentBrush(), press, false, TerrainAction::End);
   editor->finishUndoSel();
   EXPECT_EQ(undo->getUndoCount(), 1u);
}

TEST_F(TerrainActionsTest, BrushAdjustHeightWhoseRayMissedChangesNothing)
{
   brushAt(20, 20, 3);
   editor->setAction("brushAdjustHeight");
   const F32 before = editor->getGridHeight(at(block, 20, 20));
   MouseEvent3D miss;
   // Starts above the terrain and points up, so Begin finds no hit to set the drag plane from. The
   // later drag does point at the terrain, yet must not move it.
   miss.pos.set(20, 20, 500);
   miss.vec.set(0, 0, 1);
   editor->getCurrentAction()->process(editor->getCurrentBrush(), miss, true, TerrainAction::Begin);
   MouseEvent3D drag = downAt(20, 20);
   editor->getCurrentAction()->process(editor->getCurrentBrush(), drag, false, TerrainAction::Update);
   EXPECT_EQ(editor->getGridHeight(at(block, 20, 20)), before);
}

// --- undo ---------------------------------------------------------------------------------------------------

TEST_F(TerrainActionsTest, UndoOfPaintingRestoresMaterialsAndRefreshesThemRedoReturns)
{
   brushAt(8, 8, 3);
   eval("ETerrainEditor.paintIndex = 4;");
   strokeOnBrush("paintMaterial");
   ASSERT_EQ(undo->getUndoCount(), 1u);
   EXPECT_EQ(editor->getGridMaterial(at(block, 8, 8)), 4);
   // Cleared after the stroke so that the check below can only pass if undo marks the editor dirty
   // again.
   editor->mIsDirty = false;
   undo->undo();
   EXPECT_EQ(editor->getGridMaterial(at(block, 8, 8)), 0);
   EXPECT_EQ(editor->getGridMaterial(at(block, 9, 9)), 0);
   EXPECT_TRUE(editor->mIsDirty);
   EXPECT_TRUE(editor->dirtyRectEmpty()) << "the update ran at once";
   undo->redo();
   EXPECT_EQ(editor->getGridMaterial(at(block, 9, 9)), 4);
}

TEST_F(TerrainActionsTest, EditsOnTwoTerrainsAtTheSameCoordinatesAreBothUndone)
{
   // Height 17.5 is what block has at (20, 20). The gap is therefore zero there, and the edit
   // reaches both terrains.
   TerrainBlock* other = flat("other", 64, 10.0f + 20.0f / 4 + 20.0f / 8);
   editor->attachTerrain(other);
   editor->setActiveTerrain(block);
   brushAt(20, 20, 1);
   eval("ETerrainEditor.setHeightVal = 50;");
   strokeOnBrush("setHeight");
   ASSERT_EQ(editor->getGridHeight(at(other, 20, 20)), 50.0f) << "the overlapping terrain took the edit";
   const Selection& recorded =
      dynamic_cast<TerrainEditorUndoAction*>(undo->getUndoAction(0))->getSelection();
   // Both entries have the same grid position and differ only in their terrain, so a record keyed
   // by position alone would lose one.
   EXPECT_EQ(recorded.size(), 2u);
   undo->undo();
   EXPECT_NE(editor->getGridHeight(at(other, 20, 20)), 50.0f);
   EXPECT_NE(editor->getGridHeight(at(block, 20, 20)), 50.0f);
}

TEST_F(TerrainActionsTest, WithoutAnUndoManagerTheChangeStaysUnrecorded)
{
   undo->deleteObject();
   // Keeps the fixture's TearDown() from deleting the manager a second time.
   undo = nullptr;
   brushAt(3, 3, 1);
   ConsoleCapture capture;
   strokeOnBrush("setHeight");
   EXPECT_TRUE(capture.contains("TerrainEditor::submitUndo() - EUndoManager not found!"));
   EXPECT_EQ(editor->getGridHeight(at(block, 3, 3)), 100.0f);
}

TEST_F(TerrainActionsTest, WholeTerrainSmoothingClampsStepsAndUndoes)
{
   const Vector<U16> original = block->getFile()->mHeights;
   struct Case
   {
      const char* steps;
      // The number of passes after clamping: 0 becomes 1, 50 becomes 13, and 4 stays as it is.
      U32 passes;
   } cases[] = {{"0", 1}, {"50", 13}, {"4", 4}};
   for (const Case& c : cases)
   {
      // The reference starts from the terrain file, so each row needs block back at its original
      // heights, which the undo at the end of the loop provides.
      const std::vector<double> want = terrainTest::cases(
         terrainTest::reference({"smooth", TerrainWorld::host("actions.ter"), "0.5", std::to_string(c.passes)}),
         "heights")[0].out;
      eval(std::string("$smooth = new TerrainSmoothAction(); $smooth.smooth(") + std::to_string(block->getId()) +
           ", 0.5, " + c.steps + ");");
      auto* action = dynamic_cast<TerrainSmoothAction*>(Sim::findObject(Con::getVariable("$smooth")));
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->getSteps(), c.passes) << c.steps;
      ASSERT_EQ(block->getFile()->mHeights.size(), want.size());
      for (U32 i = 0; i < want.size(); ++i)
         ASSERT_EQ(block->getFile()->mHeights[i], U16(want[i])) << c.steps << " sample " << i;
      action->undo();
      EXPECT_TRUE(block->getFile()->mHeights == original) << c.steps;
      // The action was created by script outside the undo manager, so the test deletes it itself.
      action->deleteObject();
   }
}

TEST_F(TerrainActionsTest, SmoothingUndoneBeforeItRanOrAfterItsTerrainWentDoesNothing)
{
   const Vector<U16> original = block->getFile()->mHeights;
   // smooth() is never called on this one, so undo() meets an action with nothing recorded.
   TerrainSmoothAction never;
   never.undo();
   EXPECT_TRUE(block->getFile()->mHeights == original);

   TerrainBlock* doomed = flat("doomed", 32, 10.0f);
   TerrainSmoothAction action;
   // The terrain is passed by its id, so undo and redo have to cope with an id whose object has
   // gone.
   action.smooth(doomed->getId(), 0.5f, 2);
   doomed->deleteObject();
   action.undo();
   action.redo();
   SUCCEED();
}

TEST_F(TerrainActionsTest, AStrokeWhoseTerrainWasDeletedUndoesTheRestAndTouchesNothingGone)
{
   // As high as block at (20, 20), so the stroke is recorded for both terrains before one of them
   // is deleted.
   TerrainBlock* doomed = flat("doomedStroke", 64, 10.0f + 20.0f / 4 + 20.0f / 8);
   editor->attachTerrain(doomed);
   editor->setActiveTerrain(block);
   brushAt(20, 20, 1);
   eval("ETerrainEditor.setHeightVal = 50;");
   strokeOnBrush("setHeight");
   ASSERT_EQ(editor->getAttachedTerrains().size(), 2u);
   doomed->deleteObject();
   EXPECT_EQ(editor->getAttachedTerrains().size(), 1u) << "the block let go of the editor";
   undo->undo();
   EXPECT_NE(editor->getGridHeight(at(block, 20, 20)), 50.0f);
   // The record has to survive an undo that skipped the deleted terrain's point, and still redo
   // the point on block.
   undo->redo();
   EXPECT_EQ(editor->getGridHeight(at(block, 20, 20)), 50.0f);
}
