// The splash manager: covering the screen, the play order, moving from item to item, and keeping the
// items in step with the children.
#include "gui/controls/guiSplashMgrCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiSplashItemCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiEditCtrl.h"

#include <cstdint>

// Covers the screen and plays its splash items in turn. startFirst puts mItems into play order and
// starts the first; when an item ends, onSplashCompleted starts the one after it or calls the
// script. mItems holds the play order, which can differ from the child order, and mShuffled
// records which of the two it was last built in. mItems and mCurrent are plain pointers, so
// onChildAdded and onChildRemoved have to keep them in step with the children.
IMPLEMENT_CONOBJECT(guiSplashMgrCtrl);

namespace
{
   const EnumTable::Enums gRenderModeEnums[] = {
      {guiSplashMgrCtrl::Sequential, "Sequential"},
      {guiSplashMgrCtrl::Random, "Random"},
   };
   const EnumTable gRenderModeTable(2, gRenderModeEnums);
}

guiSplashMgrCtrl::guiSplashMgrCtrl()
   : mRandom(S32(U32(uintptr_t(this)) * 1376312589u))
{
   mItems.reserve(12);
}

void guiSplashMgrCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("RenderMode", TypeEnum, Offset(mRenderMode, guiSplashMgrCtrl), 1, &gRenderModeTable);
   addField("AutoStart", TypeBool, Offset(mAutoStart, guiSplashMgrCtrl));
   endGroup("Misc");
}

void guiSplashMgrCtrl::startItem(guiSplashItemCtrl* item)
{
   mCurrent = item;
   item->setActive(true);
   item->startSplash();
}

void guiSplashMgrCtrl::shuffleItems()
{
   const U32 count = mItems.size();
   Vector<U32> order;
   Vector<bool> taken;
   taken.setSize(count);
   for (U32 i = 0; i < count; ++i)
      taken[i] = false;
   // Numbers are drawn until each has come up once. A generator stuck on one value (a zero seed) would
   // never finish: after many draws the missing ones follow in order.
   for (U32 draws = 0; order.size() < count && draws < 64 * count; ++draws)
   {
      // A repeated number is ignored: with three items the draws 2, 2, 0, 1 give the order 2, 0,
      // 1. The loop gives up after 64 * count draws, 192 here, and the loop below appends what is
      // missing.
      const U32 drawn = count < 2 ? 0 : mRandom.randI() % count;
      if (!taken[drawn])
      {
         taken[drawn] = true;
         order.push_back(drawn);
      }
   }
   for (U32 i = 0; i < count; ++i)
      if (!taken[i])
         order.push_back(i);

   Vector<guiSplashItemCtrl*> shuffled;
   for (U32 index : order)
   {
      guiSplashItemCtrl* item = mItems[index];
      item->setActive(false);
      item->setVisible(false);
      shuffled.push_back(item);
   }
   // Replaced only now, because the loop above still looks items up by their old index.
   mItems = shuffled;
   mShuffled = true;
}

void guiSplashMgrCtrl::arrange()
{
   // While asleep the order stays as it is, and startFirst then starts the first item of that
   // existing order.
   if (!isAwake())
      return;
   mCurrent = nullptr;
   // A list already shuffled is left alone, so starting again repeats the same random order. Items
   // added later stand at its end.
   if (mRenderMode == Random && !mShuffled)
      shuffleItems();
   else if (mRenderMode == Sequential && mShuffled)
   {
      // Shuffling overwrote the original order, so it is rebuilt from the children.
      mItems.clear();
      for (GuiControl* child : childControls())
         if (auto* item = dynamic_cast<guiSplashItemCtrl*>(child))
         {
            item->setActive(false);
            item->setVisible(false);
            mItems.push_back(item);
         }
      mShuffled = false;
   }
   mCurrent = mItems.empty() ? nullptr : mItems[0];
}

void guiSplashMgrCtrl::startFirst()
{
   arrange();
   if (!mItems.empty())
      startItem(mItems[0]);
}

void guiSplashMgrCtrl::stopAll()
{
   // mCurrent is left as it was, so a later onSplashCompleted continues from the item that was
   // current when everything stopped.
   for (GuiControl* child : childControls())
      if (auto* item = dynamic_cast<guiSplashItemCtrl*>(child))
      {
         item->stopSplash();
         item->setActive(false);
         item->setVisible(false);
      }
}

void guiSplashMgrCtrl::showRandomSplash()
{
   mCurrent = nullptr;
   if (mItems.empty())
      return;
   const U32 index = mItems.size() >= 2 ? mRandom.randI() % mItems.size() : 0;
   startItem(mItems[index]);
}

void guiSplashMgrCtrl::showSplashAt(S32 index)
{
   mCurrent = nullptr;
   if (index >= 0 && index < S32(mItems.size()))
      startItem(mItems[U32(index)]);
}

void guiSplashMgrCtrl::onSplashCompleted()
{
   if (mCurrent)
   {
      mCurrent->setActive(false);
      mCurrent->setVisible(false);
      // A lone item skips this block and stays current, which is why it is started again below.
      // With three items, finishing index 1 makes index 2 current; finishing index 2 leaves none,
      // and the script is called.
      if (mItems.size() >= 2)
      {
         S32 at = -1;
         for (U32 i = 0; i < mItems.size(); ++i)
            if (mItems[i] == mCurrent)
               at = S32(i);
         mCurrent = at >= 0 && at + 1 < S32(mItems.size()) ? mItems[U32(at + 1)] : nullptr;
      }
   }
   // With no current item on entry, control also arrives here and goes straight to the script, if
   // it defines the method.
   if (mCurrent)
      startItem(mCurrent);
   else if (isMethod("onSplashCompleted"))
      Con::executef2(this, "onSplashCompleted");
}

bool guiSplashMgrCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Placed after the parent's wake because arrange does nothing unless the manager is awake.
   if (mAutoStart)
      startFirst();
   return true;
}

void guiSplashMgrCtrl::onChildAdded(GuiControl* child)
{
   if (auto* item = dynamic_cast<guiSplashItemCtrl*>(child))
   {
      // Puts the new item into the stopped, hidden state, so it shows nothing until it is started.
      item->stopSplash();
      mItems.push_back(item);
      Parent::onChildAdded(child);
      return;
   }
   // A control of another kind is moved to the manager's own parent; if there is none, it is only
   // removed.
   Con::errorf("guiSplashMgrCtrl::onChildAdded - attempting to add NON guiSplashItemCtrl as child");
   removeObject(child);
   if (GuiControl* parent = getParent())
      parent->addObject(child);
}

void guiSplashMgrCtrl::onChildRemoved(GuiControl* child)
{
   for (U32 i = 0; i < mItems.size(); ++i)
      if (mItems[i] == child)
      {
         mItems.erase(i);
         break;
      }
   // The pointer must not outlive the child. The first remaining item then becomes current but is
   // not started, so the next onSplashCompleted goes on to the second.
   if (mCurrent == child)
      mCurrent = nullptr;
   if (mItems.empty())
      mCurrent = nullptr;
   else if (!mCurrent)
      mCurrent = mItems[0];
   Parent::onChildRemoved(child);
}

void guiSplashMgrCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   Con::executef2(this, "click");
}

bool guiSplashMgrCtrl::onKeyDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   Con::executef2(this, "click");
   // The key counts as handled whatever the script does with it.
   return true;
}

void guiSplashMgrCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   RectI rect(offset, getExtent());
   if (gGuiEditing)
   {
      if (hasSavedBounds())
      {
         // Back in the editor, the manager returns to its own bounds. The offset was worked out
         // for the old position, so the drawing rectangle is shifted by the same distance.
         const Point2I moved = mSavedBounds.point - getPosition();
         resize(mSavedBounds.point, mSavedBounds.extent);
         mSavedBounds = RectI(0, 0, 0, 0);
         rect = RectI(offset + moved, getExtent());
         guiSplashItemCtrl::clipTo(rect);
      }
   }
   else if (!hasSavedBounds())
   {
      // Done on the first playing pass only; the saved bounds then block a repeat. At position 30,
      // 40 with offset 30, 40 the move is -30, -40, so drawing starts at 0, 0 in this same pass.
      // Without a render target the manager keeps its own extent.
      mSavedBounds = getBounds();
      GFXDevice* device = GFXDevice::get();
      GFXTarget* target = device ? device->getActiveRenderTarget() : nullptr;
      const Point2I screen = target ? target->getSize() : getExtent();
      const Point2I moved = Point2I(0, 0) - getPosition();
      resize(Point2I(0, 0), screen);
      rect = RectI(offset + moved, getExtent());
      guiSplashItemCtrl::clipTo(rect);
   }
   if (mProfile && GFXDevice::get())
   {
      if (mProfile->mOpaque)
         GFXDevice::get()->getDrawer()->drawRectFill(rect, mProfile->mFillColor);
      if (mProfile->mBorder)
         renderBorder(rect, mProfile);
   }
   // Uses the corrected origin, so the children follow the manager's move at once and not one pass
   // later.
   renderChildControls(rect.point, updateRect);
}

ConsoleMethod(guiSplashMgrCtrl, startSplash, void, 2, 0, "Starts the splash manager.")
{
   object->startFirst();
}

ConsoleMethod(guiSplashMgrCtrl, stopSplash, void, 2, 0, "Stops the splash manager.")
{
   object->stopAll();
}

ConsoleMethod(guiSplashMgrCtrl, showRandomSplash, void, 2, 0, "Shows a random splash item.")
{
   object->showRandomSplash();
}

ConsoleMethod(guiSplashMgrCtrl, showNextSplash, void, 2, 0, "Shows the next splash item if available.")
{
   // Takes the same path as an item that ends by itself, so asking for the next one after the last
   // also reaches the script's "onSplashCompleted".
   object->onSplashCompleted();
}

ConsoleMethod(guiSplashMgrCtrl, showSplashAtIndex, void, 3, 3, "Shows a splash item at the passed in index.")
{
   // Truncated; a number too large for an index (or not a number) picks none.
   const F64 index = dAtof(argv[2]);
   // The range is tested before the cast, since converting a number that does not fit is
   // undefined. Anything above -1 passes, so -0.5 is cut to 0 and starts the first item; a NaN
   // fails the comparisons and gives -1.
   object->showSplashAt(index > -1.0 && index < 2147483647.0 ? S32(index) : -1);
}
