// Tool-palette buttons: three pictures and their drawing.
#include "gui/controls/guiToolboxButtonCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

// Draws a radio-style tool button from up to three pictures. The names live as long as the
// control, while the textures are held only from wake to sleep: onWake passes the stored names
// back through the setters, and setPicture does the loading for all three. Rendering picks the
// backing picture from the button's pressed, on and hover state and then puts the normal picture
// or the text over it.
IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
   : mNormalBitmapName(StringTable::insert("")),
     mLoweredBitmapName(StringTable::insert("sceneeditor/client/images/buttondown")),
     mHoverBitmapName(StringTable::insert("sceneeditor/client/images/buttonup"))
{
   mMinExtent.set(16, 16);
   mBounds.extent.set(48, 48);
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
}

void GuiToolboxButtonCtrl::initPersistFields()
{
   addField("normalBitmap", TypeFilename, Offset(mNormalBitmapName, GuiToolboxButtonCtrl));
   addField("loweredBitmap", TypeFilename, Offset(mLoweredBitmapName, GuiToolboxButtonCtrl));
   addField("hoverBitmap", TypeFilename, Offset(mHoverBitmapName, GuiToolboxButtonCtrl));
   Parent::initPersistFields();
}

// A null name counts as empty. While asleep only the name is kept, and the next onWake loads the
// picture from it.
void GuiToolboxButtonCtrl::setPicture(StringTableEntry& name, GFXTexHandle& texture, const char* newName)
{
   name = StringTable::insert(newName ? newName : "");
   if (!mAwake)
      return;
   if (name[0])
      texture.set(name, &GFXDefaultGUIProfile, "GuiToolboxButtonCtrl picture");
   else
      texture = nullptr;
   setUpdate();
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name)
{
   setPicture(mNormalBitmapName, mTextureNormal, name);
}

void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name)
{
   setPicture(mLoweredBitmapName, mTextureLowered, name);
}

void GuiToolboxButtonCtrl::setHoverBitmap(const char* name)
{
   setPicture(mHoverBitmapName, mTextureHover, name);
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Each setter gets its own stored name back; the name stays the same and the texture is loaded
   // as a side effect.
   setNormalBitmap(mNormalBitmapName);
   setLoweredBitmap(mLoweredBitmapName);
   setHoverBitmap(mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   mTextureNormal = nullptr;
   mTextureLowered = nullptr;
   mTextureHover = nullptr;
   Parent::onSleep();
}

void GuiToolboxButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // An extent of 0 by 0 asks for the picture's own size, which is known only while the normal
   // texture is loaded.
   if (getExtent() == Point2I(0, 0) && mTextureNormal)
      setExtent(Point2I(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight())));
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawer* drawer = device->getDrawer();
   const RectI bounds(offset, getExtent());
   if (mActive)
   {
      drawer->clearBitmapModulation();
      // Pressed or on outranks hover. A pressed button without a lowered picture gets no backing
      // at all, because the hover branch excludes that state.
      if ((mDepressed || mStateOn) && mTextureLowered)
         drawer->drawBitmapStretch(mTextureLowered, bounds);
      else if (!(mDepressed || mStateOn) && mMouseOver && mTextureHover)
         drawer->drawBitmapStretch(mTextureHover, bounds);
   }
   if (mTextureNormal)
   {
      drawer->clearBitmapModulation();
      // Centres the picture: in a 48 wide control a 32 wide picture starts at 24 - 16 = 8 from the
      // left edge. A larger picture gets a negative offset and overhangs evenly.
      const Point2I at(offset.x + getWidth() / 2 - S32(mTextureNormal->getWidth()) / 2,
                       offset.y + getHeight() / 2 - S32(mTextureNormal->getHeight()) / 2);
      drawer->drawBitmap(mTextureNormal, at);
      renderChildControls(offset, updateRect);
      return;
   }
   drawer->setBitmapModulation(mProfile->mFontColors[0]);
   Point2I textAt = offset + mProfile->mTextOffset;
   // The text shifts by one pixel while the button is held down, but not when it is merely on.
   if (mDepressed)
      textAt += Point2I(1, 1);
   renderJustifiedText(textAt, getExtent(), mText);
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3, "(filepath name)")
{
   object->setNormalBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3, "(filepath name)")
{
   object->setLoweredBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3, "(filepath name)")
{
   object->setHoverBitmap(argv[2]);
}
