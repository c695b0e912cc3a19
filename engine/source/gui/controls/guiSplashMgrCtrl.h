// guiSplashMgrCtrl: covers the screen and plays its splash items one after the other, in child order or
// shuffled. Clicks and keys reach its script method "click"; "onSplashCompleted" runs when the last item
// has finished. Only splash items may be its children.
#pragma once

#include "gui/core/guiControl.h"
#include "math/mRandom.h"

class guiSplashItemCtrl;

class guiSplashMgrCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum RenderMode
   {
      Sequential = 0,
      Random = 1,
   };

   guiSplashMgrCtrl();
   static void initPersistFields();

   /// Puts the items in play order (shuffled once in "Random" mode) and makes the first current. Only
   /// while awake.
   void arrange();
   /// The current item is done: the next one plays (a lone item again), or after the last the script's
   /// "onSplashCompleted".
   void onSplashCompleted();
   /// Starts the item at index (nothing outside the items); none is current otherwise.
   void showSplashAt(S32 index);
   void showRandomSplash();
   /// Makes the first item current and starts it; nothing without items.
   void startFirst();
   void stopAll();

   const Vector<guiSplashItemCtrl*>& getItems() const { return mItems; }
   guiSplashItemCtrl* getCurrent() const { return mCurrent; }

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(guiSplashMgrCtrl);
   DECLARE_CATEGORY("Gui Splash");
   DECLARE_DESCRIPTION("A container control that renders child splash controls.\n"
                       "Add Splash screen items to this control. ");

private:
   /// Makes the item current, active and playing.
   void startItem(guiSplashItemCtrl* item);
   void shuffleItems();
   bool hasSavedBounds() const { return !(mSavedBounds == RectI(0, 0, 0, 0)); }

   S32 mRenderMode = Sequential;
   bool mAutoStart = true;
   RectI mSavedBounds = RectI(0, 0, 0, 0);
   guiSplashItemCtrl* mCurrent = nullptr;
   Vector<guiSplashItemCtrl*> mItems;
   bool mShuffled = false;
   MRandomLCG mRandom;
};
