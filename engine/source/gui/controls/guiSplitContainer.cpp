// Split containers: the two panels, the split point held within their minimum sizes, the splitter drag,
// and the fixed panel that keeps its size.
#include "gui/controls/guiSplitContainer.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiCursorShape.h"
#include "gui/controls/guiPanel.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "windowManager/platformCursorController.h"

// Divides a container's client area between its first two children and a draggable bar. The wake
// makes or adopts the two panels; layoutControls then clamps mSplitPoint through
// constrainSplitPoint and derives both panel rectangles and mSplitterBounds from it. A drag moves
// mSplitPoint alone and shows a highlighted bar there, and the panels follow at the release, which
// marks the child layout dirty. The methods share mSplitPoint, of which layout uses the coordinate
// along the orientation, and mSplitterBounds, which holds the bar of the last layout and gives
// constrainSplitPoint its half thickness.
IMPLEMENT_CONOBJECT(GuiSplitContainer);

namespace
{
   const EnumTable::Enums gFixedPanelEnums[] = {
      {GuiSplitContainer::None, "None"},
      {GuiSplitContainer::FirstPanel, "FirstPanel"},
      {GuiSplitContainer::SecondPanel, "SecondPanel"},
   };
   // The count has to match the rows of the array, so a new enum value needs both a row and a
   // higher count.
   const EnumTable gFixedPanelTable(3, gFixedPanelEnums);

   const EnumTable::Enums gOrientationEnums[] = {
      {GuiSplitContainer::Vertical, "Vertical"},
      {GuiSplitContainer::Horizontal, "Horizontal"},
   };
   const EnumTable gOrientationTable(2, gOrientationEnums);
}

GuiSplitContainer::GuiSplitContainer()
{
   // Counts in getMinExtent just while a panel is missing; with both present their own minimums
   // decide.
   mMinExtent.set(64, 64);
   mBounds.extent.set(200, 200);
   setDocking(dockNone);
   mValidDockingMask = dockClient;
}

void GuiSplitContainer::initPersistFields()
{
   addGroup("Splitter", "Options to configure split panels contained by this control");
   addField("Orientation", TypeEnum, Offset(mOrientation, GuiSplitContainer), 1, &gOrientationTable,
            "Vertical/Horizontal Splitter");
   // Half the bar's thickness: layout puts this much on either side of the split point, so 2 gives
   // a bar 4 wide.
   addField("SplitterSize", TypeS32, Offset(mSplitterSize, GuiSplitContainer), "The size of the splitter");
   addField("SplitPoint", TypePoint2I, Offset(mSplitPoint, GuiSplitContainer),
            "The x/y is used depending on the orientation.  This value will change as the parent is resized.");
   addField("FixedPanel", TypeEnum, Offset(mFixedPanel, GuiSplitContainer), 1, &gFixedPanelTable,
            "Which panel will stay fixed on parent resizing");
   addField("FixedSize", TypeS32, Offset(mFixedSize, GuiSplitContainer), "The total width of the fixed panel");
   endGroup("Splitter");
   Parent::initPersistFields();
}

// Null when the child at that index is not a GuiContainer, so callers test the result or pass it
// to constrainSplitPoint, which does.
GuiContainer* GuiSplitContainer::panel(U32 index) const
{
   return dynamic_cast<GuiContainer*>(at(index));
}

void GuiSplitContainer::addPanel(const char* internalName)
{
   auto* made = new GuiPanel;
   // A panel that fails to register has no other owner yet, so it is deleted here and the
   // container goes without it.
   if (!made->registerObject())
   {
      delete made;
      return;
   }
   made->setInternalName(internalName);
   made->setDocking(dockClient);
   addObject(made);
}

// --- the control's operations -------------------------------------------------------------------------------

bool GuiSplitContainer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The default split lies beyond any small container and is clamped by the first layout; a split point
   // a GUI file gave is kept.
   if (mSplitPoint == Point2I(0, 0))
      mSplitPoint = mOrientation == Horizontal ? Point2I(100, 300) : Point2I(300, 100);
   return true;
}

bool GuiSplitContainer::onWake()
{
   if (!Parent::onWake())
      return false;

   // The order matters: an empty container first gets Panel1, which brings the size to 1 and lets
   // the next test add Panel2. Children that are already there are adopted by position, renamed
   // and docked.
   if (empty())
      addPanel("Panel1");
   else if (GuiContainer* first = panel(0))
   {
      first->setInternalName("Panel1");
      first->setDocking(dockClient);
   }
   if (size() == 1)
      addPanel("Panel2");
   else if (GuiContainer* second = panel(1))
   {
      second->setInternalName("Panel2");
      second->setDocking(dockClient);
   }

   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   // The member starts at 100, so the size is measured from a panel just when the field was set to
   // 0.
   if (mFixedSize == 0 && first && second)
   {
      const bool horizontal = mOrientation == Horizontal;
      if (mFixedPanel == FirstPanel)
      {
         mFixedSize = horizontal ? first->getHeight() : first->getWidth();
         // Both coordinates get the size, since layout reads the one that fits the orientation. A
         // first panel 80 wide puts the split at 80.
         mSplitPoint.set(mFixedSize, mFixedSize);
      }
      else if (mFixedPanel == SecondPanel)
      {
         mFixedSize = horizontal ? saturateS32(S64(getHeight()) - second->getHeight())
                                 : saturateS32(S64(getWidth()) - second->getWidth());
         mSplitPoint.set(saturateS32(S64(getWidth()) - mFixedSize), saturateS32(S64(getHeight()) - mFixedSize));
      }
   }
   setLayoutFlag(childLayoutDirty);
   return true;
}

// Along the split the two minimums and the whole bar add up; across it the larger minimum counts.
// Vertical panels of at least 64 by 64 and 50 by 90 with a splitter size of 2 need 64 + 50 + 4 =
// 118 by 90. The result is a reference to one mutable member, so a later call can change what an
// earlier reference shows.
const Point2I& GuiSplitContainer::getMinExtent() const
{
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   if (!first || !second)
      return mMinExtent;
   const Point2I& a = first->getMinExtent();
   const Point2I& b = second->getMinExtent();
   const S64 gap = 2 * S64(mSplitterSize);
   if (mOrientation == Horizontal)
      mPanelsMinExtent.set(getMax(a.x, b.x), saturateS32(S64(a.y) + b.y + gap));
   else
      mPanelsMinExtent.set(saturateS32(S64(a.x) + b.x + gap), getMax(a.y, b.y));
   return mPanelsMinExtent;
}

bool GuiSplitContainer::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Read before the parent resizes, because the shift below needs the growth.
   const Point2I oldExtent = getExtent();
   if (!Parent::resize(newPosition, newExtent))
      return false;
   if (!panel(0) || !panel(1))
      return false;
   // Moving the split by the growth keeps its distance from the far edge: when the width goes from
   // 200 to 260, a split at 120 moves to 180, still 80 from the right.
   if (mFixedPanel == SecondPanel)
   {
      if (mOrientation == Horizontal)
         mSplitPoint.y = saturateS32(S64(mSplitPoint.y) + getHeight() - oldExtent.y);
      else
         mSplitPoint.x = saturateS32(S64(mSplitPoint.x) + getWidth() - oldExtent.x);
   }
   return true;
}

// --- layout -------------------------------------------------------------------------------------------------

bool GuiSplitContainer::layoutControls(RectI& clientRect)
{
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   if (!first || !second)
      return false;

   // Clamping comes first, as the three rectangles below derive from the point. With a client 200
   // wide at 0, a split at 80 and a splitter size of 2, the first panel gets 0 to 78, the bar 78
   // to 82 and the second panel the remaining 118.
   constrainSplitPoint(mSplitPoint, first, second, clientRect);
   const S64 s = mSplitterSize;
   const Point2I p = mSplitPoint;
   const RectI& c = clientRect;
   RectI rect1, rect2;
   if (mOrientation == Horizontal)
   {
      rect1.set(c.point.x, c.point.y, c.extent.x, saturateS32(p.y - s));
      rect2.set(c.point.x, saturateS32(p.y + s), c.extent.x, saturateS32(S64(c.extent.y) - p.y - s));
      mSplitterBounds.set(c.point.x, saturateS32(p.y - s), c.extent.x, saturateS32(2 * s));
   }
   else
   {
      rect1.set(c.point.x, c.point.y, saturateS32(p.x - s), c.extent.y);
      rect2.set(saturateS32(p.x + s), c.point.y, saturateS32(S64(c.extent.x) - p.x - s), c.extent.y);
      mSplitterBounds.set(saturateS32(p.x - s), c.point.y, saturateS32(2 * s), c.extent.y);
   }

   // Held weakly: docking resizes the panels, which may run script.
   SimObjectPtr<GuiContainer> held1(first), held2(second);
   // Read once for both panels, before docking the first one can run script that deletes it.
   const U32 docking = U32(first->getDocking());
   const bool skipHidden = mFixedPanel == FirstPanel;
   if (held1 && !(skipHidden && !held1->isVisible()))
      dockControl(held1, docking, rect1);
   if (held2 && !(skipHidden && !held2->isVisible()))
      dockControl(held2, docking, rect2);
   return false;
}

// Writes mSplitPoint but requests no layout, so callers decide when the panels follow. A missing
// panel leaves the point as it was.
void GuiSplitContainer::constrainSplitPoint(Point2I wanted, GuiContainer* panel1, GuiContainer* panel2,
                                            const RectI& clientRect)
{
   if (!panel1 || !panel2)
      return;
   const bool horizontal = mOrientation == Horizontal;
   const S64 h = S64(horizontal ? mSplitterBounds.extent.y : mSplitterBounds.extent.x) / 2;
   Point2I point = wanted;
   S32& along = horizontal ? point.y : point.x;
   const S64 size = horizontal ? getHeight() : getWidth();
   // A hidden fixed panel gives up its minimum, and the split goes to its edge, half a bar inside,
   // so that the other panel takes the room.
   if (mFixedPanel == SecondPanel && !panel2->isVisible())
      along = saturateS32(size - h);
   else if (mFixedPanel == FirstPanel && !panel1->isVisible())
      along = saturateS32(h);
   else
   {
      const S64 min1 = horizontal ? panel1->getMinExtent().y : panel1->getMinExtent().x;
      const S64 min2 = horizontal ? panel2->getMinExtent().y : panel2->getMinExtent().x;
      // The first panel's minimum is applied last and wins when both do not fit. With minimums of
      // 64 and half a bar of 2, a size of 200 allows 66 to 134; a size of 100 gives an upper limit
      // of 34, which is then raised to 66.
      along = saturateS32(getMax(getMin(S64(along), size - min2 - h), min1 + h));
   }

   const S64 right = S64(clientRect.point.x) + clientRect.extent.x;
   const S64 bottom = S64(clientRect.point.y) + clientRect.extent.y;
   point.x = saturateS32(getMax(getMin(S64(point.x), right), S64(clientRect.point.x)));
   point.y = saturateS32(getMax(getMin(S64(point.y), bottom), S64(clientRect.point.y)));
   mSplitPoint = point;
}

// --- input --------------------------------------------------------------------------------------------------

void GuiSplitContainer::onMouseDown(const GuiEvent& event)
{
   GuiContainer* first = panel(0);
   GuiContainer* second = panel(1);
   if (!first || !second)
      return;
   mouseLock();
   mDragging = true;
   // The split jumps to the pointer at the press, before any movement.
   constrainSplitPoint(globalToLocalCoord(event.mousePoint), first, second, getClientRect());
}

void GuiSplitContainer::onMouseDragged(const GuiEvent& event)
{
   if (!mDragging)
      return;
   constrainSplitPoint(globalToLocalCoord(event.mousePoint), panel(0), panel(1), getClientRect());
}

// Stores the size on the fixed side of the split and asks for the layout that the drag put off.
// With a width of 200 and a split at 80, a fixed first panel stores 80; the other modes store 120.
void GuiSplitContainer::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (mDragging)
   {
      const bool horizontal = mOrientation == Horizontal;
      const S32 along = horizontal ? mSplitPoint.y : mSplitPoint.x;
      if (mFixedPanel == FirstPanel)
         mFixedSize = along;
      else
         mFixedSize = saturateS32(S64(horizontal ? getHeight() : getWidth()) - along);
      setLayoutFlag(childLayoutDirty);
   }
   mDragging = false;
   mouseUnlock();
}

void GuiSplitContainer::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   VARNOK_UNUSED(cursor);
   VARNOK_UNUSED(showCursor);
   const S32 shape = mOrientation == Horizontal ? SystemCursor::ResizeVertical : SystemCursor::ResizeHorizontal;
   const bool over = mSplitterBounds.pointInRect(globalToLocalCoord(lastEvent.mousePoint));
   // A drag keeps the resize shape even off the bar, because mSplitterBounds stays at the last
   // layout while the pointer moves on.
   GuiCursorShape::show(this, over || mDragging ? shape : -1);
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiSplitContainer::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawer* drawer = device->getDrawer();
   if (!mDragging || mSplitterBounds.extent.x <= 0 || mSplitterBounds.extent.y <= 0)
   {
      drawer->drawRectFill(RectI(saturatedSum(offset, mSplitterBounds.point), mSplitterBounds.extent),
                           mProfile->mFillColor);
      return;
   }

   // The bar keeps the laid-out size but takes its place from the live split point: an offset of
   // 10, a split at 80 and a splitter size of 2 put it at 88.
   RectI bar(saturatedSum(offset, mSplitterBounds.point), mSplitterBounds.extent);
   if (mOrientation == Horizontal)
      bar.point.y = saturateS32(S64(offset.y) + mSplitPoint.y - mSplitterSize);
   else
      bar.point.x = saturateS32(S64(offset.x) + mSplitPoint.x - mSplitterSize);
   RectI client = getClientRect();
   client.point = saturatedSum(client.point, offset);
   const RectI savedClip = device->getClipRect();
   // The intersection narrows client to what may be drawn on; the caller's clip is put back
   // afterwards in either case.
   if (client.intersect(savedClip))
   {
      device->setClipRect(client);
      drawer->drawRectFill(bar, mProfile->mFillColorHL);
   }
   device->setClipRect(savedClip);
}
