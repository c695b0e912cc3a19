// GuiInspectorDatablockField: the inspector row of a datablock reference field, a drop-down of the
// datablocks of one class (or its subclasses); a choice is applied and the target inspected again.
#pragma once

#include "gui/editor/inspector/guiInspectorTypes.h"

class GuiInspectorDatablockField : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   GuiInspectorDatablockField() = default;
   explicit GuiInspectorDatablockField(const char* className) { setClassName(className); }

   /// The class whose datablocks are listed (found without letter case); none, with a warning, when
   /// there is no such class.
   void setClassName(const char* className);
   AbstractClassRep* getDataClass() const { return mDataClass; }

   GuiControl* constructEditControl() override;
   void populateMenu(GuiPopUpMenuCtrl* menu) override;

   DECLARE_CONOBJECT(GuiInspectorDatablockField);
   DECLARE_CATEGORY("Gui Editor");

private:
   AbstractClassRep* mDataClass = nullptr;
};
