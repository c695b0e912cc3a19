// GuiEditCtrl: the GUI editor's edit control, as far as the controls it edits see it: whether the editor
// is at work, the control it is working with, and the set that new controls are added to. Tab books and
// pages make themselves that set when the editor clicks them; splash and input-relay controls change their
// behaviour while the editor is editing. Selection, moving and sizing belong to the editor itself.
#pragma once

#include "gui/core/guiControl.h"

class GuiEditCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiEditCtrl() = default;
   ~GuiEditCtrl() override;

   /// Editing starts when the edit control wakes and ends when it sleeps.
   bool onWake() override;
   void onSleep() override;

   /// Drops the selection and makes container the set that new controls join.
   void clearSelectionAndSetAddSet(GuiControl* container);
   GuiControl* getCurrentAddSet() const { return mCurrentAddSet; }
   const Vector<GuiControl*>& getSelection() const { return mSelection; }

   DECLARE_CONOBJECT(GuiEditCtrl);
   DECLARE_CATEGORY("Gui Editor");

private:
   SimObjectPtr<GuiControl> mCurrentAddSet;
   Vector<GuiControl*> mSelection;
};

/// The GUI editor's edit control, or null when no editor exists.
extern GuiEditCtrl* gGuiEditCtrl;
/// Set while the GUI editor is editing.
extern bool gGuiEditing;

/// The editor the controls answer to: the edit control while it is editing, else null.
GuiEditCtrl* activeGuiEditor();
