// GuiDragAndDropControl: follows the mouse while something is dragged and tells the controls it passes over,
// and the one it is dropped on, through script callbacks ("onControlDragEnter", "onControlDragExit",
// "onControlDragged", "onControlDropped"). What is dragged is its first child; each callback gets the
// child's id and the drag control's centre.
#pragma once

#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDragAndDropControl() = default;

   static void initPersistFields();

   /// Takes the mouse from whoever holds it; (x, y) is the pointer's offset inside the control.
   void startDragging(S32 x, S32 y);
   /// The nearest control under the point (canvas coordinates), or one of its parents, whose script
   /// defines the callback; null when none does.
   GuiControl* findDragTarget(Point2I point, const char* callback);
   void sendDragEvent(GuiControl* target, const char* callback);

   bool getDeleteOnMouseUp() const { return mDeleteOnMouseUp; }

   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiDragAndDropControl);
   DECLARE_CATEGORY("Gui Other");
   DECLARE_DESCRIPTION("A special control that implements drag&drop behavior.\n"
                       "The control will notify other controls as it moves across the canvas.\n"
                       "Content can be attached through dynamic fields or child objects.");

protected:
   Point2I mDragOffset = Point2I(0, 0);
   bool mDeleteOnMouseUp = false;
   /// Held weakly: the control last entered may be deleted while the drag goes on.
   SimObjectPtr<GuiControl> mLastTarget;
};
