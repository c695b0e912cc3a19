// GuiInspectorDynamicField: the inspector row of one dynamic field: an edit box holding the field's
// name in the caption column (typing a new name renames the field), the value box, and a delete button.
#pragma once

#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/inspector/guiInspectorField.h"


class GuiInspectorDynamicField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDynamicField() = default;
   GuiInspectorDynamicField(GuiInspector* inspector, GuiInspectorGroup* group, SimObject* target,
                            StringTableEntry fieldName);
   ~GuiInspectorDynamicField() override;

   /// True for names a field may be renamed to: a letter or "_", then letters, digits and "_".
   static bool isFieldName(const char* name);

   bool onAdd() override;
   void setField(const AbstractClassRep::Field* field, const char* caption, const char* arrayIndex) override;
   void updateValue() override;
   StringTableEntry getFieldName() override;
   void setData(const char* data) override;
   const char* getData() override;
   void updateRects() override;
   void onFieldSelected() override;
   /// Moves the value to a field of the new name; refuses, with a warning, names that are not identifiers.
   void renameField(const char* newName);

   GuiTextEditCtrl* getRenameEdit() const { return mRenameEdit; }
   GuiBitmapButtonCtrl* getDeleteButton() const { return mDeleteButton; }
   const RectI& getValueRect() const { return mValueRect; }
   const RectI& getDeleteButtonRect() const { return mDeleteButtonRect; }

   DECLARE_CONOBJECT(GuiInspectorDynamicField);
   DECLARE_CATEGORY("Gui Editor");

private:
   /// The delete button's command: empty the field by name, then rebuild the group once the command is done.
   String deleteCommand() const;
   /// The row's field held by name: the field's entry goes when it is emptied, the row may stay a while.
   const char* currentValue() const;

   StringTableEntry mFieldName = nullptr;
   SimObjectPtr<GuiTextEditCtrl> mRenameEdit;
   SimObjectPtr<GuiBitmapButtonCtrl> mDeleteButton;
   RectI mDeleteButtonRect = RectI(0, 0, 0, 0);
   RectI mValueRect = RectI(0, 0, 0, 0);
};
