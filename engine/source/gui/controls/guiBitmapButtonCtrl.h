// GuiBitmapButtonCtrl: a button drawn from four state pictures found by name ("name" or "name_n", then
// "_h", "_d" and "_i", each falling back to another state's). GuiBitmapButtonTextCtrl adds the button's
// text over the picture. Pictures are held only while the button is awake.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   /// The picture shown in place of a button whose pictures are all missing.
   static constexpr const char* UnavailableBitmap = "core/art/unavailable";

   GuiBitmapButtonCtrl();

   static void initPersistFields();

   /// Names the pictures and, while awake, loads them; "texhandle" keeps the textures code handed over.
   void setBitmap(const char* name);
   StringTableEntry getBitmap() const { return mBitmapName; }
   GFXTextureObject* getNormalTexture() const { return mTextureNormal; }

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");
   DECLARE_DESCRIPTION("A button control rendered entirely from bitmaps.\n"
                       "The individual button states are represented with separate bitmaps.");

protected:
   StringTableEntry mBitmapName;
   GFXTexHandle mTextureNormal;
   GFXTexHandle mTextureHighlight;
   GFXTexHandle mTextureDepressed;
   GFXTexHandle mTextureInactive;

   /// 0 normal, 1 mouse over, 2 pressed or on, 3 inactive.
   S32 renderState() const;
   void releaseTextures();

private:
   /// Loads the four pictures; false when none of them exists.
   bool loadTextures(const char* name);
};

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   typedef GuiBitmapButtonCtrl Parent;

public:
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);
   DECLARE_CATEGORY("Gui Buttons");
   DECLARE_DESCRIPTION("An extension of GuiBitmapButtonCtrl that also renders a text\nlabel on the button.");
};
