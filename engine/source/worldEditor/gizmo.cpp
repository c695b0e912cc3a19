// The gizmo: its profile, placing, picking, dragging per mode, drawing and labels.
#include "worldEditor/gizmo.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "math/mathUtils.h"

#include <algorithm>
#include <cmath>

// Places a three-axis handle on an object, finds which part the mouse is over and turns drags into
// a new transform or scale. renderGizmo stores the frame's camera and matrices through
// setLastFrame, and the mouse methods work against that stored view. A mouse move picks a handle
// into mSelectionIdx, mouse down saves the starting state, and each drag computes its result from
// that state. updateAlignment runs in each mouse handler and in renderGizmo, so profile changes
// take effect there; updateAxes must run before anything that reads mOrigin, mProjAxisVector or
// mGizmoBounds.
IMPLEMENT_CONOBJECT(GizmoProfile);
IMPLEMENT_CONOBJECT(Gizmo);

namespace
{
   constexpr F32 Pi = 3.14159265358979f;
   // Shared by pickRotate and renderGizmo, so the ring that is tested has the same 9-degree
   // segments as the one drawn.
   constexpr U32 RingSegments = 40;
   constexpr F32 PickRayLength = 20000.0f;

   const EnumTable::Enums gAlignEnums[] = {{World, "World"}, {Object, "Object"}};
   const EnumTable gAlignTable(2, gAlignEnums);
   const EnumTable::Enums gModeEnums[] = {
      {NoneMode, "None"}, {MoveMode, "Move"}, {RotateMode, "Rotate"}, {ScaleMode, "Scale"}};
   const EnumTable gModeTable(4, gModeEnums);

   const Point3F gUnitAxes[3] = {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};

   /// Where the segment start-end crosses the plane; false when it runs parallel or stops short.
   bool segmentPlaneHit(const PlaneF& plane, const Point3F& start, const Point3F& end, Point3F* hit)
   {
      const F32 ds = plane.distToPlane(start), de = plane.distToPlane(end);
      // Equal distances mean the segment is parallel to the plane or lies in it; returning here
      // also avoids dividing by zero. Otherwise t is the fraction of the way to the crossing:
      // distances 2 and -6 give t = 2 / 8 = 0.25. On false, hit is left untouched.
      if (ds == de)
         return false;
      const F32 t = ds / (ds - de);
      if (t < 0.0f || t > 1.0f)
         return false;
      *hit = start + (end - start) * t;
      return true;
   }

   /// The point of the line (origin, dir) nearest to the ray (pos, vec); the origin when they are parallel.
   Point3F nearestOnLine(const Point3F& origin, const Point3F& dir, const Point3F& pos, const Point3F& vec)
   {
      // Solves for the closest points of two infinite lines; vec is not limited to the part ahead
      // of pos. With origin at zero, dir (1,0,0), pos (3,-5,0) and vec (0,1,0), d is -3, e is 5
      // and denom is 1, so s is 3 and the result (3,0,0).
      const F32 a = mDot(dir, dir), b = mDot(dir, vec), c = mDot(vec, vec);
      const Point3F w = origin - pos;
      const F32 d = mDot(dir, w), e = mDot(vec, w);
      const F32 denom = a * c - b * b;
      if (std::fabs(denom) < 1e-12f)
         return origin;
      const F32 s = (b * e - c * d) / denom;
      return origin + dir * s;
   }

   /// The square distance of p from the 2D segment a-b (screen points, z ignored).
   F32 screenSegmentDistance(const Point3F& a, const Point3F& b, const Point3F& p)
   {
      // Projects p onto the segment and clamps to its ends; a segment of zero length uses point a.
      // The result is in plain pixels, not squared, which is what the 10.0f limit in pickRotate
      // expects.
      const Point2F ab(b.x - a.x, b.y - a.y), ap(p.x - a.x, p.y - a.y);
      const F32 len2 = ab.x * ab.x + ab.y * ab.y;
      F32 t = len2 > 0.0f ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0.0f;
      t = std::clamp(t, 0.0f, 1.0f);
      const F32 dx = a.x + ab.x * t - p.x, dy = a.y + ab.y * t - p.y;
      return std::sqrt(dx * dx + dy * dy);
   }

   // a and b are the square's edges from the origin, and only the outer quarter along both counts
   // as a hit. pick passes edges of half the gizmo length, so for a length of 2 the patch spans
   // 0.75 to 1 unit along each axis.
   bool planeSquareHit(const Point3F& origin, const Point3F& a, const Point3F& b, const Point3F& hit)
   {
      // Coordinates of the hit in the (a, b) basis of the plane.
      const Point3F r = hit - origin;
      const F32 aa = mDot(a, a), ab = mDot(a, b), bb = mDot(b, b);
      const F32 ra = mDot(r, a), rb = mDot(r, b);
      const F32 det = aa * bb - ab * ab;
      if (det == 0.0f)
         return false;
      const F32 u = (ra * bb - rb * ab) / det, v = (rb * aa - ra * ab) / det;
      return u >= 0.75f && u <= 1.0f && v >= 0.75f && v <= 1.0f;
   }
}

// --- profile --------------------------------------------------------------------------------------------

void GizmoProfile::initPersistFields()
{
   addField("alignment", TypeEnum, Offset(alignment, GizmoProfile), 1, &gAlignTable);
   addField("mode", TypeEnum, Offset(mode, GizmoProfile), 1, &gModeTable);
   addField("snapToGrid", TypeBool, Offset(snapToGrid, GizmoProfile));
   addField("allowSnapRotations", TypeBool, Offset(allowSnapRotations, GizmoProfile));
   addField("rotationSnap", TypeF32, Offset(rotationSnap, GizmoProfile));
   addField("allowSnapScale", TypeBool, Offset(allowSnapScale, GizmoProfile));
   addField("scaleSnap", TypeF32, Offset(scaleSnap, GizmoProfile));
   addField("renderPlane", TypeBool, Offset(renderPlane, GizmoProfile));
   addField("renderPlaneHashes", TypeBool, Offset(renderPlaneHashes, GizmoProfile));
   addField("gridColor", TypeColorI, Offset(gridColor, GizmoProfile));
   addField("planeDim", TypeF32, Offset(planeDim, GizmoProfile));
   addField("gridSize", TypePoint3F, Offset(gridSize, GizmoProfile));
   addField("screenLength", TypeS32, Offset(screenLen, GizmoProfile));
   addField("rotateScalar", TypeF32, Offset(rotateScalar, GizmoProfile));
   addField("scaleScalar", TypeF32, Offset(scaleScalar, GizmoProfile));
   addField("flags", TypeS32, Offset(flags, GizmoProfile));
   Parent::initPersistFields();
}

bool GizmoProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   font = GFont::create("Arial", 10, Con::getVariable("$GUI::fontCacheDirectory"));
   if (font.isNull())
   {
      Con::errorf("GizmoProfile::onAdd - failed to load font!");
      return false;
   }
   return true;
}

// --- placing and state ------------------------------------------------------------------------------------

bool Gizmo::onAdd()
{
   // The profile must be set before registration. Copying its mode and alignment below keeps the
   // first updateAlignment call from seeing a change that never happened.
   if (!mProfile || !Parent::onAdd())
      return false;
   mCurrentAlignment = mProfile->alignment;
   mCurrentMode = mProfile->mode;
   return true;
}

void Gizmo::set(const MatrixF& objMat, const Point3F& worldPos, const Point3F& objScale)
{
   if (!mProfile)
      return;
   // Scaling works on the object's own axes, so ScaleMode ignores the profile's alignment.
   mCurrentAlignment = mProfile->mode == ScaleMode ? S32(Object) : mProfile->alignment;
   // After this call the object's rotation sits in just one of two matrices: mTransform for Object
   // alignment, mObjectMat for World. updateAlignment swaps it between them, and on3DMouseDragged
   // reads mObjectMat to convert a rotation axis.
   if (mCurrentAlignment == Object)
   {
      mTransform = objMat;
      mTransform.setPosition(worldPos);
      mObjectMat.identity();
   }
   else
   {
      mTransform.identity();
      mTransform.setPosition(worldPos);
      mObjectMat = objMat;
   }
   mScale = objScale;
}

// Mouse events arrive between draws, so picking and dragging use the view as it was last stored
// here.
void Gizmo::setLastFrame(const MatrixF& cameraTransform, const MatrixF& modelview, const MatrixF& projection,
                         const RectI& viewport, const Point2F& worldToScreenScale)
{
   mCameraMat = cameraTransform;
   mCameraPos = cameraTransform.getPosition();
   mLastWorldMat = modelview;
   mLastProjMat = projection;
   mLastViewport = viewport;
   mLastWorldToScreenScale = worldToScreenScale;
}

void Gizmo::updateAxes()
{
   mOrigin = mTransform.getPosition();
   for (U32 i = 0; i < 3; ++i)
   {
      mTransform.mulV(gUnitAxes[i], &mProjAxisVector[i]);
      if (mProjAxisVector[i].len() > 0.0001f)
         mProjAxisVector[i].normalize();
   }
   // The length grows with distance so the handle keeps its size on screen in a perspective view:
   // with screenLen 100 and a scale of 500 it is 2 units long at distance 10 and 4 at distance 20.
   // A zero scale is replaced by 1 to avoid dividing by it.
   const F32 scale = mLastWorldToScreenScale.y != 0.0f ? mLastWorldToScreenScale.y : 1.0f;
   mGizmoBounds = (mOrigin - mCameraPos).len() * F32(mProfile ? mProfile->screenLen : 100) / scale;
}

void Gizmo::updateEnables()
{
   if (!mProfile)
      return;
   const S32 flags = mProfile->flags;
   const S32 mode = mProfile->mode;
   // Slot 3 is the uniform handle; slots 0 to 2 are the X, Y and Z axes.
   mAxisEnabled[3] = (mode == ScaleMode && (flags & GizmoProfile::CanScaleUniform)) ||
                     (mode == MoveMode && (flags & GizmoProfile::CanTranslateUniform));
   S32 master = 0, first = 0;
   switch (mode)
   {
      case RotateMode: master = GizmoProfile::CanRotate; first = GizmoProfile::CanRotateX; break;
      case MoveMode: master = GizmoProfile::CanTranslate; first = GizmoProfile::CanTranslateX; break;
      case ScaleMode: master = GizmoProfile::CanScale; first = GizmoProfile::CanScaleX; break;
      default: break;
   }
   // An axis needs both the mode's master flag and its own. The shift relies on the X, Y and Z
   // flags being consecutive bits in that order. In NoneMode master is 0, so all three are off.
   for (U32 i = 0; i < 3; ++i)
      mAxisEnabled[i] = master && (flags & master) && (flags & (first << i));
}

void Gizmo::updateAlignment(bool repick)
{
   if (!mProfile)
      return;
   // A new mode makes the held handle meaningless, so the selection is dropped and any drag ends.
   // pick does not call back into this method, so the repick cannot recurse.
   if (mProfile->mode != mCurrentMode)
   {
      mCurrentMode = mProfile->mode;
      mSelectionIdx = None;
      if (repick)
         pick(mLastMouseEvent);
      mDragging = false;
   }
   // Swapping the matrices during a drag would no longer fit the transform saved at mouse down, so
   // an alignment change waits until the drag is over.
   if (mDragging)
      return;
   if (mProfile->mode != ScaleMode && mProfile->alignment == World)
   {
      if (mCurrentAlignment == Object)
      {
         // The rotation moves to mObjectMat while the position stays, so the handle lines up with
         // the world axes without moving; the other branch does the reverse.
         const Point3F position = mTransform.getPosition();
         mObjectMat = mTransform;
         mTransform.identity();
         mTransform.setPosition(position);
      }
      mCurrentAlignment = World;
   }
   else
   {
      if (mCurrentAlignment == World)
      {
         const Point3F position = mTransform.getPosition();
         mTransform = mObjectMat;
         mTransform.setPosition(position);
         mObjectMat.identity();
         mObjectMat.setPosition(position);
      }
      mCurrentAlignment = Object;
   }
}

// --- picking ----------------------------------------------------------------------------------------------

bool Gizmo::project(const Point3F& world, Point3F* screen) const
{
   return MathUtils::mProjectWorldToScreen(world, *screen, mLastViewport, mLastWorldMat, mLastProjMat);
}

void Gizmo::planeAxes(S32 plane, S32& a, S32& b) const
{
   // Gives XY as 0 and 1, XZ as 0 and 2, and YZ as 1 and 2.
   a = plane == Plane_YZ ? 1 : 0;
   b = plane == Plane_XY ? 1 : 2;
}

Point3F Gizmo::planeNormal(S32 plane) const
{
   Point3F normal;
   mTransform.mulV(gUnitAxes[plane == Plane_XY ? 2 : plane == Plane_XZ ? 1 : 0], &normal);
   normal.normalizeSafe();
   return normal;
}

bool Gizmo::pick(const MouseEvent3D& event)
{
   if (!mProfile)
      return false;
   const S32 mode = mProfile->mode;
   const S32 flags = mProfile->flags;
   if (mode == NoneMode)
      return false;
   const S32 master = mode == MoveMode     ? GizmoProfile::CanTranslate
                      : mode == RotateMode ? GizmoProfile::CanRotate
                                           : GizmoProfile::CanScale;
   if (!(flags & master))
      return false;

   // The tests below stop at the first hit, so their order is the priority: centre, planar
   // squares, then the axes X, Y and Z. The centre comes first because the axis strips start at
   // the origin and would also claim a ray through it.
   mSelectionIdx = None;
   updateEnables();
   updateAxes();
   if (mode == RotateMode)
      return pickRotate(event);

   // The ray starts where the event's does: the camera in perspective, the near plane in the axis views.
   const Point3F start = event.pos;
   const Point3F end = event.pos + event.vec * PickRayLength;
   const F32 length = mGizmoBounds;

   const S32 centreFlag = mode == MoveMode ? GizmoProfile::CanTranslateUniform : GizmoProfile::CanScaleUniform;
   if (flags & centreFlag)
   {
      const Point3F half(0.1f * length, 0.1f * length, 0.1f * length);
      const Box3F box(mOrigin - half, mOrigin + half);
      if (box.collideLine(start, end))
      {
         mSelectionIdx = Centroid;
         return true;
      }
   }

   if (flags & GizmoProfile::PlanarHandlesOn)
      for (S32 plane = Plane_XY; plane <= Plane_YZ; ++plane)
      {
         S32 ia, ib;
         planeAxes(plane, ia, ib);
         const Point3F a = mProjAxisVector[ia] * (0.5f * length), b = mProjAxisVector[ib] * (0.5f * length);
         const Point3F normal = mCross(a, b);
         if (normal.isZero())
            continue;
         Point3F hit;
         if (segmentPlaneHit(PlaneF(mOrigin, normal), start, end, &hit) && planeSquareHit(mOrigin, a, b, hit))
         {
            mSelectionIdx = plane;
            return true;
         }
      }

   Point3F view = mOrigin - mCameraPos;
   view.normalizeSafe();
   for (S32 i = 0; i < 3; ++i)
   {
      if (!mAxisEnabled[i])
         continue;
      const Point3F& axis = mProjAxisVector[i];
      // The test plane holds the axis and the direction sideways to the view, so it is turned
      // about the axis to face the camera. Looking straight along the axis makes side zero, and
      // that axis is skipped.
      Point3F side = mCross(view, axis);
      const Point3F normal = mCross(side, axis);
      if (side.isZero() || normal.isZero())
         continue;
      side.normalize();
      Point3F hit;
      if (!segmentPlaneHit(PlaneF(mOrigin, normal), start, end, &hit))
         continue;
      const Point3F r = hit - mOrigin;
      const F32 along = mDot(r, axis), across = mDot(r, side);
      if (along >= 0.0f && along <= length && std::fabs(across) <= 0.1f * length)
      {
         mSelectionIdx = i;
         return true;
      }
   }
   return false;
}

bool Gizmo::pickRotate(const MouseEvent3D& event)
{
   const Point3F mouse(F32(event.mousePoint.x), F32(event.mousePoint.y), 0.0f);
   Point3F centre;
   project(mOrigin, &centre);
   centre.z = 0.0f;
   const Point3F fromCentre = mouse - centre;
   // The outer ring faces the screen, so it is tested in pixels: with screenLen 100 its radius is
   // 70, and a mouse more than 60 and less than 80 pixels from the centre hits it.
   if (std::fabs(0.7f * F32(mProfile->screenLen) - fromCentre.len()) < 10.0f)
   {
      mSelectionIdx = Centroid;
      mElipseCursorCollidePntSS = mouse;
      // The tangent at right angles to the radius, along which the drag is measured. A grab
      // straight to the right of the centre gives (0, 1, 0), which points down the screen.
      mElipseCursorCollideVecSS = mCross(-fromCentre, Point3F(0.0f, 0.0f, 1.0f));
      mElipseCursorCollideVecSS.normalizeSafe();
      return true;
   }

   Point3F facing = mCameraPos - mOrigin;
   facing.normalizeSafe();
   const F32 radius = 0.5f * mGizmoBounds;
   const F32 step = 2.0f * Pi / F32(RingSegments);
   for (S32 i = 0; i < 3; ++i)
   {
      if (!mAxisEnabled[i])
         continue;
      // The ring of an axis lies in the plane of the other two; for i = 1 these are axes 2 and 0.
      // The first segment within 10 pixels wins, so where rings cross, the lower axis takes the
      // hit.
      const Point3F& u = mProjAxisVector[(i + 1) % 3];
      const Point3F& v = mProjAxisVector[(i + 2) % 3];
      for (U32 s = 0; s < RingSegments; ++s)
      {
         const F32 a0 = step * F32(s), a1 = step * F32(s + 1);
         const Point3F p0 = mOrigin + (u * F32(std::cos(a0)) + v * F32(std::sin(a0))) * radius;
         const Point3F p1 = mOrigin + (u * F32(std::cos(a1)) + v * F32(std::sin(a1))) * radius;
         // Only the half of the ring facing the camera.
         if (mDot(p0 - mOrigin, facing) <= 0.0f || mDot(p1 - mOrigin, facing) <= 0.0f)
            continue;
         Point3F s0, s1;
         project(p0, &s0);
         project(p1, &s1);
         s0.z = s1.z = 0.0f;
         if (screenSegmentDistance(s0, s1, mouse) < 10.0f)
         {
            mSelectionIdx = i;
            mElipseCursorCollidePntSS = mouse;
            // The segment's direction serves as the tangent. It runs toward growing angles, so the
            // drag's sign is consistent around the ring.
            mElipseCursorCollideVecSS = s1 - s0;
            mElipseCursorCollideVecSS.normalizeSafe();
            return true;
         }
      }
   }
   return false;
}

// --- mouse ------------------------------------------------------------------------------------------------

Point3F Gizmo::nearestOnDragLine(const MouseEvent3D& event) const
{
   return nearestOnLine(mMouseCollideLineOrigin, mMouseCollideLineDir, event.pos, event.vec);
}

bool Gizmo::hitDragPlane(const MouseEvent3D& event, Point3F* hit) const
{
   return segmentPlaneHit(mMouseCollidePlane, event.pos, event.pos + event.vec * PickRayLength, hit);
}

void Gizmo::on3DMouseDown(const MouseEvent3D& event)
{
   // Must precede setting mDragging, because updateAlignment leaves the alignment alone during a
   // drag.
   updateAlignment(true);
   mDragging = true;
   if (!mProfile || mProfile->mode == NoneMode)
      return;

   // on3DMouseDragged computes from these saved values, not from the previous event's result, so
   // rounding errors do not add up over a long drag.
   mSavedTransform = mTransform;
   mSavedScale = mScale;
   mSavedRot = mTransform.toEuler();
   mMouseDownPos = event.mousePoint;
   mLastMouseEvent = event;
   mLastAngle = 0.0f;
   updateAxes();

   const S32 mode = mProfile->mode;
   // A rotation needs no line or plane: pickRotate has already stored the grab point and tangent.
   if (mode != MoveMode && mode != ScaleMode)
      return;
   if (mSelectionIdx >= Axis_X && mSelectionIdx <= Axis_Z)
   {
      // The line and start point stay fixed for the whole drag. Measuring from the grabbed point,
      // not the origin, keeps the object from jumping to the mouse at the first move.
      mMouseCollideLineOrigin = mOrigin;
      mMouseCollideLineDir = mProjAxisVector[mSelectionIdx];
      mMouseCollideStart = nearestOnDragLine(event);
   }
   else if (mSelectionIdx >= Plane_XY && mSelectionIdx <= Plane_YZ)
   {
      mMouseCollidePlane = PlaneF(mOrigin, planeNormal(mSelectionIdx));
      hitDragPlane(event, &mMouseCollideStart);
      S32 a, b;
      planeAxes(mSelectionIdx, a, b);
      mMouseCollideLineOrigin = mOrigin;
      mMouseCollideLineDir = mProjAxisVector[a] + mProjAxisVector[b];
      mMouseCollideLineDir.normalizeSafe();
   }
   else if (mSelectionIdx == Centroid)
   {
      // This plane faces the camera, so a centre drag in MoveMode moves the object parallel to the
      // screen.
      mMouseCollidePlane = PlaneF(mOrigin, -mCameraMat.getForwardVector());
      hitDragPlane(event, &mMouseCollideStart);
   }
}

void Gizmo::on3DMouseUp(const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   updateAlignment(true);
   mDragging = false;
}

void Gizmo::on3DMouseMove(const MouseEvent3D& event)
{
   updateAlignment(false);
   if (!mProfile || mProfile->mode == NoneMode)
      return;
   pick(event);
   mLastMouseEvent = event;
}

void Gizmo::on3DMouseDragged(const MouseEvent3D& event)
{
   // A mode changed under the drag ends it.
   updateAlignment(false);
   if (!mProfile || mProfile->mode == NoneMode || mSelectionIdx == None || !mDragging)
      return;
   updateAxes();
   const S32 mode = mProfile->mode;

   if (mode == MoveMode || mode == ScaleMode)
   {
      const bool axis = mSelectionIdx >= Axis_X && mSelectionIdx <= Axis_Z;
      const bool plane = mSelectionIdx >= Plane_XY && mSelectionIdx <= Plane_YZ;
      Point3F newPoint = mOrigin;
      if (axis || (plane && mode == ScaleMode))
         newPoint = nearestOnDragLine(event);
      else if (!hitDragPlane(event, &newPoint))
         newPoint = mOrigin;

      if (mode == MoveMode)
      {
         // The position counts from mouse down, while mDeltaPos is the step since the last event.
         // With a saved x of 5, a grab at 5.8 and the mouse now at 7.8, the new x is 7; if the
         // last event had left it at 6, mDeltaPos is 1.
         const Point3F newPosition = mSavedTransform.getPosition() + (newPoint - mMouseCollideStart);
         mDeltaPos = newPosition - mTransform.getPosition();
         mTransform.setPosition(newPosition);
      }
      else
      {
         Point3F direction = axis    ? mProjAxisVector[mSelectionIdx]
                             : plane ? mMouseCollideLineDir
                                     : mCameraMat.getUpVector();
         // The full length of the movement counts and direction gives only its sign, so for the
         // centre handle dragging upward grows the object and dragging downward shrinks it.
         const Point3F moved = newPoint - mMouseCollideStart;
         F32 d = moved.len();
         if (mDot(moved, direction) < 0.0f)
            d = -d;
         Point3F delta(0.0f, 0.0f, 0.0f);
         if (axis)
            delta[mSelectionIdx] = d;
         else if (plane)
         {
            S32 a, b;
            planeAxes(mSelectionIdx, a, b);
            delta[a] = delta[b] = d;
         }
         else
            delta.set(d, d, d);
         Point3F newScale = mSavedScale + delta * mProfile->scaleScalar;
         // The floor keeps the scale from reaching zero or mirroring the object: a saved scale of
         // 1 with d = -4 and a scaleScalar of 0.5 would otherwise give -1.
         newScale.setMax(Point3F(0.01f, 0.01f, 0.01f));
         mDeltaScale = newScale - mScale;
         mScale = newScale;
      }
   }
   else if (mode == RotateMode)
   {
      const Point3F mouse(F32(event.mousePoint.x), F32(event.mousePoint.y), 0.0f);
      const Point3F& tangent = mElipseCursorCollideVecSS;
      Point3F onLine;
      // A segment of 10000 pixels each way stands in for the endless tangent line, so s is the
      // part of the mouse movement that runs along the tangent.
      MathUtils::mClosestPointOnSegment(onLine, mElipseCursorCollidePntSS - tangent * 10000.0f,
                                        mElipseCursorCollidePntSS + tangent * 10000.0f, mouse);
      const Point3F s = onLine - mElipseCursorCollidePntSS;
      const F32 dot = mDot(tangent, s);
      // Movement along the tangent turns by a negative angle. Back at the grab point the sign is
      // 0, which returns the angle to 0.
      mSign = std::fabs(dot) <= 1e-6f ? 0.0f : dot > 0.0f ? -1.0f : 1.0f;
      const F32 scale = mLastWorldToScreenScale.y != 0.0f ? mLastWorldToScreenScale.y : 1.0f;
      // Converts pixels to a world length at the gizmo's distance and uses it as radians: 50
      // pixels at distance 10 with a scale of 500 give 1, before the sign and rotateScalar are
      // applied.
      const F32 angle = (mCameraPos - mOrigin).len() * s.len() / scale * mSign * mProfile->rotateScalar;
      mDeltaAngle = angle - mLastAngle;
      mLastAngle = angle;

      Point3F rotAxis;
      if (mSelectionIdx == Centroid)
      {
         rotAxis = mOrigin - mCameraPos;
         rotAxis.normalizeSafe();
         mDeltaRot = rotAxis * mDeltaAngle;
      }
      else
      {
         rotAxis = gUnitAxes[mSelectionIdx];
         mDeltaRot.set(0.0f, 0.0f, 0.0f);
         mDeltaRot[mSelectionIdx] = mDeltaAngle;
      }
      if (mCurrentAlignment == World)
      {
         // Into the object's frame.
         MatrixF toObject = mObjectMat;
         toObject.setPosition(Point3F(0.0f, 0.0f, 0.0f));
         toObject.inverse();
         toObject.mulV(rotAxis);
      }
      MatrixF rotation;
      AngAxisF(rotAxis, mLastAngle).setMatrix(&rotation);
      const Point3F position = mSavedTransform.getPosition();
      // The whole angle since mouse down is applied to the saved transform, so returning the mouse
      // to the grab point restores the original rotation.
      mTransform.mul(mSavedTransform, rotation);
      mTransform.setPosition(position);
   }
   else
      return;

   mDirty = true;
   mLastMouseEvent = event;
}

// --- drawing ----------------------------------------------------------------------------------------------

void Gizmo::renderGizmo(const MatrixF& cameraTransform)
{
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device)
      return;
   setLastFrame(cameraTransform, device->getWorldMatrix(), device->getProjectionMatrix(), device->getViewport(),
                device->getWorldToScreenScale());

   // A far plane far enough for the gizmo's plane, for this draw only.
   const MatrixF savedProjection = device->getProjectionMatrix();
   F32 left, right, bottom, top, nearPlane, farPlane;
   bool ortho;
   device->getFrustum(&left, &right, &bottom, &top, &nearPlane, &farPlane, &ortho);
   if (ortho)
      device->setOrtho(left, right, bottom, top, nearPlane, 100000.0f);
   else
      device->setFrustum(left, right, bottom, top, nearPlane, 100000.0f);

   updateEnables();
   updateAlignment(true);
   // Comes after updateAlignment, which may have changed the rotation in mTransform that the axes
   // are taken from.
   updateAxes();

   GFXDrawer* draw = device->getDrawer();
   const S32 mode = mProfile->mode;
   const F32 length = mGizmoBounds;
   const ColorI& grey = mProfile->inActiveColor;
   const ColorI& active = mProfile->activeColor;

   if (mode != NoneMode)
   {
      // The plane is tested against depth but does not write it, so it does not hide what is drawn
      // later; with culling off it shows from below too.
      GFXStateBlockDesc planeDesc;
      planeDesc.setBlend(true);
      planeDesc.setZReadWrite(true, false);
      planeDesc.setCullMode(GFXCullNone);
      if (mProfile->renderPlane)
         draw->drawQuadXY(planeDesc, mOrigin, Point2F(mProfile->planeDim, mProfile->planeDim), mProfile->gridColor);
      if (mProfile->renderPlaneHashes)
      {
         ColorI hashes = mProfile->gridColor;
         // Twice the plane's opacity, capped so it cannot wrap: 100 becomes 200, and 200 becomes
         // 255 instead of 144.
         hashes.alpha = U8(std::min(255, S32(hashes.alpha) * 2));
         draw->drawGrid(planeDesc, mOrigin, Point2F(mProfile->planeDim, mProfile->planeDim),
                        Point2F(mProfile->gridSize.x, mProfile->gridSize.y), hashes);
      }
   }

   if (!mStateBlock)
   {
      GFXStateBlockDesc blend;
      blend.setBlend(true);
      mStateBlock = device->createStateBlock(blend);
   }
   device->setStateBlock(mStateBlock);

   auto line = [](const Point3F& a, const Point3F& b, const ColorI& color) {
      PrimBuild::begin(GFXLineList, 2);
      PrimBuild::color(color);
      PrimBuild::vertex3fv(a);
      PrimBuild::vertex3fv(b);
      PrimBuild::end();
   };

   if (mode == NoneMode)
      for (U32 i = 0; i < 3; ++i)
         line(mOrigin, mOrigin + mProjAxisVector[i] * length, mProfile->axisColors[i]);
   else if (mode == RotateMode)
   {
      for (S32 i = 0; i < 3; ++i)
         line(mOrigin, mOrigin + mProjAxisVector[i] * (0.25f * length),
              mSelectionIdx == i ? mProfile->axisColors[i] : grey);

      // Screen-facing rings.
      const Point3F right = mCameraMat.getRightVector(), up = mCameraMat.getUpVector();
      const F32 step = 2.0f * Pi / F32(RingSegments);
      auto ring = [&](const Point3F& u, const Point3F& v, F32 radius, const ColorI& color, bool frontOnly) {
         Point3F facing = mCameraPos - mOrigin;
         facing.normalizeSafe();
         PrimBuild::begin(GFXLineList, RingSegments * 2);
         PrimBuild::color(color);
         for (U32 s = 0; s < RingSegments; ++s)
         {
            const F32 a0 = step * F32(s), a1 = step * F32(s + 1);
            const Point3F p0 = mOrigin + (u * F32(std::cos(a0)) + v * F32(std::sin(a0))) * radius;
            const Point3F p1 = mOrigin + (u * F32(std::cos(a1)) + v * F32(std::sin(a1))) * radius;
            // The small negative margin keeps segments at the edge of the visible half that
            // rounding would otherwise drop.
            if (frontOnly && (mDot(p0 - mOrigin, facing) < -0.005f || mDot(p1 - mOrigin, facing) < -0.005f))
               continue;
            PrimBuild::vertex3fv(p0);
            PrimBuild::vertex3fv(p1);
         }
         PrimBuild::end();
      };
      // The radii must agree with pickRotate, 0.7 for this outer ring and 0.5 for the axis rings,
      // or clicks would miss what is drawn. The grey ring on the next line is only an outline and
      // is not tested there.
      ring(right, up, 0.7f * length, mSelectionIdx == Centroid ? active : grey, false);
      ring(right, up, 0.5f * length, grey, false);
      for (S32 i = 0; i < 3; ++i)
      {
         const ColorI& color = mSelectionIdx == i ? active : mAxisEnabled[i] ? mProfile->axisColors[i] : grey;
         ring(mProjAxisVector[(i + 1) % 3], mProjAxisVector[(i + 2) % 3], 0.5f * length, color, true);
      }
   }
   else
   {
      // The centre handle lights all three axes and a planar handle its two: Plane_XZ lights axes
      // 0 and 2.
      auto highlighted = [this](S32 axis) {
         if (mSelectionIdx == axis || mSelectionIdx == Centroid)
            return true;
         if (mSelectionIdx >= Plane_XY && mSelectionIdx <= Plane_YZ)
         {
            S32 a, b;
            planeAxes(mSelectionIdx, a, b);
            return axis == a || axis == b;
         }
         return false;
      };
      for (S32 i = 0; i < 3; ++i)
         line(mOrigin, mOrigin + mProjAxisVector[i] * length,
              highlighted(i) ? active : mAxisEnabled[i] ? mProfile->axisColors[i] : grey);

      GFXStateBlockDesc solid;
      solid.setBlend(true);
      for (S32 i = 0; i < 3; ++i)
      {
         const ColorI& color = mAxisEnabled[i] ? mProfile->axisColors[i] : grey;
         const Point3F tip = mOrigin + mProjAxisVector[i] * length;
         if (mode == MoveMode)
            draw->drawCone(solid, tip - mProjAxisVector[i] * (0.25f * length), tip, 0.25f * length * 0.25f, color);
         else
         {
            // The cube is centred half an edge back from the tip, at 0.95 of the length.
            const F32 edge = 0.1f * length;
            draw->drawCube(solid, Point3F(edge, edge, edge), tip - mProjAxisVector[i] * (0.05f * length), color);
         }
      }
      const F32 centreEdge = 0.075f * length;
      draw->drawCube(solid, Point3F(centreEdge, centreEdge, centreEdge), mOrigin,
                     mHighlightCentroidHandle ? mProfile->centroidHighlightColor : mProfile->centroidColor);

      if (mProfile->flags & GizmoProfile::PlanarHandlesOn)
         for (S32 plane = Plane_XY; plane <= Plane_YZ; ++plane)
         {
            S32 a, b;
            planeAxes(plane, a, b);
            const Point3F pa = mProjAxisVector[a] * (0.5f * length), pb = mProjAxisVector[b] * (0.5f * length);
            const Point3F corner = mOrigin + pa + pb;
            line(mOrigin + pa, corner, grey);
            line(corner, mOrigin + pb, grey);
            if (mAxisEnabled[3] && mSelectionIdx == plane)
            {
               // These corners, from 0.75 to 1 along both edges, must match the limits in
               // planeSquareHit.
               PrimBuild::begin(GFXTriangleFan, 4);
               PrimBuild::color(ColorI(237, 219, 0, 150));
               PrimBuild::vertex3fv(mOrigin + pa * 0.75f + pb * 0.75f);
               PrimBuild::vertex3fv(mOrigin + pa + pb * 0.75f);
               PrimBuild::vertex3fv(corner);
               PrimBuild::vertex3fv(mOrigin + pa * 0.75f + pb);
               PrimBuild::end();
            }
         }
   }

   device->setProjectionMatrix(savedProjection);
}

// Relies on the origin, axes and length left by the last updateAxes call, so it belongs after
// renderGizmo in a frame.
void Gizmo::renderText(const RectI& viewport, const MatrixF& modelview, const MatrixF& projection)
{
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device || mProfile->mode == NoneMode || mProfile->font.isNull())
      return;
   static const char* const labels[3] = {"x", "y", "z"};
   const bool rotate = mProfile->mode == RotateMode;
   // Labels sit just past the line ends: for a length of 2, at 2.1 on a full axis, or at 0.588
   // past the rotation stub of 0.5.
   const F32 along = (rotate ? 0.294f : 1.05f) * mGizmoBounds;
   GFXDrawer* draw = device->getDrawer();
   for (S32 i = 0; i < 3; ++i)
   {
      Point3F screen;
      if (!MathUtils::mProjectWorldToScreen(mOrigin + mProjAxisVector[i] * along, screen, viewport, modelview,
                                            projection))
         continue;
      ColorI color = mProfile->inActiveColor;
      // The highlight is reversed between modes: when rotating, only the selected label takes its
      // axis colour; otherwise the selected one takes the inactive colour, as disabled axes do.
      if (rotate ? mSelectionIdx == i : (mAxisEnabled[i] && mSelectionIdx != i))
         color = mProfile->axisColors[i];
      draw->setBitmapModulation(color);
      draw->drawText(mProfile->font, Point2I(S32(screen.x), S32(screen.y)), labels[i]);
   }
   // The modulation colour stays set on the drawer, so it is cleared to keep later drawing
   // untinted.
   draw->clearBitmapModulation();
}
