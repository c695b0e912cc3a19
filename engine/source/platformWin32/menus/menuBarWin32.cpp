// MenuBar on this host: its member menus put on the canvas window's bar in order, and kept there in
// order as the membership changes.
#include "platform/menus/popupMenu.h"

#include "console/console.h"
#include "platformWin32/menus/winMenus.h"
#include "windowManager/win32/win32Window.h"

IMPLEMENT_CONOBJECT(MenuBar);

namespace
{
   // A copy of the members: attaching and removing call scripts, which may change the set.
   Vector<SimObject*> copyMembers(SimSet& set)
   {
      Vector<SimObject*> members;
      for (SimObject* member : set)
         members.push_back(member);
      return members;
   }
}

MenuBar::~MenuBar()
{
   removeFromCanvas();
}

void MenuBar::attachToCanvas(SimObject* canvas, S32 pos)
{
   if (!canvas || !mCanvas.isNull())
      return;
   mCanvas = canvas;
   mAttachPos = pos;
   if (!PopupMenu::windowOfCanvas(canvas))
      return;
   const Vector<SimObject*> members = copyMembers(*this);
   for (U32 i = 0; i < members.size(); ++i)
   {
      PopupMenu* menu = dynamic_cast<PopupMenu*>(members[i]);
      if (!menu)
      {
         Con::warnf("MenuBar::attachToMenuBar - Non-PopupMenu object in set");
         continue;
      }
      if (menu->isAttachedToMenuBar())
         menu->removeFromMenuBar();
      menu->attachToMenuBar(canvas, pos + S32(i), menu->mBarTitle);
   }
}

void MenuBar::removeFromCanvas()
{
   if (mCanvas.isNull())
      return;
   Win32Window* window = PopupMenu::windowOfCanvas(mCanvas);
   if (window && window->getMenuBar())
   {
      const Vector<SimObject*> members = copyMembers(*this);
      for (SimObject* member : members)
      {
         if (PopupMenu* menu = dynamic_cast<PopupMenu*>(member))
            menu->removeFromMenuBar();
         else
            Con::warnf("MenuBar::removeFromMenuBar - Non-PopupMenu object in set");
      }
   }
   mCanvas = nullptr;
}

void MenuBar::updateMenuBar(SimObject* changed)
{
   if (mCanvas.isNull())
      return;
   PopupMenu* menu = dynamic_cast<PopupMenu*>(changed);
   if (!menu)
      return;
   menu->removeFromMenuBar();
   for (U32 i = 0; i < size(); ++i)
      if (at(i) == changed)
      {
         menu->attachToMenuBar(mCanvas, mAttachPos + S32(i), menu->mBarTitle);
         break;
      }
}

void MenuBar::addObject(SimObject* object)
{
   Parent::addObject(object);
   updateMenuBar(object);
}

void MenuBar::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   updateMenuBar(object);
}

void MenuBar::pushObject(SimObject* object)
{
   Parent::pushObject(object);
   updateMenuBar(object);
}

void MenuBar::popObject()
{
   if (mCanvas.isNull() || empty())
   {
      Parent::popObject();
      return;
   }
   // Taking the last member off: the whole bar comes off and goes back on where it was.
   SimObject* canvas = mCanvas;
   const S32 pos = mAttachPos;
   removeFromCanvas();
   Parent::popObject();
   attachToCanvas(canvas, pos);
}

bool MenuBar::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   if (!mCanvas.isNull())
   {
      // Every member may have moved: put them all back in their new order.
      SimObject* canvas = mCanvas;
      const S32 pos = mAttachPos;
      removeFromCanvas();
      attachToCanvas(canvas, pos);
   }
   return true;
}

void MenuBar::insert(SimObject* object, S32 pos)
{
   if (!object)
      return;
   addObject(object);
   if (empty())
      return;
   if (pos < 0)
      pos = 0;
   if (pos > S32(size()) - 1)
      pos = S32(size()) - 1;
   SimObject* target = at(U32(pos));
   if (target != object)
      reOrder(object, target);
}
