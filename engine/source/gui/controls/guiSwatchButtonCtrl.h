// GuiSwatchButtonCtrl: a button that shows a colour over a transparency grid, framed in the profile's
// border colour; under the pointer it fills its whole extent.
#pragma once

#include "core/color.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiButtonBaseCtrl.h"

class GuiSwatchButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   GuiSwatchButtonCtrl();

   static void initPersistFields();

   void setColor(const ColorF& color) { mSwatchColor = color; }
   const ColorF& getColor() const { return mSwatchColor; }

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiSwatchButtonCtrl);
   DECLARE_CATEGORY("Gui Buttons");

protected:
   ColorF mSwatchColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   GFXTexHandle mGrid;
};
