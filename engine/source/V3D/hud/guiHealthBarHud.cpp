// The health bar: the value read from the control object, the pulse of its alpha and the bar's shape.
#include "V3D/hud/guiHealthBarHud.h"

#include "V3D/hud/hudControlObject.h"
#include "V3D/shapeBase.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/platformTime.h"

// Reads the control object's energy, or one minus its damage, on rendering and draws that fraction
// as a bar between a background fill and a frame. mValue keeps the fraction for getValue and is
// left as it was while there is no control object. With a pulse rate set, rendering rewrites the
// alpha of mDamageFillColor, so an alpha given through the field does not last.
IMPLEMENT_CONOBJECT(GuiHealthBarHud);

void GuiHealthBarHud::initPersistFields()
{
   addGroup("Colors");
   addField("fillColor", TypeColorF, Offset(mFillColor, GuiHealthBarHud));
   addField("frameColor", TypeColorF, Offset(mFrameColor, GuiHealthBarHud));
   addField("damageFillColor", TypeColorF, Offset(mDamageFillColor, GuiHealthBarHud));
   endGroup("Colors");
   addGroup("Pulse");
   addField("pulseRate", TypeS32, Offset(mPulseRate, GuiHealthBarHud));
   addField("pulseThreshold", TypeF32, Offset(mPulseThreshold, GuiHealthBarHud));
   endGroup("Pulse");
   addGroup("Misc");
   addField("showFill", TypeBool, Offset(mShowFill, GuiHealthBarHud));
   addField("showFrame", TypeBool, Offset(mShowFrame, GuiHealthBarHud));
   addField("displayEnergy", TypeBool, Offset(mDisplayEnergy, GuiHealthBarHud));
   endGroup("Misc");
   Parent::initPersistFields();
}

void GuiHealthBarHud::onRender(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(offset);
   ShapeBase* control = Hud::getControlShape();
   GFXDevice* device = GFXDevice::get();
   if (!control || !device)
      return;
   GFXDrawer* drawer = device->getDrawer();

   mValue = mDisplayEnergy ? control->getEnergyValue() : 1.0f - control->getDamageValue();
   if (mShowFill)
      drawer->drawRectFill(updateRect, mFillColor.toColorI());

   // Skipping a rate of 0 also keeps it from becoming the divisor of the modulo below.
   if (mPulseRate != 0)
   {
      F32 alpha = 1.0f;
      if (mPulseThreshold > mValue)
      {
         const U32 rate = U32(mPulseRate);
         // The doubled phase runs from 0 towards 2 and is folded back at 1: at a rate of 1000, 250
         // ms gives 0.5, and 750 ms gives 1.5, folded to 0.5.
         alpha = F32((Platform::getVirtualMilliseconds() % rate) * 2) / F32(rate);
         if (alpha > 1.0f)
            alpha = 2.0f - alpha;
      }
      mDamageFillColor.alpha = alpha; // stays: the field shows the pulse's last step
   }

   RectI bar = updateRect;
   if (getHeight() < getWidth())
      bar.extent.x = S32(mValue * F32(updateRect.extent.x));
   else
   {
      // Screen y grows downwards, so the top edge moves and the bottom stays: with y 10, height
      // 100 and value 0.25 the bar is 25 high and starts at 85. Square controls come here too.
      const S32 height = S32(F32(updateRect.extent.y) * mValue);
      bar.point.y = updateRect.point.y + updateRect.extent.y - height;
      bar.extent.y = height;
   }
   drawer->drawRectFill(bar, mDamageFillColor.toColorI());

   if (mShowFrame)
      drawer->drawRect(updateRect, mFrameColor.toColorI());
}
