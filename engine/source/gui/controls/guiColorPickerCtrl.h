// GuiColorPickerCtrl: the editor's colour chooser. It draws a swatch, a hue range, a brightness or
// saturation blend or an alpha ramp (or nothing, as a screen dropper) with a cross-hair selector, and
// reads the picked colour back from the frame under the selector.
#pragma once

#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiControl.h"

class GuiColorPickerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum PickMode
   {
      pPallet = 0,
      pHorizColorRange,
      pVertColorRange,
      pHorizColorBrightnessRange,
      pVertColorBrightnessRange,
      pBlendColorRange,
      pHorizAlphaRange,
      pVertAlphaRange,
      pDropperBackground,
   };

   GuiColorPickerCtrl();

   static void initPersistFields();

   /// Moves the selector (clamped into the pick area) and asks for a read-back in the next frame.
   void setSelectorPos(const Point2I& pos);
   const Point2I& getSelectorPos() const { return mSelectorPos; }
   void updateColor() { mPositionChanged = true; }
   const ColorF& getPickColor() const { return mPickColor; }

   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiColorPickerCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   void renderColorBox(const RectI& bounds);
   void drawSelector(const RectI& bounds, const Point2I& selector, bool vertical);
   void drawBlendBox(const RectI& box, const ColorF& c1, const ColorF& c2, const ColorF& c3, const ColorF& c4);
   void drawHueRange(const RectI& box, bool horizontal);
   /// The frame's colour under the selector into "PickColor"; false (colour kept) when it cannot be read.
   bool readBack(Point2I offset);

   ColorF mBaseColor = ColorF(1, 0, 1, 1);
   ColorF mPickColor = ColorF(0, 0, 0, 1);
   S32 mSelectorGap = 1;
   S32 mDisplayMode = pPallet;
   bool mActionOnMove = false;
   bool mShowReticle = true;

   Point2I mSelectorPos = Point2I(0, 0);
   bool mPositionChanged = false;
   bool mMouseDown = false;
   GFXStateBlockRef mStateBlock;
};
