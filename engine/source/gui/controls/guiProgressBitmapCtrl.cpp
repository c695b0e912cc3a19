// The bitmap progress bar's pieces.
#include "gui/controls/guiProgressBitmapCtrl.h"
#include "gui/controls/guiBitmapRename.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiProgressCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"

// Draws a horizontal bar whose filled width follows a fraction between 0 and 1, using cells of the
// profile's bitmap array. The fraction arrives from script through setScriptValue or, before
// drawing, from the control's console variable; both routes clamp it with the GuiProgress helpers.
// Waking counts the cells, and onRender picks its way of drawing by that count, so the control
// must have been woken before it is drawn.
IMPLEMENT_CONOBJECT(GuiProgressBitmapCtrl);

GuiProgressBitmapCtrl::GuiProgressBitmapCtrl() : mBitmapName(StringTable::insert("")) {}

void GuiProgressBitmapCtrl::initPersistFields()
{
   addGroup("GuiProgressBitmapCtrl");
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiProgressBitmapCtrl));
   endGroup("GuiProgressBitmapCtrl");
   Parent::initPersistFields();
}

void GuiProgressBitmapCtrl::setBitmap(const char* name)
{
   renameControlBitmap(*this, mBitmapName, name);
}

bool GuiProgressBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Taken only after the parent has woken successfully. onRender relies on this count when it
   // asks for cells 0 to 2.
   mNumberOfBitmaps = mProfile->constructBitmapArray();
   return true;
}

void GuiProgressBitmapCtrl::preRender()
{
   // Calls GuiContainer directly, passing over GuiTextCtrl's version: the console variable holds
   // the fraction and must not become the caption.
   GuiContainer::preRender();
   if (GuiProgress::followVariable(this, mProgress))
      setUpdate();
}

const char* GuiProgressBitmapCtrl::getScriptValue()
{
   return GuiProgress::formatFraction(mProgress);
}

void GuiProgressBitmapCtrl::setScriptValue(const char* value)
{
   mProgress = GuiProgress::parseFraction(value);
   setUpdate();
}

void GuiProgressBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mProfile && device)
   {
      GFXDrawer* drawer = device->getDrawer();
      // The caps are squares with this side, the smaller of width and height, so they fit within
      // the control.
      mDim = getMin(getWidth(), getHeight());
      // Drops a tint left by earlier drawing, which would otherwise colour the pieces.
      drawer->clearBitmapModulation();
      GFXTextureObject* texture = mProfile->mTextureObject;
      const S32 width = S32(mProgress * F32(getWidth()));
      // One cell is stretched over the whole fill; three or more use cells 0, 1 and 2 as left cap,
      // middle and right cap. Other counts, such as 0 or 2, only log a warning.
      if (mNumberOfBitmaps == 1)
      {
         if (width > 0 && texture)
            drawer->drawBitmapStretchSR(texture, RectI(offset.x, offset.y, width, getHeight()),
                                        mProfile->getBitmapArrayRect(0), 0, GFXTextureFilterPoint);
      }
      else if (mNumberOfBitmaps >= 3)
      {
         if (texture)
         {
            drawer->drawBitmapStretchSR(texture, RectI(offset.x, offset.y, mDim, mDim), mProfile->getBitmapArrayRect(0),
                                        0, GFXTextureFilterPoint);
            if (width > mDim)
            {
               // With a fill of 100 and caps of 20, the middle starts at 20 and is 60 wide, and
               // the right cap starts at 80. The lower limit of 0 keeps the middle from getting a
               // negative width when the fill is narrower than two caps.
               const RectI middle(offset.x + mDim, offset.y, getMax(width - 2 * mDim, 0), getHeight());
               drawer->drawBitmapStretchSR(texture, middle, mProfile->getBitmapArrayRect(1), 0,
                                           GFXTextureFilterPoint);
               drawer->drawBitmapStretchSR(texture, RectI(middle.point.x + middle.extent.x, offset.y, mDim, mDim),
                                           mProfile->getBitmapArrayRect(2), 0, GFXTextureFilterPoint);
            }
         }
      }
      else
         Con::warnf("guiProgressBitmapCtrl only processes an array of bitmaps == 1 or >= 3");
      if (mProfile->mBorder)
         drawer->drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   }
   Parent::onRender(offset, updateRect);
}

ConsoleMethod(GuiProgressBitmapCtrl, setBitmap, void, 3, 3, "(string filename)Set the bitmap contained in this control.")
{
   object->setBitmap(argv[2]);
}
