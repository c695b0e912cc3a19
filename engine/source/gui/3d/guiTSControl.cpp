// The 3D view: its frame (camera, reflections, the redrawn part's frustum, the saved matrices, the world,
// the children), the projections it offers afterwards, and its console methods.
#include "gui/3d/guiTSControl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/sceneGraph.h"

#include <cmath>

IMPLEMENT_CONOBJECT(GuiTSCtrl);

S32 GuiTSCtrl::smFrameCount = 0;

namespace
{
   constexpr F32 Pi = 3.1415927f;

   /// Half the view's width at the near plane: the camera's own for an orthographic one.
   F32 halfWidth(const CameraQuery& camera)
   {
      // With a near plane of 0.01 and a field of view of 90 degrees (1.5708 radians), tan(0.7854)
      // is 1 and the half-width is 0.01.
      return camera.orthographic ? camera.fov : camera.nearPlane * F32(std::tan(camera.fov / 2.0f));
   }
}

Vector<GuiTSCtrl*>& GuiTSCtrl::activeViews()
{
   // Being local to the function, the list is constructed on the first call, whatever the order in
   // which other static objects start up.
   static Vector<GuiTSCtrl*> views;
   return views;
}

GuiTSCtrl::GuiTSCtrl() = default;

GuiTSCtrl::~GuiTSCtrl()
{
   // A view deleted while awake leaves the list here.
   activeViews().remove(this);
}

void GuiTSCtrl::initPersistFields()
{
   addField("cameraZRot", TypeF32, Offset(mCameraZRot, GuiTSCtrl));
   addField("forceFOV", TypeF32, Offset(mForceFOV, GuiTSCtrl));
   addField("reflectPriority", TypeF32, Offset(mReflectPriority, GuiTSCtrl));
   Parent::initPersistFields();
   registerFrameCounter();
}

void GuiTSCtrl::registerFrameCounter()
{
   Con::addVariable("$TSControl::frameCount", TypeS32, &smFrameCount);
}

bool GuiTSCtrl::processCameraQuery(CameraQuery* query)
{
   VARNOK_UNUSED(query);
   // False makes onRender skip the world and draw only the children, so a subclass has to fill the
   // query and return true to show a scene.
   return false;
}

void GuiTSCtrl::renderWorld(const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
}

bool GuiTSCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Only a view whose parent woke is listed, so one that failed to wake takes no share of the
   // reflection update.
   activeViews().push_back(this);
   return true;
}

void GuiTSCtrl::onSleep()
{
   Parent::onSleep();
   activeViews().remove(this);
}

void GuiTSCtrl::preRender()
{
   setUpdate();
}

void GuiTSCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   const Point2I extent = getExtent();
   // Without a camera, or without an area to frame the world in, only the children are drawn.
   if (!processCameraQuery(&mLastCameraQuery) || !device || extent.x <= 0 || extent.y <= 0)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   // A reference, not a copy: the forced field of view and the rotation applied below stay in
   // mLastCameraQuery, where calculateViewDistance and unproject read it after the frame.
   CameraQuery& camera = mLastCameraQuery;

   // The reflections see the camera's own field of view and unrotated transform.
   if (mReflectPriority > 0.0f)
   {
      // The update is shared out by priority among the visible awake views: priorities 1 and 3
      // give shares of 0.25 and 0.75.
      F32 total = 0.0f;
      for (GuiTSCtrl* view : activeViews())
         if (view->isVisible())
            total += view->mReflectPriority;
      // A view that is not visible is missing from the sum, so the total can be zero here; the
      // test avoids that division and gives the full share.
      ReflectionManager::get()->update(total > 0.0f ? mReflectPriority / total : 1.0f, extent, camera);
   }

   if (mForceFOV != 0.0f)
      camera.fov = mForceFOV * Pi / 180.0f;
   if (mCameraZRot != 0.0f)
   {
      // Multiplying on the right turns the view about the camera's own Z axis and leaves its
      // position alone.
      const MatrixF rotation(Point3F(0.0f, 0.0f, mCameraZRot * Pi / 180.0f));
      MatrixF turned;
      turned.mul(camera.cameraMatrix, rotation);
      camera.cameraMatrix = turned;
   }

   // The frustum of exactly the part being redrawn.
   const F32 w = halfWidth(camera);
   // In an 800 x 600 view with w = 0.01, h is 0.0075 and one pixel spans 0.000025 both ways.
   // Redrawing only the right half (x0 = 400, 400 wide) gives left = 0 and right = 0.01, so a
   // partial redraw lines up with the full picture.
   const F32 h = w * F32(extent.y) / F32(extent.x);
   const F32 sx = 2.0f * w / F32(extent.x), sy = 2.0f * h / F32(extent.y);
   // Makes the redrawn corner relative to the control; the subtraction is done in 64 bits so that
   // it cannot overflow.
   const F32 x0 = F32(S64(updateRect.point.x) - offset.x), y0 = F32(S64(updateRect.point.y) - offset.y);
   const F32 left = x0 * sx - w;
   const F32 right = (x0 + F32(updateRect.extent.x)) * sx - w;
   // Screen y grows downwards and frustum y upwards, hence the subtraction from h.
   const F32 top = h - y0 * sy;
   const F32 bottom = h - (y0 + F32(updateRect.extent.y)) * sy;

   device->setViewport(updateRect);
   // Only depth is cleared; the colour already in the target stays until something draws over it.
   device->clear(GFXClearZBuffer, ColorI(20, 20, 20, 255), 1.0f, 0);
   if (camera.orthographic)
   {
      device->setOrtho(left, right, bottom, top, camera.nearPlane, camera.farPlane, true);
      // These sizes cover the redrawn part, not the whole view, and keep their old values while
      // the camera is a perspective one.
      mOrthoWidth = right - left;
      mOrthoHeight = top - bottom;
   }
   else
      device->setFrustum(left, right, bottom, top, camera.nearPlane, camera.farPlane, true);

   if (gClientSceneGraph)
      gClientSceneGraph->setDisplayTargetSize(extent.x, extent.y);

   device->pushWorldMatrix();
   // Inverted in a copy, because the stored camera matrix must stay camera to world.
   MatrixF worldToCamera = camera.cameraMatrix;
   worldToCamera.inverse();
   device->setWorldMatrix(worldToCamera);

   // Saved before renderWorld, which may change the device's matrices; project and unproject work
   // from these copies between frames.
   mSaveProjection = device->getProjectionMatrix();
   mSaveModelview = device->getWorldMatrix();
   mSaveViewport = updateRect;
   mSaveWorldToScreenScale = device->getWorldToScreenScale();

   if (gClientSceneGraph)
      gClientSceneGraph->setViewProjection(mSaveProjection);
   PostEffectManager::get().setFrameMatrices(mSaveModelview, mSaveProjection);

   renderWorld(updateRect);
   // Restores the world matrix first, so the children are not drawn through the camera's
   // transform.
   device->popWorldMatrix();
   renderChildControls(offset, updateRect);
   // Counts world renders over all views together; a pass that drew only children returned
   // earlier.
   ++smFrameCount;
}

// --- projections of the last frame --------------------------------------------------------------------------

bool GuiTSCtrl::project(const Point3F& world, Point3F* screen)
{
   return MathUtils::mProjectWorldToScreen(world, *screen, mSaveViewport, mSaveModelview, mSaveProjection);
}

bool GuiTSCtrl::unproject(const Point3F& screen, Point3F* world)
{
   // The z of the screen point is its depth. The result is true for every input, so it says
   // nothing about whether the point is in view.
   MathUtils::mProjectScreenToWorld(screen, *world, mSaveViewport, mSaveModelview, mSaveProjection,
                                    mLastCameraQuery.farPlane, mLastCameraQuery.nearPlane);
   return true;
}

F32 GuiTSCtrl::projectedRadius(F32 distance, F32 radius)
{
   // Keeps a zero or negative distance from dividing by zero or giving a negative size.
   const F32 at = distance > 0.0f ? distance : 0.001f;
   // A radius of 2 at distance 10 with a vertical scale of 600 gives 120 pixels.
   return radius / at * mSaveWorldToScreenScale.y;
}

F32 GuiTSCtrl::calculateViewDistance(F32 radius)
{
   F32 fov = mLastCameraQuery.fov;
   const F32 w = halfWidth(mLastCameraQuery);
   // A view without width is treated as square, which avoids the division and keeps the horizontal
   // field of view.
   const F32 h = getWidth() > 0 ? w * F32(getHeight()) / F32(getWidth()) : w;
   // The narrower of the two fields of view decides.
   if (w > h)
      fov = 2.0f * F32(std::atan(h / mLastCameraQuery.nearPlane));
   // For a 4:3 perspective view of 90 degrees, the vertical half-angle has a tangent of 0.75, so a
   // radius of 3 needs a distance of 4.
   return radius / F32(std::tan(fov / 2.0f));
}

// --- console methods ----------------------------------------------------------------------------------------

namespace
{
   Point3F pointArgument(const char* text)
   {
      // Components missing from the text stay zero: "1 2" reads as (1, 2, 0).
      Point3F point(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
      return point;
   }

   const char* pointText(const Point3F& point)
   {
      // The text is returned to the console after this function ends, so it cannot live in a local
      // array.
      char* text = Con::getReturnBuffer(64);
      dSprintf(text, 64, "%g %g %g", point.x, point.y, point.z);
      return text;
   }
}

ConsoleMethod(GuiTSCtrl, unproject, const char*, 3, 3,
              "unproject( %screenPosition ) : Transforms 3D screen space coordinates (x, y, depth) to world space.")
{
   Point3F world;
   // The first two arguments are the method's name and the object, so the script's own argument is
   // argv[2].
   object->unproject(pointArgument(argv[2]), &world);
   return pointText(world);
}

ConsoleMethod(GuiTSCtrl, project, const char*, 3, 3,
              "project( %worldPosition ) : Transforms world space coordinates to screen space (x, y, depth)")
{
   Point3F screen;
   object->project(pointArgument(argv[2]), &screen);
   return pointText(screen);
}

ConsoleMethod(GuiTSCtrl, getWorldToScreenScale, const char*, 2, 2,
              "getWorldToScreenScale() : Returns the scale for converting world space units to pixels.")
{
   char* text = Con::getReturnBuffer(64);
   dSprintf(text, 64, "%g %g", object->getWorldToScreenScale().x, object->getWorldToScreenScale().y);
   return text;
}

ConsoleMethod(GuiTSCtrl, calculateViewDistance, F32, 3, 3,
              "calculateViewDistance( radius ) : Returns the distance required to fit the given radius within the "
              "camera's view.")
{
   return object->calculateViewDistance(F32(dAtof(argv[2])));
}
