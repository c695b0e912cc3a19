// GuiVariableInspector: the object inspector turned to global console variables: one header-less group
// "Global Variables" with a row per variable whose name matches a search pattern; editing a row sets
// the variable.
#pragma once

#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

class GuiVariableInspector : public GuiInspector
{
   typedef GuiInspector Parent;

public:
   /// A variable inspector inspects no objects.
   void inspectObject(SimObject* object) override { VARNOK_UNUSED(object); }
   /// Replaces the group by one listing the variables that match the pattern ('*' and '?', any case).
   void loadVars(const char* searchString);

   DECLARE_CONOBJECT(GuiVariableInspector);
   DECLARE_CATEGORY("Gui Editor");
};

/// The variable inspector's group: one row per matching global variable, in name order ignoring case.
class GuiInspectorVariableGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   void setParentInspector(GuiInspector* inspector) { mParentInspector = inspector; }
   void setSearchString(const char* text) { mSearchString = text ? text : ""; }

   GuiInspectorField* createFieldEditor(S32 typeId) override
   {
      VARNOK_UNUSED(typeId);
      return nullptr;
   }
   bool inspectGroup() override;

   DECLARE_CONOBJECT(GuiInspectorVariableGroup);
   DECLARE_CATEGORY("Gui Editor");

private:
   String mSearchString;
};

/// A row of one global variable, named by its caption.
class GuiInspectorVariableField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   bool onAdd() override;
   void updateValue() override;
   void setData(const char* data) override;
   const char* getData() override;

   DECLARE_CONOBJECT(GuiInspectorVariableField);
   DECLARE_CATEGORY("Gui Editor");
};
