// The world editor's selection: callbacks and their order, the lock that refuses every change, the class
// ignore list and its inversion, the centroid and bounds queries, the object text, the bad index message
// and the alignment names.
#include "worldEditorFixture.h"

using namespace editortest;

namespace
{
   // The empty subclass only gives these tests a suite name of their own. The editor, the boxes
   // and the callback log come from the shared fixture, and each test builds its editor first
   // because the scripts address it as Editor.
   class WorldEditorSelectionTest : public WorldEditorTest
   {
   };
}

TEST_F(WorldEditorSelectionTest, SelectingAndClearingCallTheScriptInOrder)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 0));
   EditorTestBox* b = box("", Point3F(4, 0, 0));
   // B has no name, so the script reaches it by id. The second select of A calls onSelect again
   // but adds no entry and moves nothing: the order stays A, B, which is why index 1 below is
   // still B.
   eval("Editor.selectObject(A); Editor.selectObject(" + id(b) + "); Editor.selectObject(A);");
   EXPECT_EQ(takeLog(), "onSelect " + id(a) + ";onSelect " + id(b) + ";onSelect " + id(a) + ";");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "2") << "an object is selected once";
   EXPECT_TRUE(a->isSelected());
   EXPECT_EQ(eval("Editor.getSelectedObject(1);"), id(b));

   eval("Editor.unselectObject(A); Editor.unselectObject(A);");
   EXPECT_EQ(takeLog(), "onUnSelect " + id(a) + ";") << "only a selected object is unselected";
   EXPECT_FALSE(a->isSelected());

   // Unselecting A left only B, so A now joins behind it. Clearing then reports B before A, in
   // selection order, and calls onClearSelection once at the end.
   eval("Editor.selectObject(A); Editor.clearSelection();");
   EXPECT_EQ(takeLog(), "onSelect " + id(a) + ";onUnSelect " + id(b) + ";onUnSelect " + id(a) + ";onClearSelection;");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "0");
   EXPECT_FALSE(b->isSelected());

   // A deleted object leaves the selection.
   eval("Editor.selectObject(A);");
   // The object is deleted directly, with no unselect call to the editor. The pointer a must not
   // be used after this.
   a->deleteObject();
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "0");
}

TEST_F(WorldEditorSelectionTest, ALockedSelectionRefusesEveryChange)
{
   ASSERT_NE(makeEditor(), nullptr);
   box("A", Point3F(0, 0, 0));
   box("B", Point3F(2, 0, 0));
   eval("Editor.selectObject(A); Editor.selectionLocked = true;");
   // Taking the log also empties it. This drops A's own onSelect, so the empty log expected below
   // covers only the calls made under the lock.
   takeLog();
   eval("Editor.selectObject(B); Editor.unselectObject(A); Editor.clearSelection();");
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "1");
   EXPECT_EQ(eval("Editor.getSelectedObject(0);"), eval("A.getId();"));
}

TEST_F(WorldEditorSelectionTest, IgnoredClassesCannotBeSelectedAndTheToggleInvertsTheList)
{
   ASSERT_NE(makeEditor(), nullptr);
   box("A", Point3F(0, 0, 0));
   // ScriptObject is on neither side of this list, so Note stays selectable while A is refused.
   eval("new ScriptObject(Note); Editor.ignoreObjClass(EditorTestBox, SimGroup);");
   eval("Editor.selectObject(A); Editor.selectObject(Note);");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "1");
   EXPECT_EQ(eval("Editor.getSelectedObject(0);"), eval("Note.getId();"));

   // The list itself is kept when the toggle changes, so the same two calls now give the opposite
   // result. The selection is cleared first so that Note does not linger in the count.
   eval("Editor.clearSelection(); Editor.toggleIgnoreList = true;");
   eval("Editor.selectObject(A); Editor.selectObject(Note);");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "1") << "with the toggle only listed classes can be selected";
   EXPECT_EQ(eval("Editor.getSelectedObject(0);"), eval("A.getId();"));

   eval("Editor.clearSelection(); Editor.toggleIgnoreList = false; Editor.clearIgnoreList(); Editor.selectObject(A);");
   EXPECT_EQ(eval("Editor.getSelectionSize();"), "1");
   eval("Note.delete();");
}

TEST_F(WorldEditorSelectionTest, TheCentroidIsTheBoxCentreOrTheAveragePosition)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(1, 2, 3), Point3F(2, 4, 6));
   // Its box stands off its position: the centroid can tell the two apart.
   a->setObjBox(Box3F(Point3F(0, 0, 0), Point3F(2, 4, 6)));
   // The expected values need a world box of (1 2 3)-(3 6 9), the new object box moved by A's
   // position. Its centre is (2 4 6), while the position is (1 2 3).
   a->setTransform(a->getTransform());
   box("B", Point3F(5, 2, 3));
   eval("Editor.selectObject(A);");
   EXPECT_EQ(eval("Editor.getSelectionCentroid();"), "2 4 6");
   eval("Editor.objectsUseBoxCenter = false;");
   // Changing the field while something is selected calls onSelectionCentroidChanged. The onSelect
   // comes from the earlier select, as the log was not taken in between.
   EXPECT_EQ(takeLog(), "onSelect " + id(a) + ";onSelectionCentroidChanged;");
   EXPECT_EQ(eval("Editor.getSelectionCentroid();"), "1 2 3");
   EXPECT_EQ(eval("Editor.getSelectionExtent();"), "2 4 6");

   // Box centres are switched on again, yet with two objects the positions count: (1 2 3) and (5 2
   // 3) average to (3 2 3).
   eval("Editor.selectObject(B); Editor.objectsUseBoxCenter = true;");
   EXPECT_EQ(eval("Editor.getSelectionCentroid();"), "3 2 3") << "several objects: the average position";
   // The union of (1 2 3)-(3 6 9) and B's unit box round (5 2 3).
   EXPECT_EQ(eval("Editor.getSelectionExtent();"), "4.5 4.5 6.5");
   // The radius is half the diagonal of the united box (1 1.5 2.5)-(5.5 6 9), about 4.55. It comes
   // back as text, hence the tolerance.
   EXPECT_NEAR(dAtof(eval("Editor.getSelectionRadius();").c_str()), Point3F(4.5f, 4.5f, 6.5f).len() / 2.0f, 1e-5);
}

TEST_F(WorldEditorSelectionTest, ObjectTextExpandsItsKeys)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* named = box("Crate", Point3F(0, 0, 0));
   EditorTestBox* internal = box("", Point3F(0, 0, 0));
   internal->setInternalName("lid");
   EditorTestBox* bare = box("", Point3F(0, 0, 0));
   // With the default format the text after the id is the object name, the internal name in
   // brackets for an object without a name, or nothing when it has neither.
   EXPECT_EQ(std::string(editor->getObjectText(named)), id(named) + ": Crate");
   EXPECT_EQ(std::string(editor->getObjectText(internal)), id(internal) + ": [lid]");
   EXPECT_EQ(std::string(editor->getObjectText(bare)), id(bare) + ": ");

   // A key stands between two dollar signs, and an unknown one expands to nothing. A key that is
   // never closed is dropped: in "a$name$b$" the last sign opens one, so only "aCrateb" remains.
   // "$namespace$" gives the same text as "$name$".
   const struct
   {
      const char* format;
      std::string expected;
   } cases[] = {
      {"$class$ $name$!", "EditorTestBox Crate!"},
      {"<$unknown$>", "<>"},
      {"$id", ""},
      {"a$name$b$", "aCrateb"},
      {"$namespace$", "Crate"},
   };
   for (const auto& c : cases)
   {
      eval(std::string("Editor.objTextFormat = \"") + c.format + "\";");
      EXPECT_EQ(std::string(editor->getObjectText(named)), c.expected) << c.format;
   }
}

TEST_F(WorldEditorSelectionTest, BadIndexesAndUnknownAlignmentsAreHandled)
{
   ASSERT_NE(makeEditor(), nullptr);
   {
      ConsoleCapture capture;
      // The selection is empty, so 0 is already one past the end. Each bad index returns -1 and
      // logs one error.
      EXPECT_EQ(eval("Editor.getSelectedObject(0);"), "-1");
      EXPECT_EQ(eval("Editor.getSelectedObject(-3);"), "-1");
      EXPECT_EQ(capture.errors().size(), 2u);
      EXPECT_TRUE(capture.contains("WorldEditor::getSelectedObject: invalid object index"));
   }
   // Case is ignored on input and the getter returns the upper case form. The order matters:
   // "sideways" follows "+Y", so "None" shows that an unknown name resets the alignment instead of
   // keeping the last one.
   const struct
   {
      const char* name;
      const char* expected;
   } cases[] = {{"+x", "+X"}, {"-Z", "-Z"}, {"+Y", "+Y"}, {"sideways", "None"}, {"", "None"}, {"none", "None"}};
   for (const auto& c : cases)
   {
      eval(std::string("Editor.setSoftSnapAlignment(\"") + c.name + "\"); Editor.setTerrainSnapAlignment(\"" + c.name +
           "\");");
      EXPECT_EQ(eval("Editor.getSoftSnapAlignment();"), c.expected) << c.name;
      EXPECT_EQ(eval("Editor.getTerrainSnapAlignment();"), c.expected) << c.name;
   }
   eval("Editor.setSoftSnap(true); Editor.setSoftSnapSize(3.5); Editor.setSoftSnapBackfaceTolerance(1.7);");
   EXPECT_EQ(eval("Editor.getSoftSnap();"), "1");
   EXPECT_EQ(eval("Editor.getSoftSnapSize();"), "3.5");
   EXPECT_EQ(eval("Editor.getSoftSnapBackfaceTolerance();"), "1.7") << "not clamped";
}

TEST_F(WorldEditorSelectionTest, RegistrationNeedsTheHandleImagesAndNamesTheGizmo)
{
   ASSERT_NE(makeEditor(), nullptr);
   EXPECT_EQ(Sim::findObject("WorldEditorGizmo"), editor->getGizmo());
   // Blind gets both profiles, so the handle image that cannot be loaded is what makes its
   // registration fail.
   eval("new WorldEditor(Blind) { profile = EditorViewProfile; gizmoProfile = TestGizmoProfile;"
        " defaultHandle = \"" + host("nothing") + "\"; };");
   EXPECT_EQ(Sim::findObject("Blind"), nullptr);
   EXPECT_EQ(Sim::findObject("WorldEditorGizmo"), editor->getGizmo()) << "the refused view left no gizmo";
}
