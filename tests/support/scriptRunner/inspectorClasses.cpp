// What the inspector script tests inspect and look at: classes with field groups, array blocks, fixed
// arrays and a deprecated field, one that prints its apply hooks, one with a field of every type that has
// an editor of its own (and two datablock classes for its datablock field), "dumpInspector", which prints
// the groups and rows an inspector holds, "findInspectorRow", "menuEntries" and "lastAlert", and the
// mouse and keyboard events a user would give a canvas ("injectMouseMove", "injectMouseButton",
// "injectText", "injectKey"), and "advanceTicks", which lets animated controls run their ticks.
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simObject.h"
#include "gui/controls/guiStackCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/core/guiTypes.h"
#include "platform/event.h"
#include "platform/platformAlerts.h"
#include "platform/platformPaths.h"
#include "V3D/gameBase.h"
#include "core/iTickable.h"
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
      // SimObject's own fields are registered ahead of this class's, so whatever walks the field
      // list in order meets the inherited ones first.
      Parent::initPersistFields();
      addField("alpha", TypeS32, Offset(mAlpha, InspectPlain));
      // The deprecated field is a name alone: no member stands behind it, so there is no offset,
      // type or default to keep in step.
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
      // The next group's name, "Render", is a prefix of this one. A group lookup that compared
      // only the length of the shorter name would confuse the two, so neither should be renamed
      // without keeping that relation.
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
      // The last argument is the element count and has to equal the length of mSlots. A larger
      // count would let element access run past the member into mA.
      addField("slots", TypeS32, Offset(mSlots, InspectGrouped), 4);
      // The block's count of 3 is repeated by both fields in it and by the lengths of mA and mB.
      // One element of the block pairs the same index of each: element 1 is a = 21 and b = 31.
      addArray("Layers", 3);
      addField("a", TypeS32, Offset(mA, InspectGrouped), 3);
      addField("b", TypeS32, Offset(mB, InspectGrouped), 3);
      endArray("Layers");
   }

   // An object may have no name, and a null pointer must not reach %s, hence the fallback text.
   // The line goes to the console, so in a dump it shows where the hook ran relative to the other
   // output.
   void inspectPreApply() override { Con::printf("%s inspectPreApply", getName() ? getName() : "(unnamed)"); }
   void inspectPostApply() override { Con::printf("%s inspectPostApply", getName() ? getName() : "(unnamed)"); }

   // No two numeric defaults in this class are equal, array elements included, so a value in a
   // dump points to exactly one field. Keep new defaults distinct too.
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
   // Listed out of label order, so that table order shows.
   const EnumTable::Enums gSpeedEnums[] = {{2, "Zeta"}, {0, "Alpha"}, {1, "Mid"}};
   // The count has to match the array above. Values and positions differ on purpose of the
   // listing: value 0, the default of mSpeed, is "Alpha", the second entry, not the first.
   const EnumTable gSpeedTable(3, gSpeedEnums);
   const EnumTable::Enums gLayerEnums[] = {{0, "ground"}, {1, "water"}, {2, "sky"}, {3, "cloud"}, {4, "space"}};
   // The values run from 0 to 4 as consecutive numbers, not as powers of two, although the field
   // that uses this table is a bit mask.
   const EnumTable gLayerTable(5, gLayerEnums);
   // Unlike the other entry arrays this one is not const, because wideTable() fills it at run
   // time. It holds nothing useful before the first call.
   EnumTable::Enums gWideEnums[32];
   // Builds a table with as many entries as a U32 has bits. The table is a function static, so the
   // reference stays valid after the call, which matters because initPersistFields hands its
   // address to addField.
   const EnumTable& wideTable()
   {
      static const char* const labels[32] = {"w0",  "w1",  "w2",  "w3",  "w4",  "w5",  "w6",  "w7",
                                              "w8",  "w9",  "w10", "w11", "w12", "w13", "w14", "w15",
                                              "w16", "w17", "w18", "w19", "w20", "w21", "w22", "w23",
                                              "w24", "w25", "w26", "w27", "w28", "w29", "w30", "w31"};
      // The entries must be in place before the table below is constructed from them on the first
      // call. Later calls write the same values again and change nothing.
      for (S32 i = 0; i < 32; i++)
         gWideEnums[i] = {i, labels[i]};
      static const EnumTable table(32, gWideEnums);
      return table;
   }
   const EnumTable::Enums gOneEnum[] = {{0, "only"}};
   const EnumTable gOneTable(1, gOneEnum);
}

/// A field of every console type that has an editor row of its own.
class InspectTyped : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addGroup("Typed");
      // The table is the parameter after the element count, so the count of 1 has to be spelled
      // out here for a field that is not an array.
      addField("speed", TypeEnum, Offset(mSpeed, InspectTyped), 1, &gSpeedTable);
      addField("cube", TypeCubemapName, Offset(mCube, InspectTyped));
      addField("look", TypeGuiProfile, Offset(mLook, InspectTyped));
      addField("material", TypeMaterialName, Offset(mMaterial, InspectTyped));
      addField("flag", TypeBool, Offset(mFlag, InspectTyped));
      addField("onHit", TypeCommand, Offset(mOnHit, InspectTyped));
      addField("file", TypeFilename, Offset(mFile, InspectTyped));
      addField("stringFile", TypeStringFilename, Offset(mStringFile, InspectTyped));
      addField("image", TypeImageFilename, Offset(mImage, InspectTyped));
      addField("colorI", TypeColorI, Offset(mColorI, InspectTyped));
      addField("colorF", TypeColorF, Offset(mColorF, InspectTyped));
      addField("count", TypeS32, Offset(mCount, InspectTyped));
      addField("data", TypeGameBaseDataPtr, Offset(mData, InspectTyped));
      addField("plainText", TypeString, Offset(mPlainText, InspectTyped));
      addField("strata", TypeBitMask32, Offset(mLayers, InspectTyped), 1, &gLayerTable);
      // Taking the address calls wideTable(), so its entries are filled while the fields are being
      // registered.
      addField("wide", TypeBitMask32, Offset(mWide, InspectTyped), 1, &wideTable());
      addField("single", TypeBitMask32, Offset(mSingle, InspectTyped), 1, &gOneTable);
      // The one bit mask here without an enum table, covering the case where there are no labels
      // to offer.
      addField("untabled", TypeBitMask32, Offset(mUntabled, InspectTyped));
      endGroup("Typed");
   }

   S32 mSpeed = 0;
   String mCube;
   // A plain pointer that this class neither creates nor deletes. The same goes for mData.
   GuiControlProfile* mLook = nullptr;
   String mMaterial;
   bool mFlag = false;
   String mOnHit;
   StringTableEntry mFile = StringTable::insert("");
   String mStringFile;
   String mImage;
   ColorI mColorI = ColorI(0, 0, 0, 255);
   ColorF mColorF = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   S32 mCount = 3;
   GameBaseData* mData = nullptr;
   StringTableEntry mPlainText = StringTable::insert("");
   U32 mLayers = 0;
   U32 mWide = 0;
   U32 mSingle = 0;
   U32 mUntabled = 0;
   DECLARE_CONOBJECT(InspectTyped);
};
IMPLEMENT_CONOBJECT(InspectTyped);

/// The data class of InspectTyped by name, and another, for the datablock rows to tell apart.
class InspectTypedData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(InspectTypedData);
};
IMPLEMENT_CO_DATABLOCK_V1(InspectTypedData);

// Derives from GameBaseData beside InspectTypedData, not from it, and adds no fields, so the class
// is the only thing that separates the two.
class InspectOtherData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(InspectOtherData);
};
IMPLEMENT_CO_DATABLOCK_V1(InspectOtherData);

namespace
{
   void dumpControl(GuiControl* control, GuiInspectorGroup* group, S32 depth);

   // Each depth level is two spaces, so a row at depth 2 starts after four. The caller works out
   // the depth; nothing here looks at the row's parents.
   void dumpRow(GuiInspectorField* row, S32 depth)
   {
      const std::string indent(depth * 2, ' ');
      GuiControl* edit = row->getEditControl();
      // The target's id changes whenever start-up makes another object: it is shown by name.
      const char* value = row->getData();
      // A row may have no inspector, and an inspector may have no object. The target is null in
      // either case and the value is then printed as it is.
      SimObject* target = row->getInspector() ? row->getInspector()->getInspectObject() : nullptr;
      // Both tests are needed. The caption keeps another field that happens to hold the same
      // number from being replaced, and the comparison with the real id lets a wrong value in the
      // "Id" row still show up in the dump.
      if (target && !dStrcmp(row->getCaption(), "Id") && !dStrcmp(value, target->getIdString()))
         value = "(the target's id)";
      Con::printf("%srow \"%s\" field \"%s\" value \"%s\" height %d edit %s", indent.c_str(), row->getCaption(),
                  row->getFieldName(), value, row->getExtent().y, edit ? edit->getClassName() : "none");
      // A row without an edit control gets an empty tooltip, and the field lookup may give null,
      // so the test below checks the pointer before the first character.
      const char* tooltip = edit ? edit->getDataField(StringTable::insert("tooltip"), nullptr) : "";
      if (tooltip && *tooltip)
         Con::printf("%s  tooltip \"%s\"", indent.c_str(), tooltip);
   }

   // Walks the control tree depth first. A row is printed and ends its branch, a rollout prints a
   // header before its children, and any other control prints nothing but is still searched. The
   // group is passed down unchanged, so rows inside nested rollouts are checked against the list
   // of the group the walk began in.
   void dumpControl(GuiControl* control, GuiInspectorGroup* group, S32 depth)
   {
      const std::string indent(depth * 2, ' ');
      if (auto* row = dynamic_cast<GuiInspectorField*>(control))
      {
         // The tree and the group's row list are separate records of the same rows. The row was
         // reached through the tree, so it is looked up in the list by pointer, and a mismatch
         // adds a line to the dump.
         bool listed = false;
         for (GuiInspectorField* listedRow : group->getRows())
            listed = listed || listedRow == row;
         dumpRow(row, depth);
         if (!listed)
            Con::printf("%s  (not in the group's row list)", indent.c_str());
         // Stops here so that the controls inside a row, its edit control among them, are not
         // walked as if they were layout.
         return;
      }
      if (auto* rollout = dynamic_cast<GuiRolloutCtrl*>(control))
         Con::printf("%srollout \"%s\" %s", indent.c_str(), rollout->getDataField(StringTable::insert("Caption"), nullptr),
                     rollout->isExpanded() ? "expanded" : "collapsed");
      // Members that are not controls are skipped. A stack hands its children its own depth, so it
      // adds no indent: a rollout at depth 1 puts its stack at depth 2, and the rows in that stack
      // are at depth 2 as well.
      for (U32 i = 0; i < control->size(); i++)
         if (auto* child = dynamic_cast<GuiControl*>(control->at(i)))
            dumpControl(child, group, dynamic_cast<GuiStackControl*>(control) ? depth : depth + 1);
   }
}

ConsoleFunction(dumpInspector, void, 2, 2, "(inspector) prints the inspector's groups and rows")
{
   // A cast of null gives null, so a name that finds nothing and an object of another class end in
   // the same message.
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
      // A group without a stack shows just its header line. The stack itself is not printed, and
      // its children start at depth 1, one step in from the group.
      if (GuiStackControl* stack = group->getStack())
         for (U32 i = 0; i < stack->size(); i++)
            if (auto* child = dynamic_cast<GuiControl*>(stack->at(i)))
               dumpControl(child, group, 1);
   }
}

namespace
{
   // Prints the reason itself when the name finds no canvas, so callers only have to test for null
   // and do nothing.
   GuiCanvas* canvasOf(const char* name)
   {
      auto* canvas = dynamic_cast<GuiCanvas*>(Sim::findObject(name));
      if (!canvas)
         Con::printf("no canvas %s", name);
      return canvas;
   }

   // Sets just the members every injected event needs. The others, such as character, keep what a
   // new InputEvent holds, and callers that need them set them afterwards.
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
      // An axis event carries one coordinate, so a move takes two. For the point (40, 25) the
      // canvas first gets 40 on the x axis, then 25 on the y axis, and handles the first before it
      // knows the second.
      canvas->processInputEvent(x);
      canvas->processInputEvent(y);
   }
}

ConsoleFunction(injectMouseButton, void, 3, 3, "(canvas, down) the left button pressed (1) or released (0)")
{
   if (GuiCanvas* canvas = canvasOf(argv[1]))
   {
      // One call sends one half of a click, at wherever the cursor already is. A script needs a
      // call with 1 and another with 0, or the button stays down for the events that follow.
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
         // The step through U8 prevents sign extension where char is signed: byte 0xE9 becomes
         // 0x00E9, while a direct conversion would give 0xFFE9.
         e.character = UTF16(U8(*c));
         canvas->processInputEvent(e);
         // The same event is sent again as the release, so it carries the same character as the
         // press.
         e.action = InputAction::Break;
         canvas->processInputEvent(e);
      }
   }
}

ConsoleFunction(injectKey, void, 3, 3, "(canvas, key) presses and releases Return, Backspace, Home or End")
{
   // The canvas is checked before the key, so a call with both wrong reports only the canvas.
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
      // dStricmp gives 0 for a match and ignores case, so "return" finds Return; a nonzero result
      // means try the next key.
      if (dStricmp(key.name, argv[2]))
         continue;
      InputEvent e = inputEvent(InputDeviceType::Keyboard, InputObjectType::Key, key.code, InputAction::Make, 1.0f);
      canvas->processInputEvent(e);
      e.action = InputAction::Break;
      canvas->processInputEvent(e);
      // Leaving on the match keeps the message after the loop for names that are not in the table.
      return;
   }
   Con::printf("injectKey: no key %s", argv[2]);
}

// The result 0 covers both a missing inspector and a field without a row, so a script that must
// tell them apart has to check the inspector first.
ConsoleFunction(findInspectorRow, S32, 3, 3, "(inspector, fieldName) the id of the first row of that field, or 0")
{
   auto* inspector = dynamic_cast<GuiInspector*>(Sim::findObject(argv[1]));
   if (!inspector)
      return 0;
   // Groups are asked in the inspector's order, so when two of them hold the field, the earlier
   // group's row is returned.
   for (GuiInspectorGroup* group : inspector->getGroups())
      if (GuiInspectorField* row = group->findField(argv[2]))
         return row->getId();
   return 0;
}

ConsoleFunction(menuEntries, const char*, 2, 2, "(menu) the texts of a drop-down's entries in order, joined by |")
{
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(Sim::findObject(argv[1]));
   // A text of its own, because a menu that exists but has no entries gives an empty string.
   if (!menu)
      return "(no menu)";
   String texts;
   // The separator goes before each entry but the first: entries a, b and c give "a|b|c", with no
   // bar at either end.
   for (S32 i = 0; i < menu->size(); i++)
      texts += String(i ? "|" : "") + menu->getEntry(i)->text;
   // The local string is destroyed on return, so the text is copied to a buffer the console
   // provides. The extra byte is for the terminator: "a|b|c" has 5 characters and needs 6.
   char* result = Con::getReturnBuffer(texts.length() + 1);
   dStrcpy(result, texts.utf8(), texts.length() + 1);
   return result;
}

ConsoleFunction(lastAlert, const char*, 1, 1, "() the number of alert boxes shown so far and the last one's title and text")
{
   // The count comes first so that a second alert with the same title and text still changes the
   // result.
   const String text = String::ToString("%u \"%s\" \"%s\"", Platform::AlertStandIn::getShownCount(),
                                        Platform::AlertStandIn::getLastTitle().utf8(),
                                        Platform::AlertStandIn::getLastMessage().utf8());
   char* result = Con::getReturnBuffer(text.length() + 1);
   dStrcpy(result, text.utf8(), text.length() + 1);
   return result;
}

ConsoleFunction(executableDirectory, const char*, 1, 1, "() the running program's directory")
{
   // Returned directly, without the copy into a console buffer that the functions above make,
   // since there is no local string here to outlive.
   return Platform::getExecutablePath();
}

ConsoleFunction(advanceTicks, void, 2, 2, "(milliseconds) advances every tickable control, as frames of the main loop do")
{
   // The whole span is passed in one call, not cut into frames. It must not be negative, because
   // the cast to U32 turns -1 into 4294967295 milliseconds.
   ITickable::advanceTime(U32(dAtoi(argv[1])));
}
