// The variable inspector, its group of matching globals and the rows that read and set them.
#include "gui/editor/inspector/guiVariableInspector.h"

#include "console/consoleInternal.h"
#include "gui/controls/guiStackCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"

// Lists the global console variables that match a pattern, one editable row for each. loadVars
// hands the pattern to a new group, and inspectGroup turns the matching names into rows. No object
// stands behind a row: it reads and writes its variable through the name held in its caption.
IMPLEMENT_CONOBJECT(GuiVariableInspector);
IMPLEMENT_CONOBJECT(GuiInspectorVariableGroup);
IMPLEMENT_CONOBJECT(GuiInspectorVariableField);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }
}

void GuiVariableInspector::loadVars(const char* searchString)
{
   clearGroups();
   auto* group = new GuiInspectorVariableGroup;
   setObjectField(group, "HideHeader", "true");
   setObjectField(group, "ClickCollapse", "false");
   setObjectField(group, "Caption", "Global Variables");
   // Inspector and pattern are set before addGroup, so both are in place whenever inspectGroup
   // runs.
   group->setParentInspector(this);
   group->setSearchString(searchString);
   addGroup(group);
}

bool GuiInspectorVariableGroup::inspectGroup()
{
   GuiStackControl* stack = getStack();
   if (!stack)
      return false;
   // Frozen while rows come and go, so the layout runs once at updateStack and not for each row.
   stack->freeze(true);
   clearFields();

   Vector<String> names;
   Con::getEvalState().globalVars.exportVariables(mSearchString.utf8(), &names, nullptr);
   bool madeRows = false;
   for (const String& name : names)
   {
      auto* row = new GuiInspectorVariableField;
      row->init(mParentInspector, this, nullptr);
      row->setField(nullptr, name.utf8(), nullptr);
      // A row that fails to register was never handed to addRow, so it is deleted here and the
      // loop goes on with the next name.
      if (!row->registerObject())
      {
         delete row;
         continue;
      }
      addRow(row);
      madeRows = true;
   }

   stack->freeze(false);
   stack->updateStack();
   if (madeRows || getRows().empty())
   {
      sizeToContents();
      setUpdate();
   }
   return true;
}

bool GuiInspectorVariableField::onAdd()
{
   // Goes straight to GuiControl::onAdd, past the parent class, and builds its own text edit.
   setInspectorProfile();
   if (!GuiControl::onAdd())
      return false;
   auto* edit = new GuiTextEditCtrl;
   setObjectField(edit, "profile", "GuiInspectorTextEditProfile");
   if (!edit->registerObject())
   {
      delete edit;
      return false;
   }
   // Built after the edit is registered because the text holds both ids: row 1201 and edit 1202
   // give "1201.apply(1202.getText());".
   const char* command = avar("%d.apply(%d.getText());", getId(), edit->getId());
   setObjectField(edit, "AltCommand", command);
   setObjectField(edit, "Validate", command);
   mEdit = edit;
   setBounds(RectI(0, 0, 100, 18));
   addObject(edit);
   updateRects();
   updateValue();
   return true;
}

const char* GuiInspectorVariableField::getData()
{
   if (!*getCaption())
      return "";
   // Interned, so the returned pointer stays valid when the variable changes later.
   return StringTable::insert(Con::getVariable(getCaption()));
}

void GuiInspectorVariableField::updateValue()
{
   if (*getCaption())
      setValue(getData());
}

void GuiInspectorVariableField::setData(const char* data)
{
   if (!*getCaption())
      return;
   // Null data writes an empty text. Reading the variable back then makes the row show what it
   // really holds.
   Con::setVariable(getCaption(), data ? data : "");
   updateValue();
}

ConsoleMethod(GuiVariableInspector, loadVars, void, 3, 3, "loadVars( searchString )")
{
   object->loadVars(argv[2]);
}
