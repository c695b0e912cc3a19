// GuiMaterialPreview: a model shown for its materials, lit by a light of its own that the mouse can move,
// with an orbit camera the mouse turns, pans and (with the wheel) zooms.
#pragma once

#include "V3D/preview/orbitCamera.h"
#include "gui/3d/guiTSControl.h"

#include <memory>

class LightInfo;
class TSShapeInstance;

class GuiMaterialPreview : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   enum MouseState
   {
      None = 0,
      Rotating = 1,
      Panning = 3,
      MovingLight = 4,
   };

   GuiMaterialPreview();
   ~GuiMaterialPreview() override;

   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   void onMiddleMouseUp(const GuiEvent& event) override;
   void onMiddleMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool processCameraQuery(CameraQuery* query) override;
   void renderWorld(const RectI& updateRect) override;

   void setObjectModel(const char* path);
   void deleteModel() { mModel.reset(); }
   void setOrbitDistance(F32 distance) { mCamera.setOrbitDistance(distance); }
   /// Back to the default camera, distance and light.
   void resetViewport();
   /// 0..255 a channel, each clamped to [0, 1] once divided.
   void setLightColor(F32 r, F32 g, F32 b);
   void setAmbientLightColor(F32 r, F32 g, F32 b);

   const OrbitCamera& getCamera() const { return mCamera; }
   const Point3F& getPan() const { return mPan; }
   TSShapeInstance* getModel() const { return mModel.get(); }
   S32 getMouseState() const { return mMouseState; }
   LightInfo* getLight() const { return mLight; }

   DECLARE_CONOBJECT(GuiMaterialPreview);
   DECLARE_CATEGORY("Gui Editor");

private:
   void beginDrag(const GuiEvent& event, S32 state);
   void endDrag();
   /// The light's colour, ambient and direction of a fresh view.
   void resetLight();

   OrbitCamera mCamera;
   std::unique_ptr<TSShapeInstance> mModel;
   S32 mMouseState = None;
   Point2I mLastMousePoint = Point2I(0, 0);
   U32 mLastRenderTime = 0;
   LightInfo* mLight = nullptr;
   F32 mMoveSpeed = 0.01f;
   F32 mFastMoveFactor = 4.0f;
   F32 mLightMoveSpeed = 0.01f;
   F32 mLightFastMoveFactor = 4.0f;
   Point3F mPan = Point3F(0.0f, 0.0f, 0.0f);
};
