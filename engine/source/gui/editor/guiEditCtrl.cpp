// The GUI editor's selection, add set, moves, nudges, alignment, z-order, keys and life cycle.
#include "gui/editor/guiEditCtrl.h"

#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiTypes.h"
#include "platform/event.h"
#include "util/undo.h"

#include <algorithm>

// Keeps the list of selected controls and turns requests on it into moves, resizes, alignment and
// reordering, reporting to scripts through callbacks. The edits work on mSelection, whose entries
// carry delete notifications so that a control deleted elsewhere drops out. The current add set
// follows the first selected control and falls back to the content control. Waking publishes the
// editor through two globals and sleeping withdraws it. Registration comes before that and creates
// the trash, the selected set and the undo manager.
IMPLEMENT_CONOBJECT(GuiEditCtrl);

GuiEditCtrl* gGuiEditCtrl = nullptr;
bool gGuiEditing = false;

GuiEditCtrl* activeGuiEditor()
{
   return gGuiEditing ? gGuiEditCtrl : nullptr;
}

GuiEditCtrl::GuiEditCtrl()
{
   mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
   // Another editor may have become the current one, so the globals are reset only while they
   // still point here.
   if (gGuiEditCtrl == this)
   {
      gGuiEditCtrl = nullptr;
      gGuiEditing = false;
   }
   dropHelpers();
}

void GuiEditCtrl::dropHelpers()
{
   // Reached from a failed onAdd, from onRemove and from the destructor, so it can run twice for
   // one editor; the null checks and the resets below make a repeat do nothing.
   for (SimObject* helper :
        {static_cast<SimObject*>(mTrash.getObject()), static_cast<SimObject*>(mSelectedSet.getObject()),
         static_cast<SimObject*>(mUndoManager.getObject())})
      if (helper)
         helper->deleteObject();
   mTrash = nullptr;
   mSelectedSet = nullptr;
   mUndoManager = nullptr;
}

void GuiEditCtrl::initPersistFields()
{
   addGroup("Snapping");
   // The fields are bound to the members by offset, so a script's write runs none of the setters
   // here. The grid size is not among them: it comes from the preferences read in onWake.
   addField("snapToControls", TypeBool, Offset(mSnapToControls, GuiEditCtrl),
            "If true, edge and center snapping will work against controls.");
   addField("snapToGuides", TypeBool, Offset(mSnapToGuides, GuiEditCtrl),
            "If true, edge and center snapping will work against guides.");
   addField("snapToEdges", TypeBool, Offset(mSnapToEdges, GuiEditCtrl),
            "If true, selection edges will snap into alignment when moved or resized.");
   addField("snapToCenters", TypeBool, Offset(mSnapToCenters, GuiEditCtrl),
            "If true, selection centers will snap into alignment when moved or resized.");
   addField("snapSensitivity", TypeS32, Offset(mSnapSensitivity, GuiEditCtrl),
            "Distance in pixels that edge and center snapping will work across.");
   endGroup("Snapping");
   addGroup("Selection");
   addField("fullBoxSelection", TypeBool, Offset(mFullBoxSelection, GuiEditCtrl),
            "If true, rectangle selection will only select controls fully inside the drag rectangle. (default)");
   endGroup("Selection");
   addGroup("Rendering");
   addField("drawBorderLines", TypeBool, Offset(mDrawBorderLines, GuiEditCtrl),
            "If true, lines will be drawn extending along the edges of selected objects.");
   addField("drawGuides", TypeBool, Offset(mDrawGuides, GuiEditCtrl),
            "If true, guides will be included in rendering.");
   endGroup("Rendering");
   Parent::initPersistFields();
}

// --- life cycle ---------------------------------------------------------------------------------------------

bool GuiEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The three helpers are the editor's own; scripts reach them by id.
   auto* trash = new SimGroup;
   auto* selected = new SimSet;
   auto* undo = new UndoManager(100);
   // Stored before registration, so that dropHelpers finds all three when one of the calls below
   // fails.
   mTrash = trash;
   mSelectedSet = selected;
   mUndoManager = undo;
   if (trash->registerObject() && selected->registerObject() && undo->registerObject())
      return true;
   dropHelpers();
   return false;
}

void GuiEditCtrl::onRemove()
{
   Parent::onRemove();
   // The graphics objects are let go on removal, without waiting for the destructor, and the count
   // goes to zero together with the buffer.
   mDotsBlock = nullptr;
   mDotsBuffer = nullptr;
   mDotsCount = 0;
   dropHelpers();
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Set before setEditMode, which clears the selection and so can call onClearSelected: script
   // run from there already finds this editor through activeGuiEditor.
   gGuiEditing = true;
   gGuiEditCtrl = this;
   setEditMode(true);

   const bool snap = Con::getBoolVariable("$pref::GuiEditor::snap2grid", false);
   const S32 size = Con::getIntVariable("$pref::GuiEditor::snap2gridsize", 8);
   // Writing the values back creates the preferences with their defaults, false and 8, if they
   // were not set yet. Switching snapping off passes 0 as the grid but leaves the size preference
   // alone, so the size returns when snapping is switched on again.
   Con::setBoolVariable("$pref::GuiEditor::snap2grid", snap);
   Con::setIntVariable("$pref::GuiEditor::snap2gridsize", size);
   setSnapToGrid(snap ? size : 0);
   return true;
}

void GuiEditCtrl::onSleep()
{
   // Withdrawn before the parent's sleep handling, so code that runs from there no longer finds an
   // active editor.
   gGuiEditing = false;
   gGuiEditCtrl = nullptr;
   Parent::onSleep();
}

void GuiEditCtrl::preRender()
{
   // Asks for a redraw on each pre-render, so changes to the overlay need no update request of
   // their own.
   setUpdate();
}

void GuiEditCtrl::onDeleteNotify(SimObject* object)
{
   // A selected control deleted by script leaves the selection without a word.
   for (U32 i = 0; i < mSelection.size(); ++i)
      if (mSelection[i] == object)
      {
         mSelection.erase(i);
         // The start points of a drag go by the same index as the selection, so both lose the
         // entry together; the size check covers a selection without recorded points. One match is
         // enough, because addSelection refuses duplicates.
         if (i < mDragBeginPoints.size())
            mDragBeginPoints.erase(i);
         break;
      }
   Parent::onDeleteNotify(object);
}

void GuiEditCtrl::setSnapToGrid(S32 gridSize)
{
   // A negative size would take remainders by a negative number: it means no grid.
   if (gridSize < 0)
      gridSize = 0;
   if (gridSize == 1 || gridSize == 2)
      gridSize = 3;
   mGridSize.set(gridSize, gridSize);
}

// --- callbacks ----------------------------------------------------------------------------------------------

void GuiEditCtrl::callWithSelectedSet(const char* method)
{
   SimSet* set = updateSelectedSet();
   Con::executef3(this, method, set ? set->getIdString() : "0");
}

void GuiEditCtrl::callIfDefined(const char* method)
{
   if (isMethod(method))
      Con::executef2(this, method);
}

// --- selection ----------------------------------------------------------------------------------------------

bool GuiEditCtrl::isSelected(GuiControl* ctrl) const
{
   for (GuiControl* each : mSelection)
      if (each == ctrl)
         return true;
   return false;
}

void GuiEditCtrl::addSelection(GuiControl* ctrl)
{
   // Null, the content control and an already selected control are ignored without a callback.
   // Each control is thus listed once, and one clearNotify later balances one deleteNotify.
   if (!ctrl || ctrl == mContentControl || isSelected(ctrl))
      return;
   mSelection.push_back(ctrl);
   deleteNotify(ctrl);
   if (mSelection.size() == 1)
   {
      // The first selected control decides the add set: itself if it can hold children, else its
      // parent. The false matters, as the default argument would clear the selection just made.
      setCurrentAddSet(ctrl->isContainer() ? ctrl : ctrl->getParent(), false);
      Con::executef3(this, "onSelect", ctrl->getIdString());
   }
   else
      Con::executef3(this, "onAddSelected", ctrl->getIdString());
}

void GuiEditCtrl::removeSelection(GuiControl* ctrl)
{
   for (U32 i = 0; i < mSelection.size(); ++i)
      if (mSelection[i] == ctrl)
      {
         mSelection.erase(i);
         // Undoes the deleteNotify of addSelection. The method returns right after the callback,
         // so a script that changes the selection there cannot disturb the loop.
         clearNotify(ctrl);
         Con::executef3(this, "onRemoveSelected", ctrl->getIdString());
         return;
      }
}

void GuiEditCtrl::clearSelection()
{
   for (GuiControl* each : mSelection)
      clearNotify(each);
   mSelection.clear();
   // Called even if nothing was selected. The list is already empty here, so script may select
   // something new from the callback without losing it.
   callIfDefined("onClearSelected");
}

void GuiEditCtrl::select(GuiControl* ctrl, bool keepSelection)
{
   // Selecting the sole selected control again does nothing, which spares scripts a pair of
   // onClearSelected and onSelect calls. Null leaves the selection as it is.
   if (!ctrl || (mSelection.size() == 1 && mSelection[0] == ctrl))
      return;
   if (!keepSelection)
      clearSelection();
   if (ctrl == mContentControl)
      setCurrentAddSet(ctrl, false);
   else
      addSelection(ctrl);
}

void GuiEditCtrl::clearSelectionAndSetAddSet(GuiControl* container)
{
   clearSelection();
   addSelection(container);
}

void GuiEditCtrl::selectAll()
{
   // Reads the member itself, without the fallback of getCurrentAddSet: with no add set, the
   // selection stays untouched.
   GuiControl* addSet = mCurrentAddSet;
   if (!addSet)
      return;
   clearSelection();
   // The children are gathered before any is selected, because selecting the first one can switch
   // the add set and run script. A child deleted by such script turns null in its SimObjectPtr,
   // and addSelection ignores null.
   Vector<SimObjectPtr<GuiControl>> children;
   for (U32 i = 0; i < addSet->size(); ++i)
      if (auto* child = dynamic_cast<GuiControl*>(addSet->at(i)))
         children.push_back(child);
   for (const SimObjectPtr<GuiControl>& child : children)
      addSelection(child);
}

SimSet* GuiEditCtrl::updateSelectedSet()
{
   SimSet* set = mSelectedSet;
   if (!set)
      return nullptr;
   // The same set is refilled for each call, so a script that keeps its id will see the contents
   // change later.
   set->clear();
   for (GuiControl* each : mSelection)
      set->addObject(each);
   return set;
}

bool GuiEditCtrl::hasSelectedAncestor(GuiControl* ctrl) const
{
   // Starts at the parent, so whether ctrl itself is selected does not count, and ends at the
   // content control, which addSelection keeps out of the selection.
   for (GuiControl* walk = ctrl ? ctrl->getParent() : nullptr; walk && walk != mContentControl;
        walk = walk->getParent())
      if (isSelected(walk))
         return true;
   return false;
}

bool GuiEditCtrl::movable(GuiControl* ctrl) const
{
   // A child travels with its parent: if both were selected and both were shifted by 10, the child
   // would end up 20 further on the canvas.
   return !ctrl->isLocked() && !hasSelectedAncestor(ctrl);
}

void GuiEditCtrl::setSelectionCanHit(bool value)
{
   for (GuiControl* each : mSelection)
      each->setCanHit(value);
}

RectI GuiEditCtrl::getSelectionGlobalBounds() const
{
   if (mSelection.empty())
      return RectI(0, 0, 0, 0);
   // Starting from the opposite extremes lets the first control set both corners. Controls at
   // (10,10) sized 20x20 and at (50,30) sized 10x40 give corners (10,10) and (60,70), hence an
   // extent of 50x60.
   Point2I minPt(S32_MAX, S32_MAX), maxPt(S32_MIN, S32_MIN);
   for (GuiControl* each : mSelection)
   {
      const Point2I corner = each->localToGlobalCoord(Point2I(0, 0));
      const Point2I far = saturatedSum(corner, each->getExtent());
      minPt.set(std::min(minPt.x, corner.x), std::min(minPt.y, corner.y));
      maxPt.set(std::max(maxPt.x, far.x), std::max(maxPt.y, far.y));
   }
   return RectI(minPt, saturatedDifference(maxPt, minPt));
}

RectI GuiEditCtrl::getSelectionBounds() const
{
   RectI bounds = getSelectionGlobalBounds();
   // Only the corner is converted; the extent is kept. An empty selection returns the zero
   // rectangle unconverted.
   if (mContentControl && !mSelection.empty())
      bounds.point = mContentControl->globalToLocalCoord(bounds.point);
   return bounds;
}

void GuiEditCtrl::setContentControl(GuiControl* ctrl)
{
   mContentControl = ctrl;
   // The edited GUI always takes new controls.
   if (ctrl)
      ctrl->setDataField(StringTable::insert("isContainer"), nullptr, "1");
   // Assigned directly and before the selection is cleared, so a script's onClearSelected already
   // finds the new content control and add set.
   mCurrentAddSet = mContentControl;
   clearSelection();
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* ctrl, bool clear)
{
   // Setting the same add set again keeps the selection, even when clear is true.
   if (ctrl == mCurrentAddSet)
      return;
   if (clear)
      clearSelection();
   mCurrentAddSet = ctrl;
}

GuiControl* GuiEditCtrl::getCurrentAddSet() const
{
   return mCurrentAddSet ? mCurrentAddSet.getObject() : mContentControl.getObject();
}

void GuiEditCtrl::setEditMode(bool active)
{
   mActive = active;
   clearSelection();
   // With no add set of its own, the editor uses the content control through getCurrentAddSet
   // until a selection picks another.
   if (mActive && mAwake)
      mCurrentAddSet = nullptr;
}

S32 GuiEditCtrl::addSetLayer() const
{
   GuiControl* addSet = getCurrentAddSet();
   return addSet ? addSet->getLayer() : -1;
}

// --- moving -------------------------------------------------------------------------------------------------

void GuiEditCtrl::moveSelectionBy(const Point2I& delta)
{
   // The loop runs over a copy of the list, so a selection change set off by a move cannot
   // invalidate the iteration.
   for (GuiControl* each : Vector<GuiControl*>(mSelection))
      if (movable(each))
         each->setPosition(saturatedSum(each->getPosition(), delta));
   if (mSelection.size() == 1)
      Con::executef3(this, "onSelectionMoved", mSelection[0]->getIdString());
}

namespace
{
   /// The coordinate moved by delta and put on the next grid line in the delta's direction.
   S32 nudgedCoordinate(S32 at, S32 delta, S32 grid)
   {
      // Computed in 64 bits, so a sum beyond the S32 range is clamped at the end instead of
      // overflowing. With a grid of 8, 13 nudged by 1 gives 14, drops to 8 and ends at 16; nudged
      // by -1 it gives 12 and ends at 8. A zero delta skips the grid, so the other axis of a nudge
      // keeps an off-grid coordinate.
      S64 c = S64(at) + delta;
      if (grid > 0 && delta != 0)
      {
         // Remainders are taken toward minus infinity, so that negative coordinates move the way of the
         // delta too.
         S64 rem = c % grid;
         // For -13 nudged by -1 with a grid of 8, c is -14 and its C++ remainder -6. Raised to 2,
         // it leads to -16; left at -6, it would lead to -8, against the delta.
         if (rem < 0)
            rem += grid;
         c -= rem;
         if (delta > 0 && rem != 0)
            c += grid;
      }
      return saturateS32(c);
   }
}

void GuiEditCtrl::nudgeSelection(const Point2I& delta)
{
   // The two callbacks bracket the moves: script receives the selected set while the old positions
   // still hold, and again once the new ones are in place.
   callWithSelectedSet("onPreSelectionNudged");
   for (GuiControl* each : Vector<GuiControl*>(mSelection))
   {
      if (!movable(each))
         continue;
      const Point2I& at = each->getPosition();
      each->setPosition(Point2I(nudgedCoordinate(at.x, delta.x, mGridSize.x),
                                nudgedCoordinate(at.y, delta.y, mGridSize.y)));
   }
   callWithSelectedSet("onPostSelectionNudged");
   if (mSelection.size() == 1)
      Con::executef3(this, "onSelectionMoved", mSelection[0]->getIdString());
}

void GuiEditCtrl::moveSelectionToCtrl(GuiControl* container)
{
   if (!container)
      return;
   for (GuiControl* each : Vector<GuiControl*>(mSelection))
   {
      // A control never goes into itself or into one of its own children.
      if (each->getParent() == container || !movable(each) || each->controlIsChild(container))
         continue;
      // Read before the control changes parents, since its position is relative to its parent. A
      // control at (120,80) on the canvas, moved into a container whose corner is at (100,50),
      // gets the position (20,30).
      const Point2I canvasCorner = each->localToGlobalCoord(Point2I(0, 0));
      container->addObject(each);
      // The position is converted only if the container really took the control; otherwise it
      // would be applied relative to the wrong parent.
      if (each->getParent() == container)
         each->setPosition(container->globalToLocalCoord(canvasCorner));
   }
   callIfDefined("onHierarchyChanged");
}

namespace
{
   /// One axis of a resize: from the low side the far edge stays put at the minimum size, from the high
   /// side the size grows or shrinks down to the minimum.
   void resizeAxis(S32& pos, S32& ext, S32 minExt, S32 delta, bool low, bool high)
   {
      S64 p = pos, e = ext;
      if (low)
      {
         // With position 10, size 20, minimum 8 and delta 15, this gives position 25 and size 5.
         // The correction below moves the position back by 3 to 22 and sets the size to 8, so the
         // far edge stays at 30.
         p += delta;
         e -= delta;
         if (e < minExt)
         {
            p += e - minExt;
            e = minExt;
         }
      }
      else if (high)
         e = std::max<S64>(e + delta, minExt);
      pos = saturateS32(p);
      ext = saturateS32(e);
   }
}

void GuiEditCtrl::resizeSelectionBy(const Point2I& delta, S32 sizingMode)
{
   for (GuiControl* each : Vector<GuiControl*>(mSelection))
   {
      // Only the lock is checked here, not movable: a selected child of a selected control is
      // resized as well.
      if (each->isLocked())
         continue;
      const Point2I& minExtent = each->getMinExtent();
      Point2I pos = each->getPosition(), ext = each->getExtent();
      // Each axis looks at its own two bits, so mode 5 (left and top) moves the corner on both
      // axes, while mode 2 changes the width alone.
      resizeAxis(pos.x, ext.x, minExtent.x, delta.x, sizingMode & SizingLeft, sizingMode & SizingRight);
      resizeAxis(pos.y, ext.y, minExtent.y, delta.y, sizingMode & SizingTop, sizingMode & SizingBottom);
      each->resize(pos, ext);
   }
}

// --- alignment and z-order ----------------------------------------------------------------------------------

namespace
{
   /// Spaces the controls along one axis (0 x, 1 y) evenly across their bounding box.
   void spaceEvenly(const Vector<GuiControl*>& selection, S32 axis, S64 boxMin, S64 boxSize)
   {
      auto coord = [axis](GuiControl* c) { return axis ? c->getTop() : c->getLeft(); };
      auto size = [axis](GuiControl* c) { return axis ? c->getHeight() : c->getWidth(); };
      // Insertion before the first larger coordinate keeps equal ones in selection order.
      Vector<GuiControl*> ordered;
      S64 total = 0;
      for (GuiControl* each : selection)
      {
         U32 at = 0;
         while (at < ordered.size() && coord(ordered[at]) <= coord(each))
            ++at;
         ordered.insert(at, each);
         total += size(each);
      }
      // The caller guarantees at least two controls, so the divisor is not zero. In a box of 100,
      // sizes 20, 30 and 10 leave 40, a gap of 20, and from 0 the controls start at 0, 40 and 90.
      // The gap turns negative when the sizes add up to more than the box.
      const S64 gap = (boxSize - total) / S64(ordered.size() - 1);
      S64 running = boxMin;
      for (GuiControl* each : ordered)
      {
         // A locked control stays where it is but still uses up its slot in the row, so the others
         // are placed as if it had moved.
         if (!each->isLocked())
         {
            if (axis)
               each->setTop(saturateS32(running));
            else
               each->setLeft(saturateS32(running));
         }
         running += size(each) + gap;
      }
   }
}

void GuiEditCtrl::justify(S32 mode)
{
   if (mSelection.size() < 2)
      return;
   S64 minX = S32_MAX, minY = S32_MAX, maxX = S32_MIN, maxY = S32_MIN;
   for (GuiControl* each : mSelection)
   {
      // Locked controls count towards the box too, so others can be aligned to a control that
      // itself stays put.
      const RectI& b = each->getBounds();
      minX = std::min<S64>(minX, b.point.x);
      minY = std::min<S64>(minY, b.point.y);
      maxX = std::max<S64>(maxX, S64(b.point.x) + b.extent.x);
      maxY = std::max<S64>(maxY, S64(b.point.y) + b.extent.y);
   }
   const S64 boxX = maxX - minX, boxY = maxY - minY;
   // Mode 5 spaces vertically and mode 6 horizontally. Both need the whole selection in order, so
   // they are handled apart from the per-control modes below.
   if (mode == 5 || mode == 6)
   {
      spaceEvenly(mSelection, mode == 5 ? 1 : 0, mode == 5 ? minY : minX, mode == 5 ? boxY : boxX);
      return;
   }
   for (GuiControl* each : Vector<GuiControl*>(mSelection))
   {
      if (each->isLocked())
         continue;
      switch (mode)
      {
         case 0: each->setLeft(saturateS32(minX)); break;
         // Half the spare room goes before the control: with minX 10, a box 100 wide and a control
         // 31 wide, 69 >> 1 is 34 and the left edge lands at 44.
         case 1: each->setLeft(saturateS32(minX + ((boxX - each->getWidth()) >> 1))); break;
         case 2: each->setLeft(saturateS32(maxX - each->getWidth())); break;
         case 3: each->setTop(saturateS32(minY)); break;
         case 4: each->setTop(saturateS32(maxY - each->getHeight())); break;
         case 7: each->setTop(saturateS32(minY + ((boxY - each->getHeight()) >> 1))); break;
         default: return;
      }
   }
}

void GuiEditCtrl::bringToFront()
{
   GuiControl* addSet = getCurrentAddSet();
   if (mSelection.size() != 1 || !addSet)
      return;
   addSet->reOrder(mSelection[0]);
}

void GuiEditCtrl::pushToBack()
{
   GuiControl* addSet = getCurrentAddSet();
   // The test for an empty add set comes before first(), which needs a child to return.
   if (mSelection.size() != 1 || !addSet || addSet->empty())
      return;
   addSet->reOrder(mSelection[0], addSet->first());
}

// --- keys ---------------------------------------------------------------------------------------------------

bool GuiEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // Ctrl combinations are reported as not handled, and this comes before the delete keys, so
   // Ctrl+Delete deletes nothing here.
   if (event.modifier & InputModifier::Ctrl)
      return false;
   if (event.keyCode == S32(EngineKey::Delete) || event.keyCode == S32(EngineKey::Backspace))
   {
      // The deletion runs before onDelete, and the key counts as handled even when nothing was
      // selected.
      deleteSelection();
      Con::executef2(this, "onDelete");
      return true;
   }
   return false;
}
