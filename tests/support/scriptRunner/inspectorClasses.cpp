// What the inspector script tests inspect and look at: classes with field groups, array blocks, fixed
// arrays and a deprecated field, one that prints its apply hooks, "dumpInspector", which prints the
// groups and rows an inspector holds, and the mouse and keyboard events a user would give a canvas
// ("injectMouseMove", "injectMouseButton", "injectText", "injectKey").
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simObject.h"
#include "gui/controls/guiStackCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

#include <string>

/// Fields outside any group only, and a deprecated one.
class InspectPlain : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("alpha", TypeS32, Offset(mAlpha, InspectPlain));
      addDeprecatedField("Old");
      addField("title", TypeCaseString, Offset(mTitle, InspectPlain), "The title.");
   }

   S32 mAlpha = 7;
   StringTableEntry mTitle = StringTable::insert("Plain", true);
   DECLARE_CONOBJECT(InspectPlain);
};
IMPLEMENT_CONOBJECT(InspectPlain);

/// Every kind of group the inspector treats in its own way, a fixed array and an array block; its apply
/// hooks print.
class InspectGrouped : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("loose", TypeS32, Offset(mLoose, InspectGrouped));
      addGroup("Rendering");
      addField("shade", TypeS32, Offset(mShade, InspectGrouped));
      endGroup("Rendering");
      addGroup("Render");
      addField("tint", TypeCaseString, Offset(mTint, InspectGrouped));
      endGroup("Render");
      addGroup("Internal");
      addField("secret", TypeS32, Offset(mSecret, InspectGrouped));
      endGroup("Internal");
      addGroup("AdvCoordManipulation");
      addField("coord", TypeS32, Offset(mCoord, InspectGrouped));
      endGroup("AdvCoordManipulation");
      addGroup("Transform");
      addField("spin", TypeF32, Offset(mSpin, InspectGrouped));
      endGroup("Transform");
      addGroup("Ungrouped");
      addField("extra", TypeS32, Offset(mExtra, InspectGrouped));
      endGroup("Ungrouped");
      addGroup("General");
      addField("lost", TypeS32, Offset(mLost, InspectGrouped));
      endGroup("General");
      addField("slots", TypeS32, Offset(mSlots, InspectGrouped), 4);
      addArray("Layers", 3);
      addField("a", TypeS32, Offset(mA, InspectGrouped), 3);
      addField("b", TypeS32, Offset(mB, InspectGrouped), 3);
      endArray("Layers");
   }

   void inspectPreApply() override { Con::printf("%s inspectPreApply", getName() ? getName() : "(unnamed)"); }
   void inspectPostApply() override { Con::printf("%s inspectPostApply", getName() ? getName() : "(unnamed)"); }

   S32 mLoose = 1;
   S32 mShade = 2;
   StringTableEntry mTint = StringTable::insert("red", true);
   S32 mSecret = 3;
   S32 mCoord = 4;
   F32 mSpin = 0.5f;
   S32 mExtra = 5;
   S32 mLost = 6;
   S32 mSlots[4] = {10, 11, 12, 13};
   S32 mA[3] = {20, 21, 22};
   S32 mB[3] = {30, 31, 32};
   DECLARE_CONOBJECT(InspectGrouped);
};
IMPLEMENT_CONOBJECT(InspectGrouped);

namespace
{
   void dumpControl(GuiControl* control, GuiInspectorGroup* group, S32 depth);

   void dumpRow(GuiInspectorField* row, S32 depth)
   {
      const std::string indent(depth * 2, ' ');
      GuiControl* edit = row->getEditControl();
      // The target's id changes whenever start-up makes another object: it is shown by name.
      const char* value = row->getData();
      SimObject* target = row->getInspector() ? row->getInspector()->getInspectObject() : nullptr;
      if (target && !dStrcmp(row->getCaption(), "Id") && !dStrcmp(value, target->getIdString()))
         value = "(the target's id)";
      Con::printf("%srow \"%s\" field \"%s\" value \"%s\" height %d edit %s", indent.c_str(), row->getCaption(),
                  row->getFieldName(), value, row->getExtent().y, edit ? edit->getClassName() : "none");
      const char* tooltip = edit ? edit->getDataField(StringTable::insert("tooltip"), nullptr) : "";
      if (tooltip && *tooltip)
         Con::printf("%s  tooltip \"%s\"", indent.c_str(), tooltip);
   }

   void dumpControl(GuiControl* control, GuiInspectorGroup* group, S32 depth)
   {
      const std::string indent(depth * 2, ' ');
      if (auto* row = dynamic_cast<GuiInspectorField*>(control))
      {
         bool listed = false;
         for (GuiInspectorField* listedRow : group->getRows())
            listed = listed || listedRow == row;
         dumpRow(row, depth);
         if (!listed)
            Con::printf("%s  (not in the group's row list)", indent.c_str());
         return;
      }
      if (auto* rollout = dynamic_cast<GuiRolloutCtrl*>(control))
         Con::printf("%srollout \"%s\" %s", indent.c_str(), rollout->getDataField(StringTable::insert("Caption"), nullptr),
                     rollout->isExpanded() ? "expanded" : "collapsed");
      for (U32 i = 0; i < control->size(); i++)
         if (auto* child = dynamic_cast<GuiControl*>(control->at(i)))
            dumpControl(child, group, dynamic_cast<GuiStackControl*>(control) ? depth : depth + 1);
   }
}

ConsoleFunction(dumpInspector, void, 2, 2, "(inspector) prints the inspector's groups and rows")
{
   auto* inspector = dynamic_cast<GuiInspector*>(Sim::findObject(argv[1]));
   if (!inspector)
   {
      Con::printf("dumpInspector: no inspector %s", argv[1]);
      return;
   }
   for (GuiInspectorGroup* group : inspector->getGroups())
   {
      Con::printf("group \"%s\" %s%s", group->getCaption(), group->getClassName(),
                  group->getDataField(StringTable::insert("HideHeader"), nullptr)[0] == '1' ? " (no header)" : "");
      if (GuiStackControl* stack = group->getStack())
         for (U32 i = 0; i < stack->size(); i++)
            if (auto* child = dynamic_cast<GuiControl*>(stack->at(i)))
               dumpControl(child, group, 1);
   }
}

namespace
{
   GuiCanvas* canvasOf(const char* name)
   {
      auto* canvas = dynamic_cast<GuiCanvas*>(Sim::findObject(name));
      if (!canvas)
         Con::printf("no canvas %s", name);
      return canvas;
   }

   InputEvent inputEvent(U32 deviceType, U32 objectType, U32 code, U32 action, F32 value)
   {
      InputEvent e;
      e.deviceType = deviceType;
      e.objectType = objectType;
      e.objectCode = code;
      e.action = action;
      e.value = value;
      return e;
   }
}

ConsoleFunction(injectMouseMove, void, 4, 4, "(canvas, x, y) the cursor to a canvas point")
{
   if (GuiCanvas* canvas = canvasOf(argv[1]))
   {
      InputEvent x = inputEvent(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::XAxis, InputAction::Make,
                                F32(dAtoi(argv[2])));
      InputEvent y = inputEvent(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::YAxis, InputAction::Make,
                                F32(dAtoi(argv[3])));
      canvas->processInputEvent(x);
      canvas->processInputEvent(y);
   }
}

ConsoleFunction(injectMouseButton, void, 3, 3, "(canvas, down) the left button pressed (1) or released (0)")
{
   if (GuiCanvas* canvas = canvasOf(argv[1]))
   {
      const bool down = stringToBool(argv[2]);
      InputEvent e = inputEvent(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0,
                                down ? InputAction::Make : InputAction::Break, down ? 1.0f : 0.0f);
      canvas->processInputEvent(e);
   }
}

ConsoleFunction(injectText, void, 3, 3, "(canvas, text) types the characters of the text")
{
   if (GuiCanvas* canvas = canvasOf(argv[1]))
   {
      for (const char* c = argv[2]; *c; ++c)
      {
         InputEvent e = inputEvent(InputDeviceType::Keyboard, InputObjectType::Key, 0, InputAction::Make, 1.0f);
         e.character = UTF16(U8(*c));
         canvas->processInputEvent(e);
         e.action = InputAction::Break;
         canvas->processInputEvent(e);
      }
   }
}

ConsoleFunction(injectKey, void, 3, 3, "(canvas, key) presses and releases Return, Backspace, Home or End")
{
   GuiCanvas* canvas = canvasOf(argv[1]);
   if (!canvas)
      return;
   static const struct
   {
      const char* name;
      U32 code;
   } keys[] = {{"Return", EngineKey::Return}, {"Backspace", EngineKey::Backspace}, {"Home", EngineKey::Home},
               {"End", EngineKey::End}};
   for (const auto& key : keys)
   {
      if (dStricmp(key.name, argv[2]))
         continue;
      InputEvent e = inputEvent(InputDeviceType::Keyboard, InputObjectType::Key, key.code, InputAction::Make, 1.0f);
      canvas->processInputEvent(e);
      e.action = InputAction::Break;
      canvas->processInputEvent(e);
      return;
   }
   Con::printf("injectKey: no key %s", argv[2]);
}
