// GuiBitmapBorderCtrl: a frame of eight pieces cut from the profile's bitmap array (four corners at their
// own size, four edges stretched), over an optional fill.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// The pieces by index: top-left, top-right, top, left, right, bottom-left, bottom, bottom-right.
   static constexpr U32 kPieces = 8;

   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   bool hasFrame() const { return mHasRects; }

   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);
   DECLARE_CATEGORY("Gui Images");

protected:
   GFXTexHandle mBorderTexture;
   RectI mBorderRects[kPieces];
   bool mHasRects = false;
};
