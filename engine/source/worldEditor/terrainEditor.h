// TerrainEditor ("ETerrainEditor"): the editor's 3D view for sculpting and painting terrain. It keeps the
// attached terrain blocks with one active, places a brush on the grid under the mouse, runs the current
// terrain action on the brush or the selection, records every change for undo, and rebuilds the changed
// grid area once per frame.
#pragma once

#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "worldEditor/editTSCtrl.h"
#include "worldEditor/mouseEvent3D.h"
#include "worldEditor/terrainSelection.h"

#include <memory>

class GuiCursor;
class TerrainAction;
class TerrainBlock;

class TerrainEditor : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   TerrainEditor();
   ~TerrainEditor() override;

   static void initPersistFields();
   bool onAdd() override;
   void onDeleteNotify(SimObject* object) override;

   // --- the view
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void updateGuiInfo() override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const MouseEvent3D& event) override;
   void on3DMouseDown(const MouseEvent3D& event) override;
   void on3DMouseMove(const MouseEvent3D& event) override;
   void on3DMouseDragged(const MouseEvent3D& event) override;
   void on3DMouseWheelUp(const MouseEvent3D& event) override;
   void on3DMouseWheelDown(const MouseEvent3D& event) override;
   TerrainBlock* getActiveTerrain() override { return mActiveTerrain; }

   // --- terrains
   /// Every terrain block of "MissionGroup" without a name, else the one of that name or id.
   void attachTerrain(const char* name);
   void attachTerrain(TerrainBlock* terrain);
   /// Forgets the block: the editor no longer edits it.
   virtual void detachTerrain(TerrainBlock* block);
   const Vector<TerrainBlock*>& getAttachedTerrains() const { return mTerrainBlocks; }
   void setActiveTerrain(TerrainBlock* terrain);

   // --- grid access
   bool worldToGrid(const Point3F& wPos, GridPoint& gPoint);
   Point2I worldToGrid(const Point3F& wPos, TerrainBlock* terrain);
   bool gridToWorld(const GridPoint& gPoint, Point3F& wPos);
   F32 getGridHeight(const GridPoint& gPoint);
   U8 getGridMaterial(const GridPoint& gPoint);
   void setGridHeight(const GridInfo& info, F32 height);
   void setGridMaterial(const GridInfo& info, U8 material);
   void setGridInfo(const GridInfo& info);
   void collectGridInfos(const GridPoint& gPoint, Vector<GridInfo>& infos);
   TerrainBlock* findTerrainBelow(const Point3F& wPos);
   TerrainBlock* pickTerrain(const MouseEvent3D& event, Point3F& hitPoint);
   TerrainBlock* castDown(const Point3F& start, const Point3F& end, Point3F* hitPoint);
   void flushHeightUpdates(bool updateMaterials);
   void flushMaterialUpdates();
   /// What renderScene runs before drawing.
   void flushDeferredUpdates();
   void raiseHeightsChanged() { mHeightsChanged = true; }
   void raiseMaterialsChanged() { mMaterialsChanged = true; }
   bool heightsChanged() const { return mHeightsChanged; }
   bool materialsChanged() const { return mMaterialsChanged; }
   bool dirtyRectEmpty() const { return mDirtyMax.x < mDirtyMin.x; }
   RectI dirtyRect() const { return RectI(mDirtyMin, mDirtyMax - mDirtyMin); }

   // --- brush
   void setBrushType(const char* type);
   const char* getBrushType() const;
   void setBrushSize(S32 w, S32 h);
   void setBrushPressure(F32 pressure);
   void setBrushSoftness(F32 softness);
   Brush* getCurrentBrush() const { return mBrush.get(); }
   Point2I getBrushSize() const { return mBrushSize; }
   F32 getBrushPressure() const { return mBrushPressure; }
   F32 getBrushSoftness() const { return mBrushSoftness; }
   bool brushChanged() const { return mBrushChanged; }
   void freezeBrush(bool frozen) { mBrushFrozen = frozen; }

   // --- actions and selections
   S32 getActionCount() const { return S32(mActions.size()); }
   const char* getActionName(S32 index) const;
   TerrainAction* lookupAction(const char* name) const;
   TerrainAction* getCurrentAction() const { return mCurrentAction; }
   void setAction(const char* name);
   Selection* getCurrentSel() { return mCurrentSel; }
   Selection* getUndoSel() { return mUndoSel.get(); }
   void resetSelWeights(bool clear);
   /// Runs an action (the current one for an empty name) once on the selection or the brush.
   void processAction(const char* name);
   /// Wraps the selection into an undo action on "EUndoManager".
   void submitUndo(Selection* sel);
   /// Starts a stroke's undo selection, keyed on terrain and coordinates.
   void beginUndoSel();
   /// Ends a stroke: submits the undo selection when it holds points.
   void finishUndoSel();
   /// The repeat step of the 30 ms event posted at each press.
   void processActionTick(S32 sequence);
   S32 getMouseDownSeq() const { return mMouseDownSeq; }

   F32 getSlopeLimitMinAngle() const { return mSlopeMinAngle; }
   F32 getSlopeLimitMaxAngle() const { return mSlopeMaxAngle; }
   F32 setSlopeLimitMinAngle(F32 angle);
   F32 setSlopeLimitMaxAngle(F32 angle);
   /// The "onGuiUpdate" text.
   String guiInfoText() const;

   // Persistent fields, read by the actions.
   bool mIsDirty = false;
   bool mIsMissionDirty = false;
   bool mRenderBorder = true;
   F32 mBorderHeight = 10.0f;
   ColorI mBorderFillColor = ColorI(0, 255, 0, 20);
   ColorI mBorderFrameColor = ColorI(0, 255, 0, 128);
   bool mBorderLineMode = false;
   bool mSelectionHidden = false;
   bool mRenderVertexSelection = false;
   bool mRenderSolidBrush = false;
   bool mProcessUsesBrush = false;
   Point2I mMaxBrushSize = Point2I(48, 48);
   F32 mAdjustHeightVal = 10.0f;
   F32 mSetHeightVal = 100.0f;
   F32 mScaleVal = 1.0f;
   F32 mSmoothFactor = 0.1f;
   F32 mNoiseFactor = 1.0f;
   S32 mMaterialGroup = 0;
   F32 mSoftSelectRadius = 50.0f;
   StringTableEntry mSoftSelectFilter;
   StringTableEntry mSoftSelectDefaultFilter;
   F32 mAdjustHeightMouseScale = 0.1f;
   S32 mPaintIndex = -1;

   DECLARE_CONOBJECT(TerrainEditor);
   DECLARE_CATEGORY("Gui Editor");

private:
   /// Points the brush at the terrain and the grid position under the world point and rebuilds it.
   void moveBrush(TerrainBlock* terrain, const Point3F& hit);
   void growDirtyRect(const Point2I& p);
   void renderSelection(const Selection& sel, const ColorF& full, const ColorF& none, bool filled, bool framed);
   void renderBrush(const Brush& brush, const ColorF& full, const ColorF& none);
   void drawSquares(const Vector<OutlineVertex>& verts, S32 items, bool filled, bool framed);

   Vector<TerrainBlock*> mTerrainBlocks;
   TerrainBlock* mActiveTerrain = nullptr;
   Point2I mDirtyMin = Point2I(S32_MAX, S32_MAX);
   Point2I mDirtyMax = Point2I(0, 0);
   bool mHeightsChanged = false;
   bool mMaterialsChanged = false;

   S32 mMouseDownSeq = 0;
   Point3F mMousePos = Point3F(0.0f, 0.0f, 0.0f);
   std::unique_ptr<Brush> mBrush;
   Point2I mBrushSize = Point2I(1, 1);
   F32 mBrushPressure = 1.0f;
   F32 mBrushSoftness = 1.0f;
   bool mBrushChanged = true;
   bool mBrushFrozen = false;

   Vector<TerrainAction*> mActions;
   TerrainAction* mCurrentAction = nullptr;
   bool mInAction = false; ///< the current action uses the mouse brush

   Selection mDefaultSel;
   Selection* mCurrentSel = &mDefaultSel;
   std::unique_ptr<Selection> mUndoSel;

   GuiCursor* mDefaultCursor = nullptr;
   GuiCursor* mCurrentCursor = nullptr;
   bool mCursorVisible = true;
   GFXStateBlockRef mStateBlock;

   F32 mSlopeMinAngle = 0.0f;
   F32 mSlopeMaxAngle = 90.0f;
};
