// The canvas's frame: the paint step of each process tick, pre-rendering, drawing the layers, the tooltip
// and the software cursor, the screenshot, the fences that bound the frames in flight, and presenting.
#include "gui/core/guiCanvas.h"

#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxTarget.h"
#include "gfx/screenshot.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

namespace
{
   /// The awake controls under control, children before their parent; a control that a pre-render step
   /// deleted is passed by.
   void preRenderChildren(GuiControl* control)
   {
      Vector<SimObjectPtr<GuiControl>> children;
      for (U32 i = 0; i < control->size(); ++i)
         if (GuiControl* child = dynamic_cast<GuiControl*>(control->at(i)))
            children.push_back(child);
      for (SimObjectPtr<GuiControl>& child : children)
      {
         if (!child || !child->isAwake())
            continue;
         preRenderChildren(child);
         if (child)
            child->preRender();
      }
   }
}

void GuiCanvas::paint()
{
   resetUpdateRegions();
   GFXDevice* device = GFXDevice::get();
   if (mPlatformWindow && mPlatformWindow->isVisible() && device && device->allowRender())
      mPlatformWindow->displaySignal.trigger(mPlatformWindow->getWindowId());
}

void GuiCanvas::preRenderTree(GuiControl* control)
{
   SimObjectHold hold(control);
   preRenderChildren(control);
}

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   // Every frame is presented: the swap flag is not consulted.
   VARNOK_UNUSED(bufferSwap);
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::renderFrame - no window present!");
      return;
   }
   GFXDevice* device = GFXDevice::get();
   if (!device || !mPlatformWindow->isVisible() || !device->allowRender() || device->isInsideScene())
      return;

   RectI screenRect;
   {
      PROFILE_SCOPE(CanvasPreRender);
      if (GFXWindowTarget* target = mPlatformWindow->getGFXTarget())
         device->setActiveRenderTarget(target);
      GFXTarget* active = device->getActiveRenderTarget();
      if (!active)
         return;
      const Point2I size = active->getSize();
      if (size.x == 0 || size.y == 0)
         return;
      screenRect.set(Point2I(0, 0), size);
      maintainSizing();
      preRenderTree(this);
   }
   if (preRenderOnly)
      return;

   getCanvasFrameSignal().trigger();
   resetUpdateRegions();

   PROFILE_SCOPE(CanvasRenderControls);
   GuiCursor* cursor = nullptr;
   bool showCursorWish = true;
   if (mMouseLockedControl)
      mMouseLockedControl->getCursor(cursor, showCursorWish, mLastEvent);
   else if (mMouseControl)
      mMouseControl->getCursor(cursor, showCursorWish, mLastEvent);
   const Point2I cursorPos = getCursorPos();
   if (!cursor)
      cursor = mDefaultCursor;

   {
      PROFILE_SCOPE(GFXBeginScene);
      device->beginScene();
   }
   device->setViewport(screenRect);
   device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, GameFramework::getCanvasClearColor(), 1.0f, 0);

   resetUpdateRegions();
   RectI updateUnion;
   buildUpdateUnion(&updateUnion);
   if (updateUnion.intersect(screenRect))
   {
      const Vector<GuiControl*> layers = childControls();
      mDrawingLayers = true;
      for (GuiControl* layer : layers)
      {
         // A layer hidden by its "Visible" field is not drawn, as no hidden control is.
         if (!layer->isVisible())
            continue;
         device->setClipRect(updateUnion);
         setChildStateBlock();
         layer->onRender(layer->getPosition(), updateUnion);
      }
      mDrawingLayers = false;
      SimObjectPtr<GuiCanvas> self = this;
      runAfterLayerCalls();
      if (!self)
         return; // a script deleted the canvas
      if (layers.empty())
         device->clear(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);

      renderTooltips();

      device->setClipRect(updateUnion);
      device->getDrawer()->clearBitmapModulation();
      PlatformCursorController* controller = mPlatformWindow->getCursorController();
      if (cursor && (!controller || (mCursorOn && mShowCursor && !mPlatformWindow->isCursorVisible())))
         cursor->render(cursorPos - cursor->getHotSpot());
   }

   if (gScreenShot && gScreenShot->isPending())
      gScreenShot->captureStandard();

   if (!mFences.empty())
   {
      mFences[U32(mNextFence)]->issue();
      mNextFence = (mNextFence + 1) % S32(mFences.size());
      mFences[U32(mNextFence)]->block();
   }

   {
      PROFILE_SCOPE(GFXEndScene);
      device->endScene();
   }
   swapBuffers();
}

void GuiCanvas::callAfterLayers(SimObject* owner, std::function<void()> call)
{
   if (!mDrawingLayers)
   {
      call();
      return;
   }
   mAfterLayers.push_back({owner, std::move(call)});
}

void GuiCanvas::runAfterLayerCalls()
{
   // Taken out of the member first: a call may delete controls (or the canvas) but then finds no list of
   // ours half walked. What a call queues runs at once: the layers are drawn by then.
   std::vector<AfterLayersCall> calls;
   calls.swap(mAfterLayers);
   for (AfterLayersCall& pending : calls)
      if (pending.owner)
         pending.call();
}

void GuiCanvas::swapBuffers()
{
   if (!mPlatformWindow)
   {
      Con::errorf("GuiCanvas::swapBuffers - no window present!");
      return;
   }
   if (!mPlatformWindow->isVisible())
      return;
   PROFILE_SCOPE(SwapBuffers);
   if (GFXWindowTarget* target = mPlatformWindow->getGFXTarget())
      target->present();
}

void GuiCanvas::releaseFences()
{
   for (GFXFence* fence : mFences)
      delete fence;
   mFences.clear();
}

void GuiCanvas::setupFences()
{
   releaseFences();
   if (GFXDevice* device = GFXDevice::get())
      for (S32 i = 0; i < getMin(mNumFences, MaxFences); ++i)
         if (GFXFence* fence = device->createFence())
            mFences.push_back(fence);
   mNextFence = 0;
}
