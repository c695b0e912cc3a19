// The editor view base: display types and their cameras, 3D mouse routing, camera look, border panning,
// wheel zoom, the editor render passes and the script drawing methods.
#include "worldEditor/editTSCtrl.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/controls/guiCursorShape.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiClock.h"
#include "gui/core/guiControlProfile.h"
#include "math/mAngAxis.h"
#include "math/mMathFn.h"
#include "platform/event.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "terrain/terrData.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Shows the scene through a perspective or orthographic editor camera and turns mouse positions
// into world-space rays for the on3D hooks. processCameraQuery picks the eye and projection and
// stores them in smCamera, which make3DMouseEvent, the grid, the axis marker and border panning
// read afterwards, so they work with the camera of the last successful query. Wheel, drag and
// border panning change only zoom, offset and rotation members, which take effect at the next
// query. renderWorld draws the scene, then runs the onEditorRender script callbacks, then adds
// grid, renderScene and axis marker. The script drawing methods draw nothing outside those
// callbacks, because a flag gates them.
IMPLEMENT_CONOBJECT(EditTSCtrl);

bool gEditingMission = false;

// One copy for the whole class: each successful processCameraQuery overwrites it, so it describes
// the view that was queried last.
EditorCamera EditTSCtrl::smCamera;
F32 EditTSCtrl::smVisibleDistanceScale = 1.0f;

namespace
{
   constexpr F32 Pi = 3.14159265358979f;
   /// What huge boxes are measured against in the orthographic bounds.
   constexpr F32 BoundsWarningLimit = 5000.0f;
   /// Objects that do not count towards the orthographic bounds.
   constexpr U32 UncountedTypes = EnvironmentObjectType | TerrainObjectType | WaterObjectType | CameraObjectType;

   struct BoundsWalk
   {
      // Starts inside out, with minimum above maximum, so that the first object merged in replaces
      // all six values. While found is false these numbers are no usable box, and
      // processCameraQuery puts its own in their place.
      Box3F bounds = Box3F(1e10f, 1e10f, 1e10f, -1e10f, -1e10f, -1e10f);
      bool found = false;
   };

   void addToBounds(SceneObject* object, void* key)
   {
      auto* walk = static_cast<BoundsWalk*>(key);
      // Objects with global bounds have no meaningful extent, and merging one would push the eye
      // and the far plane out of proportion.
      if (object->isGlobalBounds())
         return;
      const Box3F& box = object->getWorldBox();
      const F32 coords[6] = {box.minExtents.x, box.minExtents.y, box.minExtents.z,
                             box.maxExtents.x, box.maxExtents.y, box.maxExtents.z};
      // One coordinate at the limit is enough, and the break keeps it to one message per object
      // and walk. The object still counts: a box reaching x = 6000 is reported and then merged
      // like any other.
      for (F32 c : coords)
         if (std::fabs(c) >= BoundsWarningLimit)
         {
            Con::errorf("SceneObject %d (%s : %s) has a bounds that could cause problems with a non-perspective "
                        "view",
                        object->getId(), object->getClassName(), object->getName() ? object->getName() : "");
            break;
         }
      walk->bounds.intersect(box);
      walk->found = true;
   }

   ColorI axisColor(U32 axis)
   {
      return axis == 0 ? ColorI(255, 0, 0, 255) : axis == 1 ? ColorI(0, 255, 0, 255) : ColorI(0, 0, 255, 255);
   }
}

EditTSCtrl::EditTSCtrl() = default;

EditTSCtrl::~EditTSCtrl()
{
   mBlendSB = nullptr;
}

void EditTSCtrl::initPersistFields()
{
   addGroup("Mission Area");
   addField("renderMissionArea", TypeBool, Offset(mRenderMissionArea, EditTSCtrl));
   addField("missionAreaFillColor", TypeColorI, Offset(mMissionAreaFillColor, EditTSCtrl));
   addField("missionAreaFrameColor", TypeColorI, Offset(mMissionAreaFrameColor, EditTSCtrl));
   endGroup("Mission Area");

   addGroup("BorderMovement");
   addField("allowBorderMove", TypeBool, Offset(mAllowBorderMove, EditTSCtrl));
   addField("borderMovePixelSize", TypeS32, Offset(mMouseMoveBorder, EditTSCtrl));
   addField("borderMoveSpeed", TypeF32, Offset(mMouseMoveSpeed, EditTSCtrl));
   endGroup("BorderMovement");

   addGroup("Misc");
   addField("consoleFrameColor", TypeColorI, Offset(mConsoleFrameColor, EditTSCtrl));
   addField("consoleFillColor", TypeColorI, Offset(mConsoleFillColor, EditTSCtrl));
   addField("consoleSphereLevel", TypeS32, Offset(mConsoleSphereLevel, EditTSCtrl));
   addField("consoleCircleSegments", TypeS32, Offset(mConsoleCircleSegments, EditTSCtrl));
   addField("consoleLineWidth", TypeS32, Offset(mConsoleLineWidth, EditTSCtrl));
   addField("gizmoProfile", TypeSimObjectPtr, Offset(mGizmoProfile, EditTSCtrl));
   endGroup("Misc");

   Parent::initPersistFields();
   registerVisibleDistanceScale();
}

void EditTSCtrl::registerVisibleDistanceScale()
{
   // Binds the script variable to the static itself, so a changed preference is picked up by the
   // next camera query without a setter.
   Con::addVariable("$pref::WorldEditor::visibleDistanceScale", TypeF32, &smVisibleDistanceScale);
}

bool EditTSCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   setModStaticFields(true);

   // Without a device mBlendSB is left unset, which is why the drawing methods test it before use.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc blend;
      blend.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      mBlendSB = device->createStateBlock(blend);
   }

   GizmoProfile* profile = getGizmoProfile();
   if (!profile)
   {
      Con::errorf("EditTSCtrl::onadd - gizmoProfile was not assigned, cannot create control!");
      return false;
   }
   // The control owns the gizmo. Until registerObject succeeds it is a plain allocation and is
   // freed with delete; once registered it must go through deleteObject, as onRemove does.
   auto* gizmo = new Gizmo;
   gizmo->setProfile(profile);
   if (!gizmo->registerObject())
   {
      delete gizmo;
      return false;
   }
   mGizmo = gizmo;
   return true;
}

void EditTSCtrl::onRemove()
{
   Parent::onRemove();
   if (Gizmo* gizmo = mGizmo)
      gizmo->deleteObject();
   mGizmo = nullptr;
}

// --- 3D mouse events ------------------------------------------------------------------------------------

void EditTSCtrl::make3DMouseEvent(MouseEvent3D& out, const GuiEvent& event)
{
   static_cast<GuiEvent&>(out) = event;
   // The two projections need different rays. Orthographic rays are parallel, so the origin is the
   // unprojected point at depth 0 and the direction is the camera's forward vector. Perspective
   // rays all leave from the eye, so the point at depth 1 serves only to find the direction, which
   // is then normalized.
   const Point3F screen(F32(event.mousePoint.x), F32(event.mousePoint.y), smCamera.orthographic ? 0.0f : 1.0f);
   Point3F world;
   unproject(screen, &world);
   if (smCamera.orthographic)
   {
      out.pos = world;
      out.vec = smCamera.matrix.getForwardVector();
   }
   else
   {
      out.pos = smCamera.position;
      out.vec = world - smCamera.position;
      out.vec.normalizeSafe();
   }
}

void EditTSCtrl::get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   cursor = nullptr;
   visible = false;
}

void EditTSCtrl::showCursorShape(S32 shape)
{
   GuiCursorShape::show(this, shape);
}

void EditTSCtrl::getDefaultCursor(GuiCursor*& cursor, bool& visible)
{
   // Turns the GUI cursor off and asks for the system arrow instead, so that the two are not shown
   // together.
   cursor = nullptr;
   visible = false;
   showCursorShape(SystemCursor::Arrow);
}

void EditTSCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   // Asking for the cursor also refreshes mLastEvent, so the stored event can be newer than the
   // last mouse handler call.
   make3DMouseEvent(mLastEvent, lastEvent);
   get3DCursor(cursor, showCursor, mLastEvent);
}

void EditTSCtrl::onMouseUp(const GuiEvent& event)
{
   mLeftMouseDown = false;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseUp(mLastEvent);
}

void EditTSCtrl::onMouseDown(const GuiEvent& event)
{
   mLeftMouseDown = true;
   // Zero means that no earlier sample exists. The next pan in onRender then only records the
   // time; with an old value left here it would jump by the whole time the button was held.
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseDown(mLastEvent);
   setFirstResponder();
}

void EditTSCtrl::onMouseMove(const GuiEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   on3DMouseMove(mLastEvent);
   // onRender compares this position with the border strip each frame, so the view keeps panning
   // while the mouse rests there and sends no further events.
   mLastMousePos = event.mousePoint;
}

void EditTSCtrl::onMouseDragged(const GuiEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   on3DMouseDragged(mLastEvent);
}

void EditTSCtrl::onMouseEnter(const GuiEvent& event)
{
   mMouseLeft = false;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseEnter(mLastEvent);
}

void EditTSCtrl::onMouseLeave(const GuiEvent& event)
{
   mMouseLeft = true;
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseLeave(mLastEvent);
}

bool EditTSCtrl::onMouseWheelUp(const GuiEvent& event)
{
   // In orthographic views a plain wheel step zooms and is consumed; with a modifier held, or in
   // perspective, the hook gets it and the result is false. The floor matters because
   // handleCameraDrag scales by mOrthoFOV: from 2.5 the step would give 0.5 and is held at 1, so
   // panning never stalls or reverses.
   if (mDisplayType != DisplayTypePerspective && !event.modifier)
   {
      mOrthoFOV = std::max(1.0f, mOrthoFOV - 2.0f);
      return true;
   }
   make3DMouseEvent(mLastEvent, event);
   on3DMouseWheelUp(mLastEvent);
   return false;
}

bool EditTSCtrl::onMouseWheelDown(const GuiEvent& event)
{
   if (mDisplayType != DisplayTypePerspective && !event.modifier)
   {
      mOrthoFOV += 2.0f;
      return true;
   }
   make3DMouseEvent(mLastEvent, event);
   on3DMouseWheelDown(mLastEvent);
   return false;
}

bool EditTSCtrl::beginMouseLook()
{
   // All conditions are checked before anything changes, so a false result leaves the window and
   // cursor as they were. After a true result the mouse stays locked and the cursor hidden until
   // onInputEvent sees the button released; the mouse-up handlers do not undo it.
   GuiCanvas* canvas = getRoot();
   if (!mProfile || !mProfile->mCanKeyFocus || !canvas)
      return false;
   PlatformWindow* window = canvas->getPlatformWindow();
   if (!window || !window->getCursorController())
      return false;
   window->setMouseLocked(true);
   canvas->setCursorON(false);
   return true;
}

void EditTSCtrl::onRightMouseDown(const GuiEvent& event)
{
   mRightMouseDown = true;
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   on3DRightMouseDown(mLastEvent);

   // The hook above has already run by now, so it gets the press whether or not a camera look
   // begins.
   if (!mRightMousePassThru || !beginMouseLook())
      return;
   GuiCanvas* canvas = getRoot();
   if (mDisplayType != DisplayTypePerspective)
   {
      mouseLock();
      // Seeds the first drag delta, which would otherwise be measured from wherever the mouse last
      // moved before the press.
      mLastMousePos = event.mousePoint;
      canvas->setMouseThrough(true);
      // The flag has to be read before it is cleared, as onInputEvent writes this saved value back
      // on release.
      mSavedCanvasFlag = canvas->getCursorFlag();
      canvas->setCursorFlag(false);
   }

   if (mDisplayType == DisplayTypeIsometric)
   {
      // Picks the point that a Ctrl drag will orbit. It starts at depth 0 under the pointer with
      // Shift held, else under the middle of the control, and if there is no terrain or the ray
      // misses, that start point remains the centre.
      const Point2I centre = localToGlobalCoord(Point2I(getWidth() / 2, getHeight() / 2));
      const Point2I at = (event.modifier & ShiftModifiers) ? event.mousePoint : centre;
      Point3F start;
      unproject(Point3F(F32(at.x), F32(at.y), 0.0f), &start);
      mIsoCamRotCenter = start;
      if (TerrainBlock* terrain = getActiveTerrain())
      {
         const Point3F end = start + mLastEvent.vec * 4000.0f;
         Point3F objStart, objEnd;
         // castRay takes its end points in the terrain's own space, so both are converted. The hit
         // comes back as a fraction of the segment, which can be applied to the world-space
         // segment directly: t = 0.25 puts the centre 1000 units along the 4000-unit ray.
         terrain->getWorldTransform().mulP(start, &objStart);
         terrain->getWorldTransform().mulP(end, &objEnd);
         RayInfo info;
         if (terrain->castRay(objStart, objEnd, &info))
            mIsoCamRotCenter = start + (end - start) * info.t;
      }
   }
   setFirstResponder();
}

void EditTSCtrl::onRightMouseUp(const GuiEvent& event)
{
   mRightMouseDown = false;
   make3DMouseEvent(mLastEvent, event);
   on3DRightMouseUp(mLastEvent);
}

void EditTSCtrl::onRightMouseDragged(const GuiEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   on3DRightMouseDragged(mLastEvent);
   if (mDisplayType != DisplayTypePerspective)
   {
      handleCameraDrag(F32(event.mousePoint.x - mLastMousePos.x), F32(event.mousePoint.y - mLastMousePos.y),
                       event.modifier);
      // Each delta counts from the previous drag event, not from the press. Without this update
      // the distance already covered would be added again at every event.
      mLastMousePos = event.mousePoint;
   }
}

void EditTSCtrl::onMiddleMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mMiddleMouseDown = true;
   mLastBorderMoveTime = 0;
   if (mMiddleMousePassThru && beginMouseLook())
      setFirstResponder();
}

void EditTSCtrl::onMiddleMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mMiddleMouseDown = false;
}

bool EditTSCtrl::onInputEvent(const InputEvent& event)
{
   // Raw input: a button released outside the control still ends the look.
   if (event.deviceType != InputDeviceType::Mouse || event.objectType != InputObjectType::Button ||
       event.action != InputAction::Break)
      return false;
   GuiCanvas* canvas = getRoot();
   PlatformWindow* window = canvas ? canvas->getPlatformWindow() : nullptr;
   const bool right = event.objectCode == InputObjectCode::Button0 + 1;
   const bool middle = event.objectCode == InputObjectCode::Button0 + 2;
   if ((right && mRightMousePassThru) || (middle && mMiddleMousePassThru))
   {
      if (window)
         window->setMouseLocked(false);
      if (canvas)
         canvas->setCursorON(true);
      // Reverses what onRightMouseDown set up for orthographic views and gives the canvas its
      // saved cursor flag back.
      if (right && mDisplayType != DisplayTypePerspective && canvas)
      {
         mouseUnlock();
         canvas->setMouseThrough(false);
         canvas->setCursorFlag(mSavedCanvasFlag);
      }
   }
   // Never claims the event, so the release can still reach the regular mouse-up handling that
   // clears the button flags.
   return false;
}

// --- camera -----------------------------------------------------------------------------------------------

TerrainBlock* EditTSCtrl::getActiveTerrain()
{
   return findGhostedTerrain();
}

TerrainBlock* EditTSCtrl::findGhostedTerrain()
{
   SimSet* set = Sim::getGhostAlwaysSet();
   if (!set)
      return nullptr;
   // The first terrain in the set's order wins; with several, the later ones are not considered.
   for (SimObject* object : *set)
      if (auto* terrain = dynamic_cast<TerrainBlock*>(object))
         return terrain;
   return nullptr;
}

MatrixF EditTSCtrl::displayRotation(S32 type) const
{
   MatrixF rotation(true);
   // Columns: screen right, view direction, screen up.
   auto set = [&rotation](const Point3F& right, const Point3F& forward, const Point3F& up) {
      rotation.setColumn(0, right);
      rotation.setColumn(1, forward);
      rotation.setColumn(2, up);
   };
   // In each triple, right cross forward equals up: for Top, (1,0,0) cross (0,0,-1) is (0,1,0). A
   // new view has to keep this, or its picture comes out mirrored. handleCameraDrag takes its
   // signs from the same axes, so the two switches must change together.
   switch (type)
   {
      case DisplayTypeTop: set(Point3F(1, 0, 0), Point3F(0, 0, -1), Point3F(0, 1, 0)); break;
      case DisplayTypeBottom: set(Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(0, -1, 0)); break;
      case DisplayTypeFront: set(Point3F(-1, 0, 0), Point3F(0, -1, 0), Point3F(0, 0, 1)); break;
      case DisplayTypeBack: set(Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)); break;
      case DisplayTypeLeft: set(Point3F(0, -1, 0), Point3F(1, 0, 0), Point3F(0, 0, 1)); break;
      case DisplayTypeRight: set(Point3F(0, 1, 0), Point3F(-1, 0, 0), Point3F(0, 0, 1)); break;
      case DisplayTypeIsometric:
      {
         // The tilt applies first, in the camera's own frame, and the turn second. That keeps the
         // horizon level however far the view has been orbited.
         MatrixF tilt(Point3F(mIsoCamAngle, 0.0f, 0.0f));
         rotation.mul(MatrixF(mIsoCamRot), tilt);
         break;
      }
      // Perspective and unknown types get the identity.
      default: break;
   }
   return rotation;
}

bool EditTSCtrl::processCameraQuery(CameraQuery* query)
{
   query->orthographic = mDisplayType != DisplayTypePerspective;

   MatrixF camera;
   Point3F velocity;
   // With no control camera smCamera is left alone, so mouse rays go on using the last good view.
   if (!GameFramework::getControlCamera(camera, velocity))
      return false;

   query->farPlane = (gClientSceneGraph ? gClientSceneGraph->getVisibleDistance() : 1000.0f) * smVisibleDistanceScale;
   query->nearPlane = gClientSceneGraph ? gClientSceneGraph->getNearClip() : 0.1f;
   // A right angle in radians, meant for perspective. The orthographic branch overwrites the same
   // field with mOrthoFOV, which is a zoom amount and not an angle.
   query->fov = 1.5707964f;

   if (!query->orthographic)
      query->cameraMatrix = camera;
   else
   {
      BoundsWalk walk;
      gClientContainer.findObjectList(~UncountedTypes, &addToBounds, &walk);
      const Point3F camPos = camera.getPosition();
      // Extra height for the tilted isometric eye, growing with the tilt and the control's height:
      // 45 degrees and 800 pixels give about 141. The far plane gets the same amount added, so
      // that its reach grows with the eye's height.
      const F32 lift =
         mDisplayType == DisplayTypeIsometric ? F32(std::sin(mIsoCamAngle)) * F32(getHeight()) * 0.25f : 0.0f;
      Box3F bounds = walk.bounds;
      // With nothing to measure, a cube of 1000 units around the camera stands in and the far
      // plane keeps the value set above. Otherwise the far plane must span the box's diagonal: a
      // box of 1000 by 1000 by 500 has a diagonal of 1500 and gives 1502, and small scenes still
      // get 1000.
      if (!walk.found)
         bounds = Box3F(camPos - Point3F(500, 500, 500), camPos + Point3F(500, 500, 500));
      else
         query->farPlane = std::max(1000.0f, (bounds.maxExtents - bounds.minExtents).len() + 2.0f + lift);

      // Kept without the pan offset, because the orbit in handleCameraDrag has to rebuild the eye
      // as this plus mOrthoCamTrans. As the pan is only an offset, the orthographic view follows
      // the control object when it moves.
      mRawCamPos = camPos;
      Point3F eye = camPos + mOrthoCamTrans;
      // Backs the eye off along the view axis until it is at least 500 units from the camera and 1
      // unit outside the measured box. From above, an eye at z 100 over objects up to 850 goes to
      // max(600, 851) = 851. The isometric view replaces z outright, so a vertical pan would have
      // no effect there.
      switch (mDisplayType)
      {
         case DisplayTypeTop: eye.z = std::max(eye.z + 500.0f, bounds.maxExtents.z + 1.0f); break;
         case DisplayTypeBottom: eye.z = std::min(eye.z - 500.0f, bounds.minExtents.z - 1.0f); break;
         case DisplayTypeFront: eye.y = std::max(eye.y + 500.0f, bounds.maxExtents.y + 1.0f); break;
         case DisplayTypeBack: eye.y = std::min(eye.y - 500.0f, bounds.minExtents.y - 1.0f); break;
         case DisplayTypeLeft: eye.x = std::min(eye.x - 500.0f, bounds.minExtents.x - 1.0f); break;
         case DisplayTypeRight: eye.x = std::max(eye.x + 500.0f, bounds.maxExtents.x + 1.0f); break;
         case DisplayTypeIsometric: eye.z = bounds.maxExtents.z + 1.0f + lift; break;
         default: break;
      }
      query->cameraMatrix = displayRotation(mDisplayType);
      query->cameraMatrix.setPosition(eye);
      query->fov = mOrthoFOV;
   }

   // Copied from the finished query, after the eye position is in the matrix, so that picking
   // matches what the query describes.
   smCamera.matrix = query->cameraMatrix;
   smCamera.position = query->cameraMatrix.getPosition();
   smCamera.orthographic = query->orthographic;
   smCamera.nearPlane = query->nearPlane;
   return true;
}

void EditTSCtrl::handleCameraDrag(F32 dx, F32 dy, U8 modifier)
{
   // World units per pixel, tied to the zoom so a drag feels alike at any scale: mOrthoFOV 50
   // gives 0.5. The eye moves against screen right for dx and along screen up for dy, which makes
   // the scene follow the pointer. In Front, for instance, screen right is -x, so a drag to the
   // right adds to x.
   const F32 k = mOrthoFOV * 0.01f;
   switch (mDisplayType)
   {
      case DisplayTypeTop: mOrthoCamTrans.x -= dx * k; mOrthoCamTrans.y += dy * k; break;
      case DisplayTypeBottom: mOrthoCamTrans.x -= dx * k; mOrthoCamTrans.y -= dy * k; break;
      case DisplayTypeFront: mOrthoCamTrans.x += dx * k; mOrthoCamTrans.z += dy * k; break;
      case DisplayTypeBack: mOrthoCamTrans.x -= dx * k; mOrthoCamTrans.z += dy * k; break;
      case DisplayTypeLeft: mOrthoCamTrans.y += dx * k; mOrthoCamTrans.z += dy * k; break;
      case DisplayTypeRight: mOrthoCamTrans.y -= dx * k; mOrthoCamTrans.z += dy * k; break;
      case DisplayTypeIsometric:
         // One pixel turns the view by one degree, and dy is ignored while orbiting.
         if (modifier & CtrlModifiers)
         {
            // Orbit the eye about the vertical axis through the orbit centre.
            const F32 angle = dx * Pi / 180.0f;
            const Point3F eye = mRawCamPos + mOrthoCamTrans;
            // The same turn about z as the camera's own rotation takes below.
            Point3F turned = eye - mIsoCamRotCenter;
            MatrixF(Point3F(0.0f, 0.0f, angle)).mulV(turned);
            // Stored as an offset from mRawCamPos again, since that is what the next query adds.
            // Eye and rotation must take the same angle, or the orbit centre would slide across
            // the screen.
            mOrthoCamTrans = mIsoCamRotCenter + turned - mRawCamPos;
            mIsoCamRot.z += angle;
         }
         else
         {
            // Turns the screen movement into the orbited camera's horizontal axes. At rotation 0
            // this equals the Top case; after a quarter turn, with c = 0 and s = 1, dx moves the
            // eye along y and dy along x. z stays untouched because the query sets it anew.
            const F32 c = F32(std::cos(mIsoCamRot.z)), s = F32(std::sin(mIsoCamRot.z));
            mOrthoCamTrans.x -= dx * k * c - dy * k * s;
            mOrthoCamTrans.y += dx * k * s + dy * k * c;
         }
         break;
      default: break;
   }
}

// --- rendering --------------------------------------------------------------------------------------------

void EditTSCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mAllowBorderMove && smCamera.orthographic && !mLeftMouseDown && !mRightMouseDown && !mMouseLeft)
   {
      const U32 now = GuiClock::getTickCount();
      const Point2I local = globalToLocalCoord(mLastMousePos);
      // Both comparisons are strict, so the border lines belong to the strip: with a border of 20
      // and a width of 800, x from 21 to 779 counts as inside.
      const bool xInside = mMouseMoveBorder < local.x && local.x < getWidth() - mMouseMoveBorder;
      const bool yInside = mMouseMoveBorder < local.y && local.y < getHeight() - mMouseMoveBorder;
      if (xInside && yInside)
         mLastBorderMoveTime = 0;
      else
      {
         F32 xMove = 0.0f, yMove = 0.0f;
         // The first frame in the strip has no earlier time to measure from, so it moves nothing
         // and only starts the clock.
         if (mLastBorderMoveTime != 0)
         {
            // Scaling by elapsed ticks keeps the speed independent of the frame rate. The unsigned
            // difference also holds when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
            // ticks.
            const F32 step = mMouseMoveSpeed * F32(U32(now - mLastBorderMoveTime));
            // Near the left edge the step is positive, like a drag to the right, which uncovers
            // what lies beyond that edge.
            if (!xInside)
               xMove = local.x <= mMouseMoveBorder ? step : -step;
            if (!yInside)
               yMove = local.y <= mMouseMoveBorder ? step : -step;
         }
         mLastBorderMoveTime = now;
         // Passing modifier 0 makes the isometric view pan here even while Ctrl is held.
         handleCameraDrag(xMove, yMove, 0);
      }
   }
   updateGuiInfo();
   Parent::onRender(offset, updateRect);
}

void EditTSCtrl::renderWorld(const RectI& updateRect)
{
   if (gClientSceneGraph)
   {
      gClientSceneGraph->setDisplayTargetSize(getWidth(), getHeight());
      gClientSceneGraph->renderScene(SceneState::DiffusePass, 0xFFFFFFFF);
   }

   if (auto* missionGroup = dynamic_cast<SimSet*>(Sim::findObject("MissionGroup")))
   {
      // Ids first: a callback may delete objects of the group.
      Vector<SimObjectId> ids;
      for (SimSetIterator it(missionGroup); *it; ++it)
         ids.push_back((*it)->getId());
      // Opens the script drawing methods for exactly the span of the callbacks; it must be cleared
      // after the loop, or scripts could draw at any other time.
      mRenderingConsoleObjects = true;
      char viewId[16];
      dSprintf(viewId, sizeof(viewId), "%d", getId());
      for (SimObjectId id : ids)
      {
         // Looked up anew for each id, since an earlier callback may have deleted the object; a
         // null result is skipped.
         SimObject* object = Sim::findObject(id);
         if (!object || !object->getClassRep() || !object->getClassRep()->mIsRenderEnabled)
            continue;
         // The first argument is this control's id as text, which lets the script call renderBox
         // and the other drawing methods on the right view.
         Con::executef5(object, "onEditorRender", viewId, object->isSelected() ? "true" : "false",
                        object->isExpanded() ? "true" : "false");
      }
      mRenderingConsoleObjects = false;
   }

   if (mRenderGridPlane)
      renderGrid();
   renderScene(updateRect);

   if (GFXDevice* device = GFXDevice::get())
      device->setClipRect(updateRect);
   renderCameraAxis();
}

void EditTSCtrl::renderGrid()
{
   // Relies on the axis-aligned display types lying side by side between Top and Right; a type
   // inserted among them would get a grid as well.
   if (mDisplayType < DisplayTypeTop || mDisplayType > DisplayTypeRight)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;

   F32 spacing = mGridSize;
   // When the lines would crowd together, multiples of ten grid sizes are tried until one is wide
   // enough on screen. With a grid size of 1, a minimum of 10 and 0.3 pixels per unit, 10, 20 and
   // 30 give 3, 6 and 9 pixels, so 40 is taken. After 1000 tries the last spacing is used as it
   // is.
   if (projectedRadius(1.0f, mGridSize) < mGridMinPixelSpacing)
      for (U32 i = 1; i <= 1000; ++i)
      {
         spacing = F32(i) * mGridSize * 10.0f;
         if (projectedRadius(1.0f, spacing) >= mGridMinPixelSpacing)
            break;
      }

   // A value of -1 switches the minor lines off. Otherwise 9 minor lines per major put a major
   // line at every tenth spacing.
   const bool minorGrid = mGridMinorPerMajor != -1;
   const F32 major = minorGrid ? spacing * F32(mGridMinorPerMajor + 1) : spacing;
   const Point3F centre = smCamera.position + smCamera.matrix.getForwardVector() * smCamera.nearPlane;
   // Larger than the view by one major cell on each side, so the grid's own edge stays out of
   // sight.
   const Point2F size(getOrthoWidth() + 2.0f * major, getOrthoHeight() + 2.0f * major);

   GFXStateBlockDesc desc;
   desc.setBlend(true);
   desc.setZReadWrite(true, false);
   GFXDrawer* draw = device->getDrawer();
   // Minor lines go first, because the major ones coincide with some of them and have to end up on
   // top.
   if (minorGrid)
      draw->drawGrid(desc, centre, size, Point2F(spacing, spacing), mGridMinorColor);
   draw->drawGrid(desc, centre, size, Point2F(major, major), mGridMajorColor);
}

void EditTSCtrl::renderCameraAxis()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   MatrixF toView;
   // The extra quarter turn about x changes the camera's frame, where y is forward and z is up,
   // into a screen frame with y up and z towards the viewer. Its inverse then takes world
   // directions to the screen.
   toView.mul(smCamera.matrix, MatrixF(Point3F(-Pi / 2.0f, 0.0f, 0.0f)));
   toView.inverse();

   struct Axis
   {
      Point3F view;
      U32 index;
   } axes[3];
   for (U32 i = 0; i < 3; ++i)
   {
      Point3F world(0.0f, 0.0f, 0.0f);
      world[i] = 1.0f;
      // mulV transforms a direction and ignores translation, so the marker shows the camera's
      // rotation and not its position.
      toView.mulV(world, &axes[i].view);
      axes[i].index = i;
   }
   // Two compare-and-swap steps on the depth components.
   if (axes[0].view.z > axes[1].view.z)
      std::swap(axes[0], axes[1]);
   // The largest depth component ends up last, so the axis pointing most towards the viewer is
   // painted over the others where they meet.
   if (axes[1].view.z > axes[2].view.z)
      std::swap(axes[1], axes[2]);

   const Point2I origin = localToGlobalCoord(Point2I(20, getHeight() - 42));
   PrimBuild::begin(GFXLineList, 6);
   for (const Axis& axis : axes)
   {
      PrimBuild::color(axisColor(axis.index));
      PrimBuild::vertex3f(F32(origin.x), F32(origin.y), 0.0f);
      // Screen y grows downwards, hence the minus. An axis is 15 pixels long when it lies flat to
      // the screen and shrinks to a dot as it turns into the view direction.
      PrimBuild::vertex3f(F32(origin.x) + 15.0f * axis.view.x, F32(origin.y) - 15.0f * axis.view.y, 0.0f);
   }
   PrimBuild::end();
}

// --- script drawing ---------------------------------------------------------------------------------------

void EditTSCtrl::consoleRenderSphere(const Point3F& pos, F32 radius)
{
   GFXDevice* device = GFXDevice::get();
   if (!mRenderingConsoleObjects || !mConsoleFillColor.alpha || !device)
      return;
   radius = std::max(radius, 0.0f);
   GFXStateBlockDesc desc;
   desc.setBlend(true);
   // From inside the sphere the outward faces all point away and would be culled, so culling is
   // switched off for that case. consoleRenderBox does the same.
   if ((device->getWorldMatrix().getPosition() - pos).len() < radius)
      desc.setCullMode(GFXCullNone);
   device->getDrawer()->drawSphere(desc, radius, pos, mConsoleFillColor, true, true);
}

void EditTSCtrl::consoleRenderBox(const Point3F& pos, const Point3F& size)
{
   GFXDevice* device = GFXDevice::get();
   if (!mRenderingConsoleObjects || !mConsoleFillColor.alpha || !device)
      return;
   // size is the full edge length, so half of it goes to each side of pos.
   const Box3F box(pos - size * 0.5f, pos + size * 0.5f);
   GFXStateBlockDesc desc;
   desc.setBlend(true);
   if (box.isContained(device->getWorldMatrix().getPosition()))
      desc.setCullMode(GFXCullNone);
   device->getDrawer()->drawCube(desc, size, pos, mConsoleFillColor);
}

void EditTSCtrl::consoleRenderLine(const Point3F& start, const Point3F& end)
{
   GFXDevice* device = GFXDevice::get();
   if (!mRenderingConsoleObjects || !mConsoleFrameColor.alpha || !device)
      return;
   device->getDrawer()->drawLine(start, end, mConsoleFrameColor);
}

void EditTSCtrl::consoleRenderTriangle(const Point3F& a, const Point3F& b, const Point3F& c)
{
   GFXDevice* device = GFXDevice::get();
   if (!mRenderingConsoleObjects || (!mConsoleFrameColor.alpha && !mConsoleFillColor.alpha) || !device)
      return;
   if (mBlendSB)
      device->setStateBlock(mBlendSB);
   if (mConsoleFrameColor.alpha)
   {
      // Three corners but four vertices: a line strip does not close itself, so the first corner
      // is repeated.
      PrimBuild::begin(GFXLineStrip, 4);
      PrimBuild::color(mConsoleFrameColor);
      for (const Point3F* p : {&a, &b, &c, &a})
         PrimBuild::vertex3fv(*p);
      PrimBuild::end();
   }
   if (mConsoleFillColor.alpha)
   {
      PrimBuild::begin(GFXTriangleList, 3);
      PrimBuild::color(mConsoleFillColor);
      for (const Point3F* p : {&a, &b, &c})
         PrimBuild::vertex3fv(*p);
      PrimBuild::end();
   }
}

void EditTSCtrl::consoleRenderCircle(const Point3F& pos, const Point3F& normal, F32 radius, S32 segments)
{
   GFXDevice* device = GFXDevice::get();
   if (!mRenderingConsoleObjects || (!mConsoleFrameColor.alpha && !mConsoleFillColor.alpha) || !device)
      return;
   // Fewer than three points make no circle (and none would divide by zero below).
   if (segments < 3)
      segments = mConsoleCircleSegments >= 3 ? mConsoleCircleSegments : 32;
   // A count past what a vertex buffer takes would only draw nothing.
   segments = std::min(segments, 4096);

   Point3F n = normal;
   n.normalizeSafe();
   // The circle is built flat around z and then turned onto the normal about this axis, which is
   // perpendicular to both. Swapping the operands would negate the axis and tilt the circle the
   // wrong way.
   Point3F axis = mCross(n, Point3F(0.0f, 0.0f, 1.0f));
   axis.normalizeSafe();
   // Rounding can push the dot product of unit vectors slightly past 1, and acos would then return
   // NaN and spoil every point; the clamp prevents that.
   const F32 angle = F32(std::acos(std::clamp(mDot(n, Point3F(0.0f, 0.0f, 1.0f)), -1.0f, 1.0f)));
   // For a normal along +z the cross product is zero and gives no direction. Any valid axis will
   // do, since the turn is by zero.
   if (angle == 0.0f)
      axis.set(0.0f, 0.0f, 1.0f);
   MatrixF rotation;
   AngAxisF(axis, angle).setMatrix(&rotation);

   std::vector<Point3F> points;
   points.resize(size_t(segments));
   // The points run from angle 0 up to one step short of the full circle, so none is doubled: 32
   // segments are 11.25 degrees apart.
   const F32 step = 2.0f * Pi / F32(segments);
   for (S32 i = 0; i < segments; ++i)
   {
      Point3F p(F32(std::cos(step * F32(i))) * radius, F32(std::sin(step * F32(i))) * radius, 0.0f);
      rotation.mulP(p);
      points[U32(i)] = p + pos;
   }

   if (mBlendSB)
      device->setStateBlock(mBlendSB);
   if (mConsoleFrameColor.alpha)
   {
      // One vertex more than there are points, as the first is sent again to close the outline; 32
      // segments take 33.
      PrimBuild::begin(GFXLineStrip, U32(segments) + 1);
      PrimBuild::color(mConsoleFrameColor);
      for (const Point3F& p : points)
         PrimBuild::vertex3fv(p);
      PrimBuild::vertex3fv(points[0]);
      PrimBuild::end();
   }
   if (mConsoleFillColor.alpha)
   {
      PrimBuild::begin(GFXTriangleFan, U32(segments) + 1);
      PrimBuild::color(mConsoleFillColor);
      PrimBuild::vertex3fv(pos);
      for (const Point3F& p : points)
         PrimBuild::vertex3fv(p);
      PrimBuild::end();
   }
}

// --- console methods ----------------------------------------------------------------------------------------

namespace
{
   Point3F vectorArgument(const char* text)
   {
      // Components that the text does not supply stay zero, so "1 2" reads as (1, 2, 0).
      Point3F v(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &v.x, &v.y, &v.z);
      return v;
   }
}

ConsoleMethod(EditTSCtrl, getDisplayType, S32, 2, 2, "")
{
   return object->getDisplayType();
}

ConsoleMethod(EditTSCtrl, setDisplayType, void, 3, 3, "(int displayType)")
{
   object->setDisplayType(dAtoi(argv[2]));
}

ConsoleMethod(EditTSCtrl, getGizmo, S32, 2, 2, "")
{
   Gizmo* gizmo = object->getGizmo();
   // Scripts receive 0 when there is no gizmo, which they can test like a missing object.
   return gizmo ? S32(gizmo->getId()) : 0;
}

ConsoleMethod(EditTSCtrl, isMiddleMouseDown, bool, 2, 2, "")
{
   return object->isMiddleMouseDown();
}

ConsoleMethod(EditTSCtrl, renderBox, void, 4, 4, "( Point3F pos, Point3F size )")
{
   object->consoleRenderBox(vectorArgument(argv[2]), vectorArgument(argv[3]));
}

ConsoleMethod(EditTSCtrl, renderSphere, void, 4, 5, "(Point3F pos, float radius, int subdivisions=NULL)")
{
   object->consoleRenderSphere(vectorArgument(argv[2]), F32(dAtof(argv[3])));
}

ConsoleMethod(EditTSCtrl, renderCircle, void, 5, 6, "(Point3F pos, Point3F normal, float radius, int segments=NULL)")
{
   // A missing argument becomes 0, which is below three and so makes consoleRenderCircle fall back
   // to the consoleCircleSegments field, or to 32 if that is too small as well.
   const S32 segments = argc > 5 ? dAtoi(argv[5]) : 0;
   object->consoleRenderCircle(vectorArgument(argv[2]), vectorArgument(argv[3]), F32(dAtof(argv[4])), segments);
}

ConsoleMethod(EditTSCtrl, renderTriangle, void, 5, 5, "(Point3F a, Point3F b, Point3F c)")
{
   object->consoleRenderTriangle(vectorArgument(argv[2]), vectorArgument(argv[3]), vectorArgument(argv[4]));
}

ConsoleMethod(EditTSCtrl, renderLine, void, 4, 5, "(Point3F start, Point3F end, int width)")
{
   object->consoleRenderLine(vectorArgument(argv[2]), vectorArgument(argv[3]));
}
