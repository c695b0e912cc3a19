// GuiStackControl: places its visible children one after another in a column or a row, with a gap
// between neighbours, restacking whenever a child comes, goes, changes size or changes order. It can grow
// along the stacking direction to hold them, stretch them across it and line them up on its edge.
#pragma once

#include "gui/core/guiControl.h"

class GuiStackControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum HorizontalStacking : S32
   {
      horizStackLeft = 0,  ///< "Left to Right"
      horizStackRight = 1, ///< "Right to Left"
   };
   enum VerticalStacking : S32
   {
      vertStackTop = 2,    ///< "Top to Bottom"
      vertStackBottom = 3, ///< "Bottom to Top"
   };
   enum StackingType : S32
   {
      stackingTypeVert = 4,
      stackingTypeHoriz = 5,
      /// Horizontal while wider than tall, vertical while taller than wide.
      stackingTypeDyn = 6,
   };

   GuiStackControl();

   static void initPersistFields();

   /// Places the children by the stacking type and order; nothing while frozen (or already restacking).
   void updateStack();
   void freeze(bool frozen) { mFrozen = frozen; }
   bool isFrozen() const { return mFrozen; }

   virtual void stackLeftToRight();
   virtual void stackRightToLeft();
   virtual void stackTopToBottom();
   virtual void stackBottomToTop();

   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   bool onWake() override;

   DECLARE_CONOBJECT(GuiStackControl);
   DECLARE_CATEGORY("Gui Containers");
   DECLARE_DESCRIPTION("A container controls that arranges its children in a vertical or\nhorizontal stack.");

private:
   /// The visible children, in order.
   Vector<GuiControl*> visibleChildren() const;
   /// Grows or shrinks along one axis to the length the stack took, not below the minimum.
   void fitLength(bool vertical, S64 length);
   /// Stacks along one axis from one edge; the far-edge orders place from the other end.
   void stack(bool vertical, bool fromFarEdge);

   /// Set by "freeze", and while a restack runs so that the children's resizes do not restack again.
   bool mFrozen = false;
   S32 mPadding = 0;
   S32 mStackHorizSizing = horizStackLeft;
   S32 mStackVertSizing = vertStackTop;
   S32 mStackingType = stackingTypeVert;
   bool mDynamicSize = true;
   bool mChangeChildSizeToFit = true;
   bool mChangeChildPosition = true;
};
