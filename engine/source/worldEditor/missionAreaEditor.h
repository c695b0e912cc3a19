// MissionAreaEditor: a top-down map of the active terrain on which the level's mission area is dragged by
// its edges, corners or middle; outside editing, a click moves the player's control object to that spot.
// Optionally shows a mirror axis with an arrow and the game camera's view wedge.
#pragma once

#include "console/objects/simObject.h"
#include "gfx/gfxStateBlock.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "math/mRect.h"

class GuiCursor;
class MissionArea;
class TerrainBlock;

class MissionAreaEditor : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   /// Hit codes: edges are bits, corners combine two.
   enum Hit : S32
   {
      HitNone = 0,
      HitLeft = 1,
      HitRight = 2,
      HitTop = 4,
      HitBottom = 8,
      HitInside = 16,
   };
   enum CursorIndex
   {
      DefaultCursor = 0,
      HandCursor,
      MoveCursor,
      UpDownCursor,
      LeftRightCursor,
      DiagRightCursor,
      DiagLeftCursor,
      CursorCount
   };

   /// World to screen: screen = world × scale + offset.
   struct ScreenTransform
   {
      Point2F scale = Point2F(1.0f, 1.0f);
      Point2F offset = Point2F(0.0f, 0.0f);
      Point2F toScreen(const Point2F& world) const;
      Point2F toWorld(const Point2F& screen) const;
   };

   MissionAreaEditor();
   static void initPersistFields();

   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Sets the mission area (which tells the clients) and calls "onUpdate"; needs the area and the terrain.
   void setArea(const RectI& area);
   /// Moves the control object to (x, y), lifted to the terrain's height + 10 where the terrain is higher.
   void setControlObjPos(F32 x, F32 y);

   MissionArea* getMissionArea() const { return mMissionArea; }
   TerrainBlock* getTerrain() const { return mTerrain; }
   S32 getHitCode() const { return mHitCode; }
   S32 getCurrentCursorIndex() const { return mCurrentCursor; }
   /// The mission area's rectangle on screen under the current transform.
   RectI getScreenArea() const;
   /// The hit code of a canvas point against the area on screen (0 while not editing or while mirroring).
   S32 hitTest(const Point2I& point) const;
   static S32 cursorForHit(S32 hit);
   /// The area of "x y w h" (numbers the text does not give are 0) and its text.
   static RectI areaOfText(const char* text);
   static const char* textOfArea(const RectI& area);
   const ScreenTransform& getTransform() const { return mTransform; }

   DECLARE_CONOBJECT(MissionAreaEditor);
   DECLARE_CATEGORY("Gui Editor");

private:
   bool grabCursors();
   /// The drawn square or full extent and the transform for a control drawn at origin.
   Point2I drawnExtent() const;
   void updateTransform(const Point2I& origin);
   void updateTransformFromControl();
   void callOnUpdate();
   void setCurrentCursor(S32 index);

   void drawArea(const ColorI& color);
   void drawHandles();
   void drawCamera();
   void drawMirror(const Point2I& origin, const Point2I& extent);

   bool mEnableMirroring = false;
   S32 mMirrorIndex = 0;
   ColorI mMirrorLineColor = ColorI(255, 0, 255, 128);
   ColorI mMirrorArrowColor = ColorI(255, 0, 255, 128);
   ColorI mHandleFrameColor = ColorI(255, 255, 255, 255);
   ColorI mHandleFillColor = ColorI(0, 0, 0, 255);
   ColorI mDefaultObjectColor = ColorI(0, 255, 0, 100);
   ColorI mWaterObjectColor = ColorI(0, 0, 255, 100);
   ColorI mMissionBoundsColor = ColorI(255, 0, 0, 255);
   ColorI mCameraColor = ColorI(255, 0, 0, 255);
   bool mSquareBitmap = true;
   bool mEnableEditing = true;
   bool mRenderCamera = true;

   SimObjectPtr<MissionArea> mMissionArea;
   SimObjectPtr<TerrainBlock> mTerrain;
   GuiCursor* mCursors[CursorCount] = {};
   S32 mCurrentCursor = DefaultCursor;
   S32 mHitCode = HitNone;
   Point2I mLastMousePoint = Point2I(0, 0);
   ScreenTransform mTransform;
   GFXStateBlockRef mBlendState;
   GFXStateBlockRef mSolidState;
};
