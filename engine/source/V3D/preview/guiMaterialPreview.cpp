// The material preview: its mouse modes (turn, pan, move the light, zoom by wheel), the panned camera,
// the light's colours and the reset.
#include "V3D/preview/guiMaterialPreview.h"

#include "V3D/preview/previewRender.h"
#include "console/console.h"
#include "gui/core/guiEvent.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

// Turns mouse input into changes of an orbit camera and of one light, and draws a single model
// with both. A button press stores its drag mode, and the matching drag handler does nothing in
// any other mode. Turning, zooming and moving the light take effect in the handlers themselves,
// while panning is summed in mPan until processCameraQuery moves the orbit point. The light exists
// only after the first successful onWake, so the colour setters, the light drag and the reset test
// it for null.
IMPLEMENT_CONOBJECT(GuiMaterialPreview);

namespace
{
   // The drags test event.modifier for a non-zero result, so either bit of a mask is enough.
   constexpr U8 ShiftKeys = 0x03;
   constexpr U8 ControlKeys = 0x0C;

   // Maps a script channel to the range a ColorF uses here: 127.5 gives 0.5, 300 gives 1 and -10
   // gives 0.
   F32 unitChannel(F32 value)
   {
      const F32 c = value / 255.0f;
      return c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
   }
}

GuiMaterialPreview::GuiMaterialPreview()
{
   mCamera.rotation.set(0.5236f, 0.0f, -0.5236f);
}

GuiMaterialPreview::~GuiMaterialPreview()
{
   delete mLight;
}

// Needs mLight to exist: onWake calls this right after creating it, and resetViewport tests it
// first. Position and range stay as onWake set them.
void GuiMaterialPreview::resetLight()
{
   mLight->color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   mLight->ambient = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   mLight->setDirection(Point3F(0.0f, 0.707f, -0.707f));
}

bool GuiMaterialPreview::onWake()
{
   if (!Parent::onWake())
      return false;
   // Runs on the first wake only, so a light moved or coloured by the user survives sleeping and
   // waking.
   if (!mLight)
   {
      mLight = LightManager::createLightInfo();
      resetLight();
      // Must follow resetLight, because the position is derived from the direction: (0, 0.707,
      // -0.707) puts the light at (0, -7070, 7070), far back along its own beam.
      mLight->setPosition(mLight->getDirection() * -10000.0f);
      mLight->range.set(2000000.0f, 2000000.0f, 2000000.0f);
   }
   return true;
}

void GuiMaterialPreview::setObjectModel(const char* path)
{
   // The old model goes before the new one loads, so a failed load leaves the control empty and
   // renderWorld draws nothing.
   mModel.reset();
   mModel = PreviewModel::load(
      path, "GuiMaterialPreview: Failed to load model %s. Please check your model name and load a valid model.");
   if (!mModel)
      return;
   mCamera.orbitPosition = mModel->getShape()->center;
   // The radius becomes the nearest allowed distance, but the current distance is not adjusted
   // here; the limit is applied by setOrbitDistance.
   mCamera.minOrbitDistance = mModel->getShape()->radius;
   mLastRenderTime = Platform::getVirtualMilliseconds();
}

void GuiMaterialPreview::resetViewport()
{
   // The same angles as in the constructor; the two must change together for a reset to match a
   // new control.
   mCamera.rotation.set(0.5236f, 0.0f, -0.5236f);
   mCamera.position.set(0.0f, 1.75f, 1.25f);
   mCamera.orbitDistance = 5.0f;
   if (mModel)
      mCamera.orbitPosition = mModel->getShape()->center;
   if (mLight)
      resetLight();
}

void GuiMaterialPreview::setLightColor(F32 r, F32 g, F32 b)
{
   if (mLight)
      mLight->color = ColorF(unitChannel(r), unitChannel(g), unitChannel(b), 1.0f);
}

void GuiMaterialPreview::setAmbientLightColor(F32 r, F32 g, F32 b)
{
   if (mLight)
      mLight->ambient = ColorF(unitChannel(r), unitChannel(g), unitChannel(b), 1.0f);
}

// --- mouse

void GuiMaterialPreview::beginDrag(const GuiEvent& event, S32 state)
{
   // The start point has to be stored with the mode, or the first drag event would measure its
   // delta from the end of an earlier drag. The lock taken here is given back by endDrag.
   mMouseState = state;
   mLastMousePoint = event.mousePoint;
   mouseLock();
}

void GuiMaterialPreview::endDrag()
{
   mouseUnlock();
   mMouseState = None;
}

void GuiMaterialPreview::onMouseDown(const GuiEvent& event)
{
   beginDrag(event, MovingLight);
}

void GuiMaterialPreview::onRightMouseDown(const GuiEvent& event)
{
   beginDrag(event, Rotating);
}

void GuiMaterialPreview::onMiddleMouseDown(const GuiEvent& event)
{
   if (!isActive() || !isVisible() || !isAwake())
      return;
   beginDrag(event, Panning);
}

void GuiMaterialPreview::onMouseUp(const GuiEvent&)
{
   endDrag();
}

void GuiMaterialPreview::onRightMouseUp(const GuiEvent&)
{
   endDrag();
}

void GuiMaterialPreview::onMiddleMouseUp(const GuiEvent&)
{
   endDrag();
}

void GuiMaterialPreview::onRightMouseDragged(const GuiEvent& event)
{
   if (mMouseState != Rotating)
      return;
   const Point2I delta = event.mousePoint - mLastMousePoint;
   // Moving the reference point each time makes every delta relative to the last event, so the
   // additions below never count a movement twice.
   mLastMousePoint = event.mousePoint;
   mCamera.rotation.x += F32(delta.y) * 0.01f;
   mCamera.rotation.z += F32(delta.x) * 0.01f;
}

void GuiMaterialPreview::onMouseDragged(const GuiEvent& event)
{
   if (mMouseState != MovingLight || !mLight)
      return;
   const Point2I delta = event.mousePoint - mLastMousePoint;
   mLastMousePoint = event.mousePoint;
   // Shift is the slow mode: 0.01 a pixel with it, 0.04 without.
   const F32 speed = (event.modifier & ShiftKeys) ? mLightMoveSpeed : mLightMoveSpeed * mLightFastMoveFactor;
   Point3F direction = mLight->getDirection();
   // Dragging 10 pixels to the right without shift lowers x by 0.4. Vertical movement goes to z,
   // or to y while a control key is held.
   direction.x += -F32(delta.x) * speed;
   if (event.modifier & ControlKeys)
      direction.y += F32(delta.y) * speed;
   else
      direction.z += F32(delta.y) * speed;
   mLight->setDirection(direction);
}

void GuiMaterialPreview::onMiddleMouseDragged(const GuiEvent& event)
{
   if (mMouseState != Panning)
      return;
   const Point2I delta = event.mousePoint - mLastMousePoint;
   mLastMousePoint = event.mousePoint;
   const F32 speed = (event.modifier & ShiftKeys) ? mMoveSpeed : mMoveSpeed * mFastMoveFactor;
   // The step grows with the distance to the orbit point, so panning keeps pace with the zoom. At
   // distance 5 without shift it is 5 / 20 * 0.04 = 0.01 units a pixel.
   const F32 step = (mCamera.position - mCamera.orbitPosition).len() / 20.0f * speed;
   mPan.x += step * F32(delta.x);
   if (event.modifier & ControlKeys)
      mPan.y += step * F32(delta.y);
   else
      mPan.z += step * F32(delta.y);
}

bool GuiMaterialPreview::onMouseWheelUp(const GuiEvent&)
{
   mCamera.orbitDistance -= 0.1f; // not clamped until the next setOrbitDistance
   return true;
}

bool GuiMaterialPreview::onMouseWheelDown(const GuiEvent&)
{
   mCamera.orbitDistance += 0.1f;
   return true;
}

void GuiMaterialPreview::onMouseEnter(const GuiEvent&)
{
   Con::executef2(this, "onMouseEnter");
}

void GuiMaterialPreview::onMouseLeave(const GuiEvent&)
{
   Con::executef2(this, "onMouseLeave");
}

// --- drawing

bool GuiMaterialPreview::processCameraQuery(CameraQuery* query)
{
   if (mMouseState == Panning)
   {
      // These axes come from the matrix of the previous fillQuery, which is the view the user was
      // dragging in. The orbit point moves against the sideways drag, and forward loses its z so
      // that a control-drag does not change the orbit height through that term.
      const Point3F right = mCamera.matrix.getRightVector();
      const Point3F up = mCamera.matrix.getUpVector();
      const Point3F forward = mCamera.matrix.getForwardVector();
      mCamera.orbitPosition += right * -mPan.x + up * mPan.z + Point3F(forward.x, forward.y, 0.0f) * mPan.y;
   }
   mCamera.fillQuery(query);
   // Cleared after every query, whatever the mode, so a pan is applied once and cannot leak into a
   // later drag.
   mPan.set(0.0f, 0.0f, 0.0f);
   return true;
}

void GuiMaterialPreview::renderWorld(const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   if (!mModel)
      return;
   mLastRenderTime = Platform::getVirtualMilliseconds();
   // The callback may capture this because PreviewRender::renderWorld calls it before returning.
   // The animation is brought up to date before the shape is rendered.
   PreviewRender::renderWorld(mLight, true, [this](SceneState* state) {
      TSRenderParams params;
      params.sceneState = state;
      mModel->animate();
      mModel->render(params);
   });
}

// --- script

ConsoleMethod(GuiMaterialPreview, setModel, void, 3, 3,
              "(string shapeName)\nSets the model to be displayed in this control\n\n"
              "\\param shapeName Name of the model to display.\n")
{
   object->setObjectModel(argv[2]);
}

ConsoleMethod(GuiMaterialPreview, deleteModel, void, 2, 2, "()\nDeletes the preview model.\n")
{
   object->deleteModel();
}

ConsoleMethod(GuiMaterialPreview, setOrbitDistance, void, 3, 3,
              "(float distance)\nSets the distance at which the camera orbits the object. Clamped to the "
              "acceptable range defined in the class by min and max orbit distances.\n\n"
              "\\param distance The distance to set the orbit to (will be clamped).")
{
   object->setOrbitDistance(dAtof(argv[2]));
}

ConsoleMethod(GuiMaterialPreview, reset, void, 2, 2, "Resets the viewport to default zoom, pan, rotate and lighting.")
{
   object->resetViewport();
}

ConsoleMethod(GuiMaterialPreview, setLightColor, void, 5, 5,
              "Usage: %obj.setLightColor(r,g,b) Sets the color of the light in the scene. \n")
{
   object->setLightColor(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]));
}

ConsoleMethod(GuiMaterialPreview, setAmbientLightColor, void, 5, 5,
              "Usage: %obj.setAmbientLightColor(r,g,b) Sets the color of the ambient light in the scene. \n")
{
   object->setAmbientLightColor(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]));
}
