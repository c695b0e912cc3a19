// GuiWindowCtrl: a container with a title bar and a frame drawn from 23 cells of the profile's bitmap
// array. The user moves it by the title bar, resizes it by its edges and closes, minimises or maximises it
// with the title-bar buttons; minimised windows line up along the bottom of the parent. Ctrl+Tab moves
// between windows, Tab stays inside one, the pointer shows resize cursors over the edges, and with edge
// snapping a window dropped just above or below another takes that window's width.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiContainer.h"

class GuiWindowCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   /// Bits of the edges a press took.
   enum ResizeEdge : U32
   {
      edgeNone = 0,
      edgeTop = 2,
      edgeLeft = 4,
      edgeRight = 8,
      edgeBottom = 16,
   };

   /// The cells the frame needs.
   static constexpr S32 BitmapCount = 23;

   GuiWindowCtrl();
   ~GuiWindowCtrl() override;

   static void initPersistFields();

   /// Brings the window to the front of its siblings and gives the focus back to its remembered control.
   void selectWindow();
   /// Places the title-bar buttons by the profile's justification and text offset.
   void updateButtons();
   /// The window's rectangle in canvas coordinates.
   RectI getGlobalBounds() const;

   bool isMinimized() const { return mMinimized; }
   bool isMaximized() const { return mMaximized; }
   S32 getTabIndex() const { return mTabIndex; }
   S32 getMinimizeIndex() const { return mMinimizeIndex; }
   S32 getTitleHeight() const { return mTitleHeight; }
   U32 getResizeEdge() const { return mResizeEdge; }
   bool isMouseResizingWidth() const { return mMouseResizeWidth; }
   bool isMouseResizingHeight() const { return mMouseResizeHeight; }
   bool isMouseMovingWin() const { return mMouseMovingWin; }
   const RectI& getCloseButton() const { return mCloseButton; }
   const RectI& getMinimizeButton() const { return mMinimizeButton; }
   const RectI& getMaximizeButton() const { return mMaximizeButton; }
   bool getEdgeSnap() const { return mEdgeSnap; }

   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// Fails unless the profile has the 23 frame cells.
   bool onWake() override;
   void onSleep() override;
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
   bool onKeyDown(const GuiEvent& event) override;
   RectI getClientRect() override;

   DECLARE_CONOBJECT(GuiWindowCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   /// The edges of the window's canvas rectangle whose zones hold a canvas point.
   struct EdgeHits
   {
      bool left = false;
      bool right = false;
      bool top = false;
      bool bottom = false;
   };

   bool mResizeWidth = true;
   bool mResizeHeight = true;
   bool mCanMove = true;
   bool mCanClose = true;
   bool mCanMinimize = true;
   bool mCanMaximize = true;
   bool mEdgeSnap = true;
   bool mCloseButtonPressed = false;
   bool mMinimizeButtonPressed = false;
   bool mMaximizeButtonPressed = false;
   /// A move drag inside a control other than the canvas.
   bool mMoveInParent = false;
   /// A resize drag.
   bool mResizing = false;
   Point2I mMinSize = Point2I(50, 50);
   StringTableEntry mCloseCommand;
   StringTableEntry mText;
   U32 mResizeEdge = edgeNone;
   S32 mTitleHeight = 24;
   F32 mSnapDistance = 5.0f;
   bool mMouseMovingWin = false;
   bool mMouseResizeWidth = false;
   bool mMouseResizeHeight = false;
   bool mMinimized = false;
   bool mMaximized = false;
   Point2I mMouseDownPosition = Point2I(0, 0);
   RectI mOrigBounds = RectI(0, 0, 0, 0);
   RectI mStandardBounds = RectI(0, 0, 0, 0);
   RectI mCloseButton = RectI(80, 2, 16, 16);
   RectI mMinimizeButton = RectI(44, 2, 16, 16);
   RectI mMaximizeButton = RectI(62, 2, 16, 16);
   S32 mMinimizeIndex = -1;
   S32 mTabIndex = -1;
   bool mHasBitmapBounds = false;
   GFXTexHandle mTextureObject;

   /// The pressed buttons as a release found them.
   struct Pressed
   {
      bool close = false;
      bool maximize = false;
      bool minimize = false;
   };

   EdgeHits edgeTest(const Point2I& canvasPoint) const;
   /// Whether a rectangle at the top of other's bottom edge zone (12 pixels below it) or at the bottom of
   /// its top edge zone (12 above it) meets ours: our top 2 to 22 pixels below its bottom, or our bottom
   /// 2 to 22 above its top (for the default snap distance).
   bool snapsBelow(const RectI& ours, const RectI& other) const;
   bool snapsAbove(const RectI& ours, const RectI& other) const;
   /// The bounds a drag asks for; false when it changes nothing.
   bool dragBounds(const GuiEvent& event, RectI& bounds);
   /// Takes the pressed flags, lets the mouse go and ends any drag.
   Pressed endPress();
   /// The title-bar buttons' release: closing (with "$ThisControl" set when asked), maximising and
   /// minimising; true when one of them took it.
   bool releaseButtons(const Point2I& local, const Pressed& pressed, bool setThisControl);
   /// Whether a release in the title-bar zone lies exactly at the press point.
   bool isTitleClick(const Point2I& local, const GuiEvent& event) const;
   void maximize();
   void minimize();
   void restore();
   /// Whether a sibling is one of the windows that share the minimised slots.
   virtual bool sharesMinimizeSlots(GuiControl* sibling) const;
   /// The sibling windows of the parent (this one included), in child order.
   Vector<GuiWindowCtrl*> siblingWindows() const;
   RectI cell(U32 index) const;
};
