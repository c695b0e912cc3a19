// GuiCanvas: the root of a control tree and its bridge to the platform. It makes the window and the
// device's target, hears the window's resize, close, focus and paint events, takes the window's input
// (after the global action map) and routes it to its controls, and paints the whole tree once a frame.
//
// Its children are the layers: child 0 is the content, the others dialogs pushed over it, ordered by their
// layer number. Controls that leave the canvas (popped dialogs, replaced content) go back to "GuiGroup".
// The controls reach the canvas for what only the root keeps: the first responder of the whole tree, the
// mouse lock, the regions to repaint, the accelerator keys and the cursor shape they pushed.
//
// Without a window (no adapter, or only the null device) the canvas is a control that is awake from
// construction and never sleeps; what needs the window says so on the console and does nothing.
//
// Main thread only: window signals, the process signal and console calls all arrive there.
#pragma once

#include "core/util/tSignal.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiCursor.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/platformWindowOwner.h"

#include <functional>
#include <vector>

class GFXFence;
class PlatformWindow;
struct GFXDisplayMode;

class GuiCanvas : public GuiControl, public IProcessInput, public PlatformWindowOwner
{
   typedef GuiControl Parent;

public:
   /// One registered accelerator key. The control is held weakly: a key pressed after the control was
   /// deleted finds the entry empty and passes it by.
   struct AccKeyMap
   {
      SimObjectPtr<GuiControl> ctrl;
      U32 index = 0;
      U32 keyCode = 0;
      U32 modifier = 0;
   };

   /// Triggered at the start of every frame the canvas draws.
   typedef Signal<void()> CanvasFrameSignal;
   static CanvasFrameSignal& getCanvasFrameSignal();

   GuiCanvas();
   ~GuiCanvas() override;

   static void initPersistFields();

   /// Makes the device (when there is none) and the window, and subscribes to the window and the frame.
   bool onAdd() override;
   void onRemove() override;
   /// Remembers the old first responder and tells it when it lost the focus.
   void setFirstResponderChild(GuiControl* ctrl) override;

   // --- the window ---------------------------------------------------------------------------------------

   /// The window the canvas draws on; null without one.
   PlatformWindow* getPlatformWindow() override { return mPlatformWindow; }
   /// The window's client size; (-1, -1) without a window.
   Point2I getWindowClientSize() const;
   void setWindowTitle(const char* title);
   void enableKeyboardTranslation();
   void disableKeyboardTranslation();
   void setNativeAcceleratorsEnabled(bool enabled);

   // --- layers -------------------------------------------------------------------------------------------

   /// Child 0, or null.
   GuiControl* getContent();
   /// Makes the control child 0; every other layer-0 child goes back to "GuiGroup".
   void setContent(GuiControl* control);
   /// Puts the control on top of the dialogs of its layer.
   void pushDialog(GuiControl* control, S32 layer = 0);
   /// Removes the control (null: the top-most child) back to "GuiGroup".
   void popDialog(GuiControl* control = nullptr);
   /// Pops the top-most child of the layer; nothing when none is on it.
   void popLayer(S32 layer = 0);
   /// Layers cover the whole window: the canvas and every child take its client size.
   void maintainSizing();

   // --- the frame ----------------------------------------------------------------------------------------

   /// Each process tick: asks the window to display, which renders a frame.
   void paint();
   /// Draws the tree: pre-render, layers, tooltip, cursor, screenshot, fences, present.
   void renderFrame(bool preRenderOnly, bool bufferSwap);
   void swapBuffers();
   /// Frames in flight are bounded by this many fences at most, whatever "numFences" asks (a GUI file or a
   /// preference could ask for more than memory holds).
   static constexpr S32 MaxFences = 8;
   /// Makes numFences fences of the device (none for 0 or less, MaxFences at most).
   void setupFences();
   S32 getNumFences() const { return mNumFences; }
   /// Runs call once the layers of the frame being drawn are drawn, in the order asked, unless owner has
   /// been deleted by then; outside a frame it runs at once. For controls whose end of drawing runs script
   /// that may delete or replace the controls still being drawn.
   void callAfterLayers(SimObject* owner, std::function<void()> call);
   void setRenderFront(bool front) { mRenderFront = front; }
   bool getRenderFront() const { return mRenderFront; }

   /// Widens the current repaint region to hold the rectangle (it replaces an empty one).
   void addUpdateRegion(S32 x, S32 y, S32 w, S32 h);
   /// Every region becomes the canvas's bounds.
   void resetUpdateRegions();
   /// The bounding box of the three regions; then they shift by one frame.
   void buildUpdateUnion(RectI* updateUnion);
   const RectI& getCurrentUpdateRegion() const { return mUpdateRegions[2]; }

   // --- input --------------------------------------------------------------------------------------------

   /// The window's input after the global action map: the first responder first, then by device.
   bool processInputEvent(InputEvent& event) override;
   bool processMouseEvent(InputEvent& event);
   bool processKeyboardEvent(InputEvent& event);
   bool processGamepadEvent(InputEvent& event);
   /// The control under the event's point becomes the mouse control (leave and enter told).
   void refreshMouseControl(const GuiEvent& event);
   void refreshMouseControlAtCursor();
   /// Keeps the mouse control in step while a control holds the lock.
   void checkLockMouseMove(const GuiEvent& event);

   void rootMouseUp(const GuiEvent& event);
   void rootMouseDown(const GuiEvent& event);
   void rootMouseMove(const GuiEvent& event);
   void rootMouseDragged(const GuiEvent& event);
   void rootRightMouseDown(const GuiEvent& event);
   void rootRightMouseUp(const GuiEvent& event);
   void rootRightMouseDragged(const GuiEvent& event);
   void rootMiddleMouseDown(const GuiEvent& event);
   void rootMiddleMouseUp(const GuiEvent& event);
   void rootMiddleMouseDragged(const GuiEvent& event);
   bool rootMouseWheelUp(const GuiEvent& event);
   bool rootMouseWheelDown(const GuiEvent& event);

   /// Moves the focus to the next (previous) tab stop of the top-most layer; true when it moved.
   bool tabNext();
   bool tabPrev();

   /// Records an accelerator key; nothing for a null control or key code 0.
   void addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier);
   const std::vector<AccKeyMap>& getAcceleratorMap() const { return mAcceleratorMap; }
   void clearAcceleratorMap() { mAcceleratorMap.clear(); }
   using GuiControl::addAcceleratorKey;

   // --- mouse lock and cursor ----------------------------------------------------------------------------

   /// The control that captured the mouse keeps it until it lets go.
   void mouseLock(GuiControl* lockingControl);
   void mouseUnlock(GuiControl* lockingControl);
   GuiControl* getMouseLockedControl() const { return mMouseLockedControl; }
   GuiControl* getMouseControl() const { return mMouseControl; }
   using GuiControl::mouseLock;
   using GuiControl::mouseUnlock;
   bool leftMouseDown() const { return mLeftDown; }
   bool rightMouseDown() const { return mRightDown; }
   bool middleMouseDown() const { return mMiddleDown; }

   /// The cursor drawn where the control under the mouse asks for none; null for none.
   void setCursor(GuiCursor* cursor);
   GuiCursor* getDefaultCursor() const { return mDefaultCursor; }
   /// GUI cursor mode: mouse events reach the controls only while it (or mouse-through) is on.
   void setCursorON(bool on);
   bool isCursorON() const { return mCursorOn; }
   void setMouseThrough(bool through) { mMouseThrough = through; }
   void setCursorFlag(bool flag) { mCursorFlag = flag; }
   bool getCursorFlag() const { return mCursorFlag; }
   void showCursor(bool show);
   bool isCursorShown();
   /// Moves the canvas cursor and the platform cursor there.
   void setCursorPos(const Point2I& point);
   Point2I getCursorPos() const { return Point2I(S32(mCursorPt.x), S32(mCursorPt.y)); }
   const GuiEvent& getLastEvent() const { return mLastEvent; }

   /// The cursor shape a control pushed on the platform cursor controller, -1 for none.
   S32 getCursorShape() const { return mCursorShape; }
   void setCursorShape(S32 shape) { mCursorShape = shape; }

   // --- video modes --------------------------------------------------------------------------------------

   /// The modes the window's device offers (empty without a window).
   const Vector<GFXDisplayMode>* getVideoModes();

   DECLARE_CONOBJECT(GuiCanvas);
   DECLARE_CATEGORY("Gui Core");

private:
   typedef void (GuiControl::*MouseHandler)(const GuiEvent&);
   /// The control holding the lock, else the control under the mouse (found afresh); null for none.
   GuiControl* mouseTarget(const GuiEvent& event);
   /// Buttons: the control holding the lock, else the control under the mouse.
   void routeToMouseControl(const GuiEvent& event, MouseHandler handler);
   /// Moves: the same, the lock's holder still told when the mouse leaves and re-enters it.
   void routeMove(const GuiEvent& event, MouseHandler handler);
   void handleResize(U32 windowId, S32 width, S32 height);
   void handleAppEvent(U32 windowId, S32 event);
   void handleDisplayEvent(U32 windowId);
   /// Empties the accelerator map and fills it from the children, top-most first, down to the first
   /// modal one (or only from the top-most one).
   void rebuildAcceleratorMap(bool topMostOnly);
   /// Returns a control that leaves the canvas to "GuiGroup".
   void returnToGuiGroup(GuiControl* control);
   /// Wakes the pre-render step of every awake control, children before their parent.
   static void preRenderTree(GuiControl* control);
   /// The tooltip step of a frame.
   void renderTooltips();
   void releaseFences();
   static bool setNumFencesProt(ConsoleObject* object, const char* data);

   /// Runs the calls queued while the layers were drawn (calls may queue more; those run too).
   void runAfterLayerCalls();

   struct AfterLayersCall
   {
      SimObjectPtr<SimObject> owner;
      std::function<void()> call;
   };

   PlatformWindow* mPlatformWindow = nullptr;
   bool mDrawingLayers = false;
   std::vector<AfterLayersCall> mAfterLayers;
   S32 mNumFences = 0;
   Vector<GFXFence*> mFences;
   S32 mNextFence = -1;
   /// Oldest, previous and current repaint regions.
   RectI mUpdateRegions[3];
   std::vector<AccKeyMap> mAcceleratorMap;
   /// Held weakly: a cursor object deleted by script leaves no dangling pointer behind.
   SimObjectPtr<GuiCursor> mDefaultCursor;
   S32 mCursorShape = -1;
   bool mRenderFront = false;

   // --- input and tooltip state
   bool mCursorOn = true;
   bool mShowCursor = true;
   Point2F mCursorPt = Point2F(0.0f, 0.0f);
   bool mMouseThrough = false;
   bool mCursorFlag = true;
   SimObjectPtr<GuiControl> mMouseLockedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   bool mLeftDown = false;
   bool mRightDown = false;
   bool mMiddleDown = false;
   GuiEvent mLastEvent;
   U8 mClickCount = 0;
   U32 mLastClickTime = 0;
   bool mLeftPending = false;
   bool mRightPending = false;
   bool mMiddlePending = false;
   Point2F mLastClickPt = Point2F(0.0f, 0.0f);
   SimObjectPtr<GuiControl> mHoverControl;
   U32 mHoverStart = 0;
   U32 mTooltipHideTime = 0;
   Point2I mHoverPos = Point2I(0, 0);
   bool mTooltipShown = false;
};
