// guiSplashItemCtrl: one splash screen played by a guiSplashMgrCtrl. It waits hidden until the manager
// starts it, fits itself to the screen while it plays, and shows its editing form (its own bounds and a
// label) while the GUI editor is at work. The picture and flip-book items derive from it.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class guiSplashItemCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();

   /// The label of the editing form.
   virtual void renderEditor(Point2I offset, const RectI& updateRect);
   /// The item while it plays, in the rectangle it was fitted to.
   virtual void renderSplash(Point2I offset, const RectI& updateRect);
   /// Keeps the bounds to restore, moves the control to where it plays on the screen (relative to the
   /// manager, which covers the screen) and returns that rectangle.
   virtual RectI fitToScreen(Point2I offset);
   virtual void startSplash();
   virtual void stopSplash();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Draws inside the rectangle a splash control has just moved to in its own drawing.
   static void clipTo(const RectI& rect);

   bool isStarted() const { return mStarted; }
   bool isDone() const { return mDone; }

   DECLARE_CONOBJECT(guiSplashItemCtrl);
   DECLARE_CATEGORY("Gui Splash");
   DECLARE_DESCRIPTION("The base splash control that renders splash screens.\n"
                       "Do not add this control directly it must be inherited by another control to function.");

protected:
   /// The size of the target the canvas draws to; 0 0 without a device.
   static Point2I screenSize();
   /// Draws a label in the profile's font at offset.
   void drawLabel(Point2I offset, const char* text);
   /// The item has finished: it stops, and the manager it plays in moves on once the frame's layers are
   /// drawn (its script may delete or replace what is being drawn).
   void finishSplash();
   /// The picture items' fill, frame and stretched picture with the fade's alpha.
   void drawFadedPicture(const RectI& rect, GFXTextureObject* texture, U8 fade);
   /// fitToScreen for a picture: the whole screen with fitScreen, else centred at the picture's size.
   RectI fitPicture(GFXTextureObject* texture, bool fitScreen);
   bool hasSavedBounds() const { return !(mSavedBounds == RectI(0, 0, 0, 0)); }

   bool mStarted = false;
   bool mDone = false;
   /// The bounds before fitting to the screen; all zero when none are kept.
   RectI mSavedBounds = RectI(0, 0, 0, 0);
};
