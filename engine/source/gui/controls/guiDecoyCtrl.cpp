// The decoy: hit tests through itself, and the press, release, moves and wheel it hands on.
#include "gui/controls/guiDecoyCtrl.h"

#include "console/consoleTypes.h"
#include "gui/controls/guiButtonBaseCtrl.h"
#include "gui/core/guiEvent.h"

// Passes presses, releases and moves to whatever a hit test finds beneath this control, and hands
// moves and the wheel to the parent. onMouseMove records the control it found in mLastHit, and
// onMouseUp delivers the release only if the same control is still beneath.
IMPLEMENT_CONOBJECT(GuiDecoyCtrl);

void GuiDecoyCtrl::initPersistFields()
{
   addField("isDecoy", TypeBool, Offset(mIsDecoy, GuiDecoyCtrl));
   Parent::initPersistFields();
}

GuiControl* GuiDecoyCtrl::findBeneath(const Point2I& mousePoint)
{
   GuiControl* parent = getParent();
   if (!parent)
      return nullptr;
   // The old value is restored instead of true, because onMouseUp gets here without testing
   // mVisible and the control may already be hidden.
   const bool visible = mVisible;
   mVisible = false;
   GuiControl* hit = parent->findHitControl(parent->globalToLocalCoord(mousePoint));
   mVisible = visible;
   return hit;
}

void GuiDecoyCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return;
   mouseLock();
   if (mIsDecoy)
      if (GuiControl* beneath = findBeneath(event.mousePoint))
         beneath->onMouseDown(event);
   runCommand();
   setUpdate();
}

void GuiDecoyCtrl::onMouseUp(const GuiEvent& event)
{
   mouseUnlock();
   setUpdate();
   if (!mIsDecoy)
      return;
   GuiControl* beneath = findBeneath(event.mousePoint);
   GuiControl* last = mLastHit;
   // A release over a different control is not delivered; if the last one hit was a button, its
   // state is reset instead.
   if (beneath && beneath == last)
      beneath->onMouseUp(event);
   else if (auto* button = dynamic_cast<GuiButtonBaseCtrl*>(last))
      button->resetState();
}

void GuiDecoyCtrl::onMouseMove(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
   if (!mIsDecoy)
      return;
   GuiControl* beneath = findBeneath(event.mousePoint);
   GuiControl* last = mLastHit;
   // The enter follows one move after the control is recorded: the first move over A stores it and
   // the second enters it. Moving on to B sends A its leave, and the move after that enters B.
   if (mEntered || !last)
   {
      if (beneath != last && last)
      {
         last->onMouseLeave(event);
         mEntered = false;
      }
   }
   else if (beneath)
   {
      beneath->onMouseEnter(event);
      mEntered = true;
   }
   mLastHit = beneath;
}

void GuiDecoyCtrl::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (!mVisible || !mAwake)
      return;
   setUpdate();
   Con::executef2(this, "onMouseEnter");
   mMouseOver = true;
}

void GuiDecoyCtrl::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (!mVisible || !mAwake)
      return;
   setUpdate();
   Con::executef2(this, "onMouseLeave");
   mMouseOver = false;
}

bool GuiDecoyCtrl::onMouseWheelUp(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent && parent->onMouseWheelUp(event);
}

bool GuiDecoyCtrl::onMouseWheelDown(const GuiEvent& event)
{
   // A hidden or sleeping decoy reports the wheel as handled; otherwise the parent's answer is
   // returned.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent && parent->onMouseWheelDown(event);
}
