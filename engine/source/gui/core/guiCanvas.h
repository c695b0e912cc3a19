// GuiCanvas: the root of a control tree; its children are the layers (the content, then dialogs). The
// controls reach it for what only the root keeps: the first responder of the whole tree, the mouse lock,
// the regions to repaint, the accelerator keys and the cursor shape controls pushed.
//
// This is the part of the canvas the controls rely on; the platform window, the frame, the layer
// operations and input routing join it with the canvas's own work. Without a window the canvas is a
// control that is awake from construction and never sleeps.
#pragma once

#include "gui/core/guiControl.h"

#include <vector>

class PlatformWindow;

class GuiCanvas : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// One registered accelerator key.
   struct AccKeyMap
   {
      SimObjectPtr<GuiControl> ctrl;
      U32 index = 0;
      U32 keyCode = 0;
      U32 modifier = 0;
   };

   GuiCanvas();

   /// Remembers the old first responder and tells it when it lost the focus.
   void setFirstResponderChild(GuiControl* ctrl) override;

   /// The window the canvas draws on; null without one.
   PlatformWindow* getPlatformWindow() const { return nullptr; }
   /// The window's client size; (-1, -1) without a window.
   Point2I getWindowClientSize() const;

   /// Widens the current repaint region to hold the rectangle (it replaces an empty one).
   void addUpdateRegion(S32 x, S32 y, S32 w, S32 h);
   /// Every region becomes the canvas's bounds.
   void resetUpdateRegions();
   const RectI& getCurrentUpdateRegion() const { return mUpdateRegions[2]; }

   /// Records an accelerator key; nothing for a null control or key code 0.
   void addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier);
   const std::vector<AccKeyMap>& getAcceleratorMap() const { return mAcceleratorMap; }
   void clearAcceleratorMap() { mAcceleratorMap.clear(); }

   /// The control that captured the mouse keeps it until it lets go.
   void mouseLock(GuiControl* lockingControl);
   void mouseUnlock(GuiControl* lockingControl);
   GuiControl* getMouseLockedControl() const { return mMouseLockedControl; }
   using GuiControl::mouseLock;
   using GuiControl::mouseUnlock;
   using GuiControl::addAcceleratorKey;

   /// The cursor shape a control pushed on the platform cursor controller, -1 for none.
   S32 getCursorShape() const { return mCursorShape; }
   void setCursorShape(S32 shape) { mCursorShape = shape; }

   DECLARE_CONOBJECT(GuiCanvas);
   DECLARE_CATEGORY("Gui Core");

private:
   /// Oldest, previous and current repaint regions.
   RectI mUpdateRegions[3];
   std::vector<AccKeyMap> mAcceleratorMap;
   SimObjectPtr<GuiControl> mMouseLockedControl;
   S32 mCursorShape = -1;
};
