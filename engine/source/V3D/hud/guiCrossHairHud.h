// GuiCrossHairHud: the cross-hair picture, drawn only while the client controls a player or a vehicle.
#pragma once

#include "core/color.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "math/mPoint2.h"

class GuiCrossHairHud : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   static void initPersistFields();
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiCrossHairHud);
   DECLARE_CATEGORY("Gui Game");

private:
   // Kept for scripts and saved files; the cross-hair's drawing does not read them.
   ColorF mDamageFillColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mDamageFrameColor = ColorF(1.0f, 0.6f, 0.0f, 1.0f);
   Point2I mDamageRect = Point2I(50, 4);
   Point2I mDamageOffset = Point2I(0, 32);
};
