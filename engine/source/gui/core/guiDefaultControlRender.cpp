// The shared boxes, frames and bitmap skins.
#include "gui/core/guiDefaultControlRender.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

namespace
{
   // Controls get their backgrounds and frames here, either as one-pixel lines in profile colours
   // or as pieces of the profile's bitmap. The line routines turn the bounds into edge coordinates
   // and draw over an optional fill. The bitmap routines first call constructBitmapArray, which
   // checks the cell count and may load the texture, and only then build a SkinPainter, which
   // takes the texture pointer once. Corners are drawn at their own size and the space between
   // them is filled by stretched cells. Without a device, a needed profile or enough cells, a
   // routine draws nothing.
   const ColorI kWhite(255, 255, 255, 255);
   const ColorI kBlack(0, 0, 0, 255);

   GFXDrawer* drawer()
   {
      GFXDevice* device = GFXDevice::get();
      return device ? device->getDrawer() : nullptr;
   }

   /// The last column and row of a rectangle, beside its first.
   struct Edges
   {
      // The right and bottom values are inclusive: a rectangle at (10, 20) of 100 by 30 gives l
      // 10, t 20, r 109 and b 49. Without the -1 the lines would fall just outside the bounds.
      F32 l, t, r, b;
      explicit Edges(const RectI& rect)
         : l(F32(rect.point.x)), t(F32(rect.point.y)), r(F32(rect.point.x + rect.extent.x - 1)),
           b(F32(rect.point.y + rect.extent.y - 1))
      {
      }
   };

   void line(GFXDrawer* d, F32 x1, F32 y1, F32 x2, F32 y2, const ColorI& color)
   {
      d->drawLine(x1, y1, x2, y2, color);
   }

   /// Fills a box in the profile's "fillColor" and gives the drawer for its lines; null without a device
   /// or a profile.
   GFXDrawer* filledBox(const RectI& bounds, GuiControlProfile* profile)
   {
      GFXDrawer* d = drawer();
      if (d && profile)
         d->drawRectFill(bounds, profile->mFillColor);
      // A missing profile also gives null, so the callers' single test covers both cases before
      // they read the profile's colours.
      return profile ? d : nullptr;
   }

   /// Draws the bitmap-array cells of a skin: pieces at their own size, edges and fills stretched from
   /// one pixel inside their cell along the stretched direction, so that filtering never reaches the
   /// separator colour around the cell.
   class SkinPainter
   {
   public:
      // The profile must not be null, and its bitmap must already be loaded: the pointer is taken
      // here and not read again. The painter holds no reference to the texture, so it should live
      // no longer than one drawing routine.
      explicit SkinPainter(GuiControlProfile* profile)
         : mDrawer(drawer()), mTexture(profile->mTextureObject.getPointer())
      {
         // A tint left by earlier drawing, such as the one renderTooltip sets, would otherwise
         // colour the skin.
         if (mDrawer)
            mDrawer->clearBitmapModulation();
      }

      bool ready() const { return mDrawer && mTexture; }

      void piece(const RectI& cell, S32 x, S32 y)
      {
         mDrawer->drawBitmapSR(mTexture, Point2I(x, y), cell, 0, GFXTextureFilterPoint, true);
      }

      /// Stretched along x (horizontal edges), along y (vertical edges) or both (centres).
      void stretch(const RectI& cell, const RectI& dest, bool alongX, bool alongY)
      {
         // A rectangle smaller than its corners leaves no room for the edge between them.
         if (dest.extent.x <= 0 || dest.extent.y <= 0)
            return;
         // Only the stretched direction is trimmed: a cell at x 40, 16 wide, is read from 41 for
         // 14 pixels. A cell therefore needs more than 2 pixels in that direction to leave
         // anything to stretch.
         RectI source = cell;
         if (alongX)
         {
            source.point.x += 1;
            source.extent.x -= 2;
         }
         if (alongY)
         {
            source.point.y += 1;
            source.extent.y -= 2;
         }
         mDrawer->drawBitmapStretchSR(mTexture, dest, source, 0, GFXTextureFilterPoint, true);
      }

   private:
      GFXDrawer* mDrawer;
      GFXTextureObject* mTexture;
   };
}

void renderBevelledBox(const RectI& bounds, GuiControlProfile* profile)
{
   GFXDrawer* d = filledBox(bounds, profile);
   if (!d)
      return;
   const Edges e(bounds);
   // The white lines stop one pixel short of the far corners, which leaves the top-right and
   // bottom-left corners to the black lines.
   line(d, e.l, e.t, e.l, e.b - 1, kWhite);
   line(d, e.l, e.t, e.r - 1, e.t, kWhite);
   line(d, e.l, e.b, e.r, e.b, kBlack);
   line(d, e.r, e.b - 1, e.r, e.t, kBlack);
   line(d, e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColor);
   line(d, e.r - 1, e.b - 2, e.r - 1, e.t + 1, profile->mBorderColor);
}

void renderRaisedBox(const RectI& bounds, GuiControlProfile* profile)
{
   GFXDrawer* d = filledBox(bounds, profile);
   if (!d)
      return;
   const Edges e(bounds);
   const ColorI& c = profile->mBorderColor;
   // The outline runs from l + 1 and t + 1 to r and b, so the first column and row of the bounds
   // keep the fill colour.
   line(d, e.l + 1, e.t + 1, e.l + 1, e.b, c);
   line(d, e.l + 1, e.t + 1, e.r, e.t + 1, c);
   line(d, e.l + 2, e.b, e.r, e.b, c);
   line(d, e.r, e.t + 2, e.r, e.b - 1, c);
}

void renderLoweredBox(const RectI& bounds, GuiControlProfile* profile)
{
   GFXDrawer* d = filledBox(bounds, profile);
   if (!d)
      return;
   const Edges e(bounds);
   const ColorI& c = profile->mBorderColor;
   // These lines trace the same rectangle as renderRaisedBox in the same colour; only the line
   // that covers each corner differs.
   line(d, e.l + 1, e.b, e.r, e.b, c);
   line(d, e.r, e.t + 1, e.r, e.b - 1, c);
   line(d, e.l + 1, e.t + 1, e.l + 1, e.b - 1, c);
   line(d, e.l + 2, e.t + 1, e.r - 1, e.t + 1, c);
}

void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor)
{
   GFXDrawer* d = drawer();
   if (!d)
      return;
   d->drawRect(bounds, borderColor);
   // The fill is one pixel smaller on every side, so that it does not paint over the outline: 100
   // by 30 leaves 98 by 28.
   const RectI inside(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 2, bounds.extent.y - 2);
   d->drawRectFill(inside, fillColor);
}

void renderBorder(const RectI& bounds, GuiControlProfile* profile)
{
   GFXDrawer* d = drawer();
   if (!d || !profile)
      return;
   const Edges e(bounds);
   // Styles 1 to 4 draw lines only and leave the middle untouched; style 5 also fills it, so it
   // must be drawn before the control's content.
   switch (profile->mBorder)
   {
   case 1:
      d->drawRect(bounds, profile->mBorderColor);
      break;
   case 2:
      // Two nested outlines with opposite shading make an etched frame: the highlight lies on the
      // inner top-left and outer bottom-right, the darker role on the other four lines.
      line(d, e.l + 1, e.t + 1, e.l + 1, e.b - 2, profile->mBevelColorHL);
      line(d, e.l + 2, e.t + 1, e.r - 2, e.t + 1, profile->mBevelColorHL);
      line(d, e.r, e.t, e.r, e.b, profile->mBevelColorHL);
      line(d, e.l, e.b, e.r - 1, e.b, profile->mBevelColorHL);
      line(d, e.l, e.t, e.r - 1, e.t, profile->mBorderColorNA);
      line(d, e.l, e.t + 1, e.l, e.b - 1, profile->mBorderColorNA);
      line(d, e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColorNA);
      line(d, e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mBorderColorNA);
      break;
   case 3:
      // A sunken look: the highlight is on the outer bottom and right, "bevelColorLL" on the inner
      // top and left.
      line(d, e.l, e.b, e.r, e.b, profile->mBevelColorHL);
      line(d, e.r, e.t, e.r, e.b - 1, profile->mBevelColorHL);
      line(d, e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mFillColor);
      line(d, e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mFillColor);
      line(d, e.l, e.t, e.l, e.b - 1, profile->mBorderColorNA);
      line(d, e.l + 1, e.t, e.r - 1, e.t, profile->mBorderColorNA);
      line(d, e.l + 1, e.t + 1, e.l + 1, e.b - 2, profile->mBevelColorLL);
      line(d, e.l + 2, e.t + 1, e.r - 2, e.t + 1, profile->mBevelColorLL);
      break;
   case 4:
      // The reverse of style 3, a raised look: the highlight moves to the outer top and left, and
      // "bevelColorLL" to the outer bottom and right.
      line(d, e.l, e.t, e.l, e.b - 1, profile->mBevelColorHL);
      line(d, e.l + 1, e.t, e.r, e.t, profile->mBevelColorHL);
      line(d, e.l, e.b, e.r, e.b, profile->mBevelColorLL);
      line(d, e.r, e.t + 1, e.r, e.b - 1, profile->mBevelColorLL);
      line(d, e.l + 1, e.b - 1, e.r - 1, e.b - 1, profile->mBorderColor);
      line(d, e.r - 1, e.t + 1, e.r - 1, e.b - 2, profile->mBorderColor);
      break;
   case 5:
      renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
      break;
   case -1:
      if (profile->constructBitmapArray() >= 8)
         renderBitmapBorder(bounds, profile);
      else
         renderSizableBitmapBordersFilled(bounds, 1, profile);
      break;
   case -2:
      renderSizableBitmapBordersFilled(bounds, 1, profile);
      break;
   case -3:
      // This style is a single bar as high as its cells, not a frame around the whole bounds.
      renderFixedBitmapBordersFilled(bounds, 1, profile);
      break;
   default:
      break;
   }
}

void renderBitmapBorder(const RectI& bounds, GuiControlProfile* profile)
{
   // This call comes before the painter is built because it may load the bitmap whose pointer the
   // painter takes.
   if (!profile || profile->constructBitmapArray() < 8)
      return;
   SkinPainter paint(profile);
   if (!paint.ready())
      return;
   // The cells run row by row with the centre left out: 0 to 2 the top row, 3 left, 4 right, 5 to
   // 7 the bottom row. In the nine-piece skin cell 4 is the centre, so the cells from the right
   // edge on sit one higher.
   RectI r[8];
   for (U32 i = 0; i < 8; ++i)
      r[i] = profile->getBitmapArrayRect(i);
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;

   paint.piece(r[0], x, y);
   paint.piece(r[2], x + w - r[2].extent.x, y);
   paint.piece(r[5], x, y + h - r[5].extent.y);
   paint.piece(r[7], x + w - r[7].extent.x, y + h - r[7].extent.y);
   // The edge fills what the corners leave: with a width of 200 and corners 12 and 10 wide, it
   // starts at x + 12 and is 178 wide.
   paint.stretch(r[1], RectI(x + r[0].extent.x, y, w - r[0].extent.x - r[2].extent.x, r[1].extent.y), true, false);
   paint.stretch(r[6], RectI(x + r[5].extent.x, y + h - r[6].extent.y, w - r[5].extent.x - r[7].extent.x, r[6].extent.y),
                 true, false);
   // Side edges are shortened by the corners of their own column, so the left and right ones may
   // differ in length.
   paint.stretch(r[3], RectI(x, y + r[0].extent.y, r[3].extent.x, h - r[0].extent.y - r[5].extent.y), false, true);
   paint.stretch(r[4], RectI(x + w - r[4].extent.x, y + r[2].extent.y, r[4].extent.x, h - r[7].extent.y - r[2].extent.y),
                 false, true);
}

void renderSizableBitmapBordersFilledIndex(const RectI& bounds, S32 startIndex, GuiControlProfile* profile)
{
   // All nine cells must exist: a start of 9 needs at least 18. A negative start is refused before
   // it is converted to an unsigned index.
   if (!profile || startIndex < 0 || profile->constructBitmapArray() < startIndex + 9)
      return;
   SkinPainter paint(profile);
   if (!paint.ready())
      return;
   RectI r[9];
   for (U32 i = 0; i < 9; ++i)
      r[i] = profile->getBitmapArrayRect(U32(startIndex) + i);
   const RectI &topLeft = r[0], &top = r[1], &topRight = r[2], &left = r[3], &centre = r[4], &right = r[5],
               &bottomLeft = r[6], &bottom = r[7], &bottomRight = r[8];
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;

   paint.piece(topLeft, x, y);
   paint.piece(topRight, x + w - topRight.extent.x, y);
   paint.piece(bottomLeft, x, y + h - bottomLeft.extent.y);
   paint.piece(bottomRight, x + w - bottomRight.extent.x, y + h - bottomRight.extent.y);
   paint.stretch(top, RectI(x + topLeft.extent.x, y, w - topLeft.extent.x - topRight.extent.x, top.extent.y), true,
                 false);
   paint.stretch(bottom,
                 RectI(x + bottomLeft.extent.x, y + h - bottom.extent.y,
                       w - bottomLeft.extent.x - bottomRight.extent.x, bottom.extent.y),
                 true, false);
   paint.stretch(left, RectI(x, y + topLeft.extent.y, left.extent.x, h - topLeft.extent.y - bottomLeft.extent.y),
                 false, true);
   paint.stretch(right,
                 RectI(x + w - right.extent.x, y + topRight.extent.y, right.extent.x,
                       h - bottomRight.extent.y - topRight.extent.y),
                 false, true);
   // The centre is measured from the thickness of the edges, not from the corners, and is drawn
   // last. It therefore covers the part of a corner that reaches further in than the edges beside
   // it.
   paint.stretch(centre,
                 RectI(x + left.extent.x, y + top.extent.y, w - right.extent.x - left.extent.x,
                       h - bottom.extent.y - top.extent.y),
                 true, true);
}

void renderSizableBitmapBordersFilled(const RectI& bounds, S32 face, GuiControlProfile* profile)
{
   if (face < 1)
      return;
   renderSizableBitmapBordersFilledIndex(bounds, 9 * (face - 1), profile);
}

void renderFixedBitmapBordersFilled(const RectI& bounds, S32 face, GuiControlProfile* profile)
{
   // Faces count from 1 and take three cells each, so face 2 needs six cells and uses 3, 4 and 5.
   if (!profile || face < 1 || profile->constructBitmapArray() < 3 * face)
      return;
   SkinPainter paint(profile);
   if (!paint.ready())
      return;
   const RectI left = profile->getBitmapArrayRect(U32(3 * face - 3));
   const RectI middle = profile->getBitmapArrayRect(U32(3 * face - 2));
   const RectI right = profile->getBitmapArrayRect(U32(3 * face - 1));
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x;

   paint.piece(left, x, y);
   paint.piece(right, x + w - right.extent.x, y);
   // The height comes from the middle cell; the height of the bounds plays no part.
   paint.stretch(middle, RectI(x + left.extent.x, y, w - right.extent.x - left.extent.x, middle.extent.y), true,
                 false);
}
