// Software cursors.
#include "gui/core/guiCursor.h"

#include "console/consoleTypes.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mathTypes.h"

// The cursor is registered as a script class whose fields name a bitmap and its offsets, and the
// bitmap is loaded only when render first needs it. The texture is then kept, so a later change of
// the name alone does not replace it.
IMPLEMENT_CONOBJECT(GuiCursor);

void GuiCursor::initPersistFields()
{
   addField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor));
   addField("renderOffset", TypePoint2F, Offset(mRenderOffset, GuiCursor));
   addField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor));
   Parent::initPersistFields();
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getGuiDataGroup())
      group->addObject(this);
   return true;
}

void GuiCursor::render(const Point2I& pos)
{
   // A failed load leaves the texture null, so the next call tries again; the extent stays at 1 by
   // 1 until one succeeds.
   if (mTextureObject.isNull() && mBitmapName && mBitmapName[0])
   {
      mTextureObject.set(mBitmapName, &GFXGuiCursorProfile,
                         String::ToString("%s() - mTextureObject (line %d)", "GuiCursor::render", 73));
      if (mTextureObject.isValid())
         mExtent.set(S32(mTextureObject.getWidth()), S32(mTextureObject.getHeight()));
   }
   GFXDevice* device = GFXDevice::get();
   if (mTextureObject.isNull() || !device)
      return;

   // The offset is a fraction of the bitmap: 0.5 on a 32-pixel width moves x from 100 to 84.
   const Point2I at(pos.x - S32(mRenderOffset.x * F32(mTextureObject.getWidth())),
                    pos.y - S32(mRenderOffset.y * F32(mTextureObject.getHeight())));
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   drawer->drawBitmap(mTextureObject, at);
}
