// GuiChunkedBitmapCtrl: a full-screen picture stretched over the control, named by "bitmap" or by the
// console variable the control mirrors.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiChunkedBitmapCtrl();

   static void initPersistFields();

   /// Stores the name; an awake control sleeps and wakes again to load it.
   void setBitmap(const char* name);
   GFXTextureObject* getTexture() const { return mChunkTexture; }

   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);
   DECLARE_CATEGORY("Gui Images");

protected:
   StringTableEntry mBitmapName;
   bool mUseVariable = false;
   bool mTile = false; ///< kept and saved; the drawing always stretches
   GFXTexHandle mChunkTexture;
};
