// Stacks: children one after another, from the top, the left, the bottom or the right edge.
#include "gui/controls/guiStackCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"

// Places a control's visible children in a column or a row, starting from either end. Each change
// that matters calls updateStack, which picks the direction and passes through one of four small
// methods to stack, where the placing is done. Resizing children, or the control itself through
// fitLength, leads back into updateStack, so mFrozen is held for the whole pass to stop that
// recursion. The same flag serves scripts that want to make several changes without a restack.
IMPLEMENT_CONOBJECT(GuiStackControl);

namespace
{
   const EnumTable::Enums gHorizStackEnums[] = {
      {GuiStackControl::horizStackLeft, "Left to Right"},
      {GuiStackControl::horizStackRight, "Right to Left"},
   };
   const EnumTable gHorizStackTable(2, gHorizStackEnums);

   const EnumTable::Enums gVertStackEnums[] = {
      {GuiStackControl::vertStackTop, "Top to Bottom"},
      {GuiStackControl::vertStackBottom, "Bottom to Top"},
   };
   const EnumTable gVertStackTable(2, gVertStackEnums);

   const EnumTable::Enums gStackTypeEnums[] = {
      {GuiStackControl::stackingTypeVert, "Vertical"},
      {GuiStackControl::stackingTypeHoriz, "Horizontal"},
      {GuiStackControl::stackingTypeDyn, "Dynamic"},
   };
   const EnumTable gStackTypeTable(3, gStackTypeEnums);
}

GuiStackControl::GuiStackControl()
{
   mMinExtent.set(16, 16);
   mIsContainer = true;
}

void GuiStackControl::initPersistFields()
{
   addGroup("Stacking");
   addField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), 1, &gStackTypeTable);
   addField("HorizStacking", TypeEnum, Offset(mStackHorizSizing, GuiStackControl), 1, &gHorizStackTable);
   addField("VertStacking", TypeEnum, Offset(mStackVertSizing, GuiStackControl), 1, &gVertStackTable);
   addField("Padding", TypeS32, Offset(mPadding, GuiStackControl));
   addField("DynamicSize", TypeBool, Offset(mDynamicSize, GuiStackControl));
   addField("ChangeChildSizeToFit", TypeBool, Offset(mChangeChildSizeToFit, GuiStackControl));
   addField("ChangeChildPosition", TypeBool, Offset(mChangeChildPosition, GuiStackControl));
   endGroup("Stacking");
   Parent::initPersistFields();
}

Vector<GuiControl*> GuiStackControl::visibleChildren() const
{
   Vector<GuiControl*> visible;
   for (GuiControl* child : childControls())
      if (child->isVisible())
         visible.push_back(child);
   return visible;
}

void GuiStackControl::updateStack()
{
   if (mFrozen)
      return;
   bool horizontal = false;
   switch (mStackingType)
   {
      case stackingTypeHoriz: horizontal = true; break;
      case stackingTypeDyn:
         // A square control has no longer side, so its children stay as they were last placed.
         if (getWidth() == getHeight())
            return;
         horizontal = getWidth() > getHeight();
         break;
      default: break;
   }
   // The early return above guarantees that the flag was clear, so clearing it at the end undoes
   // no freeze that was set before the call.
   mFrozen = true;
   if (horizontal)
   {
      if (mStackHorizSizing == horizStackRight)
         stackRightToLeft();
      else
         stackLeftToRight();
   }
   else
   {
      if (mStackVertSizing == vertStackBottom)
         stackBottomToTop();
      else
         stackTopToBottom();
   }
   mFrozen = false;
}

// Like its three siblings, relies on updateStack having set mFrozen; run without it, the resizes
// inside stack would start further restacks.
void GuiStackControl::stackTopToBottom()
{
   stack(true, false);
}

void GuiStackControl::stackLeftToRight()
{
   stack(false, false);
}

void GuiStackControl::stackBottomToTop()
{
   stack(true, true);
}

void GuiStackControl::stackRightToLeft()
{
   stack(false, true);
}

// Changes the extent along the stack and keeps the position, so the control grows to the right or
// downwards even when stacked from the far edge. With no visible children the length is 0 and the
// minimum extent remains.
void GuiStackControl::fitLength(bool vertical, S64 length)
{
   const Point2I& minExtent = getMinExtent();
   const Point2I extent = vertical ? Point2I(getWidth(), saturateS32(getMax(length, S64(minExtent.y))))
                                   : Point2I(saturateS32(getMax(length, S64(minExtent.x))), getHeight());
   resize(getPosition(), extent);
}

void GuiStackControl::stack(bool vertical, bool fromFarEdge)
{
   // Both lists are copies taken before any child is resized, so the loops do not depend on the
   // live child list.
   const Vector<GuiControl*> visible = visibleChildren();
   const Vector<GuiControl*> all = childControls();
   GuiControl* lastInList = all.empty() ? nullptr : all.last();

   // The child's extent: across the stack the control's own, when children are sized to fit.
   auto extentOf = [this, vertical](GuiControl* child)
   {
      if (vertical)
         return Point2I(mChangeChildSizeToFit ? getWidth() : child->getWidth(), child->getHeight());
      return Point2I(child->getWidth(), mChangeChildSizeToFit ? getHeight() : child->getHeight());
   };
   // Without mChangeChildPosition a child keeps its place across the stack; along the stack it is
   // moved regardless.
   auto positionOf = [this, vertical](GuiControl* child, S64 along)
   {
      if (vertical)
         return Point2I(mChangeChildPosition ? 0 : child->getLeft(), saturateS32(along));
      return Point2I(saturateS32(along), mChangeChildPosition ? 0 : child->getTop());
   };
   auto lengthOf = [vertical](GuiControl* child) { return S64(vertical ? child->getHeight() : child->getWidth()); };

   if (!fromFarEdge)
   {
      S64 along = 0;
      for (U32 i = 0; i < visible.size(); ++i)
      {
         GuiControl* child = visible[i];
         child->resize(positionOf(child, along), extentOf(child));
         // The length is read back after the resize, so the next child starts where this one
         // really ends. Heights of 20 and 30 with a padding of 5 give positions 0 and 25 and a
         // length of 55. In a row of the same widths followed by a hidden child, the second also
         // gets a gap and the length is 60.
         along += lengthOf(child);
         // A column's gaps lie between visible children; a row's follow every child but the list's last,
         // whether or not that one shows.
         const bool last = vertical ? i + 1 == visible.size() : child == lastInList;
         if (!last)
            along += mPadding;
      }
      if (mDynamicSize)
         fitLength(vertical, along);
      return;
   }

   // From the far edge: the lengths first, so that a stack that fits itself knows where that edge lies.
   S64 total = 0;
   for (U32 i = 0; i < visible.size(); ++i)
   {
      GuiControl* child = visible[i];
      child->resize(child->getPosition(), extentOf(child));
      total += lengthOf(child) + (i + 1 < visible.size() ? mPadding : 0);
   }
   if (mDynamicSize)
      fitLength(vertical, total);
   // Read from the control and not from the total, as the minimum extent or a fixed size can make
   // them differ. Heights of 20 and 30 with a padding of 5 in a control 55 high put the first
   // child at 35 and the second at 0; in one 40 high they land at 20 and -15, past the near edge.
   S64 along = vertical ? getHeight() : getWidth();
   for (GuiControl* child : visible)
   {
      along -= lengthOf(child);
      child->resize(positionOf(child, along), child->getExtent());
      along -= mPadding;
   }
}

// --- changes that restack -----------------------------------------------------------------------------------

bool GuiStackControl::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   updateStack();
   return true;
}

void GuiStackControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   updateStack();
}

void GuiStackControl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   updateStack();
}

// Also reached from fitLength in the middle of a restack, where the frozen flag turns the
// updateStack call into a no-op.
bool GuiStackControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   updateStack();
   return true;
}

void GuiStackControl::childResized(GuiControl* child)
{
   VARNOK_UNUSED(child);
   updateStack();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateStack();
   return true;
}

ConsoleMethod(GuiStackControl, freeze, void, 3, 3, "%stackCtrl.freeze(bool) - Prevents control from restacking")
{
   // Sets the flag and nothing more: after unfreezing, the children move at the next change or
   // updateStack call.
   object->freeze(stringToBool(argv[2]));
}

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
   object->updateStack();
}
