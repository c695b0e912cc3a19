// The GUI editor's ruler: ticks and guide creation.
#include "gui/editor/guiEditorRuler.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/editor/guiEditCtrl.h"

IMPLEMENT_CONOBJECT(GuiEditorRuler);

void GuiEditorRuler::initPersistFields()
{
   addField("refCtrl", TypeRealString, Offset(mRefCtrlName, GuiEditorRuler));
   addField("editCtrl", TypeRealString, Offset(mEditCtrlName, GuiEditorRuler));
   Parent::initPersistFields();
}

bool GuiEditorRuler::onWake()
{
   if (!Parent::onWake())
      return false;
   // Cleared first, so a name that is empty or no longer found does not leave the control of an
   // earlier wake in place. A failed lookup is only reported; the ruler still wakes.
   mEditCtrl = nullptr;
   mRefCtrl = nullptr;
   if (!mEditCtrlName.isEmpty())
   {
      GuiEditCtrl* editor = nullptr;
      if (Sim::findObject(mEditCtrlName.utf8(), editor))
         mEditCtrl = editor;
      else
         Con::errorf("GuiEditorRuler::onWake() - no GuiEditCtrl '%s'", mEditCtrlName.utf8());
   }
   if (!mRefCtrlName.isEmpty())
   {
      GuiScrollCtrl* scroll = nullptr;
      if (Sim::findObject(mRefCtrlName.utf8(), scroll))
         mRefCtrl = scroll;
      else
         Con::errorf("GuiEditorRuler::onWake() - no GuiScrollCtrl '%s'", mRefCtrlName.utf8());
   }
   return true;
}

void GuiEditorRuler::preRender()
{
   // Requests a repaint every frame, so the ticks follow the scroll control without being told of
   // its changes.
   setUpdate();
}

S32 GuiEditorRuler::tickLength(S32 v)
{
   if (v % 10 != 0)
      return 0;
   if (v % 100 == 0)
      return 9;
   // Reached only by multiples of 10 that are not multiples of 100: 140 gives 6 and 130 gives 4.
   // Tests against zero also hold for negative coordinates.
   return v % 20 == 0 ? 6 : 4;
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   drawer->drawRectFill(updateRect, ColorI(255, 255, 255, 255));

   const bool horizontal = isHorizontal();
   S32 scrolled = 0;
   if (GuiScrollCtrl* scroll = mRefCtrl)
      scrolled = -(horizontal ? scroll->getScrollOffset().x : scroll->getScrollOffset().y);
   const S32 count = horizontal ? getWidth() : getHeight();
   const ColorI black(0, 0, 0, 255);
   for (S32 i = 0; i < count; ++i)
   {
      // Subtracting the negated scroll offset adds it: at offset 30, pixel 0 is coordinate 30
      // (length 4) and pixel 10 is 40 (length 6). Without a scroll control, pixels and coordinates
      // agree.
      const S32 length = tickLength(S32(S64(i) - scrolled));
      if (!length)
         continue;
      // All ticks end at 10, so longer ones start nearer the ruler's outer edge.
      const S32 start = 10 - length;
      if (horizontal)
         drawer->drawLine(Point2I(offset.x + i, offset.y + start), Point2I(offset.x + i, offset.y + 10), black);
      else
         drawer->drawLine(Point2I(offset.x + start, offset.y + i), Point2I(offset.x + 10, offset.y + i), black);
   }
}

void GuiEditorRuler::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // The argument is the guide's axis: 1 for a y position, 0 for an x position.
   if (GuiEditCtrl* editor = mEditCtrl)
      editor->startGuideDrag(isHorizontal() ? 1 : 0);
}
