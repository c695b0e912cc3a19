// The edit manager: bookmarks of the control object (slots outside 0 to 9 ignored, an unset slot is the
// origin), the editing switch reaching every object, and scripts' methods on the manager's name.
#include "editorTestFixture.h"
#include "worldEditor/editManager.h"

using namespace editortest;

namespace
{
   /// Counts the editor hooks it gets and whether the editing flag was set by then.
   class HookCounter : public SimObject
   {
   public:
      void onEditorEnable() override
      {
         ++enabled;
         flagSeen = gEditingMission;
      }
      void onEditorDisable() override { ++disabled; }
      S32 enabled = 0, disabled = 0;
      // Starts true, so a false reading can only come from an enable hook that ran while the flag
      // was still clear.
      bool flagSeen = true;
   };

   class EditManagerTest : public EditorTest
   {
   protected:
      void TearDown() override
      {
         // The flag is a global that outlives the test, so it is cleared here even when a failed
         // assertion ended the test early.
         gEditingMission = false;
         EditorTest::TearDown();
      }
   };
}

TEST_F(EditManagerTest, BookmarksKeepTheControlObjectsTransformInTenSlots)
{
   BoxObject* control = addBox(gServerContainer, Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)));
   controlObject() = control;
   eval("new EditManager(Editor) { profile = EditorViewProfile; };");
   ASSERT_NE(guitest::object<EditManager>("Editor"), nullptr);

   // The transform is turned as well as moved, so the exact comparison after slot 3 is recalled
   // covers rotation and position.
   MatrixF placed(Point3F(0.2f, 0.0f, 1.1f));
   placed.setPosition(Point3F(5, 6, 7));
   control->setTransform(placed);
   // 10 and -1 lie just past either end of the valid range.
   eval("Editor.setBookmark(3); Editor.setBookmark(10); Editor.setBookmark(-1);");

   // The object has to leave the saved place first; otherwise a recall from a bad slot would put
   // it where it already stands and go unnoticed.
   MatrixF elsewhere(true);
   elsewhere.setPosition(Point3F(-40, 0, 2));
   control->setTransform(elsewhere);
   eval("Editor.gotoBookmark(10); Editor.gotoBookmark(-1);");
   EXPECT_EQ(control->getTransform(), elsewhere) << "slots outside 0 to 9 change nothing";

   eval("Editor.gotoBookmark(3);");
   EXPECT_EQ(control->getTransform(), placed);
   eval("Editor.gotoBookmark(4);");
   EXPECT_EQ(control->getTransform(), MatrixF(true)) << "an unset slot is the origin, unturned";

   // The object itself still exists; only its role as control object ends. No expectation follows,
   // so these calls need only return.
   controlObject() = nullptr;
   eval("Editor.setBookmark(4); Editor.gotoBookmark(3);"); // no control object: nothing happens
}

TEST_F(EditManagerTest, EnablingTheEditorReachesEveryObjectThenSetsTheFlag)
{
   auto* top = new HookCounter;
   ASSERT_TRUE(top->registerObject());
   Sim::getRootGroup()->addObject(top);
   eval("new SimGroup(Outer) { new SimGroup(Inner); };");
   // This one sits two groups below the root, so a walk over the root's direct members alone would
   // miss it.
   auto* nested = new HookCounter;
   ASSERT_TRUE(nested->registerObject());
   guitest::object<SimGroup>("Inner")->addObject(nested);
   eval("new EditManager(Editor) { profile = EditorViewProfile; };");

   eval("Editor.editorEnabled();"); // no connection is needed
   EXPECT_TRUE(gEditingMission);
   EXPECT_EQ(top->enabled, 1);
   EXPECT_EQ(nested->enabled, 1) << "objects in nested groups are told too";
   EXPECT_FALSE(nested->flagSeen) << "the flag is set once every object was told";

   eval("Editor.editorDisabled();");
   EXPECT_FALSE(gEditingMission);
   EXPECT_EQ(top->disabled, 1);
   EXPECT_EQ(nested->disabled, 1);

   top->deleteObject();
   eval("Outer.delete();");
}

TEST_F(EditManagerTest, ScriptsDefineMethodsOnTheManagersName)
{
   // The function is defined after the object is created, so the call must find methods added to
   // the name later, with the manager as %this.
   eval("new EditManager(Editor) { profile = EditorViewProfile; };"
        "function Editor::where(%this) { return \"named \" @ %this.getClassName(); }");
   EXPECT_EQ(eval("Editor.where();"), "named EditManager");
}
