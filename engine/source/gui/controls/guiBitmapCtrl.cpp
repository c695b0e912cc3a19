// The bitmap control: loading by name, the handed-over texture, the tiling offset and the drawing.
#include "gui/controls/guiBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

// Shows one texture, either stretched over the control or tiled from mStartOffset. Name and
// texture are kept apart: setBitmap stores the name at any time but loads only while awake, onWake
// calls it again with the stored name, and onSleep drops what was loaded. The name "texhandle"
// marks a texture given through assignTexture, which has no file to load again, so setBitmap and
// onSleep leave it in place.
IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

namespace
{
   const char* const kTexHandle = "texhandle";

   /// A coordinate brought into 0..255, negative ones counted back from 256.
   S32 wrapByte(S32 value)
   {
      // The one added before the division keeps exact multiples of 256 right: -1 gives 255, -256
      // gives 0, and -257 gives 512 - 257 = 255.
      if (value < 0)
         value += 256 * ((-(value + 1)) / 256 + 1);
      return value % 256;
   }
}

GuiBitmapCtrl::GuiBitmapCtrl() = default;

void GuiBitmapCtrl::initPersistFields()
{
   addGroup("GuiBitmapCtrl");
   addProtectedField("bitmap", TypeImageFilename, Offset(mBitmapName, GuiBitmapCtrl), &setBitmapProt,
                     &defaultProtectedGetFn);
   addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
   endGroup("GuiBitmapCtrl");
   Parent::initPersistFields();
}

bool GuiBitmapCtrl::setBitmapProt(ConsoleObject* object, const char* data)
{
   // setBitmap stores the name itself, so the false returned tells the field code not to write the
   // raw data as well.
   static_cast<GuiBitmapCtrl*>(object)->setBitmap(data, false);
   return false;
}

bool GuiBitmapCtrl::holdsHandedTexture() const
{
   return dStricmp(mBitmapName.utf8(), kTexHandle) == 0;
}

void GuiBitmapCtrl::setBitmap(const char* name, bool resize)
{
   mBitmapName = String(name ? name : ""); // copied first: name may point into the old one
   if (!mAwake)
      return;
   if (mBitmapName.isEmpty())
      mTextureObject = nullptr;
   else if (!holdsHandedTexture())
   {
      // A failed load leaves the handle null, so the old picture goes and the resize below is
      // skipped.
      GFXTexHandle loaded;
      loaded.set(mBitmapName, &GFXDefaultGUIProfile,
                 String::ToString("%s() - mTextureObject (line %d)", "GuiBitmapCtrl::setBitmap", 99));
      mTextureObject = loaded;
   }
   if (mTextureObject && resize)
   {
      setExtent(Point2I(S32(mTextureObject->getWidth()), S32(mTextureObject->getHeight())));
      refitToParent();
   }
   setUpdate();
}

void GuiBitmapCtrl::assignTexture(GFXTextureObject* texture, bool resize)
{
   mTextureObject = texture;
   mBitmapName = kTexHandle;
   if (resize && mTextureObject)
   {
      setExtent(Point2I(S32(mTextureObject->getWidth()), S32(mTextureObject->getHeight())));
      refitToParent();
   }
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // Half the picture is added before wrapping. With a 64 by 32 texture, (-40, 10) becomes (-8,
   // 26) and is stored as (248, 26); drawPicture then takes 248 % 64 = 56 and 26 % 32 = 26 as the
   // shift.
   if (mTextureObject)
   {
      x += S32(mTextureObject->getWidth() / 2);
      y += S32(mTextureObject->getHeight() / 2);
   }
   mStartOffset.set(wrapByte(x), wrapByte(y));
}

void GuiBitmapCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // An extent of 0 by 0 set in the inspector asks for the picture's own size; a tiled control has
   // no such natural size and keeps what it was given.
   if (!mWrap && getExtent().x == 0 && getExtent().y == 0 && mTextureObject)
      setExtent(Point2I(S32(mTextureObject->getWidth()), S32(mTextureObject->getHeight())));
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Must follow the parent's wake, since setBitmap returns before loading unless mAwake is set.
   setBitmap(mBitmapName.utf8(), false);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   if (!holdsHandedTexture())
      mTextureObject = nullptr;
   Parent::onSleep();
}

void GuiBitmapCtrl::drawPicture(Point2I offset, GFXTextureFilterType filter)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   GFXTextureObject* texture = mTextureObject;
   const S32 bw = S32(texture->mBitmapSize.x), bh = S32(texture->mBitmapSize.y);
   if (!mWrap)
   {
      drawer->drawBitmapStretchSR(texture, RectI(offset, getExtent()), RectI(0, 0, bw, bh), 0, filter);
      return;
   }
   if (bw <= 0 || bh <= 0)
      return;
   const RectI source(0, 0, bw, bh);
   // The extra tile covers the gap left by shifting the grid left and up by less than one tile. A
   // width of 100 with 64 pixel tiles gives 2.56, so three columns are drawn; at a shift of 56
   // they span -56 to 136.
   const F32 xdone = F32(getExtent().x) / F32(bw) + 1.0f;
   const F32 ydone = F32(getExtent().y) / F32(bh) + 1.0f;
   const S32 xs = mStartOffset.x % bw, ys = mStartOffset.y % bh;
   for (S32 y = 0; F32(y) < ydone; ++y)
      for (S32 x = 0; F32(x) < xdone; ++x)
         drawer->drawBitmapStretchSR(texture, RectI(offset.x + x * bw - xs, offset.y + y * bh - ys, bw, bh), source,
                                     0, filter);
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXDrawer* drawer = device->getDrawer();
      if (mTextureObject)
      {
         drawer->clearBitmapModulation();
         drawPicture(offset, GFXTextureFilterLinear);
      }
      // Without a picture the frame is drawn even if the profile has no border, so an empty
      // control can still be seen.
      if (mProfile && (mProfile->mBorder || !mTextureObject))
         drawer->drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int xAxis, int yAxis)Set the offset of the bitmap.")
{
   object->setValue(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 4,
              "(string filename, bool resize=false)Set the bitmap displayed in the control. Note that it is limited "
              "in size, to 256x256.")
{
   char filename[1024];
   Con::expandScriptFilename(filename, sizeof(filename), argv[2]);
   object->setBitmap(filename, argc > 3 ? stringToBool(argv[3]) : false);
}
