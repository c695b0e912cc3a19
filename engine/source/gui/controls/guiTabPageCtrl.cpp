// Tab pages: a caption for the book's tab, a plain body, and Tab kept inside the page.
#include "gui/controls/guiTabPageCtrl.h"

#include "console/consoleTypes.h"
#include "gui/editor/guiEditCtrl.h"

// Keeps the caption in the inherited text and passes each change of it to the parent, so that a
// book can measure its tabs. Drawing and mouse presses go past the text behaviour, so the page
// acts as a plain container for its children.
IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mBounds.extent.set(100, 200);
   // copyText works without a profile, where setText would return early. mInitialText needs the
   // same word because onAdd copies it over mText.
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
   // Skips GuiTextCtrl::onRender, which would draw the caption.
   GuiControl::onRender(offset, updateRect);
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
   setUpdate();
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint));
   // A hit on the page itself must stop here, or this method would call itself without end.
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
   VARNOK_UNUSED(firstCall);
   return findTabableInside(curResponder, true);
}

GuiControl* GuiTabPageCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   VARNOK_UNUSED(firstCall);
   return findTabableInside(curResponder, false);
}
