// What the GUI editor tests share: on the 640 × 480 canvas, an edited GUI "Edited" (400 × 300 at the
// origin) and above it the editor "Editor" covering the canvas, with Edited as its content control. Every
// editor callback appends "name arg;" to $log, a control argument given by name (a set by its members'
// names). Presses, drags and releases go through the canvas as the window hands them on.
#pragma once

#include "../controls/panelTestFixture.h"
#include "gui/editor/guiEditCtrl.h"

#include <string>

namespace guitest
{
   class EditorTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval(R"(
new GuiControlProfile(EditorProfile) { fontType = "Fixed Test"; fontSize = 16; modal = 1; canKeyFocus = 1; };
function logName(%id)
{
   if (!isObject(%id)) return %id;
   if (%id.getClassName() $= "SimSet") {
      %out = "";
      for (%i = 0; %i < %id.getCount(); %i++) %out = %out @ (%i ? "," : "") @ %id.getObject(%i).getName();
      return "[" @ %out @ "]";
   }
   return %id.getName();
}
function Editor::onClearSelected(%this) { $log = $log @ "onClearSelected;"; }
function Editor::onHierarchyChanged(%this) { $log = $log @ "onHierarchyChanged;"; }
function Editor::onDelete(%this) { $log = $log @ "onDelete;"; }
function Editor::onSelect(%this, %a) { $log = $log @ "onSelect " @ logName(%a) @ ";"; }
function Editor::onAddSelected(%this, %a) { $log = $log @ "onAddSelected " @ logName(%a) @ ";"; }
function Editor::onRemoveSelected(%this, %a) { $log = $log @ "onRemoveSelected " @ logName(%a) @ ";"; }
function Editor::onPreEdit(%this, %a) { $log = $log @ "onPreEdit " @ logName(%a) @ ";"; }
function Editor::onPostEdit(%this, %a) { $log = $log @ "onPostEdit " @ logName(%a) @ ";"; }
function Editor::onPreSelectionNudged(%this, %a) { $log = $log @ "onPreSelectionNudged " @ logName(%a) @ ";"; }
function Editor::onPostSelectionNudged(%this, %a) { $log = $log @ "onPostSelectionNudged " @ logName(%a) @ ";"; }
function Editor::onSelectionMoved(%this, %a) { $log = $log @ "onSelectionMoved " @ logName(%a) @ ";"; }
function Editor::onTrashSelection(%this, %a) { $log = $log @ "onTrashSelection " @ logName(%a) @ ";"; }
function Editor::onAddNewCtrl(%this, %a) { $log = $log @ "onAddNewCtrl " @ logName(%a) @ ";"; }
function Editor::onAddNewCtrlSet(%this, %a) { $log = $log @ "onAddNewCtrlSet " @ logName(%a) @ ";"; }
new GuiControl(Edited) { profile = Plain; extent = "400 300"; };
Content.add(Edited);
new GuiEditCtrl(Editor) { profile = EditorProfile; extent = "640 480"; };
Content.add(Editor);
Editor.setContentControl(Edited);
)");
         ASSERT_NE(editor(), nullptr);
         frame();
         Con::setVariable("$log", "");
      }

      void TearDown() override
      {
         // The editor's globals never outlive a test's canvas.
         gGuiEditCtrl = nullptr;
         gGuiEditing = false;
         PanelTest::TearDown();
      }

      GuiEditCtrl* editor() { return object<GuiEditCtrl>("Editor"); }

      /// A control of the Plain profile under parent, by name, position and extent: a plain GuiControl
      /// (a container) or a text control (not one).
      void add(const std::string& name, const std::string& parent, S32 x, S32 y, S32 w, S32 h,
               bool container = false)
      {
         eval(std::string("new ") + (container ? "GuiControl" : "GuiTextCtrl") + "(" + name +
              ") { profile = Plain; position = \"" + std::to_string(x) + " " + std::to_string(y) +
              "\"; extent = \"" + std::to_string(w) + " " + std::to_string(h) + "\"; minExtent = \"8 2\"; }; " +
              parent + ".add(" + name + ");");
      }
      /// The value of a script expression.
      std::string value(const std::string& expression) { return eval("return " + expression + ";"); }

      static bool isObject(const char* name) { return Sim::findObject(name) != nullptr; }
      std::string log() { return Con::getVariable("$log"); }
      std::string takeLog()
      {
         std::string out = log();
         Con::setVariable("$log", "");
         return out;
      }
      /// The selection by names, joined by spaces.
      std::string selection()
      {
         std::string out;
         for (GuiControl* each : editor()->getSelection())
            out += (out.empty() ? "" : " ") + std::string(each->getName() ? each->getName() : "?");
         return out;
      }
      std::string addSet()
      {
         GuiControl* set = editor()->getCurrentAddSet();
         return set && set->getName() ? set->getName() : "";
      }
      std::string pos(const char* name) { return value(std::string(name) + ".getPosition()"); }
      std::string ext(const char* name) { return value(std::string(name) + ".getExtent()"); }

      /// The cursor to a canvas point with modifiers held.
      void moveWith(const Point2I& to, U32 modifiers)
      {
         send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::XAxis, InputAction::Make,
                    F32(to.x), modifiers));
         send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::YAxis, InputAction::Make,
                    F32(to.y), modifiers));
      }
      /// A drag with the left button from one canvas point through the others (released at the last),
      /// modifiers held throughout, or from the first move on when the press had others.
      void editDrag(const Point2I& from, const std::vector<Point2I>& path, U32 modifiers = 0, S32 pressModifiers = -1)
      {
         const U32 atPress = pressModifiers < 0 ? modifiers : U32(pressModifiers);
         moveWith(from, atPress);
         press(0, atPress);
         for (const Point2I& p : path)
            moveWith(p, modifiers);
         send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Break,
                    0.0f, modifiers));
      }
      void editClick(const Point2I& at, U32 modifiers = 0) { editDrag(at, {}, modifiers); }
   };
}
