// The canvas: its window and device, the window's events, the layers and their sizing, the repaint
// regions, accelerator keys and the mouse lock.
#include "gui/core/guiCanvas.h"

#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "core/util/journal/process.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gui/core/guiClock.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

IMPLEMENT_CONOBJECT(GuiCanvas);

// The signal is a function-local static, built on the first call, so a subscriber may connect
// before any canvas exists. All canvases share this one signal.
GuiCanvas::CanvasFrameSignal& GuiCanvas::getCanvasFrameSignal()
{
   static CanvasFrameSignal signal;
   return signal;
}

GuiCanvas::GuiCanvas()
{
   setBounds(RectI(0, 0, 640, 480));
   mAwake = true;
   // Copies the bounds set above into all three regions, so it has to come after setBounds.
   resetUpdateRegions();
   mNumFences = Con::getIntVariable("$pref::Video::defaultFenceCount", 0);
   mHoverStart = GuiClock::getTickCount();
}

GuiCanvas::~GuiCanvas()
{
   // A canvas whose registration failed never ran onRemove: its frame subscription goes here.
   Process::remove(this, &GuiCanvas::paint);
   if (mPlatformWindow)
   {
      // The canvas owns the window. Input and the three signals are cut before the delete, so
      // nothing the window does while it goes down can call into a canvas that is already being
      // destroyed.
      mPlatformWindow->setInputConsumer(nullptr);
      mPlatformWindow->resizeSignal.remove(this, &GuiCanvas::handleResize);
      mPlatformWindow->appSignal.remove(this, &GuiCanvas::handleAppEvent);
      mPlatformWindow->displaySignal.remove(this, &GuiCanvas::handleDisplayEvent);
      delete mPlatformWindow;
      mPlatformWindow = nullptr;
   }
   releaseFences();
}

void GuiCanvas::initPersistFields()
{
   addGroup("Canvas Rendering");
   addProtectedField("numFences", TypeS32, Offset(mNumFences, GuiCanvas), &setNumFencesProt, &defaultProtectedGetFn, 1,
                     nullptr, "The number of GFX fences to use.");
   endGroup("Canvas Rendering");
   Parent::initPersistFields();
}

bool GuiCanvas::setNumFencesProt(ConsoleObject* object, const char* data)
{
   GuiCanvas* canvas = static_cast<GuiCanvas*>(object);
   // The value is stored before setupFences runs, because that builds the fences from mNumFences.
   canvas->mNumFences = dAtoi(data);
   canvas->setupFences();
   return false;
}

// --- registration -------------------------------------------------------------------------------------------

bool GuiCanvas::onAdd()
{
   // The cast turns a missing object, or one that is no cursor, into null, which leaves the canvas
   // without a default cursor.
   setCursor(dynamic_cast<GuiCursor*>(Sim::findObject("DefaultCursor")));

   GFXInit::enumerateAdapters();
   GFXAdapter* adapter = GFXInit::getBestAdapterChoice();
   // An existing device is reused. It is fetched again afterwards because creation may not have
   // yielded one, hence the null checks below.
   if (!GFXDevice::get() && adapter)
      GFXInit::createDevice(adapter);
   GFXDevice* device = GFXDevice::get();
   // Rendering stays off while the window and the fences are made and comes back on before
   // Parent::onAdd.
   if (device)
      device->setAllowRender(false);

   // The window belongs to the device the canvas draws with: the null device gets none.
   const GFXDisplayMode mode = GFXInit::getInitialVideoMode();
   if (device && device->getAdapterType() != NullDevice && !mPlatformWindow)
   {
      mPlatformWindow = PlatformWindowManager::get()->createWindow(device, mode);
      if (mPlatformWindow)
      {
         mPlatformWindow->setMinimumSize(Point2I(640, 480));
         mPlatformWindow->resizeSignal.notify(this, &GuiCanvas::handleResize, 0.5f);
         mPlatformWindow->appSignal.notify(this, &GuiCanvas::handleAppEvent, 0.5f);
         mPlatformWindow->displaySignal.notify(this, &GuiCanvas::handleDisplayEvent, 0.5f);
         mPlatformWindow->setInputConsumer(this);
      }
   }

   Process::notify(this, &GuiCanvas::paint, 0.8f);

   setupFences();
   if (device)
      device->setAllowRender(true);
   const bool added = Parent::onAdd();
   // The script callback runs only for a canvas that was registered.
   if (added)
      Con::executef2(this, "onCreateMenu");
   return added;
}

void GuiCanvas::onRemove()
{
   // Frames stop first, so none is drawn while script takes the menu down. The script call comes
   // before Parent::onRemove, while the canvas has not yet been through its parent's removal.
   Process::remove(this, &GuiCanvas::paint);
   Con::executef2(this, "onDestroyMenu");
   Parent::onRemove();
}

void GuiCanvas::setFirstResponderChild(GuiControl* ctrl)
{
   // The old responder is read before the parent replaces it and is held weakly, since the change
   // may lead to its deletion. Setting the same control again tells nobody of a loss.
   SimObjectPtr<GuiControl> old = getFirstResponder();
   Parent::setFirstResponderChild(ctrl);
   if (old && old != getFirstResponder())
      old->onLoseFirstResponder();
}

// --- the window ---------------------------------------------------------------------------------------------

Point2I GuiCanvas::getWindowClientSize() const
{
   return mPlatformWindow ? mPlatformWindow->getClientExtent() : Point2I(-1, -1);
}

void GuiCanvas::setWindowTitle(const char* title)
{
   if (mPlatformWindow)
      mPlatformWindow->setCaption(title);
}

// Text edits switch translation on and off as they wake and sleep, whether or not there is a window.
void GuiCanvas::enableKeyboardTranslation()
{
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::enableKeyboardTranslation - no window present!");
      return;
   }
   mPlatformWindow->setKeyboardTranslation(true);
}

void GuiCanvas::disableKeyboardTranslation()
{
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::disableKeyboardTranslation - no window present!");
      return;
   }
   mPlatformWindow->setKeyboardTranslation(false);
}

void GuiCanvas::setNativeAcceleratorsEnabled(bool enabled)
{
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::setNativeAcceleratorsEnabled - no window present!");
      return;
   }
   mPlatformWindow->setAcceleratorsEnabled(enabled);
}

void GuiCanvas::handleResize(U32 windowId, S32 width, S32 height)
{
   VARNOK_UNUSED(windowId);
   // The signal is only passed on to script here. The layers take the new size in maintainSizing.
   if (isMethod("onResize"))
      Con::executef4(this, "onResize", Con::getIntArg(width), Con::getIntArg(height));
}

void GuiCanvas::handleAppEvent(U32 windowId, S32 event)
{
   VARNOK_UNUSED(windowId);
   switch (event)
   {
      // Both events take the same path. The canvas's own onWindowClose wins, then the global
      // function, which gets the canvas's id. Only when neither exists does the process shut down,
      // so a script that handles the event decides for itself whether to quit.
      case WindowEvent::CloseRequested:
      case WindowEvent::Destroyed:
         if (isMethod("onWindowClose"))
            Con::executef2(this, "onWindowClose");
         else if (Con::isFunction("onWindowClose"))
            Con::executefGlobal2("onWindowClose", getIdString());
         else
            Process::requestShutdown();
         break;
      case WindowEvent::GainFocus:
         if (isMethod("onGainFocus"))
            Con::executef2(this, "onGainFocus");
         break;
      case WindowEvent::LoseFocus:
         if (isMethod("onLoseFocus"))
            Con::executef2(this, "onLoseFocus");
         break;
      default: break;
   }
}

// Closes the loop that paint starts: the process tick asks the window to display, and the window's
// display signal arrives here to draw a full frame and swap the buffers.
void GuiCanvas::handleDisplayEvent(U32 windowId)
{
   VARNOK_UNUSED(windowId);
   renderFrame(false, true);
}

// --- layers -------------------------------------------------------------------------------------------------

GuiControl* GuiCanvas::getContent()
{
   return empty() ? nullptr : dynamic_cast<GuiControl*>(first());
}

void GuiCanvas::returnToGuiGroup(GuiControl* control)
{
   // An object is in one group at a time, so adding it to the other group takes it out of the
   // canvas. When that group does not exist, the control is just removed.
   if (SimGroup* guiGroup = Sim::getGuiGroup())
      guiGroup->addObject(control);
   else
      removeObject(control);
}

void GuiCanvas::rebuildAcceleratorMap(bool topMostOnly)
{
   mAcceleratorMap.clear();
   Vector<GuiControl*> layers = childControls();
   // Walks from the top-most layer down. With a content, a modal dialog A and a non-modal dialog B
   // on top, B and A register their keys and the content does not; with topMostOnly only B does. A
   // layer without a profile counts as non-modal.
   for (U32 i = layers.size(); i-- > 0;)
   {
      GuiControl* layer = layers[i];
      layer->buildAcceleratorMap();
      GuiControlProfile* profile = layer->getControlProfile();
      if (topMostOnly || (profile && profile->mModal))
         break;
   }
}

void GuiCanvas::setContent(GuiControl* control)
{
   if (!control)
      return;
   // Both pointers are weak because onUnsetContent runs script, which may delete either control.
   // The old id is kept as text for the same reason: onSetContent still gets it when the old
   // content is gone, and "0" when there was none.
   SimObjectPtr<GuiControl> newContent = control;
   SimObjectPtr<GuiControl> oldContent = getContent();
   const String oldId = oldContent ? String(oldContent->getIdString()) : String("0");
   if (oldContent)
      Con::executef3(oldContent, "onUnsetContent", control->getIdString());
   if (!newContent)
      return;

   // Dialogs on layer 0, the default of pushDialog, are put away together with the old content;
   // dialogs on other layers stay open.
   for (GuiControl* child : childControls())
      if (child != control && child->getLayer() == 0)
         returnToGuiGroup(child);

   if (GuiControl* tabStop = control->findFirstTabable())
      tabStop->setFirstResponder();

   // A control that is already a child is only moved to the front. A new one is added first and
   // then reordered, with a check in between because adding it may run script that deletes it.
   if (first() != control)
   {
      if (control->getGroup() != this)
         addObject(control);
      if (!newContent)
         return;
      if (size() > 1 && first() != control)
         reOrder(control, first());
   }

   resetUpdateRegions();
   rebuildAcceleratorMap(false);
   refreshMouseControlAtCursor();
   maintainSizing();
   // Script hears of the new content last, once focus, accelerators, mouse control and size are
   // settled.
   if (newContent)
      Con::executef3(newContent, "onSetContent", oldId.utf8());
}

void GuiCanvas::pushDialog(GuiControl* control, S32 layer)
{
   if (!control)
      return;
   SimObjectPtr<GuiControl> dialog = control;
   control->setLayer(layer);
   if (control->getGroup() != this)
      addObject(control);
   // Adding the dialog may run script that deletes it or moves it elsewhere. Going on would then
   // touch a dead control or reorder one that is no longer a child.
   if (!dialog || control->getGroup() != this)
      return;

   // Finds the first child on a higher layer and puts the dialog right before it. With children on
   // layers 0, 50 and 99, a push on layer 50 lands between 50 and 99. A dialog that is already
   // open is raised the same way, and with nothing higher it goes to the end.
   GuiControl* above = nullptr;
   for (GuiControl* child : childControls())
      if (child != control && child->getLayer() > layer)
      {
         above = child;
         break;
      }
   reOrder(control, above);

   control->onDialogPush();
   if (!dialog)
      return;
   if (GuiControl* tabStop = control->findFirstTabable())
      tabStop->setFirstResponder();
   resetUpdateRegions();
   // Only the top-most layer keeps its accelerator keys after a push. That is not the new dialog
   // when a higher layer is open.
   rebuildAcceleratorMap(true);
   refreshMouseControlAtCursor();
}

void GuiCanvas::popDialog(GuiControl* control)
{
   if (empty())
      return;
   // A control that is not a direct child of the canvas is ignored, so popping the same dialog
   // twice does no harm.
   if (control && control->getGroup() != this)
      return;
   if (!control)
   {
      Vector<GuiControl*> layers = childControls();
      if (layers.empty())
         return;
      control = layers.last();
   }

   // onDialogPop may delete the dialog or move it to another group, so it is returned only if it
   // is still here.
   SimObjectPtr<GuiControl> dialog = control;
   control->onDialogPop();
   if (dialog && dialog->getGroup() == this)
      returnToGuiGroup(dialog);

   // The list is read afresh after the pop. Focus goes back to the responder that the new top
   // layer remembers; if it has none the focus is left as it is, and with no layers it is cleared.
   Vector<GuiControl*> layers = childControls();
   if (layers.empty())
      setFirstResponderChild(nullptr);
   else if (GuiControl* responder = layers.last()->getFirstResponder())
      responder->setFirstResponder();
   resetUpdateRegions();
   rebuildAcceleratorMap(true);
   refreshMouseControlAtCursor();
}

void GuiCanvas::popLayer(S32 layer)
{
   Vector<GuiControl*> layers = childControls();
   for (U32 i = layers.size(); i-- > 0;)
      if (layers[i]->getLayer() == layer)
      {
         // Returns after one pop, because popping can run script that leaves the pointers in
         // layers stale.
         popDialog(layers[i]);
         return;
      }
}

void GuiCanvas::maintainSizing()
{
   const Point2I size = getWindowClientSize();
   if (size.x == -1 || size.y == -1)
      return;
   // Set directly: the layers follow the window below, whatever their own sizing rules say.
   mBounds.set(Point2I(0, 0), size);
   for (GuiControl* child : childControls())
   {
      // A layer that already fits is left alone, so it causes no resize and no full repaint.
      if (child->getPosition() != Point2I(0, 0) || child->getExtent() != size)
      {
         child->resize(Point2I(0, 0), size);
         resetUpdateRegions();
      }
   }
}

// --- repaint regions ----------------------------------------------------------------------------------------

void GuiCanvas::addUpdateRegion(S32 x, S32 y, S32 w, S32 h)
{
   RectI& current = mUpdateRegions[2];
   // buildUpdateUnion leaves this region empty for the next frame. Without this case the first
   // rectangle would be stretched to the origin. Only the width decides whether it is empty.
   if (current.extent.x == 0)
   {
      current.set(x, y, w, h);
      return;
   }
   // The bounding box of both, its far edges taken wide so that no rectangle can overflow them.
   const S64 left = getMin(current.point.x, x), top = getMin(current.point.y, y);
   const S64 right = getMax(S64(current.point.x) + current.extent.x, S64(x) + w);
   const S64 bottom = getMax(S64(current.point.y) + current.extent.y, S64(y) + h);
   // For example (10, 10, 20, 20) widened by (50, 5, 10, 10) has its edges at 10, 5, 60 and 30,
   // which gives (10, 5, 50, 25).
   current.set(S32(left), S32(top), S32(right - left), S32(bottom - top));
}

void GuiCanvas::resetUpdateRegions()
{
   // With all three filled, the next three unions cover the whole canvas, since each union drops
   // only the oldest region.
   for (RectI& region : mUpdateRegions)
      region = getBounds();
}

void GuiCanvas::buildUpdateUnion(RectI* updateUnion)
{
   // A zero-size region still counts at its position.
   S64 left = mUpdateRegions[0].point.x, top = mUpdateRegions[0].point.y;
   S64 right = left + mUpdateRegions[0].extent.x, bottom = top + mUpdateRegions[0].extent.y;
   for (U32 i = 1; i < 3; ++i)
   {
      const RectI& r = mUpdateRegions[i];
      left = getMin(left, S64(r.point.x));
      top = getMin(top, S64(r.point.y));
      right = getMax(right, S64(r.point.x) + r.extent.x);
      bottom = getMax(bottom, S64(r.point.y) + r.extent.y);
   }
   updateUnion->set(S32(left), S32(top), S32(right - left), S32(bottom - top));
   // A region added as current counts in three unions, first at index 2, then 1, then 0, and is
   // then overwritten.
   mUpdateRegions[0] = mUpdateRegions[1];
   mUpdateRegions[1] = mUpdateRegions[2];
   mUpdateRegions[2].set(0, 0, 0, 0);
}

// --- accelerators and the mouse lock ------------------------------------------------------------------------

void GuiCanvas::addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier)
{
   if (!ctrl || keyCode == 0)
      return;
   AccKeyMap entry;
   entry.ctrl = ctrl;
   entry.index = index;
   entry.keyCode = keyCode;
   entry.modifier = modifier;
   mAcceleratorMap.push_back(entry);
}

void GuiCanvas::mouseLock(GuiControl* lockingControl)
{
   // The first holder wins: a second request is ignored until mouseUnlock, or until the holder is
   // deleted and the weak pointer reads null.
   if (mMouseLockedControl)
      return;
   mMouseLockedControl = lockingControl;
   // The control the mouse was on is told it left, because the lock now sends the mouse elsewhere.
   if (mMouseControl && mMouseControl != lockingControl)
   {
      GuiEvent event;
      event.mousePoint = getCursorPos();
      mMouseControl->onMouseLeave(event);
   }
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl)
{
   // Only the holder can release the lock; a call from any other control, or with null, changes
   // nothing.
   if (!lockingControl || mMouseLockedControl != lockingControl)
      return;
   GuiEvent event;
   event.mousePoint = getCursorPos();
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   // The mouse may have moved to another control during the lock. That one becomes the mouse
   // control and is told of the enter; if the mouse is still over the holder, nothing is sent.
   if (hit != lockingControl)
   {
      mMouseControl = hit;
      if (hit)
         hit->onMouseEnter(event);
   }
   // The lock is cleared last, so it still names the old holder while onMouseEnter runs.
   mMouseLockedControl = nullptr;
}
