// GuiToolboxButtonCtrl: the editor tool-palette button, a radio button drawn from a normal picture centred
// at its own size over a lowered (pressed or on) or hover picture; without a normal picture it shows its
// text.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiToolboxButtonCtrl();

   static void initPersistFields();

   void setNormalBitmap(const char* name);
   void setLoweredBitmap(const char* name);
   void setHoverBitmap(const char* name);

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");

protected:
   StringTableEntry mNormalBitmapName;
   StringTableEntry mLoweredBitmapName;
   StringTableEntry mHoverBitmapName;
   GFXTexHandle mTextureNormal;
   GFXTexHandle mTextureLowered;
   GFXTexHandle mTextureHover;

private:
   /// Stores the name and, while awake, loads the picture (an empty name lets it go).
   void setPicture(StringTableEntry& name, GFXTexHandle& texture, const char* newName);
};
