// GuiInspectorGroup: one collapsible section of the object inspector, a rollout whose only child is a
// column of field rows; it picks the fields that become rows and the editor class of each.
#pragma once

#include "gui/controls/guiRolloutCtrl.h"

class GuiInspector;
class GuiInspectorField;
class GuiStackControl;

class GuiInspectorGroup : public GuiRolloutCtrl
{
   typedef GuiRolloutCtrl Parent;

public:
   GuiInspectorGroup();
   GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* inspector);
   ~GuiInspectorGroup() override;

   static void initPersistFields();

   bool onAdd() override;
   /// The editor row object for a console type, or null (the caller then makes a plain text row).
   virtual GuiInspectorField* createFieldEditor(S32 typeId);
   /// The first row whose field name equals the name ignoring case, or null.
   virtual GuiInspectorField* findField(const char* name);
   virtual bool inspectGroup();
   virtual void expandToContents();
   /// Re-reads the row of exactly that field name and index pointer; true when one was found.
   virtual bool refreshField(StringTableEntry fieldName, StringTableEntry arrayIndex);
   virtual void refreshAllFields();
   virtual bool createContent();
   void clearFields();
   /// Lists the row and adds it to the group's column.
   void addRow(GuiInspectorField* row);
   /// Drops a row that is going away from the row list.
   void forgetRow(GuiInspectorField* row);

   GuiStackControl* getStack() const { return mStack; }
   const Vector<GuiInspectorField*>& getRows() const { return mRows; }
   GuiInspector* getInspector() const { return mParentInspector; }
   SimObject* getTarget() const { return mTarget; }
   StringTableEntry getCaption() const { return mCaption; }

   DECLARE_CONOBJECT(GuiInspectorGroup);
   DECLARE_CATEGORY("Gui Editor");

protected:
   /// Makes, binds and registers the row of one field (or element); null when registration failed.
   GuiInspectorField* makeRow(const AbstractClassRep::Field& field, const char* caption, const char* index);
   /// A registered rollout in the inspector's sub-rollout look holding a registered, frozen stack.
   GuiRolloutCtrl* makeSubRollout(const char* caption, const char* stackProfile, GuiStackControl*& stack);

   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<GuiInspector> mParentInspector;
   Vector<GuiInspectorField*> mRows;
   GuiStackControl* mStack = nullptr;
   Vector<GuiRolloutCtrl*> mArrayRollouts;
};
