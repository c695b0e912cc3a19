// GuiContainer: a control whose container children can dock into its client area (a strip along an edge,
// or all that is left), with margins around each docked child and padding inside the container. Layout
// is lazy: changes raise layout flags, and the next frame's pre-render lays the children out once.
//
// The 3D view, the scroll control, panels, windows and the other framed containers derive from it.
#pragma once

#include "gui/core/guiControl.h"
#include "gui/core/guiTypes.h"

class GuiContainer : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// The "Docking" values; each is also the global variable of its name ("$DOCKING_TOP" ...).
   enum Docking : S32
   {
      dockNone = 1,
      dockClient = 2,
      dockTop = 4,
      dockBottom = 8,
      dockLeft = 16,
      dockRight = 32,
      /// A container whose docking was never set: it follows its sizing rules and is never docked.
      dockInvalid = 64,
   };

   /// The layout flags.
   enum LayoutFlags : U32
   {
      childLayoutDirty = 2,  ///< this container lays its children out again
      parentLayoutDirty = 4, ///< the parent lays its children out again
   };

   GuiContainer();

   static void initPersistFields();

   // --- docking ------------------------------------------------------------------------------------------

   virtual void setDocking(S32 docking);
   S32 getDocking() const { return mDocking; }
   /// The area the children may use, in this control's coordinates: the extent inside the padding.
   virtual RectI getClientRect();
   /// Docks the visible container children into clientRect (the first "Client" child last); true.
   virtual bool layoutControls(RectI& clientRect);
   /// Places one child by its docking and takes its room off clientRect; false when it declines.
   virtual bool dockControl(GuiContainer* child, U32 docking, RectI& clientRect);
   /// Moves an undocked container by its anchors as its parent's extent changed by the delta.
   virtual bool anchorControl(GuiControl* control, const Point2I& deltaParentExtent);

   const RectSpacingI& getMargin() const { return mMargin; }
   const RectSpacingI& getPadding() const { return mPadding; }
   U32 getLayoutFlags() const { return mLayoutFlags; }
   void setLayoutFlag(U32 flag) { mLayoutFlags |= flag; }

   // --- overrides ----------------------------------------------------------------------------------------

   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void childResized(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   /// Lays the children out at once when the extent changed.
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   /// The once-a-frame layout of whatever the flags ask for.
   void preRender() override;

   DECLARE_CONOBJECT(GuiContainer);
   DECLARE_CATEGORY("Gui Containers");

protected:
   U32 mLayoutFlags = 0;
   S32 mDocking = dockInvalid;
   RectSpacingI mMargin;
   RectSpacingI mPadding;
   bool mAnchorTop = true;
   bool mAnchorBottom = false;
   bool mAnchorLeft = true;
   bool mAnchorRight = false;
   U32 mValidDockingMask = dockNone | dockClient | dockTop | dockBottom | dockLeft | dockRight;

private:
   static bool setDockingProt(ConsoleObject* object, const char* data);
};
