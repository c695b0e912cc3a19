// Tab pages: a caption for the book's tab, a plain body, and Tab kept inside the page.
#include "gui/controls/guiTabPageCtrl.h"

#include "console/consoleTypes.h"
#include "gui/editor/guiEditCtrl.h"

IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mBounds.extent.set(100, 200);
   copyText("TabPage");
   mInitialText = StringTable::insert("TabPage", true);
   mActive = true;
   mIsContainer = true;
}

void GuiTabPageCtrl::initPersistFields()
{
   addField("fitBook", TypeBool, Offset(mFitBook, GuiTabPageCtrl));
   Parent::initPersistFields();
}

void GuiTabPageCtrl::setText(const char* text)
{
   Parent::setText(text);
   if (GuiControl* parent = getParent())
      parent->setUpdate();
}

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl::onRender(offset, updateRect);
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
   setUpdate();
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint));
   if (hit && hit != this)
      hit->onMouseDown(event);
}

bool GuiTabPageCtrl::onMouseDownEditor(const GuiEvent& event, Point2I offset)
{
   VARNOK_UNUSED(event);
   VARNOK_UNUSED(offset);
   if (GuiEditCtrl* editor = activeGuiEditor())
      editor->clearSelectionAndSetAddSet(this);
   return false;
}

GuiControl* GuiTabPageCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smCurResponder = nullptr;
   if (!curResponder || curResponder == this || !controlIsChild(curResponder))
      return nullptr;
   for (GuiControl* child : childControls())
   {
      if (!child->isAwake() || !child->isVisible())
         continue;
      if (GuiControl* found = child->findNextTabable(curResponder, false))
      {
         mFirstResponder = found;
         return found;
      }
   }
   // Past the last stop Tab comes round to the page's first one.
   GuiControl* first = findFirstTabable();
   mFirstResponder = first;
   return first;
}

GuiControl* GuiTabPageCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   VARNOK_UNUSED(firstCall);
   if (!curResponder || curResponder == this || !controlIsChild(curResponder))
      return nullptr;
   // A candidate found before the page lies outside it: Shift-Tab stays inside as Tab does.
   smPrevResponder = nullptr;
   for (GuiControl* child : childControls())
   {
      if (!child->isAwake() || !child->isVisible())
         continue;
      if (GuiControl* found = child->findPrevTabable(curResponder, false))
      {
         mFirstResponder = found;
         return found;
      }
   }
   GuiControl* last = findLastTabable();
   mFirstResponder = last;
   return last;
}
