// The GUI editor's overlay: the add-set band, knobs and border lines of the selection, the drag
// rectangle, the point grid, guides and snap lines.
#include "gui/editor/guiEditCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "gui/core/guiCanvas.h"

#include <cmath>
#include <cstring>

namespace
{
   /// A float colour as bytes: each channel × 255 + 0.5, truncated.
   ColorI floatColour(F32 r, F32 g, F32 b, F32 a)
   {
      // Adding 0.5 before truncation rounds to the nearest byte: 0.25 gives 63.75 + 0.5, so 64,
      // and 0.5 gives 128. Channels must lie in 0 .. 1, since a larger one would not fit the byte.
      auto byte = [](F32 c) { return U8(c * 255.0f + 0.5f); };
      return ColorI(byte(r), byte(g), byte(b), byte(a));
   }

   /// One grid point: position and colour (the PC layout).
   struct DotVertex
   {
      F32 x, y, z;
      U32 color;
   };
   // renderGrid passes this size as the buffer's stride while the device reads the bytes through
   // dotLayout, so fields, their order and the layout have to change together.
   static_assert(sizeof(DotVertex) == 16, "the PC layout is 16 bytes");

   const GFXVertexLayout* dotLayout()
   {
      // Built on the first call and kept until the program ends, so the returned address stays
      // valid for a buffer that holds on to it.
      static const GFXVertexLayout layout = [] {
         GFXVertexLayout l;
         l.initPC();
         return l;
      }();
      return &layout;
   }

   /// The rectangle grown by by pixels on every side (shrunk for a negative by).
   RectI grown(const RectI& r, S32 by)
   {
      // The extent changes by twice the amount because both sides move: x 10, width 20, grown by 5
      // becomes x 5, width 30.
      return RectI(r.point - Point2I(by, by), r.extent + Point2I(2 * by, 2 * by));
   }

   RectI canvasRect(GuiControl* ctrl)
   {
      return RectI(ctrl->localToGlobalCoord(Point2I(0, 0)), ctrl->getExtent());
   }

   void drawKnob(GFXDrawer* drawer, const Point2I& c, const ColorI& fill, const ColorI& outline)
   {
      // Fill and outline share the centre: the fill starts 3 pixels before it and the outline 4,
      // which leaves the translucent outline around the fill instead of over it.
      drawer->drawRectFill(RectI(c - Point2I(3, 3), Point2I(6, 6)), fill);
      drawer->drawRect(RectI(c - Point2I(4, 4), Point2I(8, 8)), outline);
   }
}

void GuiEditCtrl::renderSelection(const RectI& r, bool several, bool focused)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // Right and bottom are the last pixels inside the rectangle, hence the - 1: x 10 with width 20
   // gives rt 29.
   const S32 l = r.point.x, t = r.point.y, rt = l + r.extent.x - 1, b = t + r.extent.y - 1;
   if (mDrawBorderLines)
   {
      // The lines run in canvas coordinates: those before the selection start at 0, those after it
      // end at this control's far corner. Each test below skips lines that would have no length or
      // run backwards because the selection touches or passes that limit.
      const Point2I e = localToGlobalCoord(getExtent());
      const ColorI before = floatColour(0.7f, 0.7f, 0.7f, 0.25f), after = floatColour(0.5f, 0.5f, 0.5f, 0.1f);
      if (l > 0 && t > 0)
      {
         drawer->drawLine(Point2I(0, t), Point2I(l, t), before);
         drawer->drawLine(Point2I(l, 0), Point2I(l, t), before);
      }
      if (l > 0 && b > 0)
         drawer->drawLine(Point2I(0, b), Point2I(l, b), before);
      if (rt > 0 && t > 0)
         drawer->drawLine(Point2I(rt, 0), Point2I(rt, t), before);
      if (l < e.x && b < e.y)
         drawer->drawLine(Point2I(l, b), Point2I(l, e.y), after);
      if (rt < e.x && b < e.y)
      {
         drawer->drawLine(Point2I(rt, b), Point2I(rt, e.y), after);
         drawer->drawLine(Point2I(rt, b), Point2I(e.x, b), after);
      }
      if (rt < e.x && t < e.y)
         drawer->drawLine(Point2I(rt, t), Point2I(e.x, t), after);
   }

   ColorI fill = several ? ColorI(255, 255, 255, 100) : ColorI(0, 0, 0, 100);
   const ColorI outline = several ? ColorI(0, 0, 0, 100) : ColorI(255, 255, 255, 100);
   // Losing the focus replaces only the fill. The outline still tells a single selection from a
   // multiple one.
   if (!focused)
      fill = ColorI(128, 128, 128, 100);
   const S32 cx = (l + rt) >> 1, cy = (t + b) >> 1;
   // Centres lie 4 pixels outside the edges, so with an outline of 8 the left knobs cover l - 8 up
   // to l and leave the control's content visible.
   const Point2I knobs[] = {{l - 4, t - 4}, {cx, t - 4}, {rt + 4, t - 4}, {l - 4, b + 4},
                            {cx, b + 4},    {rt + 4, b + 4}, {l - 4, cy}, {rt + 4, cy}};
   for (const Point2I& k : knobs)
      drawKnob(drawer, k, fill, outline);
}

void GuiEditCtrl::renderOverlayBeforeChildren()
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   if (GuiControl* addSet = mCurrentAddSet)
   {
      const RectI frame = canvasRect(addSet);
      // Five one-pixel frames, grown by 5 down to 1, form a band that ends just outside the
      // control's own rectangle.
      for (S32 i = 0; i < 5; ++i)
         drawer->drawRect(grown(frame, 5 - i), ColorI(50, 101, 152, 128));
   }
   GuiCanvas* root = getRoot();
   // The selection counts as focused only while the editor itself is first responder; without a
   // canvas root it is drawn unfocused.
   const bool focused = root && root->getFirstResponder() == this;
   for (GuiControl* each : mSelection)
      renderSelection(canvasRect(each), mSelection.size() > 1, focused);
}

// Draws one point at each inner grid crossing of the content control. The caller must have checked
// that the content control exists and that both grid steps are positive, because the steps are
// divisors here and loop increments below.
void GuiEditCtrl::renderGrid()
{
   GFXDevice* device = GFXDevice::get();
   const Point2I e = mContentControl->getExtent();
   // Rounding up and then dropping one counts the multiples strictly inside the extent: width 100
   // with step 8 gives 13, so 12 points at 8 .. 96; width 96 gives 12, so 11 points at 8 .. 88.
   const S32 cols = S32(std::ceil(F32(e.x) / F32(mGridSize.x)));
   const S32 rows = S32(std::ceil(F32(e.y) / F32(mGridSize.y)));
   if (cols <= 1 || rows <= 1)
      return;
   const U32 count = U32(cols - 1) * U32(rows - 1);
   if (!mDotsBuffer || count != mDotsCount)
   {
      mDotsBuffer.set(device, count, dotLayout(), sizeof(DotVertex), GFXBufferTypeStatic);
      // The count stays 0 until the vertices are written, and a failed lock drops the buffer, so
      // the next frame tries again instead of drawing unfilled memory.
      mDotsCount = 0;
      auto* verts = mDotsBuffer ? static_cast<DotVertex*>(mDotsBuffer->lock(0, count)) : nullptr;
      if (!verts)
      {
         mDotsBuffer = nullptr;
         return;
      }
      const Point2I corner = mContentControl->localToGlobalCoord(Point2I(0, 0));
      const U32 colour = packVertexColor(ColorI(50, 50, 254, 100));
      U32 n = 0;
      // The n < count test keeps the writes inside the locked range even if the loops and the
      // rounded float division should disagree.
      for (S32 x = mGridSize.x; x < e.x; x += mGridSize.x)
         for (S32 y = mGridSize.y; y < e.y && n < count; y += mGridSize.y)
            verts[n++] = DotVertex{F32(corner.x + x), F32(corner.y + y), 0.0f, colour};
      mDotsBuffer->unlock();
      mDotsCount = count;
   }
   // The blend state does not depend on the grid, so it is created once and reused.
   if (!mDotsBlock)
   {
      GFXStateBlockDesc desc;
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      mDotsBlock = device->createStateBlock(desc);
   }
   device->setStateBlock(mDotsBlock);
   device->setVertexBuffer(mDotsBuffer);
   device->useGenericShaders(0);
   device->drawPrimitive(GFXPointList, 0, mDotsCount);
}

void GuiEditCtrl::renderOverlayAfterChildren(Point2I offset)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   if (mMouseMode == DragSelecting)
   {
      const Point2I a = mSelectionAnchor, b = mLastMousePos;
      // The + 1 includes both end pixels: an anchor at 10 and a mouse at 14 give a width of 5, and
      // a press without movement gives a 1 by 1 box.
      RectI box(Point2I(std::min(a.x, b.x), std::min(a.y, b.y)),
                Point2I(std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1));
      box.point += offset;
      drawer->drawRect(box, ColorI(100, 100, 100, 128));
      drawer->drawRectFill(grown(box, -1), ColorI(150, 150, 150, 128));
   }
   // The drag rectangle above needs no content control; everything from here on is placed relative
   // to it.
   if (!mContentControl)
      return;
   if (mGridSize.x > 0 && mGridSize.y > 0)
      renderGrid();

   const RectI r = canvasRect(mContentControl);
   if (mDrawGuides)
   {
      const ColorI green(0, 255, 0, 100);
      // Guides are stored relative to the content control, so its canvas corner is added. List 0
      // holds x positions and list 1 holds y positions.
      for (S32 g : mGuides[0])
         drawer->drawLine(Point2I(r.point.x + g, r.point.y), Point2I(r.point.x + g, r.point.y + r.extent.y), green);
      for (S32 g : mGuides[1])
         drawer->drawLine(Point2I(r.point.x, r.point.y + g), Point2I(r.point.x + r.extent.x, r.point.y + g), green);
   }
   const ColorI blue(0, 0, 255, 100);
   for (S32 axis = 0; axis < 2; ++axis)
   {
      const SnapState& snap = mSnap[axis];
      if (!snap.snapped)
         continue;
      // Unlike a guide, a snap offset is already a canvas coordinate (registerSnap converts it),
      // so nothing is added on its own axis.
      if (axis == 0)
         drawer->drawLine(Point2I(snap.offset, r.point.y), Point2I(snap.offset, r.point.y + r.extent.y), blue);
      else
         drawer->drawLine(Point2I(r.point.x, snap.offset), Point2I(r.point.x + r.extent.x, snap.offset), blue);
      // A snap to a guide has no target, so only a snap to a control also frames that control.
      if (GuiControl* target = snap.target)
         drawer->drawRect(canvasRect(target), floatColour(0.5f, 0.5f, 0.5f, 0.5f));
   }
}

void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Children are rendered in either case; only the overlay needs an active editor and a device.
   // Its two halves enclose the child pass, so selection marks go under the controls while grid,
   // guides and snap lines go over them.
   const bool drawing = mActive && GFXDevice::get();
   if (drawing)
      renderOverlayBeforeChildren();
   renderChildControls(offset, updateRect);
   if (drawing)
      renderOverlayAfterChildren(offset);
}
