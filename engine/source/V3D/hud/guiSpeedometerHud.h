// GuiSpeedometerHud: a needle over the bitmap control's dial, turned from minAngle at rest to maxAngle at
// maxSpeed by the speed of the vehicle the client controls.
#pragma once

#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "math/mPoint2.h"

class GuiSpeedometerHud : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   static void initPersistFields();
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// The needle's angle for a speed; minAngle when maxSpeed is 0.
   F32 needleAngle(F32 speed) const;
   F32 getSpeed() const { return mSpeed; }

   DECLARE_CONOBJECT(GuiSpeedometerHud);
   DECLARE_CATEGORY("Gui Game");

private:
   F32 mMaxSpeed = 100.0f;
   F32 mMinAngle = 200.0f;
   F32 mMaxAngle = 0.0f;
   ColorF mColor = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   Point2F mCenter = Point2F(0.0f, 0.0f);
   F32 mNeedleLength = 10.0f;
   F32 mNeedleWidth = 3.0f;
   F32 mTailLength = 5.0f;

   F32 mSpeed = 0.0f;
   GFXStateBlockRef mBlendSB;
};
