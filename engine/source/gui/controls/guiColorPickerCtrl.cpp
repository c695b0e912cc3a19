// The colour picker: its colour fields, the cross-hair, the selector's clamping and the read-back of the
// colour under it from the frame drawn so far.
#include "gui/controls/guiColorPickerCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"

#include <cstdio>

// Draws a colour area for the display mode and gets the picked colour by reading the pixel under
// the selector from the rendered frame, not by calculation. The mouse and script move the selector
// through setSelectorPos, which raises mPositionChanged. The next onRender draws the area, reads
// the pixel into mPickColor and may run the action, so the picked colour trails the selector until
// that render. The swatch mode skips the read-back and reports mBaseColor.
IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

namespace
{
   const EnumTable::Enums gPickModeEnums[] = {
      {GuiColorPickerCtrl::pPallet, "Pallete"},
      {GuiColorPickerCtrl::pHorizColorRange, "HorizColor"},
      {GuiColorPickerCtrl::pVertColorRange, "VertColor"},
      {GuiColorPickerCtrl::pHorizColorBrightnessRange, "HorizBrightnessColor"},
      {GuiColorPickerCtrl::pVertColorBrightnessRange, "VertBrightnessColor"},
      {GuiColorPickerCtrl::pBlendColorRange, "BlendColor"},
      {GuiColorPickerCtrl::pHorizAlphaRange, "HorizAlpha"},
      {GuiColorPickerCtrl::pVertAlphaRange, "VertAlpha"},
      {GuiColorPickerCtrl::pDropperBackground, "Dropper"},
   };
   // The 9 is the number of rows above; a new mode needs its own row and a higher count.
   const EnumTable gPickModeTable(9, gPickModeEnums);

   const ColorF kWhite(1, 1, 1, 1), kBlack(0, 0, 0, 1), kTransparent(0, 0, 0, 0), kTransparentWhite(1, 1, 1, 0);
   const ColorI kSelectorColor(255, 255, 255, 191);
   // Seven stops bound six bands. Red stands at both ends, so the range closes on the hue it began
   // with.
   const ColorI kHues[7] = {{255, 0, 0, 255},   {255, 0, 255, 255}, {0, 0, 255, 255}, {0, 255, 255, 255},
                            {0, 255, 0, 255},   {255, 255, 0, 255}, {255, 0, 0, 255}};

   // Exact comparison is enough here, because the constants reach drawBlendBox unchanged.
   bool same(const ColorF& a, const ColorF& b)
   {
      return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
   }

   /// One quadrilateral as a fan, corners clockwise from the top-left.
   void quad(const Point2F (&corners)[4], const ColorI (&colours)[4])
   {
      // The fan makes two triangles that share the first corner, so colours blend within each
      // triangle, split along the diagonal from top-left to bottom-right.
      PrimBuild::begin(GFXTriangleFan, 4);
      for (U32 i = 0; i < 4; ++i)
      {
         PrimBuild::color(colours[i]);
         PrimBuild::vertex2f(corners[i].x, corners[i].y);
      }
      PrimBuild::end();
   }
}

GuiColorPickerCtrl::GuiColorPickerCtrl()
{
   mBounds.extent.set(140, 30);
   mActive = true;
}

void GuiColorPickerCtrl::initPersistFields()
{
   addGroup("ColorPicker");
   addField("BaseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
   addField("PickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
   addField("SelectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
   addField("DisplayMode", TypeEnum, Offset(mDisplayMode, GuiColorPickerCtrl), 1, &gPickModeTable);
   addField("ActionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
   addField("ShowReticle", TypeBool, Offset(mShowReticle, GuiColorPickerCtrl));
   endGroup("ColorPicker");
   Parent::initPersistFields();
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& pos)
{
   // The dropper may reach every pixel of the control, while the other modes stay off its edges.
   // At 140 × 30 the dropper covers x 0 to 139 and y 0 to 29, the others x 1 to 137 and y 1 to 28.
   const bool dropper = mDisplayMode == pDropperBackground;
   const S32 lo = dropper ? 0 : 1;
   const S32 xmax = getWidth() - (dropper ? 1 : 3);
   const S32 ymax = getHeight() - (dropper ? 1 : 2);
   mSelectorPos = pos;
   if (pos.x < lo || pos.x > xmax || pos.y < lo || pos.y > ymax)
   {
      mSelectorPos.x = pos.x < lo ? lo : (pos.x > xmax ? xmax : pos.x);
      mSelectorPos.y = pos.y < lo ? lo : (pos.y > ymax ? ymax : pos.y);
   }
   // Raised even when the position is the same, so clicking the same spot reads the colour afresh.
   mPositionChanged = true;
   setUpdate();
}

// --- drawing --------------------------------------------------------------------------------------------

void GuiColorPickerCtrl::drawBlendBox(const RectI& box, const ColorF& c1, const ColorF& c2, const ColorF& c3,
                                      const ColorF& c4)
{
   const F32 l = F32(box.point.x), t = F32(box.point.y);
   const F32 r = F32(box.point.x + box.extent.x), b = F32(box.point.y + box.extent.y);
   const Point2F corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
   // This one combination of corners is drawn in three layers, because blending four corner
   // colours in a single quad cannot give the product of two gradients.
   if (same(c1, kWhite) && same(c3, kTransparent) && same(c4, kBlack))
   {
      // Saturation and brightness: the colour, whitened towards the left, darkened towards the bottom.
      const ColorI colour = c2.toColorI(), white = kWhite.toColorI(), clearWhite = kTransparentWhite.toColorI();
      const ColorI clear = kTransparent.toColorI(), black = kBlack.toColorI();
      // The layers must keep this order: black comes last so that the bottom edge is black over
      // its full width. Pure red at the centre becomes about (1, 0.5, 0.5) after the white layer
      // and (0.5, 0.25, 0.25) after the black one.
      quad(corners, {colour, colour, colour, colour});
      quad(corners, {white, clearWhite, clearWhite, white});
      quad(corners, {clear, clear, black, black});
      return;
   }
   quad(corners, {c1.toColorI(), c2.toColorI(), c3.toColorI(), c4.toColorI()});
}

void GuiColorPickerCtrl::drawHueRange(const RectI& box, bool horizontal)
{
   const S32 right = box.point.x + box.extent.x + 4, bottom = box.point.y + box.extent.y + 4;
   // Whole pixels per band: a 140 pixel wide control passes a box 139 wide, so the step is 143 / 6
   // = 23 and the six bands cover 138 pixels.
   const S32 step = ((horizontal ? box.extent.x : box.extent.y) + 4) / 6;
   for (S32 i = 0; i < 6; ++i)
   {
      // Each band ends on the hue the next one starts with, so no seam shows between them.
      const ColorI nearC = kHues[i], farC = kHues[i + 1];
      if (horizontal)
      {
         const F32 x0 = F32(box.point.x + i * step), x1 = x0 + F32(step);
         quad({{x0, F32(box.point.y)}, {x1, F32(box.point.y)}, {x1, F32(bottom)}, {x0, F32(bottom)}},
              {nearC, farC, farC, nearC});
      }
      else
      {
         const F32 y0 = F32(box.point.y + i * step), y1 = y0 + F32(step);
         quad({{F32(box.point.x), y0}, {F32(right), y0}, {F32(right), y1}, {F32(box.point.x), y1}},
              {nearC, nearC, farC, farC});
      }
   }
}

void GuiColorPickerCtrl::drawSelector(const RectI& p, const Point2I& s, bool vertical)
{
   if (!mShowReticle)
      return;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // The arms leave the centre open, because readBack takes the pixel at s. With the default gap
   // of 1, g is 2: the upper arm ends at s.y - 3 and the lower one starts at s.y + 2, so the
   // cross-hair does not colour its own reading.
   const S32 g = 2 * S32(U16(mSelectorGap));
   if (vertical)
   {
      // At the topmost clamped position, 1, s.y equals this value and there is no room for an
      // upper arm.
      if (s.y != p.point.y + 1)
         drawer->drawLine(Point2I(s.x, p.point.y), Point2I(s.x, s.y - g - 1), kSelectorColor);
      if (s.y != p.point.y + p.extent.y)
         drawer->drawLine(Point2I(s.x, s.y + g), Point2I(s.x, p.point.y + p.extent.y), kSelectorColor);
   }
   else
   {
      if (s.x != p.point.x)
         drawer->drawLine(Point2I(p.point.x, s.y - 1), Point2I(s.x - g, s.y - 1), kSelectorColor);
      if (s.x != p.point.x + p.extent.x)
         drawer->drawLine(Point2I(s.x + g, s.y - 1), Point2I(p.point.x + p.extent.x, s.y - 1), kSelectorColor);
   }
}

void GuiColorPickerCtrl::renderColorBox(const RectI& bounds)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawer* drawer = device->getDrawer();
   const RectI p(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 1, bounds.extent.y - 1);
   if (mProfile && mProfile->mBorder)
      drawer->drawRect(bounds, mProfile->mBorderColor);
   // The same selector + offset + 1 as in readBack; change both together, or the cross-hair will
   // mark a different pixel from the one read.
   const Point2I s(mSelectorPos.x + bounds.point.x + 1, mSelectorPos.y + bounds.point.y + 1);
   // Set after the border is drawn, so that the quads below get this block's alpha blending, which
   // the partly transparent overlays rely on.
   device->setStateBlock(mStateBlock);
   switch (mDisplayMode)
   {
   case pPallet:
      drawBlendBox(p, mBaseColor, mBaseColor, mBaseColor, mBaseColor);
      break;
   case pHorizColorRange:
      drawHueRange(p, true);
      drawSelector(p, s, true);
      break;
   case pVertColorRange:
      drawHueRange(p, false);
      drawSelector(p, s, false);
      break;
   case pHorizColorBrightnessRange:
   {
      drawHueRange(p, true);
      const RectI q(p.point.x, p.point.y + 1, p.extent.x, p.extent.y - 2);
      device->setStateBlock(mStateBlock);
      // Clear at the top and black at the bottom, so the hues beneath darken downwards.
      drawBlendBox(q, kTransparent, kTransparent, kBlack, kBlack);
      drawer->drawRect(RectI(q.point.x, q.point.y + q.extent.y - 1, q.extent.x, 2), ColorI(0, 0, 0, 255));
      drawSelector(p, s, true);
      drawSelector(p, s, false);
      break;
   }
   case pVertColorBrightnessRange:
      drawHueRange(p, false);
      // Here the hues run downwards, so the darkening runs to the right.
      drawBlendBox(p, kTransparent, kBlack, kBlack, kTransparent);
      drawSelector(p, s, true);
      drawSelector(p, s, false);
      break;
   case pBlendColorRange:
      // These exact colours select the layered path in drawBlendBox; changing one of the three
      // constants would fall back to a single quad.
      drawBlendBox(p, kWhite, mBaseColor, kTransparent, kBlack);
      drawSelector(p, s, true);
      drawSelector(p, s, false);
      break;
   case pHorizAlphaRange:
      // The ramp is opaque, from black to white, so the chosen position reads back as a grey level
      // in red, green and blue.
      drawBlendBox(p, kBlack, kWhite, kWhite, kBlack);
      drawSelector(p, s, true);
      break;
   case pVertAlphaRange:
      drawBlendBox(p, kBlack, kBlack, kWhite, kWhite);
      drawSelector(p, s, false);
      break;
   default: // the dropper draws nothing
      break;
   }
}

bool GuiColorPickerCtrl::readBack(Point2I offset)
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device->getActiveRenderTarget();
   if (!target)
   {
      Con::warnf("GuiColorPickerCtrl: no frame to read the colour from");
      return false;
   }
   const Point2I size = target->getSize();
   const S32 px = mSelectorPos.x + offset.x + 1, sy = mSelectorPos.y + offset.y + 1;
   // The clamped selector lies within the control, but the control may reach beyond the frame, so
   // the pixel is checked against the target's size.
   if (size.x <= 0 || size.y <= 0 || px < 0 || sy < 0 || px >= size.x || sy >= size.y)
   {
      Con::warnf("GuiColorPickerCtrl: the selector lies outside the frame; the colour is kept");
      return false;
   }
   // The copy is made in the one format the bitmap copy reads, whatever the frame's own.
   GFXTexHandle bb(U32(size.x), U32(size.y), GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile,
                   String::ToString("%s() - bb (line %d)", "GuiColorPickerCtrl::onRender", 336), 1, 0);
   GBitmap bitmap(U32(size.x), U32(size.y), false, GFXFormatR8G8B8A8);
   ColorI pixel;
   bool read = false;
   if (bb)
   {
      target->resolveTo(bb);
      // The device keeps its rows top-down, as the canvas counts them.
      read = bb->copyToBmp(&bitmap) && bitmap.getColor(U32(px), U32(sy), pixel);
   }
   if (!read)
   {
      Con::warnf("GuiColorPickerCtrl: the frame could not be copied; the colour is kept");
      return false;
   }
   // Channels go from 0 to 255 into 0 to 1, so 128 becomes about 0.502 and picked values move in
   // steps of 1/255.
   mPickColor = ColorF(pixel.red / 255.0f, pixel.green / 255.0f, pixel.blue / 255.0f, pixel.alpha / 255.0f);
   return true;
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (device)
   {
      // Created at the first render with a device and then reused.
      if (mStateBlock.isNull())
      {
         GFXStateBlockDesc desc;
         desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
         desc.setZReadWrite(false, false);
         desc.setCullMode(GFXCullNone);
         mStateBlock = device->createStateBlock(desc);
      }
      // The area must be drawn before the read-back, which samples it. The dropper adds nothing
      // here, so it samples what was drawn earlier in the frame. Children come later and cannot
      // cover the pixel.
      renderColorBox(RectI(offset, getExtent()));
      if (mPositionChanged)
      {
         // Cleared before the action, so script that moves the selector from there gets another
         // read at the next render. A failed read is not repeated by itself, and it skips the
         // action.
         mPositionChanged = false;
         if (mDisplayMode != pPallet && readBack(offset) && mActionOnMove)
            onAction();
      }
   }
   renderChildControls(offset, updateRect);
}

// --- values and the mouse -------------------------------------------------------------------------------

const char* GuiColorPickerCtrl::getScriptValue()
{
   // One buffer serves all pickers, so the next call overwrites the text returned by the last.
   static char buffer[256];
   const ColorF& c = mDisplayMode == pPallet ? mBaseColor : mPickColor;
   snprintf(buffer, sizeof(buffer), "%f %f %f %f", c.red, c.green, c.blue, c.alpha);
   return buffer;
}

void GuiColorPickerCtrl::setScriptValue(const char* value)
{
   // Starting from the current colour lets a short value change only its leading channels: "0.5"
   // sets red and keeps the rest.
   ColorF c = mBaseColor;
   if (value && sscanf(value, "%f %f %f %f", &c.red, &c.green, &c.blue, &c.alpha) >= 1)
      mBaseColor = c;
}

void GuiColorPickerCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || mDisplayMode == pDropperBackground)
      return;
   mouseLock();
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   // Runs before the selector moves, so outside the swatch mode script called here still gets the
   // colour of the last read-back.
   onAction();
   if (mDisplayMode != pPallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (mActive)
   {
      // The dropper ignores presses and makes its choice on release, through the alternate
      // command.
      if (mDisplayMode != pDropperBackground)
         mMouseDown = false;
      else if (mAltConsoleCommand && mAltConsoleCommand[0])
         runAltCommand();
   }
   // Done even when inactive, so a control deactivated during a drag does not keep the mouse.
   mouseUnlock();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEvent& event)
{
   if (mDisplayMode == pDropperBackground && mActive)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEvent& event)
{
   // mMouseDown keeps out drags that did not begin with a press handled here; the dropper never
   // sets it, so it is let through by its mode.
   if (mActive && mDisplayMode != pPallet && (mMouseDown || mDisplayMode == pDropperBackground))
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // With mActionOnMove set, onRender runs the action after the read-back instead.
   if (!mActionOnMove && mAltConsoleCommand && mAltConsoleCommand[0])
      runAltCommand();
}

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2, "Gets the current position of the selector")
{
   char* buffer = Con::getReturnBuffer(64);
   snprintf(buffer, 64, "%d %d", object->getSelectorPos().x, object->getSelectorPos().y);
   return buffer;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3, "Sets the current position of the selector")
{
   // Numbers that are not given stay 0 and are then clamped: "40" gives (40, 0), which becomes
   // (40, 1) outside the dropper mode.
   Point2I pos(0, 0);
   sscanf(argv[2], "%d %d", &pos.x, &pos.y);
   object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "Forces update of pick color")
{
   // Only raises the flag; mPickColor changes at the next render that can read the frame.
   object->updateColor();
}
