// The bubble: its three controls made, pushed on the canvas, and taken down and deleted again.
#include "gui/controls/guiBubbleTextCtrl.h"

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiEvent.h"

// Opens a bubble on one click and closes it on the next. onMouseDown builds a dialog holding a
// popup holding the text, pushes it on the canvas and locks the mouse to the label, so that the
// next click arrives here wherever the pointer is. closeBubble undoes this, and onRemove calls it
// if the bubble is still open.
IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

void GuiBubbleTextCtrl::closeBubble()
{
   mInPopup = false;
   mouseUnlock();
   GuiControl* dialog = mDialog;
   GuiControl* popup = mPopup;
   GuiMLTextCtrl* text = mBubbleText;
   // Each control is checked on its own, because the SimObjectPtr members turn null if something
   // else has deleted it.
   if (dialog)
      if (GuiCanvas* root = dialog->getRoot())
         root->popDialog(dialog);
   // Children are taken out of their parents first, so that the loop below deletes three separate
   // controls, none of them through its parent.
   if (dialog && popup)
      dialog->removeObject(popup);
   if (popup && text)
      popup->removeObject(text);
   for (SimObject* object : {static_cast<SimObject*>(text), static_cast<SimObject*>(popup),
                             static_cast<SimObject*>(dialog)})
      if (object)
         object->deleteObject();
   mDialog = nullptr;
   mPopup = nullptr;
   mBubbleText = nullptr;
}

void GuiBubbleTextCtrl::onRemove()
{
   // The dialog is not a child of the label, so it has to be taken down here, before the label's
   // own removal.
   if (mInPopup)
      closeBubble();
   Parent::onRemove();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (mInPopup)
   {
      closeBubble();
      return;
   }
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   auto* dialog = new GuiControl;
   dialog->setDataField(StringTable::insert("profile"), nullptr, "GuiModelessDialogProfile");
   dialog->setDataField(StringTable::insert("horizSizing"), nullptr, "width");
   dialog->setDataField(StringTable::insert("vertSizing"), nullptr, "height");
   dialog->setDataField(StringTable::insert("extent"), nullptr, "640 480");
   auto* popup = new GuiControl;
   popup->setDataField(StringTable::insert("profile"), nullptr, "GuiBubblePopupProfile");
   auto* text = new GuiMLTextCtrl;
   text->setDataField(StringTable::insert("profile"), nullptr, "GuiBubbleTextProfile");
   text->setDataField(StringTable::insert("position"), nullptr, "2 2");
   // Placed at 2 2, this leaves a margin of 2 pixels on each side of the 300 by 55 popup.
   text->setDataField(StringTable::insert("extent"), nullptr, "296 51");
   text->setText(getText());

   // Registration stops at the first failure, so the three may be in different states. If the
   // popup fails, the text is already registered and goes through deleteObject, while the popup
   // and dialog are plainly deleted.
   if (!text->registerObject() || !popup->registerObject() || !dialog->registerObject())
   {
      for (SimObject* object : {static_cast<SimObject*>(text), static_cast<SimObject*>(popup),
                                static_cast<SimObject*>(dialog)})
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
      return;
   }
   popup->addObject(text);
   dialog->addObject(popup);
   popup->resize(event.mousePoint, Point2I(300, 55));
   mDialog = dialog;
   mPopup = popup;
   mBubbleText = text;
   root->pushDialog(dialog, 0);
   mouseLock();
   mInPopup = true;
}
