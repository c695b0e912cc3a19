// Panels: the gradient behind the client area, and re-docking when shown or hidden.
#include "gui/controls/guiPanel.h"

#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"

// Paints a two-colour gradient over the client area of a panel whose profile is not opaque, then
// hands over to GuiControl's drawing. Showing or hiding a panel also marks the parent's layout
// dirty.
IMPLEMENT_CONOBJECT(GuiPanel);

GuiPanel::GuiPanel()
{
   mMinExtent.set(16, 16);
   mIsContainer = true;
   setDocking(dockNone);
}

void GuiPanel::setVisible(bool value)
{
   Parent::setVisible(value);
   setLayoutFlag(parentLayoutDirty);
}

void GuiPanel::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile && !mProfile->mOpaque && GFXDevice::get())
   {
      RectI client = getClientRect();
      client.point = saturatedSum(client.point, offset);
      const F32 left = F32(client.point.x), top = F32(client.point.y);
      // Summed in 64 bits: saturatedSum may leave the point at the S32 limit, where adding the
      // extent would overflow.
      const F32 right = F32(S64(client.point.x) + client.extent.x);
      const F32 bottom = F32(S64(client.point.y) + client.extent.y);
      setChildStateBlock();
      PrimBuild::begin(GFXTriangleStrip, 4);
      PrimBuild::color(mProfile->mFillColorHL);
      PrimBuild::vertex2f(left, bottom);
      // Left pair first, then right pair: each side shares one colour, so the strip blends
      // horizontally.
      PrimBuild::vertex2f(left, top);
      PrimBuild::color(mProfile->mFillColor);
      PrimBuild::vertex2f(right, bottom);
      PrimBuild::vertex2f(right, top);
      PrimBuild::end();
   }
   GuiControl::onRender(offset, updateRect);
}
