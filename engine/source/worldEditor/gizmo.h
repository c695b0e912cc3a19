// Gizmo: the on-screen manipulator the 3D editors move, rotate and scale with. The editor tells it where the
// thing is (set), feeds it its 3D mouse events and reads back the transform, deltas and scale; the gizmo
// itself never touches scene objects. GizmoProfile holds its settings, shared by the views of an editor.
#pragma once

#include "console/objects/simObject.h"
#include "core/color.h"
#include "core/resource.h"
#include "gfx/gFont.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiEvent.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "worldEditor/mouseEvent3D.h"

enum GizmoAlignment
{
   World = 0,
   Object,
   GizmoAlignmentCount,
};

enum GizmoMode
{
   NoneMode = 0,
   MoveMode,
   RotateMode,
   ScaleMode,
   ModeEnumCount,
};

class GizmoProfile : public SimObject
{
   typedef SimObject Parent;

public:
   enum Flags : S32
   {
      CanRotate = 1 << 0,
      CanRotateX = 1 << 1,
      CanRotateY = 1 << 2,
      CanRotateZ = 1 << 3,
      CanScale = 1 << 5,
      CanScaleX = 1 << 6,
      CanScaleY = 1 << 7,
      CanScaleZ = 1 << 8,
      CanScaleUniform = 1 << 9,
      CanTranslate = 1 << 10,
      CanTranslateX = 1 << 11,
      CanTranslateY = 1 << 12,
      CanTranslateZ = 1 << 13,
      CanTranslateUniform = 1 << 14,
      PlanarHandlesOn = 1 << 15,
   };

   static void initPersistFields();
   /// Loads the label font; registration fails without it.
   bool onAdd() override;

   S32 alignment = World;
   S32 mode = MoveMode;
   bool snapToGrid = false;
   bool allowSnapRotations = true;
   F32 rotationSnap = 15.0f;
   bool allowSnapScale = true;
   F32 scaleSnap = 0.1f;
   bool renderPlane = true;
   bool renderPlaneHashes = true;
   ColorI gridColor = ColorI(255, 255, 255, 20);
   F32 planeDim = 500.0f;
   Point3F gridSize = Point3F(10.0f, 10.0f, 10.0f);
   S32 screenLen = 100;
   F32 rotateScalar = 0.01f;
   F32 scaleScalar = 0.01f;
   S32 flags = -1;

   ColorI axisColors[3] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255)};
   ColorI activeColor = ColorI(237, 219, 0, 255);
   ColorI inActiveColor = ColorI(170, 170, 170, 255);
   ColorI centroidColor = ColorI(255, 255, 255, 255);
   ColorI centroidHighlightColor = ColorI(255, 0, 255, 255);
   Resource<GFont> font;

   DECLARE_CONOBJECT(GizmoProfile);
   DECLARE_CATEGORY("Gui Editor");
};

class Gizmo : public SimObject
{
   typedef SimObject Parent;

public:
   /// Handles: the axes, the planes XY, XZ, YZ, then the centre (move, scale) or screen ring (rotate).
   enum Selection
   {
      None = -1,
      Axis_X = 0,
      Axis_Y,
      Axis_Z,
      Plane_XY,
      Plane_XZ,
      Plane_YZ,
      Centroid,
   };

   bool onAdd() override;

   void setProfile(GizmoProfile* profile) { mProfile = profile; }
   GizmoProfile* getProfile() const { return mProfile; }

   /// Places the gizmo: the thing's transform, the position to show it at and its scale.
   void set(const MatrixF& objMat, const Point3F& worldPos, const Point3F& objScale);

   void on3DMouseDown(const MouseEvent3D& event);
   void on3DMouseUp(const MouseEvent3D& event);
   void on3DMouseMove(const MouseEvent3D& event);
   void on3DMouseDragged(const MouseEvent3D& event);

   void renderGizmo(const MatrixF& cameraTransform);
   void renderText(const RectI& viewport, const MatrixF& modelview, const MatrixF& projection);

   S32 getSelectedAxis() const { return getMode() == NoneMode ? S32(None) : mSelectionIdx; }
   GizmoMode getMode() const { return mProfile ? GizmoMode(mProfile->mode) : NoneMode; }
   const MatrixF& getTransform() const { return mTransform; }
   Point3F getPosition() const { return mTransform.getPosition(); }
   const Point3F& getOffset() const { return mDeltaPos; }
   const Point3F& getDeltaRot() const { return mDeltaRot; }
   F32 getDeltaAngle() const { return mDeltaAngle; }
   const Point3F& getDeltaScale() const { return mDeltaScale; }
   const Point3F& getScale() const { return mScale; }
   bool isDragging() const { return mDragging; }
   F32 getWorldLength() const { return mGizmoBounds; }
   void markCentroid(bool marked) { mHighlightCentroidHandle = marked; }

   /// Re-reads the profile: a mode change clears the selection and any drag; the alignment in use follows
   /// the profile (object axes always in "Scale").
   void updateAlignment(bool repick);
   /// Picks the handle under the event's ray (true when one was found).
   bool pick(const MouseEvent3D& event);

   /// Every drag step that changed something sets it; the editor that consumed the change clears it.
   bool mDirty = false;

   /// The camera and frame the gizmo was last drawn with (picking projects through them).
   void setLastFrame(const MatrixF& cameraTransform, const MatrixF& modelview, const MatrixF& projection,
                     const RectI& viewport, const Point2F& worldToScreenScale);

   DECLARE_CONOBJECT(Gizmo);

private:
   void updateAxes();
   void updateEnables();
   bool pickRotate(const MouseEvent3D& event);
   bool project(const Point3F& world, Point3F* screen) const;
   /// The point of the drag line nearest to the event's ray.
   Point3F nearestOnDragLine(const MouseEvent3D& event) const;
   /// The ray's hit on the drag plane; false when it misses.
   bool hitDragPlane(const MouseEvent3D& event, Point3F* hit) const;
   Point3F planeNormal(S32 plane) const;
   void planeAxes(S32 plane, S32& a, S32& b) const;

   SimObjectPtr<GizmoProfile> mProfile;
   MatrixF mTransform = MatrixF(true);
   MatrixF mObjectMat = MatrixF(true);
   MatrixF mSavedTransform = MatrixF(true);
   S32 mCurrentAlignment = World;
   S32 mCurrentMode = MoveMode;

   MatrixF mCameraMat = MatrixF(true);
   Point3F mCameraPos = Point3F(0.0f, 0.0f, 0.0f);
   MatrixF mLastWorldMat = MatrixF(true);
   MatrixF mLastProjMat = MatrixF(true);
   RectI mLastViewport = RectI(0, 0, 1, 1);
   Point2F mLastWorldToScreenScale = Point2F(1.0f, 1.0f);

   Point3F mOrigin = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mProjAxisVector[3] = {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};
   F32 mGizmoBounds = 1.0f;

   Point3F mScale = Point3F(1.0f, 1.0f, 1.0f);
   Point3F mSavedScale = Point3F(1.0f, 1.0f, 1.0f);
   Point3F mDeltaScale = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mDeltaPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mDeltaRot = Point3F(0.0f, 0.0f, 0.0f);
   F32 mDeltaAngle = 0.0f;
   F32 mLastAngle = 0.0f;
   Point3F mSavedRot = Point3F(0.0f, 0.0f, 0.0f);

   S32 mSelectionIdx = None;
   bool mAxisEnabled[4] = {true, true, true, true};

   Point2I mMouseDownPos = Point2I(-1, -1);
   Point3F mMouseCollideStart = Point3F(0.0f, 0.0f, 0.0f);
   PlaneF mMouseCollidePlane;
   Point3F mMouseCollideLineOrigin = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mMouseCollideLineDir = Point3F(1.0f, 0.0f, 0.0f);
   Point3F mElipseCursorCollidePntSS = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mElipseCursorCollideVecSS = Point3F(1.0f, 0.0f, 0.0f);
   F32 mSign = 0.0f;
   bool mDragging = false;
   MouseEvent3D mLastMouseEvent;

   bool mHighlightCentroidHandle = false;
   GFXStateBlockRef mStateBlock;
};
