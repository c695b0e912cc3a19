// The world editor's operations with "EUndoManager": cut and its undo, paste, the drop types, alignment,
// the scripted transform, transform undo and redo, and what happens without the undo manager.
#include "worldEditorFixture.h"

using namespace editortest;

namespace
{
   // Position checks go through a distance test because turned and scaled coordinates carry
   // rounding error, and both helpers are static since they need no editor state.
   class WorldEditorOperationsTest : public WorldEditorTest
   {
   protected:
      // The bound is strict and applies to the straight-line distance, not to each axis. A NaN
      // coordinate compares false, so a broken position fails the check and does not slip through.
      static bool near(const Point3F& a, const Point3F& b, F32 tolerance = 1e-4f) { return (a - b).len() < tolerance; }
      static std::string text(const Point3F& p)
      {
         return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
      }
   };
}

TEST_F(WorldEditorOperationsTest, CutThenUndoBringsTheObjectsBackWithTheirIdsAndGroups)
{
   ASSERT_NE(makeEditor(), nullptr);
   eval("new SimGroup(Props); MissionGroup.add(Props);");
   EditorTestBox* a = box("A", Point3F(1, 2, 3));
   EditorTestBox* b = box("B", Point3F(4, 5, 6));
   // A and B end up in different groups, so the undo has to put each one back under its own parent
   // and cannot simply add both to MissionGroup.
   eval("Props.add(B); Editor.selectObject(A); Editor.selectObject(B);");
   // The ids are read before the cut because the cut deletes both objects. From then on a and b
   // dangle, and everything below goes through ids or names.
   const std::string idA = id(a), idB = id(b);
   eval("Editor.cutSelection();");
   // The two results are added, so "0" comes out only when both objects are gone.
   EXPECT_EQ(eval("return isObject(" + idA + ") + isObject(" + idB + ");"), "0");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "0");
   EXPECT_EQ(eval("return Editor.isDirty;"), "1");
   EXPECT_EQ(eval("Editor.canPasteSelection();"), "1") << "the cut objects are on the clipboard";

   eval("EUndoManager.undo();");
   // Looking the object up by name and comparing its id checks two things at once: the name is
   // registered again and the old id is back in use.
   EXPECT_EQ(eval("A.getId();"), idA);
   EXPECT_EQ(eval("B.getId();"), idB);
   EXPECT_EQ(eval("A.getGroup().getName();"), "MissionGroup");
   EXPECT_EQ(eval("B.getGroup().getName();"), "Props");
   EXPECT_EQ(eval("return B.position;"), "4 5 6");
}

TEST_F(WorldEditorOperationsTest, PastingTwiceMakesTwoUniquelyNamedSelectedSets)
{
   // With atCentroid a pasted object stays where the copied one stood, which is why the second
   // paste is still expected at 1 2 3.
   ASSERT_NE(makeEditor("dropType = atCentroid;"), nullptr);
   EditorTestBox* a = box("Crate", Point3F(1, 2, 3));
   eval("Editor.selectObject(Crate); Editor.copySelection();");
   // Drops the callbacks caused by selecting Crate, since the log of the first paste is compared
   // as a whole string.
   takeLog();
   eval("Editor.pasteSelection();");
   const std::string first = eval("Editor.getSelectedObject(0);");
   const std::string log1 = takeLog();
   eval("Editor.pasteSelection();");
   const std::string second = eval("Editor.getSelectedObject(0);");
   // A paste replaces the selection in a fixed order: the old object is unselected, the selection
   // is cleared, then the new object is selected and clicked. The second paste unselects the first
   // copy, not Crate.
   EXPECT_EQ(takeLog(), "onUnSelect " + first + ";onClearSelection;onSelect " + second + ";onClick " + second + ";");
   EXPECT_EQ(log1, "onUnSelect " + id(a) + ";onClearSelection;onSelect " + first + ";onClick " + first + ";");

   const std::string names[3] = {"Crate", eval(first + ".getName();"), eval(second + ".getName();")};
   EXPECT_NE(names[1], names[0]);
   EXPECT_NE(names[2], names[0]);
   EXPECT_NE(names[2], names[1]);
   // An empty name would also differ from "Crate", so the inequality above is not enough to show
   // that the copy was named.
   EXPECT_FALSE(names[1].empty());
   EXPECT_EQ(eval(second + ".getGroup().getName();"), "MissionGroup");
   EXPECT_EQ(eval("return " + second + ".position;"), "1 2 3");
   // One entry for each paste; selecting and copying record nothing.
   EXPECT_EQ(eval("EUndoManager.getUndoCount();"), "2");
}

TEST_F(WorldEditorOperationsTest, EachDropTypePutsTheSelectionInItsPlace)
{
   ASSERT_NE(makeEditor(), nullptr);
   // The camera is turned about X so that its forward vector is not a plain axis. The screenCenter
   // and atCameraRot rows would otherwise not show whether the rotation is used.
   MatrixF camera(Point3F(0, 0, 0.5f));
   camera.setPosition(Point3F(0, -20, 5));
   controlCamera() = camera;
   eval("new EditorTestGround(Ground); MissionGroup.add(Ground);");
   // The box is 2 units high and centred on its position, so dropping by bounds leaves the centre
   // 1 unit above the drop point. That is the extra 1 on Z in the dropAtBounds rows.
   EditorTestBox* a = box("A", Point3F(3, 4, 5), Point3F(2, 2, 2));
   render();
   eval("Editor.selectObject(A);");
   const Point3F eye(0, -20, 5);
   const Point3F forward = camera.getForwardVector();
   // The radius is half the box's diagonal, sqrt(12) / 2 or about 1.73. A scalar of 1 uses this
   // distance as it is, while a scalar of 1000 runs into the maximum of 100.
   const F32 fit = editor->calculateViewDistance(Point3F(2, 2, 2).len() * 0.5f);

   const struct
   {
      // Script run just before the drop. Settings carry over from row to row: the screenCenter and
      // atCentroid rows do not set dropAtBounds and run with the false left by the belowCamera
      // row, so reordering the rows can change their results.
      const char* fields;
      Point3F expected;
   } cases[] = {
      {"Editor.dropType = atOrigin; Editor.dropAtBounds = false;", {0, 0, 0}},
      {"Editor.dropType = atOrigin; Editor.dropAtBounds = true;", {0, 0, 1}},
      {"Editor.dropType = atCamera; Editor.dropAtBounds = false;", eye},
      {"Editor.dropType = atCamera; Editor.dropAtBounds = true;", eye + Point3F(0, 0, 1)},
      {"Editor.dropType = atCameraRot; Editor.dropAtBounds = false;", eye},
      {"Editor.dropType = belowCamera; Editor.dropAtBounds = false; Editor.dropBelowCameraOffset = 15;", eye - Point3F(0, 0, 15)},
      {"Editor.dropType = screenCenter; Editor.dropAtScreenCenterScalar = 1;", eye + forward * fit},
      {"Editor.dropType = screenCenter; Editor.dropAtScreenCenterScalar = 1000; Editor.dropAtScreenCenterMax = 100;", eye + forward * 100},
      {"Editor.dropType = atCentroid;", {3, 4, 5}},
      {"Editor.dropType = toTerrain; Editor.dropAtBounds = false;", {3, 4, 0}},
      {"Editor.dropType = toTerrain; Editor.dropAtBounds = true;", {3, 4, 1}},
      {"Editor.dropType = belowSelection; Editor.dropAtBounds = false;", {3, 4, 0}},
      {"Editor.dropType = belowSelection; Editor.dropAtBounds = true;", {3, 4, 1}},
   };
   S32 undos = 0;
   for (const auto& c : cases)
   {
      // Every drop moves the same box, so it goes back to its start and loses its rotation first.
      // The centroid, terrain and belowSelection rows depend on the starting 3 4, and atCameraRot
      // leaves the box turned.
      a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(3, 4, 5)));
      // The flag is cleared here so that finding it set afterwards is the work of this one drop.
      eval(std::string("Editor.isDirty = false;") + c.fields + "Editor.dropSelection();");
      ++undos;
      EXPECT_TRUE(near(a->getPosition(), c.expected, 1e-3f)) << c.fields << " gave " << text(a->getPosition());
      EXPECT_EQ(eval("return Editor.isDirty;"), "1") << c.fields;
      EXPECT_EQ(eval("EUndoManager.getUndoCount();"), std::to_string(undos)) << c.fields;
      // Column 1 of a transform is the object's forward axis, so it must match the camera's
      // forward vector.
      if (std::string(c.fields).find("atCameraRot") != std::string::npos)
      {
         EXPECT_TRUE(near(a->getTransform().getColumn3F(1), forward)) << "the camera's rotation";
      }
   }
   eval("Editor.dropSelection(true);");
   EXPECT_EQ(eval("EUndoManager.getUndoCount();"), std::to_string(undos)) << "skipUndo records nothing";
}

TEST_F(WorldEditorOperationsTest, AlignByBoundsMovesEveryOtherObjectToTheOuterEdge)
{
   ASSERT_NE(makeEditor(), nullptr);
   // The boxes are 1 unit wide and span 0 to 1, 4 to 5 and 2 to 3 on X. The largest maximum is B's
   // 5, so A moves by 4 and C by 2.
   EditorTestBox* a = box("A", Point3F(0.5f, 0, 0));
   EditorTestBox* b = box("B", Point3F(4.5f, 3, 0));
   EditorTestBox* c = box("C", Point3F(2.5f, 6, 0));
   eval("Editor.selectObject(A); Editor.selectObject(B); Editor.selectObject(C); Editor.alignByBounds(0);");
   EXPECT_FLOAT_EQ(a->getWorldBox().maxExtents.x, 5.0f);
   EXPECT_FLOAT_EQ(b->getWorldBox().maxExtents.x, 5.0f);
   EXPECT_FLOAT_EQ(c->getWorldBox().maxExtents.x, 5.0f);
   EXPECT_EQ(b->getPosition(), Point3F(4.5f, 3, 0)) << "the object at the edge stays";
   EXPECT_EQ(a->getPosition().y, 0.0f);

   eval("Editor.alignByBounds(4);"); // smallest minimum on Y
   // A spans -0.5 to 0.5 on Y and has the smallest minimum, so B and C come down to it from 3 and
   // 6.
   EXPECT_FLOAT_EQ(b->getWorldBox().minExtents.y, -0.5f);
   EXPECT_FLOAT_EQ(c->getWorldBox().minExtents.y, -0.5f);

   eval("Editor.alignByAxis(2);");
   {
      ConsoleCapture capture;
      eval("Editor.alignByBounds(7); Editor.alignByAxis(3);");
      EXPECT_TRUE(capture.contains("worldEditor.alignByBounds: invalid bounds axis '7'"));
      EXPECT_TRUE(capture.contains("worldEditor.alignByAxis: invalid axis '3'"));
   }
   eval("Editor.clearSelection(); Editor.selectObject(A);");
   // The alignments above may have left entries of their own, so the count is compared with its
   // value here and not with zero.
   const std::string undos = eval("EUndoManager.getUndoCount();");
   ConsoleCapture capture;
   eval("Editor.alignByBounds(1); Editor.alignByAxis(0);");
   EXPECT_TRUE(capture.all().empty()) << "one object: nothing to align, nothing printed";
   EXPECT_EQ(eval("EUndoManager.getUndoCount();"), undos);
}

TEST_F(WorldEditorOperationsTest, TransformSelectionMovesTurnsAndScales)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 0), Point3F(2, 4, 0));
   EditorTestBox* b = box("B", Point3F(2, 0, 0));
   // Turns and scales about the average position (1 0 0); with box centres it would be the bounds' centre.
   eval("Editor.selectObject(A); Editor.selectObject(B); Editor.objectsUseBoxCenter = false;");
   const F32 quarter = 3.14159265f / 2.0f;
   // The arguments come in three groups: move, position, relative; turn, angles in radians,
   // relative, local; then the scale kind (0 none, 1 scale, 2 size), its value, relative, local.
   auto transform = [this](const std::string& args) {
      eval("Editor.transformSelection(" + args + ");");
   };
   // Restores the layout that the expected numbers rest on, with the average position at (1 0 0).
   // Without it each case would start from the result of the one before.
   auto reset = [&] {
      a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(0, 0, 0)));
      b->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(2, 0, 0)));
      a->setScale(Point3F(1, 1, 1));
      b->setScale(Point3F(1, 1, 1));
   };

   reset();
   transform("true, \"1 2 3\", true, false, \"0 0 0\", false, false, 0, \"1 1 1\", false, false");
   EXPECT_TRUE(near(a->getPosition(), Point3F(1, 2, 3)));
   EXPECT_TRUE(near(b->getPosition(), Point3F(3, 2, 3)));

   reset();
   // An absolute position moves the selection as a whole: the centroid goes from 1 to 10 on X, so
   // both objects shift by 9 and keep their spacing.
   transform("true, \"10 0 0\", false, false, \"0 0 0\", false, false, 0, \"1 1 1\", false, false");
   EXPECT_TRUE(near(editor->getSelectionCentroid(), Point3F(10, 0, 0))) << "the centroid lands on the position";

   reset();
   transform("false, \"0 0 0\", false, true, \"0 0 1.5707963\", true, false, 0, \"1 1 1\", false, false");
   // A lies one unit to the left of the centre and B one unit to the right. Turning A's offset
   // with the engine's own matrix gives both expected positions without assuming which way a
   // positive angle turns.
   Point3F offset(-1, 0, 0);
   MatrixF(Point3F(0, 0, quarter)).mulV(offset);
   EXPECT_TRUE(near(a->getPosition(), Point3F(1, 0, 0) + offset)) << text(a->getPosition());
   EXPECT_TRUE(near(b->getPosition(), Point3F(1, 0, 0) - offset)) << text(b->getPosition());

   reset();
   transform("false, \"0 0 0\", false, true, \"0 0 1.5707963\", false, true, 0, \"1 1 1\", false, false");
   EXPECT_TRUE(near(a->getPosition(), Point3F(0, 0, 0)));
   EXPECT_TRUE(near(a->getTransform().getColumn3F(0), MatrixF(Point3F(0, 0, quarter)).getColumn3F(0)));

   reset();
   transform("false, \"0 0 0\", false, false, \"0 0 0\", false, false, 1, \"2 3 4\", true, true");
   EXPECT_EQ(a->getScale(), Point3F(2, 3, 4));
   EXPECT_TRUE(near(b->getPosition(), Point3F(2, 0, 0))) << "local scaling leaves positions";

   reset();
   transform("false, \"0 0 0\", false, false, \"0 0 0\", false, false, 1, \"3 1 1\", false, false");
   EXPECT_EQ(b->getScale(), Point3F(3, 1, 1));
   EXPECT_TRUE(near(b->getPosition(), Point3F(4, 0, 0))) << "away from the average position (1 0 0) by 3";
   // Distances from the centre at x = 1 triple: A goes to 1 - 3 = -2, as B goes to 1 + 3 = 4.
   EXPECT_TRUE(near(a->getPosition(), Point3F(-2, 0, 0)));

   // Sizes: A's box is flat on Z, and that component keeps its scale.
   reset();
   // An absolute size is divided by the box's extents, for A 4 / 2 = 2 and 2 / 4 = 0.5. Dividing
   // by the flat Z extent would give no finite scale.
   transform("false, \"0 0 0\", false, false, \"0 0 0\", false, false, 2, \"4 2 5\", false, false");
   EXPECT_EQ(a->getScale(), Point3F(2, 0.5f, 1));
   EXPECT_EQ(b->getScale(), Point3F(4, 2, 5));
   reset();
   transform("false, \"0 0 0\", false, false, \"0 0 0\", false, false, 2, \"2 2 2\", true, false");
   // A relative size is added to the present one: (2 + 2) / 2 = 2 on X and (4 + 2) / 4 = 1.5 on Y.
   EXPECT_EQ(a->getScale(), Point3F(2, 1.5f, 1));
   EXPECT_TRUE(std::isfinite(a->getScale().z));
   EXPECT_NE(takeLog().find("onEndDrag " + id(a) + ";"), std::string::npos);
}

TEST_F(WorldEditorOperationsTest, UndoAndRedoSwapTransformsAndScales)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(1, 2, 3));
   eval("Editor.selectObject(A); Editor.addUndoState();");
   const MatrixF before = a->getTransform();
   MatrixF after(Point3F(0.3f, 0, 0.2f));
   after.setPosition(Point3F(7, 8, 9));
   // The new state is set directly on the object, without telling the editor. The redo below can
   // only bring it back because the undo stores the current state as it restores the old one.
   a->setTransform(after);
   a->setScale(Point3F(2, 2, 2));
   takeLog();
   eval("Editor.isDirty = false; EUndoManager.undo();");
   EXPECT_EQ(a->getTransform(), before);
   EXPECT_EQ(a->getScale(), Point3F(1, 1, 1));
   EXPECT_EQ(takeLog(), "onWorldEditorUndo;");
   EXPECT_EQ(eval("return Editor.isDirty;"), "1");
   eval("EUndoManager.redo();");
   EXPECT_EQ(a->getTransform(), after);
   EXPECT_EQ(a->getScale(), Point3F(2, 2, 2));
   // A second undo shows that the redo swapped the states as well, so the entry can go back and
   // forth.
   eval("EUndoManager.undo();");
   EXPECT_EQ(a->getTransform(), before);
}

TEST_F(WorldEditorOperationsTest, WithoutTheUndoManagerEachOperationSaysSo)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(1, 2, 3));
   eval("Editor.selectObject(A); EUndoManager.delete();");
   ConsoleCapture capture;
   eval("Editor.addUndoState(); Editor.cutSelection(); Editor.pasteSelection();");
   EXPECT_TRUE(capture.contains("WorldEditor::createUndo() - EUndoManager not found!"));
   EXPECT_TRUE(capture.contains("WorldEditor::cutSelection() - EUndoManager not found!"));
   EXPECT_TRUE(capture.contains("WorldEditor::pasteSelection() - EUndoManager not found!"));
   EXPECT_EQ(eval("return isObject(A);"), "1") << "the cut objects stay";
   EXPECT_EQ(eval("Editor.canPasteSelection();"), "1") << "they were copied all the same";
   EXPECT_EQ(guitest::object<SimGroup>("MissionGroup")->size(), 1u) << "nothing was pasted";

   // Moves still happen, without an undo entry.
   eval("Editor.selectObject(A); Editor.transformSelection(true, \"1 0 0\", true, false, \"0 0 0\", false, false, 0,"
        " \"1 1 1\", false, false);");
   // The relative move adds 1 on X to the starting position (1 2 3).
   EXPECT_EQ(a->getPosition(), Point3F(2, 2, 3));
}
