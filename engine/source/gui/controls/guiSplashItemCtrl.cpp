// The splash item's shared drawing: editing form or fitted play, fill and frame, and the hand-over to the
// manager when an item ends.
#include "gui/controls/guiSplashItemCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiSplashMgrCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiEditCtrl.h"

// Gives splash items their common drawing and their link to the manager. onRender chooses between
// the editing form and the playing form, and calls renderEditor, fitToScreen and renderSplash,
// which derived items override. mSavedBounds connects the two forms: all zero means the control
// sits at its own bounds, anything else that it has been fitted to the screen and must be put back
// before editing. Mouse and key events go up to the parent, and finishSplash tells the manager
// that the item has ended.
IMPLEMENT_CONOBJECT(guiSplashItemCtrl);

void guiSplashItemCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("1. Splash Item");
   addField("done", TypeBool, Offset(mDone, guiSplashItemCtrl));
   endGroup("1. Splash Item");
}

Point2I guiSplashItemCtrl::screenSize()
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->getActiveRenderTarget() : nullptr;
   return target ? target->getSize() : Point2I(0, 0);
}

void guiSplashItemCtrl::drawLabel(Point2I offset, const char* text)
{
   if (!mProfile || !mProfile->mFont || !GFXDevice::get())
      return;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   drawer->setBitmapModulation(mProfile->mFontColors[0]);
   drawer->drawText(mProfile->mFont, offset, text, nullptr, 9);
   drawer->clearBitmapModulation();
}

void guiSplashItemCtrl::renderEditor(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   drawLabel(offset, "Splash Item");
}

void guiSplashItemCtrl::renderSplash(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   drawLabel(offset, "Splash Item");
}

RectI guiSplashItemCtrl::fitToScreen(Point2I offset)
{
   VARNOK_UNUSED(offset);
   mSavedBounds = getBounds();
   const Point2I screen = screenSize();
   // Centres the control at its own size: 200 by 100 on a 1920 by 1080 screen lands at 860, 490.
   const RectI fitted(screen.x / 2 - getWidth() / 2, screen.y / 2 - getHeight() / 2, getWidth(), getHeight());
   resize(fitted.point, fitted.extent);
   return fitted;
}

RectI guiSplashItemCtrl::fitPicture(GFXTextureObject* texture, bool fitScreen)
{
   // Must run while the control still has its own bounds. onRender ensures this by fitting only
   // when none are saved; a second call would overwrite them with the fitted rectangle.
   mSavedBounds = getBounds();
   const Point2I screen = screenSize();
   RectI fitted(0, 0, screen.x, screen.y);
   if (!fitScreen)
   {
      // A missing texture counts as 0 by 0, which leaves an empty rectangle at the screen's
      // centre. A 1024 by 768 picture on a 1920 by 1080 screen lands at 448, 156.
      const S32 w = texture ? S32(texture->getWidth()) : 0, h = texture ? S32(texture->getHeight()) : 0;
      fitted = RectI(screen.x / 2 - w / 2, screen.y / 2 - h / 2, w, h);
   }
   resize(fitted.point, fitted.extent);
   return fitted;
}

void guiSplashItemCtrl::startSplash()
{
   mStarted = true;
   setVisible(true);
}

void guiSplashItemCtrl::stopSplash()
{
   mStarted = false;
   mDone = true;
   setVisible(false);
}

bool guiSplashItemCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

void guiSplashItemCtrl::onMouseDown(const GuiEvent& event)
{
   // A playing item can cover the manager, so clicks are passed up for the manager's "click"
   // script to receive them.
   if (GuiControl* parent = getParent())
      parent->onMouseDown(event);
}

bool guiSplashItemCtrl::onKeyDown(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}

void guiSplashItemCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!isVisible() || mDone)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   if (gGuiEditing)
   {
      if (hasSavedBounds())
      {
         // The given offset belongs to the fitted position, so it is shifted by the same distance
         // as the control. Going from 448, 156 back to 10, 20 moves it by -438, -136. Zeroing the
         // saved bounds afterwards lets the item be fitted afresh when it next plays.
         const Point2I moved = mSavedBounds.point - getPosition();
         resize(mSavedBounds.point, mSavedBounds.extent);
         mSavedBounds = RectI(0, 0, 0, 0);
         offset += moved;
         clipTo(RectI(offset, getExtent()));
      }
      const RectI rect(offset, getExtent());
      if (mProfile && mProfile->mOpaque)
         drawer->drawRectFill(rect, mProfile->mFillColor);
      if (mProfile && mProfile->mBorder)
         renderBorder(rect, mProfile);
      renderEditor(offset, updateRect);
      return;
   }
   if (!mStarted)
      return;
   RectI rect(offset, getExtent());
   if (!hasSavedBounds())
   {
      // Read before fitToScreen, which moves the control; the difference between the two positions
      // corrects the offset for this pass. Later passes skip this block, as the saved bounds are
      // then set.
      const Point2I before = getPosition();
      const RectI fitted = fitToScreen(offset);
      // The fitted rectangle is relative to the manager; drawn where the manager is.
      rect = RectI(offset + (fitted.point - before), fitted.extent);
      clipTo(rect);
   }
   if (mProfile && mProfile->mOpaque)
      drawer->drawRectFill(rect, mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      renderBorder(rect, mProfile);
   renderSplash(rect.point, updateRect);
}

void guiSplashItemCtrl::clipTo(const RectI& rect)
{
   // The parent clipped this control to the bounds it had before they changed in this very frame.
   RectI clip(rect.point, rect.extent + Point2I(1, 1));
   // A picture larger than the screen is centred at a negative position, for example x = -40 for
   // 2000 pixels on 1920, so the clip is cut to the target.
   if (GFXTarget* target = GFXDevice::get()->getActiveRenderTarget())
      clip.intersect(RectI(Point2I(0, 0), target->getSize()));
   GFXDevice::get()->setClipRect(clip);
}

void guiSplashItemCtrl::drawFadedPicture(const RectI& rect, GFXTextureObject* texture, U8 fade)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // Without a texture the outline is drawn even if the profile has no border, so the item still
   // leaves a mark on the screen.
   if ((mProfile && mProfile->mBorder) || !texture)
      drawer->drawRect(rect, mProfile ? mProfile->mBorderColor : ColorI(0, 0, 0, 255));
   if (texture)
   {
      // The fade is the opacity of a covering layer, so it is inverted for the picture: 0 draws it
      // in full, 55 gives alpha 200, and 255 hides it. The modulation stays set, and the caller
      // has to clear it.
      drawer->setBitmapModulation(ColorI(255, 255, 255, U8(255 - fade)));
      drawer->drawBitmapStretchSR(texture, rect,
                                  RectI(0, 0, S32(texture->mBitmapSize.x), S32(texture->mBitmapSize.y)), 0,
                                  GFXTextureFilterLinear);
   }
}

void guiSplashItemCtrl::finishSplash()
{
   mStarted = false;
   // An item placed under some other parent simply stops; there is nobody to notify.
   auto* manager = dynamic_cast<guiSplashMgrCtrl*>(getParent());
   if (!manager)
      return;
   // The callback may run after the manager has been deleted. SimObjectPtr becomes null in that
   // case, which the lambda checks before calling.
   SimObjectPtr<guiSplashMgrCtrl> held = manager;
   auto complete = [held] {
      if (held)
         held->onSplashCompleted();
   };
   if (GuiCanvas* root = getRoot())
      root->callAfterLayers(manager, complete);
   else
      complete();
}
