// GuiSplitContainer: two panels side by side ("Vertical") or one above the other ("Horizontal") with a
// splitter between them that the user drags. One panel can be fixed so that it keeps its size when the
// container is resized. The panels dock as "Client" into their halves; the wake makes the missing ones.
#pragma once

#include "gui/controls/guiContainer.h"

class GuiSplitContainer : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   enum Orientation : S32
   {
      Vertical = 0,
      Horizontal = 1,
   };
   enum FixedPanel : S32
   {
      None = 0,
      FirstPanel = 1,
      SecondPanel = 2,
   };

   GuiSplitContainer();

   static void initPersistFields();

   virtual Point2I currentSplitPoint() const { return mSplitPoint; }
   virtual RectI splitterRect() const { return mSplitterBounds; }
   /// Keeps the wanted split point where both panels keep their minimum sizes, inside clientRect.
   virtual void constrainSplitPoint(Point2I wanted, GuiContainer* panel1, GuiContainer* panel2,
                                    const RectI& clientRect);

   S32 getFixedSize() const { return mFixedSize; }
   bool isDragging() const { return mDragging; }

   bool onAdd() override;
   bool onWake() override;
   const Point2I& getMinExtent() const override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   bool layoutControls(RectI& clientRect) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiSplitContainer);
   DECLARE_CATEGORY("Gui Containers");
   DECLARE_DESCRIPTION("A container that splits its area between two child controls.\n"
                       "The split ratio can be dynamically adjusted with a handle control between the two children.\n"
                       "Splitting can be either horizontal or vertical.");

protected:
   S32 mFixedPanel = None;
   S32 mFixedSize = 100;
   S32 mOrientation = Vertical;
   S32 mSplitterSize = 2;
   Point2I mSplitPoint = Point2I(0, 0);
   RectI mSplitterBounds = RectI(0, 0, 2, 2);
   bool mDragging = false;

private:
   GuiContainer* panel(U32 index) const;
   /// Makes a registered panel with the internal name, docked as "Client", and adds it.
   void addPanel(const char* internalName);
   /// The minimum extent that both panels need, kept for getMinExtent's reference.
   mutable Point2I mPanelsMinExtent;
};
