// Icon buttons: the icon picture, the face, icon and label placement, and sizing to the content.
#include "gui/controls/guiIconButtonCtrl.h"

#include "console/consoleTypes.h"
#include "math/mathTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "platform/platformPaths.h"

// Draws a button in three layers (face, icon, label) and can work out its own extent from the icon
// and the text. The icon is an interned file name plus a texture held only between onWake and
// onSleep; setBitmap turns the name into the texture and then calls resize, because the extent may
// depend on the picture's size. While drawing, onRender hands the width returned by renderIcon to
// renderLabel, which places the text around it. The inherited pressed, on, hover and active flags
// choose the face.
IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);

namespace
{
   const EnumTable::Enums gIconLocationEnums[] = {
      {GuiIconButtonCtrl::IconLocNone, "None"},
      {GuiIconButtonCtrl::IconLocLeft, "Left"},
      {GuiIconButtonCtrl::IconLocRight, "Right"},
      {GuiIconButtonCtrl::IconLocCenter, "Center"},
   };
   // The count is written by hand, so a row added to the array above must raise it too.
   const EnumTable gIconLocationTable(4, gIconLocationEnums);

   const EnumTable::Enums gTextLocationEnums[] = {
      {GuiIconButtonCtrl::TextLocNone, "None"},     {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
      {GuiIconButtonCtrl::TextLocRight, "Right"},   {GuiIconButtonCtrl::TextLocTop, "Top"},
      {GuiIconButtonCtrl::TextLocLeft, "Left"},     {GuiIconButtonCtrl::TextLocCenter, "Center"},
   };
   const EnumTable gTextLocationTable(6, gTextLocationEnums);
}

// The name starts as an interned empty string, not null, because setBitmap and onWake read it
// without a null check.
GuiIconButtonCtrl::GuiIconButtonCtrl() : mIconBitmapName(StringTable::insert(""))
{
   mBounds.extent.set(140, 30);
}

void GuiIconButtonCtrl::initPersistFields()
{
   addField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl));
   addField("iconBitmap", TypeFilename, Offset(mIconBitmapName, GuiIconButtonCtrl));
   addField("iconLocation", TypeEnum, Offset(mIconLocation, GuiIconButtonCtrl), 1, &gIconLocationTable);
   addField("sizeIconToButton", TypeBool, Offset(mSizeIconToButton, GuiIconButtonCtrl));
   addField("makeIconSquare", TypeBool, Offset(mMakeIconSquare, GuiIconButtonCtrl));
   addField("textLocation", TypeEnum, Offset(mTextLocation, GuiIconButtonCtrl), 1, &gTextLocationTable);
   addField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl));
   addField("autoSize", TypeBool, Offset(mAutoSize, GuiIconButtonCtrl));
   Parent::initPersistFields();
}

void GuiIconButtonCtrl::setBitmap(const char* name)
{
   mIconBitmapName = StringTable::insert(name ? name : "");
   if (!mAwake)
      return;
   // The first character tells an empty name from a real one, so clearing the name also releases
   // the texture.
   if (mIconBitmapName[0])
      mTextureNormal.set(mIconBitmapName, &GFXDefaultGUIProfile, "GuiIconButtonCtrl icon");
   else
      mTextureNormal = nullptr;
   // Passing the current extent changes nothing without mAutoSize; with it, resize measures the
   // new picture.
   resize(getPosition(), getExtent());
   setUpdate();
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // The texture was dropped on sleep, or never loaded if the name was set while asleep. setBitmap
   // loads only when mAwake is set, so this has to follow the parent's wake.
   setBitmap(mIconBitmapName);
   if (mProfile)
      mProfile->constructBitmapArray();
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   // Only the texture goes; mIconBitmapName stays, so the next onWake can load the picture again.
   mTextureNormal = nullptr;
   Parent::onSleep();
}

void GuiIconButtonCtrl::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // Turning autoSize on takes effect at once, but not while the object's fields are still being
   // filled in before it is added.
   if (isProperlyAdded() && dStricmp(slotName, "autoSize") == 0)
      resize(getPosition(), getExtent());
}

bool GuiIconButtonCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Measuring text needs a font, so without one the requested extent is used even when mAutoSize
   // is on.
   if (!mAutoSize || !mProfile || mProfile->mFont.isNull())
      return Parent::resize(newPosition, newExtent);
   // Worked example: a 16x16 icon with margins of 4 gives 24x24. A label 50 wide with a text
   // margin of 4 needs 58, so beside the icon the result is 82x24, and above, below or centred it
   // is 58x24. With no icon location the minimum extent is the starting point.
   Point2I extent = getMinExtent();
   if (mIconLocation != IconLocNone)
   {
      const S32 iconWidth = mTextureNormal ? S32(mTextureNormal->getWidth()) : 0;
      const S32 iconHeight = mTextureNormal ? S32(mTextureNormal->getHeight()) : 0;
      extent.x = iconWidth + mButtonMargin.x * 2;
      extent.y = iconHeight + mButtonMargin.y * 2;
   }
   if (mTextLocation != TextLocNone && mText[0])
   {
      const S32 textWidth = S32(mProfile->mFont->getStrWidth(mText)) + mTextMargin * 2;
      if (mTextLocation == TextLocLeft || mTextLocation == TextLocRight)
         extent.x += textWidth;
      else
         extent.x = getMax(extent.x, textWidth);
   }
   return Parent::resize(newPosition, extent);
}

// --- drawing -------------------------------------------------------------------------------------------------

void GuiIconButtonCtrl::renderFace(const RectI& bounds)
{
   // The bitmap array counts only if the profile asks for it and its rectangles were found;
   // otherwise plain boxes are drawn.
   const bool array = mProfile->mUseBitmapArray && !mProfile->mBitmapArrayRects.empty();
   auto face = [&](S32 index) {
      if (mProfile->mBorder == -2)
         renderSizableBitmapBordersFilled(bounds, index, mProfile);
      else
         renderFixedBitmapBordersFilled(bounds, index, mProfile);
   };
   // Pressed or switched on is tested first, so it wins over hover and over the inactive look. The
   // array faces are 1 normal, 2 hover, 3 pressed and 4 inactive.
   if (mDepressed || mStateOn)
   {
      if (array)
         face(3);
      else
         renderLoweredBox(bounds, mProfile);
   }
   else if (mMouseOver && mActive)
   {
      if (array)
         face(2);
      else
         renderRaisedBox(bounds, mProfile);
   }
   else if (array)
      face(mActive ? 1 : 4);
   else
   {
      GFXDrawer* drawer = GFXDevice::get()->getDrawer();
      drawer->drawRectFill(bounds, mProfile->mFillColorNA);
      drawer->drawRect(bounds, mProfile->mBorderColorNA);
   }
}

S32 GuiIconButtonCtrl::renderIcon(const RectI& bounds)
{
   if (!mTextureNormal || mIconLocation == IconLocNone)
      return 0;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // Clears any tint left by earlier drawing, so the icon shows its own colours.
   drawer->clearBitmapModulation();
   RectI icon;
   if (mSizeIconToButton)
   {
      // Here the icon fills the button less its margins and the location no longer matters. A
      // 140x30 button with margins of 4 gives 132x22; made square it becomes 22x22, kept at the
      // top left of that area.
      icon = RectI(bounds.point + mButtonMargin, bounds.extent - mButtonMargin * 2);
      if (mMakeIconSquare)
      {
         const S32 side = getMin(icon.extent.x, icon.extent.y);
         icon.extent.set(side, side);
      }
   }
   else
   {
      // At its natural size the icon is placed by location and centred vertically. A 16x16 icon in
      // a 140x30 button with margins of 4 lands at x 4 for left, 120 for right and 62 for centre,
      // with y 7.
      icon.extent.set(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight()));
      if (mIconLocation == IconLocLeft)
         icon.point.x = bounds.point.x + mButtonMargin.x;
      else if (mIconLocation == IconLocRight)
         icon.point.x = bounds.point.x + bounds.extent.x - mButtonMargin.x - icon.extent.x;
      else
         icon.point.x = bounds.point.x + (bounds.extent.x - icon.extent.x) / 2;
      icon.point.y = bounds.point.y + (bounds.extent.y - icon.extent.y) / 2;
   }
   drawer->drawBitmapStretch(mTextureNormal, icon);
   return icon.extent.x;
}

void GuiIconButtonCtrl::renderLabel(const RectI& bounds, S32 iconWidth)
{
   if (mTextLocation == TextLocNone || mProfile->mFont.isNull())
      return;
   GFont* font = mProfile->mFont;
   String text(mText);
   // The text is cut in a local copy, so mText keeps the full label, and the width returned is
   // that of the cut text. The floor of 0 keeps a very narrow button from turning a negative width
   // into a huge unsigned one.
   const S32 textWidth = S32(clipText(text, U32(getMax(bounds.extent.x - mTextMargin - 4, 0))));
   ColorI colour = mProfile->mFontColors[2];
   if (mActive)
      colour = mMouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0];

   const S32 fontHeight = S32(font->getHeight());
   const S32 centredY = (bounds.extent.y - fontHeight) / 2;
   Point2I at;
   switch (mTextLocation)
   {
      // With a text margin of 4, a button margin of 4 and an icon 16 wide the label starts at 24;
      // without an icon it starts at 4.
      case TextLocRight:
         at.set(mTextMargin + (iconWidth ? mButtonMargin.x + iconWidth : 0), centredY);
         break;
      case TextLocLeft: at.set(mTextMargin, centredY); break;
      case TextLocCenter:
         // Next to a left icon the label is centred in the space that remains: with 140 wide, an
         // icon of 16 and text of 40, x is 16 + 84 / 2 = 58 instead of 50.
         if (iconWidth && mIconLocation == IconLocLeft)
            at.set(iconWidth + (bounds.extent.x - iconWidth - textWidth) / 2, centredY);
         else
            at.set((bounds.extent.x - textWidth) / 2, centredY);
         break;
      case TextLocBottom:
      case TextLocTop:
         // The top mirrors the bottom: centred across, a text margin from the edge.
         at.x = textWidth > bounds.extent.x ? 0 : (bounds.extent.x - textWidth) / 2;
         at.y = mTextLocation == TextLocBottom ? bounds.extent.y - fontHeight - mTextMargin : mTextMargin;
         break;
      default: return;
   }
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   drawer->setBitmapModulation(colour);
   drawer->drawText(font, bounds.point + at, text.utf8(), mProfile->mFontColors);
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile && GFXDevice::get())
   {
      const RectI bounds(offset, getExtent());
      // The order is the stacking order: the face would cover the icon and label if it came later.
      renderFace(bounds);
      const S32 iconWidth = renderIcon(bounds);
      renderLabel(bounds, iconWidth);
   }
   renderChildControls(offset, updateRect);
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3, "(filepath name)")
{
   // The expanded path lives in this stack buffer only for the call; setBitmap interns its own
   // copy of the name.
   char path[512];
   object->setBitmap(Platform::expandToFullPath(argv[2], path, sizeof(path)));
}
