// Frame sets: column and row offsets, placing the children in the grid, and dragging the borders within
// the frames' minimum sizes.
#include "gui/controls/guiFrameSetCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiCursorShape.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"
#include "windowManager/platformCursorController.h"

// Each column or row is stored as the offset where it starts, and the border before it fills the
// pixels just left of or above that offset; layout, hit tests, drag limits and drawing all rely on
// this. Changes to the offsets, from script, a resize or a drag, go on to computeFrameSizes, which
// adjusts them and then resizes the children. A drag starts in onMouseDown, where grabBorder
// records the region, the hit borders and the pointer's distance to them; onMouseDragged works
// from that record until releaseGrab clears it. Frame details run parallel to the child list, so
// adding and removing children must keep the two in step.
IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

namespace
{
   // Read both by the persistent fields, through the table below, and by frameStateOf for the
   // console methods, so a label changed here changes in both places.
   const EnumTable::Enums gFrameStateEnums[] = {
      {GuiFrameSetCtrl::FRAME_STATE_ON, "alwaysOn"},
      {GuiFrameSetCtrl::FRAME_STATE_OFF, "alwaysOff"},
      {GuiFrameSetCtrl::FRAME_STATE_AUTO, "dynamic"},
   };
   // The 3 must match the number of entries above when a state is added or dropped.
   const EnumTable gFrameStateTable(3, gFrameStateEnums);

   /// The frame state a label names exactly; -1 for any other text.
   S32 frameStateOf(const char* label)
   {
      // The comparison is exact, so case matters: "alwaysOff" gives 1, "alwaysoff" gives -1.
      for (const EnumTable::Enums& e : gFrameStateEnums)
         if (std::strcmp(e.label, label) == 0)
            return e.value;
      return -1;
   }

   // Width and height given to a child that has no frame in the grid.
   constexpr S32 ParkedExtent = 64;
}

GuiFrameSetCtrl::GuiFrameSetCtrl()
{
   // One column and one row, both at 0, make a grid of one frame, so the first control child gets
   // the whole area until script adds more.
   mColumnOffsets.push_back(0);
   mRowOffsets.push_back(0);
   mIsContainer = true;
}

GuiFrameSetCtrl::~GuiFrameSetCtrl() = default;

void GuiFrameSetCtrl::initPersistFields()
{
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl));
   addField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl));
   addField("borderWidth", TypeS32, Offset(mBorderWidth, GuiFrameSetCtrl));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiFrameSetCtrl));
   // Border states are stored as S32 and go through the label table, so they are written as
   // "alwaysOn", "alwaysOff" or "dynamic".
   addField("borderEnable", TypeEnum, Offset(mBorderEnable, GuiFrameSetCtrl), 1, &gFrameStateTable);
   addField("borderMovable", TypeEnum, Offset(mBorderMovable, GuiFrameSetCtrl), 1, &gFrameStateTable);
   addField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl));
   addField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl));
   Parent::initPersistFields();
}

// The index counts all children, not only controls. The pointer stays owned by mFrameDetails and
// dies when that child is removed, so it should be fetched anew rather than kept.
GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::frameDetail(S32 index)
{
   if (index < 0 || size_t(index) >= mFrameDetails.size())
      return nullptr;
   return mFrameDetails[size_t(index)].get();
}

Point2I GuiFrameSetCtrl::frameMinExtent(S32 frame) const
{
   // A child that is not a control has an empty entry, so the pointer is tested as well as the
   // range; (0, 0) then puts no demand on layout or drag limits.
   if (frame < 0 || size_t(frame) >= mFrameDetails.size() || !mFrameDetails[size_t(frame)])
      return Point2I(0, 0);
   return mFrameDetails[size_t(frame)]->minExtent;
}

// --- children -----------------------------------------------------------------------------------------------

void GuiFrameSetCtrl::addObject(SimObject* object)
{
   // Taken before the parent call, since afterwards a child added again could not be told from a
   // new one and would get a second detail.
   const bool wasChild = object && object->getGroup() == this;
   Parent::addObject(object);
   // Also stops when the parent call left the object in some other group: a detail without a child
   // would shift the ones after it.
   if (wasChild || !object || object->getGroup() != this)
      return;
   std::unique_ptr<FrameDetail> detail;
   if (auto* control = dynamic_cast<GuiControl*>(object))
   {
      detail = std::make_unique<FrameDetail>();
      // The control's own minimum is copied once, at joining; later changes for the frame come
      // through the console method frameMinExtent.
      detail->minExtent = control->getMinExtent();
   }
   // The child is last in the list; details follow the children's order.
   mFrameDetails.resize(size() - 1);
   // Pushed even when empty, for a child that is not a control, so that child index and detail
   // index stay equal.
   mFrameDetails.push_back(std::move(detail));
   // While asleep no layout is run; onWake does it for all children at once.
   if (isAwake())
      computeFrameSizes(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* object)
{
   // The index has to be found before the parent call, which takes the child out of the list; -1
   // marks an object that is not a child here.
   const S32 index = object && object->getGroup() == this ? getObjectIndex(object) : -1;
   if (index >= 0 && size_t(index) < mFrameDetails.size())
      mFrameDetails.erase(mFrameDetails.begin() + index);
   Parent::removeObject(object);
}

// --- layout -------------------------------------------------------------------------------------------------

void GuiFrameSetCtrl::computeFrameSizes(bool balance)
{
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   const S64 border = mBorderWidth;
   const S64 width = getWidth(), height = getHeight();

   if (balance && columns > 0 && rows > 0)
   {
      // The borders are taken off before dividing. Width 308 with three columns and a border of 4
      // gives w = (308 - 8) / 3 = 100, so the columns start at 0, 104 and 208. Each offset is
      // computed from its index, so truncation does not add up from column to column.
      const F64 w = F64(width - (columns - 1) * border) / columns;
      const F64 h = F64(height - (rows - 1) * border) / rows;
      for (S32 i = 0; i < columns; ++i)
         mColumnOffsets[U32(i)] = truncateToS32(F32((w + border) * i));
      for (S32 j = 0; j < rows; ++j)
         mRowOffsets[U32(j)] = truncateToS32(F32((h + border) * j));
   }
   else if (!balance && S64(columns) * rows == S64(mFrameDetails.size()))
   {
      // The last column keeps its row-0 frame's minimum width; what it takes pushes the columns before it.
      S64 end = width;
      // Runs from the last column down to column 1; column 0 stays put, since it has no border
      // before it to move.
      for (S32 i = columns - 1; i >= 1; --i)
      {
         // With width 300, an offset of 250 and a minimum of 100, the shortfall is 100 + 250 - 300
         // = 50, so the column moves to 200. With a border of 4 the column before it must then end
         // at 196.
         const S64 shortfall = S64(frameMinExtent(i).x) + mColumnOffsets[U32(i)] - end;
         if (shortfall > 0)
            mColumnOffsets[U32(i)] = saturateS32(mColumnOffsets[U32(i)] - shortfall);
         end = S64(mColumnOffsets[U32(i)]) - border;
      }
      end = height;
      for (S32 j = rows - 1; j >= 1; --j)
      {
         // The same for rows, measured by the frame in column 0 of each row, whose index is j *
         // columns.
         const S64 shortfall = S64(frameMinExtent(j * columns).y) + mRowOffsets[U32(j)] - end;
         if (shortfall > 0)
            mRowOffsets[U32(j)] = saturateS32(mRowOffsets[U32(j)] - shortfall);
         end = S64(mRowOffsets[U32(j)]) - border;
      }
   }

   // Held weakly: a child's resize may run script.
   Vector<SimObjectPtr<GuiControl>> children;
   // Child index of each collected control. Frames are handed out by position among the controls,
   // but details are looked up by child index, and the two differ once a child that is not a
   // control stands in between.
   Vector<S32> indices;
   for (U32 i = 0; i < size(); ++i)
      if (auto* control = dynamic_cast<GuiControl*>(at(i)))
      {
         children.push_back(control);
         indices.push_back(S32(i));
      }
   for (U32 k = 0; k < children.size(); ++k)
   {
      GuiControl* child = children[k];
      // An earlier resize in this loop may have deleted this child; its frame then stays empty and
      // the others keep theirs.
      if (!child)
         continue;
      // Without a column or a row there is no frame: every child is parked.
      const S64 column = columns > 0 ? S64(k) % columns : 0;
      // With two columns, control 3 lands in column 1 of row 1. Control 4 would be in row 2, so in
      // a grid of two rows it is parked.
      const S64 row = columns > 0 ? S64(k) / columns : 0;
      if (columns == 0 || rows == 0 || row >= rows)
      {
         // Parked at the lower right corner, just outside the visible area, rather than hidden or
         // left over another frame.
         child->resize(Point2I(saturateS32(width), saturateS32(height)), Point2I(ParkedExtent, ParkedExtent));
         continue;
      }
      const S64 x = mColumnOffsets[U32(column)];
      // A frame ends where the border before the next column begins; the last one runs to the
      // control's edge.
      const S64 right = column + 1 < columns ? mColumnOffsets[U32(column + 1)] - border : width;
      const S64 y = mRowOffsets[U32(row)];
      const S64 bottom = row + 1 < rows ? mRowOffsets[U32(row + 1)] - border : height;
      RectI frame(saturateS32(x), saturateS32(y), saturateS32(right - x), saturateS32(bottom - y));
      // Padding shrinks the frame after the grid is settled, so it does not move the borders.
      if (FrameDetail* detail = frameDetail(indices[k]))
         detail->padding.insetRect(frame);
      child->resize(frame.point, frame.extent);
   }
}

// Must run before the parent's resize, because getWidth and getHeight have to return the old
// extent here. From width 400 to 600 the scale is 1.5, and an offset of 104 becomes 156.
void GuiFrameSetCtrl::rescaleOffsets(Point2I newExtent)
{
   // A zero extent gives no ratio to scale by, so that axis keeps its offsets.
   if (getWidth() != 0)
   {
      const F64 scale = F64(newExtent.x) / getWidth();
      for (U32 i = 1; i < mColumnOffsets.size(); ++i)
         mColumnOffsets[i] = truncateToS32(F32(mColumnOffsets[i] * scale));
   }
   if (getHeight() != 0)
   {
      const F64 scale = F64(newExtent.y) / getHeight();
      for (U32 j = 1; j < mRowOffsets.size(); ++j)
         mRowOffsets[j] = truncateToS32(F32(mRowOffsets[j] * scale));
   }
}

bool GuiFrameSetCtrl::onAdd()
{
   return GuiControl::onAdd();
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Catches up with children added while the control was asleep.
   computeFrameSizes(false);
   return true;
}

bool GuiFrameSetCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (mAutoBalance)
      rescaleOffsets(newExtent);
   if (!Parent::resize(newPosition, newExtent))
      return false;
   // With mAutoBalance the offsets have already been scaled in proportion, so only the minimum
   // sizes are applied. Without it the grid is spread evenly again, which replaces offsets set by
   // script or by dragging.
   computeFrameSizes(!mAutoBalance);
   return true;
}

// --- borders ------------------------------------------------------------------------------------------------

GuiFrameSetCtrl::Region GuiFrameSetCtrl::hitTest(Point2I local, Hits* hits) const
{
   Hits found;
   if (local.y >= 0 && local.y < getHeight())
      for (U32 i = 1; i < mColumnOffsets.size() && found.vertical < 0; ++i)
         if (S64(mColumnOffsets[i]) - mBorderWidth <= local.x && local.x < mColumnOffsets[i])
            found.vertical = S32(i);
   if (local.x >= 0 && local.x < getWidth())
      for (U32 j = 1; j < mRowOffsets.size() && found.horizontal < 0; ++j)
         if (S64(mRowOffsets[j]) - mBorderWidth <= local.y && local.y < mRowOffsets[j])
            found.horizontal = S32(j);
   if (hits)
      *hits = found;
   if (found.vertical >= 0 && found.horizontal >= 0)
      return DIVIDER_INTERSECTION;
   if (found.vertical >= 0)
      return VERTICAL_DIVIDER;
   if (found.horizontal >= 0)
      return HORIZONTAL_DIVIDER;
   return NONE;
}

GuiFrameSetCtrl::Region GuiFrameSetCtrl::grabBorder(Point2I local)
{
   mHitRegion = hitTest(local, &mHits);
   // The distance from the offset to the pointer, normally negative. Grabbing offset 104 at x =
   // 101 stores -3, and the drag subtracts it again, so the border does not jump to the pointer at
   // the first move.
   mGrabOffset.set(mHits.vertical >= 0 ? saturateS32(S64(local.x) - mColumnOffsets[U32(mHits.vertical)]) : 0,
                   mHits.horizontal >= 0 ? saturateS32(S64(local.y) - mRowOffsets[U32(mHits.horizontal)]) : 0);
   return mHitRegion;
}

// Region and hits are cleared together, since the drag code uses the hits as offset indices
// whenever the region is not NONE.
void GuiFrameSetCtrl::releaseGrab()
{
   mHitRegion = NONE;
   mHits = Hits();
   mouseUnlock();
   setUpdate();
}

bool GuiFrameSetCtrl::checkMovable()
{
   const S32 columns = S32(mColumnOffsets.size());
   if (columns == 0)
      return false;
   // A border hit at index n lies between lines n - 1 and n, so frames in either of them have a
   // say; -1 matches none.
   auto adjacent = [](S32 index, S32 hit) { return hit >= 0 && (index == hit - 1 || index == hit); };
   bool blockedBoth = false, blockedColumn = false, blockedRow = false;
   for (size_t f = 0; f < mFrameDetails.size(); ++f)
   {
      const FrameDetail* detail = mFrameDetails[f].get();
      if (!detail || detail->borderMovable != FRAME_STATE_OFF)
         continue;
      // The detail index is turned into grid coordinates row by row, as in the layout.
      const bool inColumn = adjacent(S32(f % size_t(columns)), mHits.vertical);
      const bool inRow = adjacent(S32(f / size_t(columns)), mHits.horizontal);
      // Frames touching the grabbed corner block both axes; a frame further along only one of the
      // borders blocks just that one.
      if (inColumn && inRow)
         blockedBoth = true;
      else if (inColumn)
         blockedColumn = true;
      else if (inRow)
         blockedRow = true;
   }

   bool movable = true;
   switch (mHitRegion)
   {
      case VERTICAL_DIVIDER: movable = !(blockedColumn || blockedBoth); break;
      case HORIZONTAL_DIVIDER: movable = !(blockedRow || blockedBoth); break;
      case DIVIDER_INTERSECTION:
         if (blockedBoth || (blockedColumn && blockedRow))
            movable = false;
         else if (blockedColumn)
         {
            mHitRegion = HORIZONTAL_DIVIDER;
            mHits.vertical = -1;
         }
         else if (blockedRow)
         {
            mHitRegion = VERTICAL_DIVIDER;
            mHits.horizontal = -1;
         }
         break;
      default: movable = false; break;
   }
   if (!movable)
      releaseGrab();
   return movable;
}

// Limits apply to the border's offset, which is where the line after it starts. In width 300 with
// two columns, a border of 4 and minimums of 50 and 80, low is 4 + 50 = 54 and high is 300 - 80 =
// 220.
GuiFrameSetCtrl::Limits GuiFrameSetCtrl::moveLimits(Region region, S32 index) const
{
   const bool column = region == VERTICAL_DIVIDER;
   const Vector<S32>& offsets = column ? mColumnOffsets : mRowOffsets;
   const S32 count = S32(offsets.size());
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   Limits limits;
   if (index < 1 || index >= count || columns == 0)
      return limits;
   const S64 border = mBorderWidth;
   // For index 1 the line before is taken to start at 0, without reading its offset.
   const S64 start = index == 1 ? border : S64(offsets[U32(index - 1)]) + border;
   const S64 end = index + 1 < count ? S64(offsets[U32(index + 1)]) - border : (column ? getWidth() : getHeight());
   S64 low = start, high = end;
   for (size_t f = 0; f < mFrameDetails.size(); ++f)
   {
      const S32 c = S32(f % size_t(columns)), r = S32(f / size_t(columns));
      // Details beyond the last row belong to parked children, whose minimum sizes must not hold a
      // border back.
      if (r >= rows)
         break;
      const S32 line = column ? c : r;
      const Point2I minimum = frameMinExtent(S32(f));
      const S64 need = column ? minimum.x : minimum.y;
      // Over all frames in the two lines the largest need wins, so the border stops at the most
      // demanding frame.
      if (line == index - 1)
         low = getMax(low, start + need);
      else if (line == index)
         high = getMin(high, end - need);
   }
   limits.low = saturateS32(low);
   limits.high = saturateS32(high);
   return limits;
}

// Needs a device, which onRender has checked. Only FRAME_STATE_OFF hides the dividers; the other
// two states draw alike.
void GuiFrameSetCtrl::drawDividers(Point2I offset)
{
   if (mBorderEnable == FRAME_STATE_OFF)
      return;
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const S64 fudge = mFudgeFactor;
   // The fudge factor pulls in both ends of a divider: 2 in a height of 100 starts it at 2 and
   // makes it 96 long. Its thickness and position along the grid are unaffected, so hit testing
   // still matches.
   for (U32 i = 1; i < mColumnOffsets.size(); ++i)
      drawer->drawRectFill(RectI(saturateS32(S64(offset.x) + mColumnOffsets[i] - mBorderWidth),
                                 saturateS32(offset.y + fudge), mBorderWidth, saturateS32(getHeight() - 2 * fudge)),
                           mBorderColor);
   for (U32 j = 1; j < mRowOffsets.size(); ++j)
      drawer->drawRectFill(RectI(saturateS32(offset.x + fudge),
                                 saturateS32(S64(offset.y) + mRowOffsets[j] - mBorderWidth),
                                 saturateS32(getWidth() - 2 * fudge), mBorderWidth),
                           mBorderColor);
}

// --- input --------------------------------------------------------------------------------------------------

void GuiFrameSetCtrl::onMouseDown(const GuiEvent& event)
{
   if (mBorderEnable == FRAME_STATE_OFF || mBorderMovable == FRAME_STATE_OFF)
      return;
   if (grabBorder(globalToLocalCoord(event.mousePoint)) == NONE)
      return;
   // With the mouse locked, drags and the release reach this control even when the pointer leaves
   // it; releaseGrab unlocks it.
   mouseLock();
   setFirstResponder();
   setUpdate();
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEvent& event)
{
   // Asked on each drag event, so a frame setting changed by script during the drag takes effect.
   // The call may narrow the region, which is why the tests below read the members again.
   if (mHitRegion == NONE || !checkMovable())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mHitRegion != HORIZONTAL_DIVIDER && mHits.vertical >= 0)
   {
      const Limits l = moveLimits(VERTICAL_DIVIDER, mHits.vertical);
      // The lower limit is applied last, so it wins when the minimum sizes do not fit and low
      // exceeds high.
      mColumnOffsets[U32(mHits.vertical)] =
         saturateS32(getMax(getMin(S64(local.x) - mGrabOffset.x, S64(l.high)), S64(l.low)));
   }
   if (mHitRegion != VERTICAL_DIVIDER && mHits.horizontal >= 0)
   {
      // For a corner drag the row border is limited and moved independently of the column border.
      const Limits l = moveLimits(HORIZONTAL_DIVIDER, mHits.horizontal);
      mRowOffsets[U32(mHits.horizontal)] =
         saturateS32(getMax(getMin(S64(local.y) - mGrabOffset.y, S64(l.high)), S64(l.low)));
   }
   computeFrameSizes(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (mHitRegion != NONE)
      releaseGrab();
}

// Leaves both output parameters untouched and hands the shape to GuiCursorShape::show, with -1
// when the pointer is over no border.
void GuiFrameSetCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   VARNOK_UNUSED(cursor);
   VARNOK_UNUSED(showCursor);
   S32 shape = -1;
   switch (hitTest(globalToLocalCoord(lastEvent.mousePoint)))
   {
      case VERTICAL_DIVIDER: shape = SystemCursor::ResizeHorizontal; break;
      case HORIZONTAL_DIVIDER: shape = SystemCursor::ResizeVertical; break;
      case DIVIDER_INTERSECTION: shape = SystemCursor::ResizeAll; break;
      default: break;
   }
   GuiCursorShape::show(this, shape);
}

void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   if (GFXDevice::get())
      drawDividers(offset);
}

// --- console ------------------------------------------------------------------------------------------------

namespace
{
   /// The offsets of columns or rows with their console texts.
   struct OffsetTexts
   {
      const char* noneToRemove;
      const char* outOfRange;
      const char* invalid;
   };
   const OffsetTexts kColumnTexts = {"No columns exist to remove", "Column index out of range",
                                     "Invalid column offset"};
   const OffsetTexts kRowTexts = {"No rows exist to remove", "Row index out of range", "Invalid row offset"};

   // Rebalances after the removal, so earlier custom offsets are lost. Removing the last entry is
   // allowed and leaves a grid without frames, where computeFrameSizes parks every control.
   void removeLast(GuiFrameSetCtrl* frames, Vector<S32>& offsets, const OffsetTexts& texts)
   {
      if (offsets.empty())
      {
         Con::errorf("%s", texts.noneToRemove);
         return;
      }
      offsets.pop_back();
      frames->computeFrameSizes(true);
   }

   bool indexInRange(const Vector<S32>& offsets, S32 index, const OffsetTexts& texts)
   {
      if (index >= 0 && index < S32(offsets.size()))
         return true;
      Con::errorf("%s", texts.outOfRange);
      return false;
   }

   void setOffset(GuiFrameSetCtrl* frames, Vector<S32>& offsets, S32 index, S32 value, const OffsetTexts& texts)
   {
      if (!indexInRange(offsets, index, texts))
         return;
      // Offsets must not decrease; equal neighbours are allowed. With 0, 104 and 208, index 1
      // accepts 0 to 208 and refuses 209.
      if ((index > 0 && value < offsets[U32(index - 1)]) ||
          (index + 1 < S32(offsets.size()) && value > offsets[U32(index + 1)]))
      {
         Con::errorf("%s", texts.invalid);
         return;
      }
      offsets[U32(index)] = value;
      // In a full grid this pass may still move the new offset to keep a minimum size, so the
      // getter can return another value than the one set.
      frames->computeFrameSizes(false);
   }
}

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4, "(int index, bool enable=true)")
{
   if (GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(dAtoi(argv[2])))
   {
      // The value is a state label such as "alwaysOff"; other text, "true" included, leaves the
      // setting alone. Without a value the state becomes dynamic.
      const S32 state = argc > 3 ? frameStateOf(argv[3]) : GuiFrameSetCtrl::FRAME_STATE_AUTO;
      if (state >= 0)
         detail->borderEnable = state;
   }
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4, "(int index, bool enable=true)")
{
   if (GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(dAtoi(argv[2])))
   {
      const S32 state = argc > 3 ? frameStateOf(argv[3]) : GuiFrameSetCtrl::FRAME_STATE_AUTO;
      if (state >= 0)
         detail->borderMovable = state;
   }
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5, "(int index, int w, int h)")
{
   // Negative sizes become 0. No layout is run here, so script calls updateSizes to see the effect
   // at once.
   if (GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(dAtoi(argv[2])))
      detail->minExtent.set(getMax(dAtoi(argv[3]), 0), getMax(dAtoi(argv[4]), 0));
}

ConsoleMethod(GuiFrameSetCtrl, framePadding, void, 7, 7, "(int index, int t, int b, int l, int r)")
{
   // The script order is top, bottom, left, right, while the constructor gets left, top, bottom,
   // right. The padding shows at the next layout.
   if (GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(dAtoi(argv[2])))
      detail->padding = RectSpacingI(dAtoi(argv[5]), dAtoi(argv[3]), dAtoi(argv[4]), dAtoi(argv[6]));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2, "()")
{
   // The 0 is only a placeholder: the balancing pass computes every offset anew.
   object->columnOffsets().push_back(0);
   object->computeFrameSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2, "()")
{
   object->rowOffsets().push_back(0);
   object->computeFrameSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2, "()")
{
   removeLast(object, object->columnOffsets(), kColumnTexts);
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2, "()")
{
   removeLast(object, object->rowOffsets(), kRowTexts);
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2, "()")
{
   return S32(object->columnOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2, "()")
{
   return S32(object->rowOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3, "(int index)")
{
   const S32 index = dAtoi(argv[2]);
   // An index out of range logs an error and returns 0, which is also a valid offset.
   return indexInRange(object->columnOffsets(), index, kColumnTexts) ? object->columnOffsets()[U32(index)] : 0;
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3, "(int index)")
{
   const S32 index = dAtoi(argv[2]);
   return indexInRange(object->rowOffsets(), index, kRowTexts) ? object->rowOffsets()[U32(index)] : 0;
}

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4, "(int index, int offset)")
{
   setOffset(object, object->columnOffsets(), dAtoi(argv[2]), dAtoi(argv[3]), kColumnTexts);
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4, "(int index, int offset)")
{
   setOffset(object, object->rowOffsets(), dAtoi(argv[2]), dAtoi(argv[3]), kRowTexts);
}

ConsoleMethod(GuiFrameSetCtrl, updateSizes, void, 2, 2, "()")
{
   object->computeFrameSizes(false);
}
