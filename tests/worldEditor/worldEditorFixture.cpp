// The world editor tests' objects and set-up.
#include "worldEditorFixture.h"

#include "console/consoleTypes.h"
#include "math/mathTypes.h"

namespace editortest
{
   // Implements two scene objects with simple, exactly known geometry and the fixture that puts
   // them before an editor. Both objects take their shape from a script field, fix their object
   // box when they are added, and answer rays in their own space. The fixture works mostly through
   // script: SetUp() makes the group and undo manager that later calls name, makeEditor() creates
   // the view and callbacks that append to $log, and takeLog() empties it. A test calls
   // makeEditor() before render(), and render() before screenOf().
   void EditorTestBox::initPersistFields()
   {
      addField("boxSize", TypePoint3F, Offset(mBoxSize, EditorTestBox));
      Parent::initPersistFields();
   }

   bool EditorTestBox::onAdd()
   {
      // The size is read once, here, so changing mBoxSize later does not move the box. A size of
      // (8, 1, 1) gives x from -4 to 4.
      mObjBox = Box3F(-mBoxSize * 0.5f, mBoxSize * 0.5f);
      if (!Parent::onAdd())
         return false;
      addToScene();
      return true;
   }

   void EditorTestBox::onRemove()
   {
      // Undoes onAdd() in reverse order: out of the scene first, then the parent's part.
      removeFromScene();
      Parent::onRemove();
   }

   bool EditorTestBox::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
   {
      F32 t;
      Point3F normal;
      // The ray is tested against mObjBox as it stands, so start and end must be in object space.
      // On a miss info is left untouched.
      if (!mObjBox.collideLine(start, end, t, normal))
         return false;
      info->t = t;
      info->normal = normal;
      info->object = this;
      return true;
   }

   bool EditorTestBox::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere)
   {
      // The query volume is ignored: the whole box is handed over every time, and the result is
      // true even where the two don't meet.
      VARNOK_UNUSED(box);
      VARNOK_UNUSED(sphere);
      polyList->setObject(this);
      // Must come before addBox(), because mObjBox is in object space and the list needs the
      // transform to place it.
      polyList->setTransform(&getTransform(), getScale());
      polyList->addBox(mObjBox, nullptr);
      return true;
   }

   void EditorTestGround::initPersistFields()
   {
      addField("normal", TypePoint3F, Offset(mNormal, EditorTestGround));
      Parent::initPersistFields();
   }

   bool EditorTestGround::onAdd()
   {
      mObjBox = Box3F(-500.0f, -500.0f, -500.0f, 500.0f, 500.0f, 500.0f);
      // A script may give a normal of another length; castRay() reports mNormal as it is, so it is
      // brought to unit length first.
      mNormal.normalizeSafe();
      if (!Parent::onAdd())
         return false;
      addToScene();
      return true;
   }

   void EditorTestGround::onRemove()
   {
      removeFromScene();
      Parent::onRemove();
   }

   bool EditorTestGround::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
   {
      // Signed distances of both ends from the plane through the object's origin.
      const F32 ds = mDot(start, mNormal), de = mDot(end, mNormal);
      // A distance of 0 counts as below. A ray from above that ends on the plane hits at t = 1,
      // while one that starts on it and goes down misses.
      if ((ds > 0.0f) == (de > 0.0f) || ds == de)
         return false;
      // With ds = 6 and de = -2 the plane is crossed at 6 / 8 = 0.75 of the way. The normal is not
      // turned round for a ray from below.
      info->t = ds / (ds - de);
      info->normal = mNormal;
      info->object = this;
      return true;
   }

   void WorldEditorTest::SetUp()
   {
      EditorTest::SetUp();
      if (HasFatalFailure())
         return;
      for (const char* name : {"DefaultHandle", "SelectHandle", "LockedHandle"})
      {
         const ToolResult made = runTool(
            {guitest::pythonPath(), "-c",
             "import sys\nfrom PIL import Image\nImage.new('RGBA', (16, 12), (200, 100, 50, 255)).save(sys.argv[1])",
             host(std::string(name) + ".png")});
         // The fixture's set-up ends at the first image that can't be written, with Python's own
         // output as the message.
         ASSERT_EQ(made.exitCode, 0) << made.output;
      }
      controlCamera() = MatrixF(true);
      controlCamera().setPosition(Point3F(0, -20, 5));
      // Needed before any box() call, whose script adds to MissionGroup by name.
      eval("new SimGroup(MissionGroup); new UndoManager(EUndoManager);");
   }

   void WorldEditorTest::TearDown()
   {
      // The check covers a set-up that stopped before the manager was made.
      eval("if (isObject(EUndoManager)) EUndoManager.delete();");
      EditorTest::TearDown();
   }

   WorldEditor* WorldEditorTest::makeEditor(const std::string& fields)
   {
      const std::string handles = "defaultHandle = \"" + host("DefaultHandle") + "\"; selectHandle = \"" +
                                  host("SelectHandle") + "\"; lockedHandle = \"" + host("LockedHandle") + "\";";
      editor = makeView<WorldEditor>("WorldEditor", "Editor", handles + fields);
      eval("function Editor::onSelect(%this, %obj) { $log = $log @ \"onSelect \" @ %obj @ \";\"; }"
           "function Editor::onUnSelect(%this, %obj) { $log = $log @ \"onUnSelect \" @ %obj @ \";\"; }"
           "function Editor::onClearSelection(%this) { $log = $log @ \"onClearSelection;\"; }"
           "function Editor::onClick(%this, %obj) { $log = $log @ \"onClick \" @ %obj @ \";\"; }"
           "function Editor::onDblClick(%this, %obj) { $log = $log @ \"onDblClick \" @ %obj @ \";\"; }"
           "function Editor::onSelectionCentroidChanged(%this) { $log = $log @ \"onSelectionCentroidChanged;\"; }"
           "function Editor::onEndDrag(%this, %obj) { $log = $log @ \"onEndDrag \" @ %obj @ \";\"; }"
           "function Editor::onWorldEditorUndo(%this) { $log = $log @ \"onWorldEditorUndo;\"; }");
      // Drops whatever creating the editor logged, so a test starts from an empty log.
      takeLog();
      return editor;
   }

   EditorTestBox* WorldEditorTest::box(const char* name, const Point3F& position, const Point3F& size)
   {
      char text[512];
      // The doubled percent signs leave a single one for the script's variable. %g keeps six
      // significant digits, so finer positions get rounded.
      dSprintf(text, sizeof(text),
               "%%b = new EditorTestBox(%s) { position = \"%g %g %g\"; boxSize = \"%g %g %g\"; };"
               "MissionGroup.add(%%b); return %%b;",
               name, position.x, position.y, position.z, size.x, size.y, size.z);
      // The script returns the new object's id, so it is found even when the name is empty.
      return dynamic_cast<EditorTestBox*>(Sim::findObject(eval(text).c_str()));
   }

   std::string WorldEditorTest::takeLog()
   {
      std::string log = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return log;
   }

   void WorldEditorTest::render()
   {
      editor->onRender(Point2I(0, 0), RectI(0, 0, 640, 480));
   }

   GuiEvent WorldEditorTest::at(S32 x, S32 y, U8 modifier, U8 clicks)
   {
      GuiEvent event;
      event.mousePoint.set(x, y);
      event.modifier = modifier;
      event.mouseClickCount = clicks;
      return event;
   }

   Point2I WorldEditorTest::screenOf(const Point3F& world)
   {
      Point3F screen;
      // A failure is only recorded here, since an ASSERT can't be used in a function that returns
      // a value.
      EXPECT_TRUE(editor->project(world, &screen));
      return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
   }

   IMPLEMENT_CONOBJECT(EditorTestBox);
   IMPLEMENT_CONOBJECT(EditorTestGround);
}
