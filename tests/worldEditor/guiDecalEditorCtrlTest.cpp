// The decal editor on a flat test ground with a recording decal manager: modes, placement ids and flags,
// deletes of decals and datablocks with their undo and redo, detail edits, decals removed behind the
// editor's back, and the hover highlight with its drawn outline.
#include "V3D/decal/decalData.h"
#include "V3D/decal/decalInstance.h"
#include "V3D/decal/decalManager.h"
#include "util/undo.h"
#include "worldEditor/guiDecalEditorCtrl.h"
#include "worldEditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

using namespace editortest;

namespace
{
   /// The manager with a log of the editor's calls ("add 1 2 3 flags 3;", "remove 0;", "modified 1;").
   class RecordingDecalManager : public DecalManager
   {
   public:
      DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F& tangent,
                              DecalData* data, F32 scale, U8 textureIndex, U8 flags) override
      {
         std::ostringstream entry;
         // The cast prints the flags as a number; a U8 would be streamed as a character.
         entry << "add " << position.x << " " << position.y << " " << position.z << " scale " << scale << " flags "
               << int(flags) << ";";
         log += entry.str();
         return DecalManager::addDecal(position, normal, tangent, data, scale, textureIndex, flags);
      }
      void removeDecal(DecalInstance* inst) override
      {
         // The id is read before the base call, after which the instance may no longer be valid.
         log += "remove " + std::to_string(inst->id) + ";";
         DecalManager::removeDecal(inst);
      }
      void notifyDecalModified(DecalInstance* inst) override
      {
         log += "modified " + std::to_string(inst->id) + ";";
         DecalManager::notifyDecalModified(inst);
      }
      std::string take()
      {
         // The swap empties the log, so each expectation sees only the calls made since the last
         // take().
         std::string out;
         out.swap(log);
         return out;
      }
      std::string log;
   };

   /// A click straight down onto the ground at (x, y).
   MouseEvent3D clickAt(F32 x, F32 y, U8 clicks = 1)
   {
      // The ray starts at z = 50 and points straight down, so it meets the flat ground at exactly
      // (x, y, 0). Pass 2 clicks for a double click.
      MouseEvent3D event;
      event.pos.set(x, y, 50.0f);
      event.vec.set(0.0f, 0.0f, -1.0f);
      event.mouseClickCount = clicks;
      return event;
   }
}

class GuiDecalEditorCtrlTest : public EditorTest
{
protected:
   void SetUp() override
   {
      EditorTest::SetUp();
      if (HasFatalFailure())
         return;
      Con::setVariable("$Client::MissionFile", "levels/decals.mis");
      // Installed before the editor is made, so that the editor's decal calls reach the recording
      // manager.
      DecalManager::set(&manager);
      // The script callbacks append to $log, which takeLog() reads, while the manager keeps a log
      // of its own. MissionGroup has to exist before the ground is added to it. The datablock
      // sizes 2 and 4 show up later as decal sizes: a Splat placed at scale 1 reports size 4.
      eval("new SimGroup(MissionGroup); new UndoManager(EUndoManager);"
           "MissionGroup.add(new EditorTestGround(Ground) { position = \"0 0 0\"; });"
           "new DecalData(Scorch) { size = 2; }; new DecalData(Splat) { size = 4; };"
           "function DecalEditor::paletteSync(%this, %mode) { $log = $log @ \"paletteSync \" @ %mode @ \";\"; }"
           "function DecalEditor::onCreateInstance(%this, %id, %name) { $log = $log @ \"create \" @ %id @ \" \" @ "
           "%name @ \";\"; }"
           "function DecalEditor::onDeleteInstance(%this, %id, %name) { $log = $log @ \"delete \" @ %id @ \" \" @ "
           "%name @ \";\"; }"
           "function DecalEditor::onSelectInstance(%this, %id, %name) { $log = $log @ \"select \" @ %id @ \";\"; }"
           "function DecalEditor::undoDeleteDecalDatablock(%this, %name) { $log = $log @ \"undoDb \" @ %name @ "
           "\";\"; }"
           "function DecalEditor::redoDeleteDecalDatablock(%this, %name) { $log = $log @ \"redoDb \" @ %name @ "
           "\";\"; }");
      // Gives each datablock its own name as lookup name, the text getDecalLookupName returns for
      // its decals.
      for (const char* name : {"Scorch", "Splat"})
         guitest::object<DecalData>(name) ? (void)(guitest::object<DecalData>(name)->lookupName = name) : (void)0;
      editor = makeView<GuiDecalEditorCtrl>("GuiDecalEditorCtrl", "DecalEditor");
      ASSERT_NE(editor, nullptr);
      undo = guitest::object<UndoManager>("EUndoManager");
      ASSERT_NE(undo, nullptr);
   }

   void TearDown() override
   {
      // The isObject checks matter because a test may have deleted one of these objects itself.
      eval("if (isObject(EUndoManager)) EUndoManager.delete(); if (isObject(Scorch)) Scorch.delete();"
           "if (isObject(Splat)) Splat.delete();");
      // The manager is a fixture member that outlives this function, so its decals are cleared and
      // it is taken out of use before the base fixture goes down.
      manager.clearDecals();
      DecalManager::set(nullptr);
      Con::setVariable("$Client::MissionFile", "");
      EditorTest::TearDown();
   }

   std::string takeLog()
   {
      // Returns the script callbacks logged since the last call and empties $log, so successive
      // expectations don't overlap.
      std::string out = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return out;
   }

   /// Places a decal of the datablock at (x, y) in "AddDecalMode"; its id.
   S32 place(const char* datablock, F32 x, F32 y)
   {
      // Leaves the editor in "AddDecalMode" with this datablock current, so a test that needs
      // another mode sets it after placing.
      eval(std::string("DecalEditor.setMode(\"AddDecalMode\"); DecalEditor.currentDecalData = ") + datablock + ";");
      editor->on3DMouseDown(clickAt(x, y));
      DecalInstance* selected = editor->getSelectedDecal();
      // The id comes from the selection, since a new decal is selected at once. The -2 for
      // "nothing selected" can't be confused with -1, the id of a decal that is in no table slot.
      return selected ? selected->id : -2;
   }

   std::string lastUndoName() const
   {
      // The newest action is the last one; the count is checked first so that an empty manager
      // gives "" and index -1 is never asked for.
      UndoAction* action = undo->getUndoCount() ? undo->getUndoAction(S32(undo->getUndoCount()) - 1) : nullptr;
      return action ? action->getActionName().utf8() : "";
   }

   // A new manager for each test, so its decal table starts empty and the first placement gets id
   // 0.
   RecordingDecalManager manager;
   GuiDecalEditorCtrl* editor = nullptr;
   UndoManager* undo = nullptr;
};

TEST_F(GuiDecalEditorCtrlTest, DoubleClickOnEmptyGroundEntersAddMode)
{
   EXPECT_EQ(eval("return DecalEditor.getMode();"), "AddDecalMode");
   eval("DecalEditor.setMode(\"SelectDecalMode\");");
   // A mode set from script is not reported back to script; paletteSync is logged only when the
   // editor changes the mode itself, as on the double click below.
   EXPECT_EQ(takeLog(), "");
   editor->on3DMouseDown(clickAt(3, 4, 1));
   EXPECT_EQ(eval("return DecalEditor.getMode();"), "SelectDecalMode");
   editor->on3DMouseDown(clickAt(3, 4, 2));
   EXPECT_EQ(eval("return DecalEditor.getMode();"), "AddDecalMode");
   EXPECT_EQ(takeLog(), "paletteSync AddDecalMode;");
   // The gizmo follows the mode names; other names are stored and leave it.
   const struct
   {
      const char* mode;
      S32 gizmo;
   } cases[] = {{"MoveDecalMode", MoveMode}, {"RotateDecalMode", RotateMode}, {"ScaleDecalMode", ScaleMode},
                {"SomethingElse", ScaleMode}, {"SelectDecalMode", NoneMode}};
   // The order of the rows counts: "SomethingElse" comes right after "ScaleDecalMode", so finding
   // ScaleMode there shows that the gizmo was left as it was.
   for (const auto& c : cases)
   {
      eval(std::string("DecalEditor.setMode(\"") + c.mode + "\");");
      EXPECT_EQ(eval("return DecalEditor.getMode();"), c.mode);
      EXPECT_EQ(editor->getGizmoProfile()->mode, c.gizmo) << c.mode;
   }
}

TEST_F(GuiDecalEditorCtrlTest, PlacementsTakeTheTableSizeAsIdAndAreUndoable)
{
   eval("DecalEditor.currentDecalData = \"\";");
   // With no current datablock a click neither calls the manager nor records an undo action.
   editor->on3DMouseDown(clickAt(1, 1));
   EXPECT_EQ(manager.take(), "");
   EXPECT_EQ(undo->getUndoCount(), 0u);

   EXPECT_EQ(place("Scorch", 1, 2), 0);
   // A placement is made at scale 1 and with flags 3, the permanent and save bits together.
   EXPECT_EQ(manager.take(), "add 1 2 0 scale 1 flags 3;");
   EXPECT_EQ(lastUndoName(), "Create Decal");
   EXPECT_EQ(takeLog(), "create 0 Scorch;");
   // This decal is now the selected one, so the delete that follows removes id 1 and leaves a
   // hole: the count stays 2, and the next placement gets 2 and not 1.
   EXPECT_EQ(place("Scorch", 5, 5), 1);
   // A removed slot is never reused: the next decal takes the table size.
   eval("DecalEditor.deleteSelectedDecal();");
   EXPECT_EQ(eval("return DecalEditor.getDecalCount();"), "2");
   EXPECT_EQ(eval("return DecalEditor.getDecalTransform(1);"), "");
   EXPECT_EQ(eval("return DecalEditor.getDecalLookupName(1);"), "invalid");
   EXPECT_EQ(place("Splat", -3, 4), 2);
   DecalInstance* splat = GuiDecalEditorCtrl::findInstance(2);
   ASSERT_NE(splat, nullptr);
   // Immortal and saved with the level (the manager adds its own clip flag).
   EXPECT_EQ(splat->flags & 3, DecalInstance::PermanentDecal | DecalInstance::SaveDecal);
   char expected[128];
   // The tangent is read from the decal because the test doesn't choose it; the final 4 is scale 1
   // times Splat's size of 4.
   std::snprintf(expected, sizeof(expected), "-3.000000 4.000000 0.000000 %f %f %f 4.000000", splat->tangent.x,
                 splat->tangent.y, splat->tangent.z);
   EXPECT_EQ(eval("return DecalEditor.getDecalTransform(2);"), expected);
   // Copied now because the undo below removes the decal, after which "splat" must not be read.
   const int flags = splat->flags;
   EXPECT_EQ(eval("return DecalEditor.getDecalLookupName(2);"), "Splat");

   takeLog();
   manager.take();
   // Undoing a placement deletes the decal and clears the selection; redoing it brings the decal
   // back under the same id, 2, and selects it again.
   undo->undo();
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(2), nullptr);
   EXPECT_EQ(editor->getSelectedDecal(), nullptr);
   EXPECT_EQ(takeLog(), "delete 2 Splat;");
   undo->redo();
   ASSERT_NE(GuiDecalEditorCtrl::findInstance(2), nullptr);
   EXPECT_EQ(editor->getSelectedDecal(), GuiDecalEditorCtrl::findInstance(2));
   EXPECT_EQ(takeLog(), "create 2 Splat;");
   // Made again with the flags it had.
   EXPECT_EQ(manager.take(), "remove 2;add -3 4 0 scale 1 flags " + std::to_string(flags) + ";");
}

TEST_F(GuiDecalEditorCtrlTest, DeletingTheSelectedDecalUndoesAndRedoes)
{
   ASSERT_EQ(place("Scorch", 1, 2), 0);
   // Gives the decal a tangent and a size that a new placement wouldn't have, so the undo must
   // restore the saved values: size 6 is 3 times the datablock's 2.
   eval("DecalEditor.editDecalDetails(0, \"1 2 0 0 1 0 6\");");
   takeLog();
   eval("DecalEditor.deleteSelectedDecal();");
   EXPECT_EQ(lastUndoName(), "Delete Decal");
   EXPECT_EQ(takeLog(), "delete 0 Scorch;");
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(0), nullptr);
   undo->undo();
   // Looked up again because the undo makes a new instance; a pointer from before the delete would
   // be stale.
   DecalInstance* back = GuiDecalEditorCtrl::findInstance(0);
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(editor->getSelectedDecal(), back);
   // Brought back at its id with the size it had: 6 of a size-2 datablock.
   EXPECT_EQ(eval("return DecalEditor.getDecalTransform(0);"),
             "1.000000 2.000000 0.000000 0.000000 1.000000 0.000000 6.000000");
   undo->redo();
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(0), nullptr);
   EXPECT_EQ(editor->getSelectedDecal(), nullptr);
   // Nothing selected: nothing to delete.
   const U32 actions = undo->getUndoCount();
   eval("DecalEditor.deleteSelectedDecal();");
   EXPECT_EQ(undo->getUndoCount(), actions);
}

TEST_F(GuiDecalEditorCtrlTest, DeletingADatablockRestoresItsDecalsInReverseOrder)
{
   ASSERT_EQ(place("Scorch", 1, 1), 0);
   // A decal of another datablock sits between the two Scorch decals, to show that the delete goes
   // by datablock and leaves id 1 in place.
   ASSERT_EQ(place("Splat", 2, 2), 1);
   ASSERT_EQ(place("Scorch", 3, 3), 2);
   // A decal of the datablock that is in no table slot: removed with the rest, never brought back.
   DecalInstance* loose = manager.addDecal(Point3F(9, 9, 0), Point3F(0, 0, 1), Point3F(1, 0, 0),
                                           guitest::object<DecalData>("Scorch"), 1.0f, 0, 0);
   ASSERT_NE(loose, nullptr);
   ASSERT_EQ(loose->id, -1);
   takeLog();
   manager.take();

   // Scorch was the last datablock used by place(), so it is the current one and has to be cleared
   // along with its decals.
   eval("DecalEditor.deleteDecalDatablock(Scorch);");
   EXPECT_EQ(lastUndoName(), "Delete Decal Datablock");
   EXPECT_EQ(eval("return DecalEditor.currentDecalData;"), "");
   const std::string removed = manager.take();
   EXPECT_NE(removed.find("remove -1;"), std::string::npos);
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(0), nullptr);
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(2), nullptr);
   ASSERT_NE(GuiDecalEditorCtrl::findInstance(1), nullptr);
   EXPECT_EQ(editor->getSelectedDecal(), nullptr);
   const std::string deletes = takeLog();
   // The order in which the datablock's decals are found is not fixed, so both are accepted. The
   // loose decal is missing here: it was removed through the manager without a callback.
   EXPECT_TRUE(deletes == "delete 0 Scorch;delete 2 Scorch;" || deletes == "delete 2 Scorch;delete 0 Scorch;")
      << deletes;
   // Calling rfind from position 0 tests whether the text starts with "delete 0"; the undo and
   // redo orders expected below follow from the answer.
   const bool firstSavedWasZero = deletes.rfind("delete 0", 0) == 0;

   // The datablock has to come back before its decals, which then return last deleted first:
   // deletes of 0 and 2 give creates of 2 and 0. The redo runs in the first order again and
   // reports the datablock last.
   undo->undo();
   EXPECT_EQ(takeLog(), firstSavedWasZero ? "undoDb Scorch;create 2 Scorch;create 0 Scorch;"
                                          : "undoDb Scorch;create 0 Scorch;create 2 Scorch;");
   ASSERT_NE(GuiDecalEditorCtrl::findInstance(0), nullptr);
   ASSERT_NE(GuiDecalEditorCtrl::findInstance(2), nullptr);
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(0)->position, Point3F(1, 1, 0));
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(2)->position, Point3F(3, 3, 0));
   // The loose decal at (9, 9) would show up as an add with "9 9" if the undo had saved it.
   EXPECT_EQ(manager.take().find("9 9"), std::string::npos);
   undo->redo();
   EXPECT_EQ(takeLog(), firstSavedWasZero ? "delete 0 Scorch;delete 2 Scorch;redoDb Scorch;"
                                          : "delete 2 Scorch;delete 0 Scorch;redoDb Scorch;");
   EXPECT_EQ(GuiDecalEditorCtrl::findInstance(0), nullptr);

   // Names that are no decal datablock do nothing.
   const U32 actions = undo->getUndoCount();
   // EUndoManager is an existing object of another class, so this covers more than a name that
   // isn't found.
   eval("DecalEditor.deleteDecalDatablock(\"\"); DecalEditor.deleteDecalDatablock(EUndoManager);");
   EXPECT_EQ(undo->getUndoCount(), actions);
}

TEST_F(GuiDecalEditorCtrlTest, EditDetailsParsesSevenNumbers)
{
   ASSERT_EQ(place("Scorch", 1, 2), 0);
   // Kept as text so that the failed edit can be shown to have changed no field at all.
   const std::string before = eval("return DecalEditor.getDecalTransform(0);");
   manager.take();
   ConsoleCapture capture;
   // Six numbers where seven are needed: the whole edit is refused, with no partial change and no
   // notice to the manager.
   eval("DecalEditor.editDecalDetails(0, \"1 2 3 4 5 6\");");
   EXPECT_TRUE(capture.contains("Failed to parse decal information \"px py pz tx ty tz s\" from '1 2 3 4 5 6'"));
   EXPECT_EQ(eval("return DecalEditor.getDecalTransform(0);"), before);
   EXPECT_EQ(manager.take(), "");

   // The seventh number is the final size, not a factor: 3.5 reads back as 3.5 although the
   // datablock's size is 2.
   eval("DecalEditor.editDecalDetails(0, \"4 5 0 0 1 0 3.5\");");
   EXPECT_EQ(eval("return DecalEditor.getDecalTransform(0);"),
             "4.000000 5.000000 0.000000 0.000000 1.000000 0.000000 3.500000");
   EXPECT_EQ(manager.take(), "modified 0;");
   // The gizmo moved with the selected decal.
   EXPECT_EQ(editor->getGizmo()->getPosition(), Point3F(4, 5, 0));
   // Ids that name nothing change nothing.
   eval("DecalEditor.editDecalDetails(7, \"1 1 1 1 0 0 1\"); DecalEditor.editDecalDetails(-1, \"1 1 1 1 0 0 1\");"
        "DecalEditor.editDecalDetails(x, \"1 1 1 1 0 0 1\");");
   // Decal 0 exists, so an id of "x" taken as 0 would have been logged here; 7 lies past the end
   // of the table and -1 before its start.
   EXPECT_EQ(manager.take(), "");
}

TEST_F(GuiDecalEditorCtrlTest, DecalsRemovedElsewhereAreNoLongerSelected)
{
   ASSERT_EQ(place("Scorch", 1, 2), 0);
   ASSERT_NE(editor->getSelectedDecal(), nullptr);
   // Script or a level unload removes the decal without the editor.
   manager.removeDecal(GuiDecalEditorCtrl::findInstance(0));
   // The editor must notice the removal by itself, since its selection would otherwise point to a
   // decal that is gone.
   EXPECT_EQ(editor->getSelectedDecal(), nullptr);
   const U32 actions = undo->getUndoCount();
   eval("DecalEditor.deleteSelectedDecal();");
   EXPECT_EQ(undo->getUndoCount(), actions);
   device->draws.clear();
   // No results are checked for these three calls; they run the drawing, drag and release paths
   // with the selected decal gone.
   editor->renderScene(RectI(0, 0, 640, 480));
   editor->on3DMouseDragged(clickAt(1, 2));
   editor->on3DMouseUp(clickAt(1, 2));
   // Undoing the placement of a decal that is gone does nothing.
   manager.take();
   undo->undo();
   EXPECT_EQ(manager.take(), "");
}

TEST_F(GuiDecalEditorCtrlTest, WithoutUndoManagerAPlacementStaysAndDeletesDoNothing)
{
   // The delete comes before the placement, so the editor has nowhere to record its action.
   eval("EUndoManager.delete();");
   ConsoleCapture capture;
   ASSERT_EQ(place("Scorch", 1, 2), 0);
   EXPECT_TRUE(capture.mentions("\"EUndoManager\" was not found"));
   eval("DecalEditor.deleteSelectedDecal(); DecalEditor.deleteDecalDatablock(Scorch);");
   // Both deletes are refused when they can't be undone, so the decal is still there.
   EXPECT_NE(GuiDecalEditorCtrl::findInstance(0), nullptr);
}

TEST_F(GuiDecalEditorCtrlTest, AGizmoDragRewritesTheSelectedDecal)
{
   controlCamera() = MatrixF(true);
   // An unrotated camera looks along +y, so from y = -20 it has the decal at (1, 2, 0) in view.
   controlCamera().setPosition(Point3F(0, -20, 5));
   ASSERT_EQ(place("Scorch", 1, 2), 0);
   eval("DecalEditor.setMode(\"MoveDecalMode\");"
        "function DecalEditor::prepGizmoTransform(%this, %id, %t) { $log = $log @ \"prep \" @ %id @ \";\"; }"
        "function DecalEditor::syncNodeDetails(%this) { $log = $log @ \"sync;\"; }"
        "function DecalEditor::completeGizmoTransform(%this, %id, %t) { $log = $log @ \"complete \" @ %id @ \" \" @ "
        "%t @ \";\"; }");
   takeLog();
   // One frame is drawn first so that project() and the gizmo's world length have a current view
   // to work from.
   editor->onRender(Point2I(0, 0), RectI(0, 0, 640, 480));
   const F32 length = editor->getGizmo()->getWorldLength();
   auto screenOf = [&](const Point3F& world) {
      Point3F screen;
      EXPECT_TRUE(editor->project(world, &screen));
      GuiEvent event;
      // Mouse points are whole pixels, so the projected point is rounded; this is why the x
      // position below is compared with a tolerance of 5% of the gizmo's length.
      event.mousePoint.set(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
      event.mouseClickCount = 1;
      return event;
   };
   const Point3F centre(1, 2, 0);
   // Hovers 0.6 of the way along the X axis, then presses there. Only the press calls
   // prepGizmoTransform.
   editor->onMouseMove(screenOf(centre + Point3F(0.6f * length, 0, 0)));
   editor->onMouseDown(screenOf(centre + Point3F(0.6f * length, 0, 0)));
   EXPECT_EQ(takeLog(), "prep 0;");
   manager.take();
   editor->onMouseDragged(screenOf(centre + Point3F(0.9f * length, 0, 0)));
   EXPECT_EQ(takeLog(), "sync;");
   EXPECT_EQ(manager.take(), "modified 0;");
   DecalInstance* decal = GuiDecalEditorCtrl::findInstance(0);
   ASSERT_NE(decal, nullptr);
   // Dragging from 0.6 to 0.9 of the length moves the decal by 0.3 of it along x, while y stays
   // put.
   EXPECT_NEAR(decal->position.x, 1.0f + 0.3f * length, 0.05f * length);
   EXPECT_NEAR(decal->position.y, 2.0f, 1e-3);
   // The decal's frame is taken from the gizmo: the tangent is its x column and the normal its z
   // column.
   EXPECT_EQ(decal->tangent, editor->getGizmo()->getTransform().getColumn3F(0));
   EXPECT_EQ(decal->normal, editor->getGizmo()->getTransform().getColumn3F(2));
   // A decal has one size but the gizmo scales each axis, so the mean of x and y is used: scales
   // of 2 and 3 would give 2.5.
   EXPECT_FLOAT_EQ(decal->size, (editor->getGizmo()->getScale().x + editor->getGizmo()->getScale().y) * 0.5f);
   // Taken before the release, because completeGizmoTransform has to receive the transform as the
   // drag left it.
   const std::string text = GuiDecalEditorCtrl::transformText(*decal).utf8();
   editor->onMouseUp(screenOf(centre + Point3F(0.9f * length, 0, 0)));
   EXPECT_EQ(takeLog(), "complete 0 " + text + ";");
   EXPECT_FALSE(editor->getGizmo()->mDirty);
   // Leaving the editor lets go of the selection.
   editor->onEditorDisable();
   EXPECT_EQ(editor->getSelectedDecal(), nullptr);
}

namespace
{
   /// A slab in the client container with its box as polygons, for the decals to be clipped against.
   class ClipSlab : public BoxObject
   {
   public:
      using BoxObject::BoxObject;
      // The query's box and sphere are ignored and the whole box is given, which leaves all the
      // cutting to the clipper.
      bool buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) override
      {
         // The object and transform are set first, since the box is added in object space.
         polyList->setObject(this);
         polyList->setTransform(&getTransform(), getScale());
         polyList->addBox(mObjBox, nullptr);
         return true;
      }
   };
}

TEST_F(GuiDecalEditorCtrlTest, HoveringHighlightsOtherDecalsAndDrawsTheHighlightedOutline)
{
   MatrixF slabAt(true);
   // Centred half a unit down with a half height of 0.5, so the slab's top lies at z = 0, level
   // with the ground.
   slabAt.setPosition(Point3F(0, 0, -0.5f));
   ClipSlab slab(Box3F(Point3F(-20, -20, -0.5f), Point3F(20, 20, 0.5f)), slabAt);
   gClientContainer.addObject(&slab);
   // Takes the slab out of the global container on every way out, including a failed ASSERT. It is
   // declared after the slab and so is destroyed before it.
   struct Remove
   {
      ClipSlab& slab;
      ~Remove() { gClientContainer.removeObject(&slab); }
   } remove{slab};

   // A covers x 0 to 2 and y 1 to 3, B covers 6 to 10 both ways. B is placed last and so is the
   // selected one.
   const S32 a = place("Scorch", 1, 2);
   const S32 b = place("Splat", 8, 8);
   ASSERT_EQ(editor->getSelectedDecal(), GuiDecalEditorCtrl::findInstance(b));
   // Gives -1 when nothing is highlighted, so that each step can compare plain ids.
   auto highlighted = [&] { return editor->getHighlightedDecal() ? editor->getHighlightedDecal()->id : -1; };
   MouseEvent3D skyward = clickAt(1, 2);
   skyward.vec.set(0, 0, 1);

   // Onto A, then onto the selected B (A stays), then a ray that misses the scene (A stays), then ground.
   const struct
   {
      MouseEvent3D event;
      S32 highlight;
   } steps[] = {{clickAt(1.5f, 2.5f), a}, {clickAt(8, 8), a},  {skyward, a},
                {clickAt(-10, -10), -1},  {clickAt(8, 8), -1}, {clickAt(1, 2), a}};
   // The steps build on each other. Step 4 goes back to the selected B after the ground has
   // cleared the highlight, so it shows that B isn't highlighted itself.
   for (size_t i = 0; i < std::size(steps); ++i)
   {
      editor->on3DMouseMove(steps[i].event);
      EXPECT_EQ(highlighted(), steps[i].highlight) << "step " << i;
   }

   // The highlighted decal's clipped outline: white line quads whose middles lie on the edges of A's 2 x 2
   // square on the slab top; and its corner box, 48 white line ends around A's position.
   struct Drawn
   {
      U32 edges = 0;
      U32 boxesAtA = 0;
   };
   auto drawn = [&] {
      device->draws.clear();
      editor->renderScene(RectI(0, 0, 640, 480));
      Drawn out;
      for (const Draw& draw : device->draws)
      {
         // Keeps only draws that start in opaque white, the highlight's colour.
         if (draw.colours.empty() || draw.colours[0] != 0xFFFFFFFFu)
            continue;
         Point3F mean(0, 0, 0);
         for (const Point3F& p : draw.points)
            mean += p / F32(draw.points.size());
         // A's square reaches one unit from its centre (1, 2), so an edge's middle is at most 1
         // away in x and y; the extra 0.001 allows for rounding.
         if (draw.type == GFXTriangleStrip && draw.points.size() == 4 && std::fabs(mean.x - 1) <= 1.001f &&
             std::fabs(mean.y - 2) <= 1.001f && std::fabs(mean.z) < 1e-3f)
            ++out.edges;
         if (draw.type == GFXLineList && draw.points.size() == 48 && (mean - Point3F(1, 2, 0)).len() < 1e-3f)
            ++out.boxesAtA;
      }
      return out;
   };
   const Drawn highlight = drawn();
   EXPECT_GE(highlight.edges, 3u);
   EXPECT_EQ(highlight.boxesAtA, 1u);
   // A moved by a detail edit is drawn where it went, clipped again in the same frame.
   eval("DecalEditor.editDecalDetails(" + std::to_string(a) + ", \"-5 -5 0 1 0 0 2\");");
   const Drawn moved = drawn();
   EXPECT_EQ(moved.edges, 0u);
   EXPECT_EQ(moved.boxesAtA, 0u);
   editor->on3DMouseMove(clickAt(-10, -10));
   EXPECT_EQ(highlighted(), -1);
}
