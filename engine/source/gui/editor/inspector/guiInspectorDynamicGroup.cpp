// The dynamic-field group: rows rebuilt from the target's dynamic fields, the add button kept last.
#include "gui/editor/inspector/guiInspectorDynamicGroup.h"

#include "console/objects/sim.h"
#include "console/objects/simObject.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiStackCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorDynamicField.h"

#include <algorithm>
#include <vector>

// Shows a target's dynamic fields by discarding the rows and building them again from its field
// dictionary. createContent makes the add button's row once; inspectGroup moves that row aside,
// clears the others, adds the new ones and puts the button back at the end. addDynamicField only
// writes a field to the target and relies on the same rebuild to give it a row.
IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }
}

bool GuiInspectorDynamicGroup::createContent()
{
   if (!Parent::createContent())
      return false;
   // The stack positions its direct children itself, so the button sits in a full-width holder,
   // where "left" sizing can keep it at the right edge.
   auto* row = new GuiControl;
   setObjectField(row, "profile", "GuiTransparentProfile");
   if (!row->registerObject())
   {
      delete row;
      return false;
   }
   auto* button = new GuiBitmapButtonCtrl;
   if (auto* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("InspectorDynamicFieldButton")))
      button->setControlProfile(profile);
   button->setBitmap("tools/gui/images/iconAdd.png");
   setObjectField(button, "command", avar("%d.addDynamicField();", getId()));
   setObjectField(button, "horizSizing", "left");
   setObjectField(button, "vertSizing", "center");
   button->resize(Point2I(getWidth() - 20, 2), Point2I(16, 16));
   row->resize(Point2I(0, 0), Point2I(getWidth(), 28));
   if (button->registerObjectNamed("zAddButton"))
      row->addObject(button);
   else
      delete button;
   getStack()->addObject(row);
   mAddButtonRow = row;
   return true;
}

bool GuiInspectorDynamicGroup::inspectGroup()
{
   GuiStackControl* stack = getStack();
   if (!getTarget() || !stack)
      return false;

   // The focused control may be a row's box, which is about to go.
   if (GuiControl* focused = stack->getFirstResponder())
      focused->clearFirstResponder(false);
   if (GuiCanvas* root = getRoot())
      if (GuiControl* focused = root->getFirstResponder())
         focused->clearFirstResponder(false);

   // Clear the rows, keeping the add button's row out of the way meanwhile.
   if (mAddButtonRow)
      if (SimGroup* guiGroup = Sim::getGuiGroup())
         guiGroup->addObject(mAddButtonRow);
   // Adding the button's row to the Gui group has taken it out of the stack, as an object sits in
   // one SimGroup at a time, so it survives this clearing.
   clearFields();
   if (mAddButtonRow)
      stack->addObject(mAddButtonRow);

   std::vector<StringTableEntry> names;
   if (SimFieldDictionary* fields = getTarget()->getFieldDictionary())
      for (SimFieldDictionaryIterator it(fields); *it; ++it)
         names.push_back((*it)->slotName);
   // Plain text order without letter case: "Alpha", "beta", "Gamma", but also "item10" before
   // "item2", unlike the natural order of the datablock menu.
   std::stable_sort(names.begin(), names.end(), [](StringTableEntry a, StringTableEntry b) { return dStricmp(a, b) < 0; });

   for (StringTableEntry name : names)
   {
      auto* row = new GuiInspectorDynamicField(getInspector(), this, getTarget(), name);
      // A row that cannot be registered is dropped, and the remaining fields still get theirs.
      if (!row->registerObject())
      {
         delete row;
         continue;
      }
      addRow(row);
   }
   // The new rows were added behind the button's row, so it is moved to the end again.
   if (mAddButtonRow)
      stack->pushObject(mAddButtonRow);
   setUpdate();
   return true;
}

void GuiInspectorDynamicGroup::addDynamicField()
{
   SimObject* target = getTarget();
   if (!target || !getStack())
   {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   // The first free name, counting on past 99 rather than overwriting a field that holds a value.
   String name("dynamicField");
   // With "dynamicField" and "dynamicField001" taken, the result is "dynamicField002". The three
   // digits are a minimum width, so 1000 is written in full.
   for (S32 i = 1; findDynamicFieldData(name.utf8()); i++)
      name = String::ToString("dynamicField%03d", i);
   // The value must not be empty, because an empty dynamic field has no entry and the rebuild
   // would find nothing to show.
   target->setDataField(StringTable::insert(name.utf8()), nullptr, "defaultValue");
   inspectGroup();
   instantExpand();
}

// The entry stays the dictionary's property; do not keep the pointer past a write that may empty
// the field.
SimFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicFieldData(const char* name) const
{
   SimObject* target = getTarget();
   SimFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
   return fields && name ? fields->findDynamicField(String(name)) : nullptr;
}

ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2, "Refreshes the dynamic fields in the inspector.")
{
   return object->inspectGroup();
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "obj.addDynamicField();")
{
   object->addDynamicField();
}
