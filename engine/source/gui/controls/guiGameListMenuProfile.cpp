// The game list profiles: their fields, the inherited fields they have no use for, and the row sizes and
// scale the menus draw and hit-test with.
#include "gui/controls/guiGameListMenuProfile.h"

#include "console/consoleTypes.h"
#include "math/mathTypes.h"

// Registers the two profile classes and turns their script fields into the row measurements the
// menus use. "RowSize" takes precedence on each axis, with bitmap rectangle 0 as the fallback.
// enforceConstraints caches the row scale that getIconSize and getRowScale rely on, so it has to
// run again after the row size or the bitmap changes.
IMPLEMENT_CONOBJECT(GuiGameListMenuProfile);
IMPLEMENT_CONOBJECT(GuiGameListOptionsProfile);

void GuiGameListMenuProfile::initPersistFields()
{
   addField("HitAreaUpperLeft", TypePoint2I, Offset(mHitAreaUpperLeft, GuiGameListMenuProfile));
   addField("HitAreaLowerRight", TypePoint2I, Offset(mHitAreaLowerRight, GuiGameListMenuProfile));
   addField("IconOffset", TypePoint2I, Offset(mIconOffset, GuiGameListMenuProfile));
   addField("RowSize", TypePoint2I, Offset(mRowSize, GuiGameListMenuProfile));
   Parent::initPersistFields();
   // The inherited fields must be registered first, or there would be nothing to remove.
   for (const char* unused : {"tab", "mouseOverSelected", "modal", "opaque", "fillColor", "fillColorHL",
                              "fillColorNA", "border", "borderThickness", "borderColor", "borderColorHL",
                              "borderColorNA", "bevelColorHL", "bevelColorLL", "fontColorLink", "fontColorLinkHL",
                              "justify", "returnTab", "numbersOnly", "cursorColor", "profileForChildren"})
      removeField(unused);
}

bool GuiGameListMenuProfile::hasRowSize()
{
   const RectI first = getBitmapArrayRect(0);
   // Each axis stands alone: "RowSize" (0, 40) with a 200 by 30 rectangle 0 passes, as 200 by 40.
   return (mRowSize.x > 0 || first.extent.x > 0) && (mRowSize.y > 0 || first.extent.y > 0);
}

S32 GuiGameListMenuProfile::getRowWidth()
{
   return mRowSize.x > 0 ? mRowSize.x : getBitmapArrayRect(0).extent.x;
}

S32 GuiGameListMenuProfile::getRowHeight()
{
   return mRowSize.y > 0 ? mRowSize.y : getBitmapArrayRect(0).extent.y;
}

void GuiGameListMenuProfile::enforceConstraints()
{
   mRowSize.x = getMax(mRowSize.x, 0);
   mRowSize.y = getMax(mRowSize.y, 0);
   // A row size given without rectangle 0 is drawn at scale 1.
   const RectI first = getBitmapArrayRect(0);
   // "RowSize" (300, 0) over a 150 by 40 rectangle 0 gives a scale of (2, 1).
   mRowScale.x = first.extent.x > 0 ? F32(getRowWidth()) / F32(first.extent.x) : 1.0f;
   mRowScale.y = first.extent.y > 0 ? F32(getRowHeight()) / F32(first.extent.y) : 1.0f;
}

Point2I GuiGameListMenuProfile::getHitAreaSize() const
{
   if (mHitAreaUpperLeft == mHitAreaLowerRight)
      return mRowSize;
   return mHitAreaLowerRight - mHitAreaUpperLeft;
}

Point2I GuiGameListMenuProfile::getIconSize()
{
   const RectI icon = getBitmapArrayRect(8);
   // One factor for both parts keeps the icon's proportions when rows are stretched sideways: 32
   // by 32 at scale (2, 1.5) becomes 48 by 48.
   return Point2I(S32(F32(icon.extent.x) * mRowScale.y), S32(F32(icon.extent.y) * mRowScale.y));
}

void GuiGameListOptionsProfile::initPersistFields()
{
   addField("ColumnSplit", TypeS32, Offset(mColumnSplit, GuiGameListOptionsProfile));
   addField("RightPad", TypeS32, Offset(mRightPad, GuiGameListOptionsProfile));
   Parent::initPersistFields();
}

void GuiGameListOptionsProfile::enforceConstraints()
{
   Parent::enforceConstraints();
   // With a hit area from x 20 to 300, a split of 350 becomes 300 and one of 5 becomes 20.
   mColumnSplit = getMax(mHitAreaUpperLeft.x, getMin(mColumnSplit, mHitAreaLowerRight.x));
}
