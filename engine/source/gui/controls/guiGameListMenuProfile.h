// GuiGameListMenuProfile and GuiGameListOptionsProfile: the looks of the game list menus. The bitmap array
// holds the row backgrounds (0 normal, 1 selected, 2 highlighted, 3 disabled), the option arrows (4 to 7)
// and the icons (8 on); the fields place the clickable area and the icons in a row of a design size that
// the menu scales to its width.
#pragma once

#include "gui/core/guiControlProfile.h"
#include "math/mPoint2.h"

class GuiGameListMenuProfile : public GuiControlProfile
{
   typedef GuiControlProfile Parent;

public:
   static void initPersistFields();

   /// Whether rows have a size: on each axis "RowSize" or bitmap-array rectangle 0 must give one.
   /// Without, every row scale and hit area would divide by zero.
   bool hasRowSize();
   /// Negative "RowSize" parts become 0; the row scale is worked out again.
   virtual void enforceConstraints();

   /// The design size of a row: "RowSize", each zero part taken from rectangle 0.
   S32 getRowWidth();
   S32 getRowHeight();
   /// "HitAreaLowerRight" − "HitAreaUpperLeft", or "RowSize" when the two points are equal.
   Point2I getHitAreaSize() const;
   /// Rectangle 8's size times the row scale's y part (both parts), truncated.
   Point2I getIconSize();
   const Point2F& getRowScale() const { return mRowScale; }

   Point2I mHitAreaUpperLeft = Point2I(0, 0);
   Point2I mHitAreaLowerRight = Point2I(0, 0);
   Point2I mIconOffset = Point2I(0, 0);
   Point2I mRowSize = Point2I(0, 0);

   DECLARE_CONOBJECT(GuiGameListMenuProfile);

protected:
   Point2F mRowScale = Point2F(1.0f, 1.0f);
};

class GuiGameListOptionsProfile : public GuiGameListMenuProfile
{
   typedef GuiGameListMenuProfile Parent;

public:
   static void initPersistFields();
   /// The menu's constraints, then "ColumnSplit" kept inside the hit area's x range.
   void enforceConstraints() override;

   S32 mColumnSplit = 0;
   S32 mRightPad = 0;

   DECLARE_CONOBJECT(GuiGameListOptionsProfile);
};
