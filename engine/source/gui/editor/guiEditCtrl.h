// GuiEditCtrl: the engine half of the GUI editor. It sits over the GUI being edited (its content control)
// and turns mouse and key input into edits of that GUI: selecting controls, moving and sizing them with
// snapping to a grid, guides and neighbouring controls, aligning and spacing them, z-order, moving them
// into other containers, deleting into a trash and copying through clipboard files. It draws the editing
// overlay. The editor's scripts listen to its callbacks (onSelect, onPreEdit, onPostEdit ...) and keep
// the undo steps in the undo manager it holds.
//
// Tab books and pages make themselves the add set when the editor clicks them; splash and input-relay
// controls change their behaviour while gGuiEditing is set.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gui/core/guiControl.h"
#include "util/undo.h"


class GuiEditCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// What a mouse gesture in progress does.
   enum MouseMode : S32
   {
      MouseNone = 0,
      MovingSelection = 1,
      SizingSelection = 2,
      DragSelecting = 3,
      DragGuide = 4,
   };
   /// Sizing mode bits; the knob codes are their combinations (5 top-left ... 10 bottom-right).
   enum SizingMode : S32
   {
      SizingNone = 0,
      SizingLeft = 1,
      SizingRight = 2,
      SizingTop = 4,
      SizingBottom = 8,
   };
   /// Where the snapped part of the selection lies on its snap line.
   enum SnapAlign : S32
   {
      SnapMin = 0,
      SnapCenter = 1,
      SnapMax = 2,
   };

   GuiEditCtrl();
   ~GuiEditCtrl() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // --- selection ------------------------------------------------------------------------------------

   void addSelection(GuiControl* ctrl);
   void removeSelection(GuiControl* ctrl);
   void clearSelection();
   /// Makes ctrl the selection (added to it with keep); the content control becomes the add set instead.
   void select(GuiControl* ctrl, bool keepSelection = false);
   /// Drops the selection and selects container, which so becomes (or names through its parent) the add set.
   void clearSelectionAndSetAddSet(GuiControl* container);
   void selectAll();
   bool isSelected(GuiControl* ctrl) const;
   const Vector<GuiControl*>& getSelection() const { return mSelection; }
   /// The selected set refilled with the selection, in selection order.
   SimSet* updateSelectedSet();
   /// The union of the selected controls' rectangles in the content control's coordinates.
   RectI getSelectionBounds() const;
   /// The same union in canvas coordinates.
   RectI getSelectionGlobalBounds() const;
   /// Whether an ancestor of ctrl below the content control is selected (ctrl then travels with it).
   bool hasSelectedAncestor(GuiControl* ctrl) const;
   void setSelectionCanHit(bool value);

   void setContentControl(GuiControl* ctrl);
   GuiControl* getContentControl() const { return mContentControl; }
   void setCurrentAddSet(GuiControl* ctrl, bool clearSelection = true);
   /// The set new controls join: the one set, else the content control.
   GuiControl* getCurrentAddSet() const;
   void setEditMode(bool active);

   // --- edits ----------------------------------------------------------------------------------------

   void moveSelectionBy(const Point2I& delta);
   /// A keyboard-style move that lands on the next grid line in its direction.
   void nudgeSelection(const Point2I& delta);
   /// Moves the selection into container keeping every control where it is on the canvas.
   void moveSelectionToCtrl(GuiControl* container);
   void resizeSelectionBy(const Point2I& delta, S32 sizingMode);
   void justify(S32 mode);
   void bringToFront();
   void pushToBack();

   /// Both grid components; 1 and 2 become 3, 0 or less switches grid snapping off.
   void setSnapToGrid(S32 gridSize);
   const Point2I& getGridSize() const { return mGridSize; }

   // --- clipboard, trash and undo --------------------------------------------------------------------

   void deleteSelection();
   void addNewCtrl(GuiControl* ctrl);
   /// Writes the top-level selected controls into file as a "guiClipboard" set; false when it cannot.
   bool saveSelection(const char* fileName);
   void loadSelection(const char* fileName);
   SimGroup* getTrash() const { return mTrash; }
   UndoManager* getUndoManager() const { return mUndoManager; }

   // --- guides ---------------------------------------------------------------------------------------

   Vector<S32>& getGuides(S32 axis) { return mGuides[axis & 1]; }
   void readGuides(GuiControl* ctrl, S32 axis);
   void writeGuides(GuiControl* ctrl, S32 axis);
   void clearGuides(S32 axis);
   /// The first guide of the axis within range of a canvas point, measured from the editor's corner; -1.
   S32 findGuide(S32 axis, const Point2I& canvasPoint, S32 range) const;
   /// Starts dragging a new guide of the axis at 0 (what a ruler press does).
   void startGuideDrag(S32 axis);

   // --- snapping and knobs ---------------------------------------------------------------------------

   /// Adjusts a proposed move or resize (delta) of bounds to the grid, guides and nearby controls.
   void computeSnap(const GuiEvent& event, const RectI& bounds, Point2I& delta);
   /// The knob code (a SizingMode combination) of the knob of rect under point; 0 for none.
   static S32 knobHit(const RectI& rect, const Point2I& point);

   struct SnapState
   {
      bool snapped = false;
      S32 offset = 0;
      S32 alignment = SnapMin;
      SimObjectPtr<GuiControl> target;
      Vector<GuiControl*> hits;
   };
   const SnapState& getSnap(S32 axis) const { return mSnap[axis & 1]; }
   S32 getMouseMode() const { return mMouseMode; }
   S32 getSizingMode() const { return mSizingMode; }

   DECLARE_CONOBJECT(GuiEditCtrl);
   DECLARE_CATEGORY("Gui Editor");
   DECLARE_DESCRIPTION("Implements the framework for the GUI editor.");

private:
   // persistent fields
   bool mSnapToControls = true;
   bool mSnapToGuides = true;
   bool mSnapToEdges = true;
   bool mSnapToCenters = true;
   S32 mSnapSensitivity = 2;
   bool mFullBoxSelection = false;
   bool mDrawBorderLines = true;
   bool mDrawGuides = true;

   Vector<GuiControl*> mSelection;
   SimObjectPtr<GuiControl> mCurrentAddSet;
   SimObjectPtr<GuiControl> mContentControl;
   Point2I mLastMousePos{0, 0};
   Point2I mLastDragPos{0, 0};
   Point2I mSelectionAnchor{0, 0};
   Point2I mGridSize{0, 0};
   Point2I mDragBeginPoint{-1, -1};
   Vector<Point2I> mDragBeginPoints;
   bool mDragAddSelection = false;
   Vector<S32> mGuides[2];
   bool mDragGuide[2] = {false, false};
   S32 mDragGuideIndex[2] = {0, 0};
   SnapState mSnap[2];
   /// The mouse point (canvas) of the snap computation under way: candidates closest to it win.
   Point2I mLastSnapMouse{0, 0};
   SimObjectPtr<UndoManager> mUndoManager;
   SimObjectPtr<SimGroup> mTrash;
   SimObjectPtr<SimSet> mSelectedSet;
   GFXVertexBufferHandleBase mDotsBuffer;
   U32 mDotsCount = 0;
   GFXStateBlockRef mDotsBlock;
   S32 mMouseMode = MouseNone;
   S32 mSizingMode = SizingNone;

   /// Unregisters and deletes the trash (with what it holds), the selected set and the undo manager.
   void dropHelpers();
   /// Calls a method of the editor with the selected set's id, refilling the set first.
   void callWithSelectedSet(const char* method);
   /// Calls a method of the editor only when script defines it.
   void callIfDefined(const char* method);
   /// The control under a point in editor coordinates, searching layers up to layer (-1 all).
   GuiControl* hitInContent(const Point2I& editorPoint, S32 layer);
   void startMove(const Point2I& editorPoint);
   void startDragRectangle(const Point2I& editorPoint, bool addToSelection);
   /// Whether ctrl is selected and may be moved (not locked, no selected ancestor).
   bool movable(GuiControl* ctrl) const;
   S32 addSetLayer() const;

   // snapping
   void registerSnap(S32 axis, const Point2I& contentPoint, S32 alignment, GuiControl* target);
   void findGuideSnaps(const RectI& moved);
   void findControlSnaps(const RectI& moved, const GuiEvent& event);

   // drawing
   void renderOverlayBeforeChildren();
   void renderOverlayAfterChildren(Point2I offset);
   void renderSelection(const RectI& canvasRect, bool several, bool focused);
   void renderGrid();
};

/// The awake GUI editor, or null.
extern GuiEditCtrl* gGuiEditCtrl;
/// Set while a GUI editor is awake.
extern bool gGuiEditing;

/// The editor the controls answer to: the awake editor while editing, else null.
GuiEditCtrl* activeGuiEditor();
