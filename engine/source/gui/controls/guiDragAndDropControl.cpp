// Drag and drop: following the pointer, finding the control under it that listens, and the callbacks.
#include "gui/controls/guiDragAndDropControl.h"

#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiTypes.h"

// A drag holds the mouse lock from press to release. Each move repositions the control, compares
// the listener now under the pointer with the weakly held last one, and sends exit, enter and
// dragged calls in that order. Release unlocks, sends the drop and may queue the control's
// deletion. These calls run script that can delete the controls involved, so the code checks that
// they survive before using them again.
IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

void GuiDragAndDropControl::initPersistFields()
{
   addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl));
   Parent::initPersistFields();
}

void GuiDragAndDropControl::startDragging(S32 x, S32 y)
{
   if (GuiCanvas* root = getRoot())
   {
      GuiControl* holder = root->getMouseLockedControl();
      if (holder && holder != this)
      {
         // The former holder hears of the leave while it still owns the lock, which is then freed
         // for mouseLock below.
         holder->onMouseLeave(GuiEvent());
         root->mouseUnlock(holder);
      }
   }
   mouseLock();
   setFirstResponder();
   mDragOffset.set(x, y);
   mLastTarget = nullptr;
}

GuiControl* GuiDragAndDropControl::findDragTarget(Point2I point, const char* callback)
{
   GuiControl* parent = getParent();
   // Without a child nothing is being dragged, and without a parent there is nothing below to
   // search.
   if (empty() || !parent)
      return nullptr;
   // Out of the way for a moment, so that the search finds what lies below.
   const bool visible = mVisible;
   mVisible = false;
   GuiControl* hit = parent->findHitControl(parent->globalToLocalCoord(point));
   mVisible = visible;
   for (GuiControl* walk = hit; walk; walk = walk->getParent())
      if (walk->isMethod(callback))
         return walk;
   return nullptr;
}

void GuiDragAndDropControl::sendDragEvent(GuiControl* target, const char* callback)
{
   if (!target || !target->isMethod(callback) || empty())
      return;
   char payload[16], centre[32];
   std::snprintf(payload, sizeof(payload), "%d", S32(at(0)->getId()));
   // The centre counts in the parent's coordinates: position (100, 50) with extent 64 by 32 gives
   // "132 66".
   const Point2I middle = saturatedSum(getPosition(), Point2I(getWidth() / 2, getHeight() / 2));
   std::snprintf(centre, sizeof(centre), "%d %d", middle.x, middle.y);
   Con::executef4(target, callback, payload, centre);
}

void GuiDragAndDropControl::onMouseDown(const GuiEvent& event)
{
   const Point2I inside = globalToLocalCoord(event.mousePoint);
   startDragging(inside.x, inside.y);
}

void GuiDragAndDropControl::onMouseDragged(const GuiEvent& event)
{
   SimObjectPtr<GuiDragAndDropControl> self(this);
   if (GuiControl* parent = getParent())
      setPosition(saturatedDifference(parent->globalToLocalCoord(event.mousePoint), mDragOffset));

   GuiControl* enter = findDragTarget(event.mousePoint, "onControlDragEnter");
   // Exit and enter are sent only when the target changes; a null on either side is skipped by
   // sendDragEvent.
   if (enter != mLastTarget)
   {
      // The exit callback may delete the control about to be entered. The weak reference then
      // turns null, so no enter is sent and mLastTarget ends up null too.
      SimObjectPtr<GuiControl> heldEnter(enter);
      sendDragEvent(mLastTarget, "onControlDragExit");
      if (!self)
         return;
      sendDragEvent(heldEnter, "onControlDragEnter");
      if (!self)
         return;
      mLastTarget = heldEnter;
   }
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControl::onMouseUp(const GuiEvent& event)
{
   SimObjectPtr<GuiDragAndDropControl> self(this);
   // The lock goes before the drop callback, which may delete this control.
   mouseUnlock();
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
   // The canvas is still inside this handler: the control goes once it has returned.
   if (self && mDeleteOnMouseUp)
      Sim::postEvent(this, new SimObjectDeleteEvent, Sim::getCurrentTime());
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4, "startDragging(%offset)")
{
   if (argc == 4)
      object->startDragging(dAtoi(argv[2]), dAtoi(argv[3]));
   else
      object->startDragging(0, 0);
}
