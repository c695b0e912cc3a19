// The canvas as the controls of its tree reach it.
#include "gui/core/guiCanvas.h"

#include "math/mMathFn.h"

IMPLEMENT_CONOBJECT(GuiCanvas);

GuiCanvas::GuiCanvas()
{
   setBounds(RectI(0, 0, 640, 480));
   mAwake = true;
   resetUpdateRegions();
}

void GuiCanvas::setFirstResponderChild(GuiControl* ctrl)
{
   SimObjectPtr<GuiControl> old = getFirstResponder();
   Parent::setFirstResponderChild(ctrl);
   if (old && old != getFirstResponder())
      old->onLoseFirstResponder();
}

Point2I GuiCanvas::getWindowClientSize() const
{
   return Point2I(-1, -1);
}

void GuiCanvas::addUpdateRegion(S32 x, S32 y, S32 w, S32 h)
{
   RectI& current = mUpdateRegions[2];
   if (current.extent.x == 0)
   {
      current.set(x, y, w, h);
      return;
   }
   // The bounding box of both, its far edges taken wide so that no rectangle can overflow them.
   const S64 left = getMin(current.point.x, x), top = getMin(current.point.y, y);
   const S64 right = getMax(S64(current.point.x) + current.extent.x, S64(x) + w);
   const S64 bottom = getMax(S64(current.point.y) + current.extent.y, S64(y) + h);
   current.set(S32(left), S32(top), S32(right - left), S32(bottom - top));
}

void GuiCanvas::resetUpdateRegions()
{
   for (RectI& region : mUpdateRegions)
      region = getBounds();
}

void GuiCanvas::addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier)
{
   if (!ctrl || keyCode == 0)
      return;
   AccKeyMap entry;
   entry.ctrl = ctrl;
   entry.index = index;
   entry.keyCode = keyCode;
   entry.modifier = modifier;
   mAcceleratorMap.push_back(entry);
}

void GuiCanvas::mouseLock(GuiControl* lockingControl)
{
   if (mMouseLockedControl)
      return;
   mMouseLockedControl = lockingControl;
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl)
{
   if (mMouseLockedControl != lockingControl)
      return;
   mMouseLockedControl = nullptr;
}
