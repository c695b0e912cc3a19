// GuiTSCtrl: the control the 3D world is drawn in. It draws nothing 3D itself: it asks its subclass for the
// frame's camera (processCameraQuery), sets the viewport, the projection of the part being redrawn and the
// view matrix from it, lets the subclass draw the world (renderWorld), and keeps that frame's matrices and
// viewport so that points can be projected between the world and the screen afterwards. Being a
// container, it draws ordinary children over the world.
//
// The game's play view, the shape and material previews and the editors' views derive from it.
#pragma once

#include "gui/3d/cameraQuery.h"
#include "gui/controls/guiContainer.h"
#include "math/mPoint3.h"

class GuiTSCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   GuiTSCtrl();
   ~GuiTSCtrl() override;

   static void initPersistFields();
   /// Binds "$TSControl::frameCount"; the subclasses' class records call it again, harmlessly.
   static void registerFrameCounter();

   /// Fills the camera for this frame; false when there is nothing to draw. The base has no camera.
   virtual bool processCameraQuery(CameraQuery* query);
   /// Draws the world with the device state the view prepared. The base draws nothing.
   virtual void renderWorld(const RectI& updateRect);

   /// The camera, the part's frustum and matrices, the world, then the children.
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   /// The whole view is redrawn every frame (the container's layout pass does not run here).
   void preRender() override;

   /// Screen x, y (canvas pixels) and depth of a world point in the last frame; true when it lies in the
   /// viewport with a depth in 0..1.
   bool project(const Point3F& world, Point3F* screen);
   /// The world point of a screen position and depth in the last frame; always true.
   bool unproject(const Point3F& screen, Point3F* world);
   /// About how many pixels a sphere of the radius spans at the distance.
   F32 projectedRadius(F32 distance, F32 radius);
   /// The distance at which a sphere of the radius just fits the narrower field of view.
   F32 calculateViewDistance(F32 radius);

   const MatrixF& getSavedWorldMatrix() const { return mSaveModelview; }
   const MatrixF& getSavedProjectionMatrix() const { return mSaveProjection; }
   const RectI& getSavedViewport() const { return mSaveViewport; }
   const Point2F& getWorldToScreenScale() const { return mSaveWorldToScreenScale; }
   const CameraQuery& getLastCameraQuery() const { return mLastCameraQuery; }
   F32 getOrthoWidth() const { return mOrthoWidth; }
   F32 getOrthoHeight() const { return mOrthoHeight; }

   /// The views that are awake.
   static const Vector<GuiTSCtrl*>& getActiveViews() { return activeViews(); }
   /// Completed 3D renders of every view.
   static S32 getFrameCount() { return smFrameCount; }

   DECLARE_CONOBJECT(GuiTSCtrl);
   DECLARE_CATEGORY("Gui 3D");
   DECLARE_DESCRIPTION("A control that renders a 3D viewport.");

protected:
   F32 mCameraZRot = 0.0f;
   F32 mForceFOV = 0.0f;
   F32 mReflectPriority = 1.0f;

   F32 mOrthoWidth = 0.0f;
   F32 mOrthoHeight = 0.0f;
   MatrixF mSaveModelview = MatrixF(true);
   MatrixF mSaveProjection = MatrixF(true);
   RectI mSaveViewport = RectI(0, 0, 10, 10);
   Point2F mSaveWorldToScreenScale = Point2F(0.0f, 0.0f);
   CameraQuery mLastCameraQuery;

private:
   static Vector<GuiTSCtrl*>& activeViews();
   static S32 smFrameCount;
};
