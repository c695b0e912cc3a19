// EditTSCtrl: the base of every 3D editor view. It adds eight display types (the game's perspective camera,
// six axis views and one tilted isometric view, each with its own pan and zoom), 3D mouse events carrying a
// world pick ray, camera look with the right and middle buttons, border panning and wheel zoom, the editor
// passes (scene, per-object script drawing, grid, overlay, axis gizmo) and one gizmo per view.
//
// Also holds gEditingMission, the flag the edit manager sets while a mission is being edited: objects only
// the editor shows (markers, triggers, zones) read it.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "gui/3d/guiTSControl.h"
#include "gui/core/guiEvent.h"
#include "worldEditor/gizmo.h"
#include "worldEditor/mouseEvent3D.h"

class TerrainBlock;
struct InputEvent;

/// True while the world editor is enabled; false at start.
extern bool gEditingMission;

/// The camera of the editor view rendered last, read by the 3D events, border movement, the grid and the
/// editors' tools.
struct EditorCamera
{
   MatrixF matrix = MatrixF(true);
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   bool orthographic = false;
   F32 nearPlane = 0.1f;
};

class EditTSCtrl : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   enum DisplayType
   {
      DisplayTypeTop = 0,
      DisplayTypeBottom,
      DisplayTypeFront,
      DisplayTypeBack,
      DisplayTypeLeft,
      DisplayTypeRight,
      DisplayTypePerspective,
      DisplayTypeIsometric,
   };

   static constexpr U8 ShiftModifiers = 0x03;
   static constexpr U8 CtrlModifiers = 0x0C;

   EditTSCtrl();
   ~EditTSCtrl() override;

   static void initPersistFields();
   /// Binds "$pref::WorldEditor::visibleDistanceScale"; each editor class binds it again, harmlessly.
   static void registerVisibleDistanceScale();

   bool onAdd() override;
   void onRemove() override;

   // --- what the editors override
   virtual void updateGuiInfo() {}
   virtual void renderScene(const RectI& updateRect) { VARNOK_UNUSED(updateRect); }
   virtual void renderCameraAxis();
   virtual void renderGrid();
   virtual void on3DMouseUp(const MouseEvent3D&) {}
   virtual void on3DMouseDown(const MouseEvent3D&) {}
   virtual void on3DMouseMove(const MouseEvent3D&) {}
   virtual void on3DMouseDragged(const MouseEvent3D&) {}
   virtual void on3DMouseEnter(const MouseEvent3D&) {}
   virtual void on3DMouseLeave(const MouseEvent3D&) {}
   virtual void on3DRightMouseDown(const MouseEvent3D&) {}
   virtual void on3DRightMouseUp(const MouseEvent3D&) {}
   virtual void on3DRightMouseDragged(const MouseEvent3D&) {}
   virtual void on3DMouseWheelUp(const MouseEvent3D&) {}
   virtual void on3DMouseWheelDown(const MouseEvent3D&) {}
   /// The cursor the editor wants over the view; the base shows none.
   virtual void get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event);
   virtual bool isMiddleMouseDown() const { return mMiddleMouseDown; }
   virtual S32 getDisplayType() const { return mDisplayType; }
   virtual void setDisplayType(S32 type) { mDisplayType = type; }
   /// The first terrain block among the always-ghosted objects, else null.
   virtual TerrainBlock* getActiveTerrain();
   /// The first terrain block among the always-ghosted objects, else null (what the base view answers).
   static TerrainBlock* findGhostedTerrain();
   /// Pans the orthographic views; in the isometric view ctrl orbits about the orbit centre.
   virtual void handleCameraDrag(F32 dx, F32 dy, U8 modifier);

   // --- the 3D view
   bool processCameraQuery(CameraQuery* query) override;
   void renderWorld(const RectI& updateRect) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onInputEvent(const InputEvent& event) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   void onMiddleMouseUp(const GuiEvent& event) override;

   /// The 3D event of a GUI event through the last editor camera and this view's last frame.
   void make3DMouseEvent(MouseEvent3D& out, const GuiEvent& event);
   const MouseEvent3D& getLast3DEvent() const { return mLastEvent; }

   Gizmo* getGizmo() { return mGizmo; }
   GizmoProfile* getGizmoProfile() const { return dynamic_cast<GizmoProfile*>(mGizmoProfile); }
   bool isRenderingConsoleObjects() const { return mRenderingConsoleObjects; }

   F32 getOrthoZoom() const { return mOrthoFOV; }
   void setOrthoZoom(F32 zoom) { mOrthoFOV = zoom; }
   const Point3F& getOrthoPan() const { return mOrthoCamTrans; }
   void setOrthoPan(const Point3F& pan) { mOrthoCamTrans = pan; }
   const Point3F& getIsoRotation() const { return mIsoCamRot; }
   void setIsoRotation(const Point3F& rot) { mIsoCamRot = rot; }
   F32 getIsoAngle() const { return mIsoCamAngle; }
   void setIsoAngle(F32 tilt) { mIsoCamAngle = tilt; }
   const Point3F& getIsoRotCenter() const { return mIsoCamRotCenter; }
   void setIsoRotCenter(const Point3F& centre) { mIsoCamRotCenter = centre; }

   // --- the script drawing methods (active only while "onEditorRender" callbacks run)
   void consoleRenderSphere(const Point3F& pos, F32 radius);
   void consoleRenderBox(const Point3F& pos, const Point3F& size);
   void consoleRenderLine(const Point3F& start, const Point3F& end);
   void consoleRenderTriangle(const Point3F& a, const Point3F& b, const Point3F& c);
   /// Counts below 3 draw with "consoleCircleSegments" (or 32 when that is below 3 too).
   void consoleRenderCircle(const Point3F& pos, const Point3F& normal, F32 radius, S32 segments);

   /// The camera of the editor view whose query ran last.
   static const EditorCamera& lastCamera() { return smCamera; }
   static F32 smVisibleDistanceScale;

   DECLARE_CONOBJECT(EditTSCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   /// The rotation of a display type (columns: screen right, view direction, screen up).
   MatrixF displayRotation(S32 type) const;
   /// Screen-relative look: locks the window mouse and hides the canvas cursor; false when it cannot.
   bool beginMouseLook();
   /// Shows a platform cursor shape (a SystemCursor id) over the view: when the canvas shows another, the
   /// one pushed is popped first. Nothing without a canvas or a window.
   void showCursorShape(S32 shape);
   /// The cursor query of views without a cursor of their own: none, and the platform cursor is put back
   /// to the default shape.
   void getDefaultCursor(GuiCursor*& cursor, bool& visible);

   // Persistent
   bool mRenderMissionArea = true;
   ColorI mMissionAreaFillColor = ColorI(255, 0, 0, 20);
   ColorI mMissionAreaFrameColor = ColorI(255, 0, 0, 128);
   bool mAllowBorderMove = false;
   S32 mMouseMoveBorder = 20;
   F32 mMouseMoveSpeed = 0.1f;
   ColorI mConsoleFrameColor = ColorI(255, 0, 0, 255);
   ColorI mConsoleFillColor = ColorI(255, 0, 0, 120);
   S32 mConsoleSphereLevel = 1;
   S32 mConsoleCircleSegments = 32;
   S32 mConsoleLineWidth = 1;
   SimObject* mGizmoProfile = nullptr;

   // Camera state
   S32 mDisplayType = DisplayTypePerspective;
   F32 mOrthoFOV = 50.0f;
   Point3F mOrthoCamTrans = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mIsoCamRot = Point3F(0.0f, 0.0f, 0.0f);
   F32 mIsoCamAngle = 0.7853982f;
   Point3F mIsoCamRotCenter = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mRawCamPos = Point3F(0.0f, 0.0f, 0.0f);

   // Grid, fixed at construction
   F32 mGridSize = 1.0f;
   F32 mGridMinPixelSpacing = 2.0f;
   S32 mGridMinorPerMajor = 9;
   ColorI mGridMinorColor = ColorI(102, 102, 102, 255);
   ColorI mGridMajorColor = ColorI(0, 0, 0, 255);
   bool mRenderGridPlane = true;

   bool mRightMousePassThru = true;
   bool mMiddleMousePassThru = true;
   bool mLeftMouseDown = false;
   bool mRightMouseDown = false;
   bool mMiddleMouseDown = false;
   bool mMouseLeft = false;
   Point2I mLastMousePos = Point2I(0, 0);
   U32 mLastBorderMoveTime = 0;
   bool mSavedCanvasFlag = false;
   bool mRenderingConsoleObjects = false;

   MouseEvent3D mLastEvent;
   GFXStateBlockRef mBlendSB;
   SimObjectPtr<Gizmo> mGizmo;

   static EditorCamera smCamera;
};
