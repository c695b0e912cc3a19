// Check boxes: the three-state cycle, the box drawn from the bitmap array and the text beside it.
#include "gui/controls/guiCheckBoxCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"

// Draws a toggle box with text beside it and turns clicks into state changes. Without the inactive
// state, presses, releases and actions go to the parent; with it, a press locks the mouse and sets
// mDepressed, and the release runs onAction, which steps the state, writes the variable and runs
// the command. The third state is held by mActive and mStateOn together. When a console variable
// is named, each render first reloads mStateOn from it.
IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);

namespace
{
   /// The fewest cells a box is drawn from.
   constexpr S32 BoxCellsNeeded = 4;
   /// The cells of a box with its inactive faces.
   constexpr S32 BoxCellsWithInactive = 6;
}

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
{
   mBounds.extent.set(140, 30);
   mStateOn = false;
   mButtonType = ButtonTypeCheck;
}

void GuiCheckBoxCtrl::initPersistFields()
{
   addField("useInactiveState", TypeBool, Offset(mUseInactiveState, GuiCheckBoxCtrl));
   Parent::initPersistFields();
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // autoSize reads the box's rectangle without building the cells itself, so they are built at
   // wake.
   mProfile->constructBitmapArray();
   return true;
}

const char* GuiCheckBoxCtrl::getScriptValue()
{
   // Tested before mStateOn, so an inactive box reads "-1" even if it was on when it was
   // deactivated.
   if (mUseInactiveState && !mActive)
      return "-1";
   return mStateOn ? "1" : "0";
}

void GuiCheckBoxCtrl::setStateOn(S32 state)
{
   if (mUseInactiveState)
   {
      // State -1 gives inactive and off, 0 active and off, 1 active and on.
      setActive(state >= 0);
      Parent::setStateOn(state > 0);
   }
   else
      Parent::setStateOn(state != 0);
}

// --- clicks --------------------------------------------------------------------------------------------------

void GuiCheckBoxCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mUseInactiveState)
   {
      Parent::onMouseDown(event);
      return;
   }
   // The inactive state is one of the box's own, so it takes presses whatever the active flag says.
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   if (mProfile)
      playSound(mProfile->mSoundButtonDown);
   mouseLock();
   // onMouseUp acts only if this is still set, and onRender picks the pressed cell by it.
   mDepressed = true;
   setUpdate();
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mUseInactiveState)
   {
      Parent::onMouseUp(event);
      return;
   }
   mouseUnlock();
   setUpdate();
   if (mDepressed)
   {
      // Script run by the action may delete this control. The pointer then turns null, and the
      // early return avoids writing to a freed object.
      SimObjectPtr<GuiCheckBoxCtrl> self(this);
      onAction();
      if (!self)
         return;
   }
   mDepressed = false;
}

void GuiCheckBoxCtrl::onAction()
{
   if (!mUseInactiveState)
   {
      Parent::onAction();
      return;
   }
   if (mButtonType == ButtonTypeCheck)
   {
      // on -> off -> inactive -> on
      if (!mActive)
      {
         mActive = true;
         mStateOn = true;
      }
      else if (mStateOn)
         mStateOn = false;
      else
         mActive = false;
      // Off and inactive both write "0", since mStateOn is false in both; getScriptValue tells
      // them apart.
      setVariable(mStateOn ? "1" : "0");
      if (mConsoleCommand[0])
      {
         SimObjectPtr<GuiCheckBoxCtrl> self(this);
         Con::evaluate(mConsoleCommand, false);
         if (!self)
            return;
      }
   }
   setUpdate();
   if (isMethod("onClick"))
      Con::executef2(this, "onClick");
}

// --- size and drawing ----------------------------------------------------------------------------------------

void GuiCheckBoxCtrl::autoSize()
{
   if (!mProfile || mProfile->mFont.isNull())
      return;
   const RectI box = mProfile->getBitmapArrayRect(BoxOff);
   // With a 16 pixel box, 50 pixels of text and no indent this is 70: onRender starts the text at
   // 18, which leaves 2 pixels at its right.
   const S32 width = S32(mProfile->mFont->getStrWidth(mText)) + box.extent.x + mIndent + 4;
   const S32 height = getMax(S32(mProfile->mFont->getHeight()), box.extent.y) + 4;
   setExtent(Point2I(width, height));
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mConsoleVariable[0])
      mStateOn = stringToBool(getVariable());
   if (mProfile && device)
   {
      GFXDrawer* drawer = device->getDrawer();
      ColorI fontColor = mProfile->mFontColors[2];
      if (mActive)
         fontColor = mMouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0];

      drawer->clearBitmapModulation();
      S32 textStart = 0;
      const S32 cells = mProfile->constructBitmapArray();
      if (cells >= BoxCellsNeeded)
      {
         S32 index = mStateOn ? BoxOn : BoxOff;
         // An inactive box that is on takes cell 1 + 4 = 5. With only four or five cells,
         // BoxOffPressed serves both inactive faces. A pressed box that is on takes 1 + 2 = 3.
         if (!mActive)
            index = cells < BoxCellsWithInactive ? BoxOffPressed : index + 4;
         else if (mDepressed)
            index += 2;
         // Cell 0 sets the position whichever cell is drawn, so the box stays put as its state
         // changes.
         const RectI box0 = mProfile->getBitmapArrayRect(BoxOff);
         const Point2I at(offset.x + mIndent, offset.y + (getHeight() - box0.extent.y) / 2);
         drawer->drawBitmapSR(mProfile->mTextureObject, at, mProfile->getBitmapArrayRect(U32(index)));
         textStart = box0.extent.x + mIndent + 2;
      }
      if (mText[0])
      {
         drawer->setBitmapModulation(fontColor);
         renderJustifiedText(Point2I(offset.x + textStart, offset.y), Point2I(getWidth() - getHeight(), getHeight()),
                             mText);
      }
   }
   renderChildControls(offset, updateRect);
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3, "(state)")
{
   // The words mean on and off, never inactive, so a box with the third state is made active
   // first. Numbers take the other branch, where "-1" can make it inactive.
   if (dStricmp(argv[2], "true") == 0 || dStricmp(argv[2], "false") == 0)
   {
      const bool on = dStricmp(argv[2], "true") == 0;
      if (object->getUseInactiveState())
         object->setActive(true);
      object->GuiButtonBaseCtrl::setStateOn(on);
   }
   else
      object->setStateOn(S32(std::strtol(argv[2], nullptr, 10)));
}
