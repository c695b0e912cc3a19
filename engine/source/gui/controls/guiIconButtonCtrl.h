// GuiIconButtonCtrl: a button with a face from the profile, an icon picture and a label cut to fit, placed
// by the icon and text locations; with "autoSize" it sizes itself to the icon, the text and their margins.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   /// The "iconLocation" values.
   enum IconLocation : S32
   {
      IconLocNone = 0,
      IconLocLeft = 1,
      IconLocRight = 2,
      IconLocCenter = 3,
   };
   /// The "textLocation" values.
   enum TextLocation : S32
   {
      TextLocNone = 0,
      TextLocBottom = 1,
      TextLocRight = 2,
      TextLocTop = 3,
      TextLocLeft = 4,
      TextLocCenter = 5,
   };

   GuiIconButtonCtrl();

   static void initPersistFields();

   /// Names the icon and, while awake, loads it (an empty name lets it go) and sizes the control again.
   void setBitmap(const char* name);
   GFXTextureObject* getIconTexture() const { return mTextureNormal; }

   bool onWake() override;
   void onSleep() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   /// With "autoSize" the extent asked for gives way to the one the icon and the text need.
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiIconButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");
   DECLARE_DESCRIPTION("A button control that displays an icon on the button in addition\nto the optional text label.");

protected:
   StringTableEntry mIconBitmapName;
   GFXTexHandle mTextureNormal;
   S32 mIconLocation = IconLocLeft;
   S32 mTextLocation = TextLocLeft;
   S32 mTextMargin = 4;
   Point2I mButtonMargin = Point2I(4, 4);
   bool mSizeIconToButton = false;
   bool mMakeIconSquare = false;
   bool mAutoSize = false;

private:
   void renderFace(const RectI& bounds);
   /// Draws the icon; the width it took, 0 when none was drawn.
   S32 renderIcon(const RectI& bounds);
   void renderLabel(const RectI& bounds, S32 iconWidth);
};
