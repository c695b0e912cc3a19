// GuiObjectView: a model outside the game world, with a second model mounted on one of its nodes
// (character preview), lit by a light of its own and seen from an orbit camera the mouse turns and zooms.
#pragma once

#include "V3D/preview/orbitCamera.h"
#include "gui/3d/guiTSControl.h"

#include <memory>

class LightInfo;
class TSShapeInstance;

class GuiObjectView : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   /// What a mouse drag does.
   enum MouseState
   {
      None = 0,
      Rotating = 1,
      Zooming = 2,
   };
   /// Animation indices a script may ask for.
   static constexpr U32 MaxAnimations = 6;

   GuiObjectView();
   ~GuiObjectView() override;

   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool processCameraQuery(CameraQuery* query) override;
   void renderWorld(const RectI& updateRect) override;

   void setObjectModel(const char* path);
   /// Needs a model; mounts the shape at the main model's node "mount<mountPoint>".
   void setMountedObject(const char* path, S32 mountPoint);
   /// Prints the range message for an index above the last animation and keeps the old one.
   void setObjectAnimation(S32 index);
   void setOrbitDistance(F32 distance) { mCamera.setOrbitDistance(distance); }

   /// The mounted model's transform in the main model's space: the mount node's, moved so that the
   /// mounted shape's node "mountPoint" sits on it.
   MatrixF getMountMatrix() const;

   const OrbitCamera& getCamera() const { return mCamera; }
   TSShapeInstance* getModel() const { return mModel.get(); }
   TSShapeInstance* getMountedModel() const { return mMountedModel.get(); }
   S32 getMountNode() const { return mMountNode; }
   S32 getAnimation() const { return mAnimation; }
   S32 getMouseState() const { return mMouseState; }
   LightInfo* getLight() const { return mLight; }

   DECLARE_CONOBJECT(GuiObjectView);
   DECLARE_CATEGORY("Gui 3D");

private:
   void beginDrag(const GuiEvent& event, S32 state);

   OrbitCamera mCamera;
   std::unique_ptr<TSShapeInstance> mModel;
   std::unique_ptr<TSShapeInstance> mMountedModel;
   S32 mMountNode = -1;
   S32 mAnimation = 0;
   S32 mMouseState = None;
   Point2I mLastMousePoint = Point2I(0, 0);
   U32 mLastRenderTime = 0;
   LightInfo* mLight = nullptr;
};
