// GuiConsoleEditCtrl: the console's command line, a text edit with the console's tab completion and the
// page keys handed to the log view's scroll control.
#pragma once

#include "console/objects/simObject.h"
#include "gui/controls/guiTextEditCtrl.h"

class GuiScrollCtrl;

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   GuiConsoleEditCtrl();

   static void initPersistFields();

   bool onKeyDown(const GuiEvent& event) override;

   bool usesSiblingScroller() const { return mUseSiblingScroller; }

   DECLARE_CONOBJECT(GuiConsoleEditCtrl);
   DECLARE_CATEGORY("Gui Editor");

private:
   /// Replaces the text with the console's completion at the caret (forward for the next match).
   void completeAtCaret(bool forward);
   /// The first scroll control below the parent, depth first; null when there is none.
   GuiScrollCtrl* findSiblingScroller() const;

   bool mUseSiblingScroller = true;
   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;
};
