// GuiShapeNameHud: the names of the shapes in view of the control object's camera, with a damage bar
// under each; teammates within the visible distance, enemies once they are dying. Lives in a 3D view,
// whose projection it uses.
#pragma once

#include "core/color.h"
#include "gui/core/guiControl.h"
#include "math/mPoint2.h"

class GuiShapeNameHud : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiShapeNameHud);
   DECLARE_CATEGORY("Gui Game");

private:
   void drawName(Point2I at, const char* name, const ColorF& color);
   void drawDamage(Point2I at, F32 damage, F32 opacity, const ColorF& fill);

   ColorF mFillColor = ColorF(0.25f, 0.25f, 0.25f, 0.25f);
   ColorF mFrameColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mTextColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mEnemyTextColor = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   ColorF mDamageFillColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mDamageFrameColor = ColorF(1.0f, 0.6f, 0.0f, 1.0f);
   ColorF mDyingDamageFillColor = ColorF(0.0f, 1.0f, 0.0f, 1.0f);
   ColorF mEnemyDyingDamageFillColor = ColorF(1.0f, 1.0f, 0.0f, 1.0f);
   Point2I mDamageRect = Point2I(50, 4);
   Point2I mDamageOffset = Point2I(0, 32);
   bool mShowFill = true;
   bool mShowFrame = true;
   F32 mVerticalOffset = 0.5f;
   F32 mDistanceFade = 0.1f;
   F32 mVisibleDistance = 20.0f;
};
