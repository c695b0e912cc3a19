// GuiInspectorDynamicGroup: the inspector's last group, one row per dynamic field of the target in
// name order and, always last, a row with the button that adds a field.
#pragma once

#include "gui/editor/inspector/guiInspectorGroup.h"
#include "console/objects/simFieldDictionary.h"

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   GuiInspectorDynamicGroup() = default;
   GuiInspectorDynamicGroup(SimObject* target, const char* groupName, GuiInspector* inspector)
      : GuiInspectorGroup(target, groupName, inspector)
   {
   }

   bool createContent() override;
   /// Rebuilds every row from the target's dynamic fields; false without a target.
   bool inspectGroup() override;
   /// A refresh rebuilds, so fields added or removed meanwhile appear.
   void refreshAllFields() override { inspectGroup(); }
   /// Adds a field named "dynamicField" (or the first free "dynamicField%03d") holding "defaultValue".
   void addDynamicField();
   /// The target's dynamic field of that name, ignoring case; null without a target.
   SimFieldDictionary::Entry* findDynamicFieldData(const char* name) const;

   GuiControl* getAddButtonRow() const { return mAddButtonRow; }

   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);
   DECLARE_CATEGORY("Gui Editor");

private:
   SimObjectPtr<GuiControl> mAddButtonRow;
};
