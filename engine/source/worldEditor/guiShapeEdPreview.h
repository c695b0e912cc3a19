// GuiShapeEdPreview: the shape editor's 3D view. It shows one shape lit by a light of its own in an orbit
// camera, plays one sequence between two positions (optionally bound to a slider) and lets the user pick
// a node and move or turn it with the gizmo. Node edits change only the preview's instance; the editor
// script hears of each through "onEditNodeTransform" and applies it to the shape.
#pragma once

#include "worldEditor/editTSCtrl.h"

#include <memory>
#include <vector>

class GuiSliderCtrl;
class LightInfo;
class TSShapeInstance;
class TSThread;

class GuiShapeEdPreview : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   GuiShapeEdPreview();
   ~GuiShapeEdPreview() override;

   static void initPersistFields();
   bool onWake() override;

   // --- script operations
   /// Loads the shape at the path; an empty path only empties the preview.
   bool setModel(const char* shapeName);
   /// Plays the named sequence from its start; an unknown name stops playing.
   void setSequence(const char* sequenceName);
   void setTimeScale(F32 scale);
   void setSliderCtrl(const char* name);
   /// The camera onto the shape's bounds so that the shape covers 90 % of the smaller side of the view.
   void fitToShape();
   /// Node edits made in the view are undone at the next animation step.
   void updateNodeTransforms();

   // --- camera and input
   bool processCameraQuery(CameraQuery* query) override;
   void renderWorld(const RectI& updateRect) override;
   void get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event) override;

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   void onMiddleMouseUp(const GuiEvent& event) override;
   void onMiddleMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;

   /// The node whose projected 16-pixel square holds the point, nearest first; -1 for none.
   S32 collideNode(const Point2I& point) const;

   TSShapeInstance* getShapeInstance() const { return mModel.get(); }
   TSThread* getThread() const { return mThread; }
   S32 getSelectedNode() const { return mSelectedNode; }
   S32 getHighlightedNode() const { return mHoverNode; }
   LightInfo* getLight() const { return mFakeSun.get(); }
   F32 getOrbitDistance() const { return mOrbitDist; }
   void setOrbitDistance(F32 distance) { mOrbitDist = distance; }
   const Point3F& getOrbitPos() const { return mOrbitPos; }
   Point2F getOrbitAngles() const { return Point2F(mCameraRot.x, mCameraRot.z); }
   F32 getZoomSpeed() const { return mZoomSpeed; }
   F32 getPanSpeed() const { return mPanSpeed; }

   DECLARE_CONOBJECT(GuiShapeEdPreview);
   DECLARE_CATEGORY("Gui Editor");

private:
   /// Right and middle drags: the mouse is captured from the press to the release.
   void beginOrbitDrag(const GuiEvent& event);
   void endOrbitDrag();
   /// The pixel motion since the last step, scaled (more with Shift).
   Point2F orbitDragStep(const GuiEvent& event);
   /// Moves the thread, keeping its position inside the play range.
   void advanceAnimation(F32 seconds);
   void renderNodes() const;
   void renderNodeMarker(S32 node, const ColorI& colour) const;
   void renderNodeName(S32 node) const;
   bool isDeletedNode(S32 node) const;
   /// The slider's range width, 0 without a slider.
   F32 sliderWidth() const;

   // Persistent
   bool mRenderGrid = true;
   bool mRenderNodes = false;
   bool mRenderGhost = false;
   bool mRenderBounds = false;
   S32 mSelectedNode = -1;
   bool mIsPlaying = false;
   F32 mSeqIn = 0.0f;
   F32 mSeqOut = 0.0f;

   S32 mHoverNode = -1;
   bool mGizmoDragID = false;
   std::vector<Point3F> mProjectedNodes;

   Point3F mCameraRot = Point3F(0.0f, 0.0f, 3.9f); ///< x pitch, z yaw
   Point3F mOrbitPos = Point3F(0.0f, 0.0f, 0.0f);
   F32 mOrbitDist = 5.0f;
   F32 mPanSpeed = 1.0f;
   F32 mZoomSpeed = 1.0f;
   Point2I mLastMousePoint = Point2I(0, 0);

   std::unique_ptr<TSShapeInstance> mModel;
   std::unique_ptr<LightInfo> mFakeSun;
   TSThread* mThread = nullptr;
   U32 mLastRenderTime = 0;
   S32 mSequenceIndex = 0;
   F32 mTimeScale = 1.0f;
   SimObjectPtr<GuiSliderCtrl> mSliderCtrl;
};
