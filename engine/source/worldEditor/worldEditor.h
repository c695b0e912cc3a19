// WorldEditor: the editor view with which level objects are selected, moved, rotated, scaled, copied,
// pasted, dropped and aligned. It works on the server's objects and copies every change to the local
// client's ghost of the object at once, so that the view shows it in the same frame.
#pragma once

#include "console/persistence/simObjectMemento.h"
#include "core/util/tSignal.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mBox.h"
#include "util/undo.h"
#include "worldEditor/editTSCtrl.h"

#include <memory>
#include <unordered_map>
#include <vector>

class SceneObject;
struct RayInfo;
namespace SimPath
{
   class Path;
}

class WorldEditor : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   enum DropType
   {
      DropAtOrigin = 0,
      DropAtCamera,
      DropAtCameraWithRot,
      DropBelowCamera,
      DropAtScreenCenter,
      DropAtCentroid,
      DropToTerrain,
      DropBelowSelection,
   };

   enum AlignmentType
   {
      AlignNone = 0,
      AlignPosX,
      AlignPosY,
      AlignPosZ,
      AlignNegX,
      AlignNegY,
      AlignNegZ,
   };

   /// The editor's selected objects, in the order they were added, each once. Deleted objects leave it.
   class Selection : public SimObject
   {
      typedef SimObject Parent;

   public:
      Selection();
      ~Selection() override;

      U32 size() const { return U32(mObjects.size()); }
      SimObject* operator[](U32 index) const { return index < mObjects.size() ? mObjects[index] : nullptr; }
      bool objInSet(SimObject* object) const;
      bool addObject(SimObject* object);
      bool removeObject(SimObject* object);
      void clear();
      void onDeleteNotify(SimObject* object) override;

      /// Adding sets the object's (and its client ghost's) selected flag, removing clears it.
      void setAutoSelect(bool on) { mAutoSelect = on; }

      /// The average of the objects' positions (0 0 0 for none).
      Point3F getCentroid() const;
      /// The centre of the bounds for one object, the average position for several.
      Point3F getBoxCentroid() const;
      /// The union of the scene objects' world boxes; 1e10 to -1e10 when there is none.
      Box3F getBoxBounds() const;
      bool containsGlobalBounds() const;

      /// Whether the centroid differs from the one stored last; stores it.
      bool hasCentroidChanged();
      void storeCentroid() { mPrevCentroid = getCentroid(); }

      void offset(const Point3F& delta);
      void setSelected(SimObject* object, bool selected) const;

      /// Ids of the objects, for walks whose steps may change the selection.
      std::vector<SimObjectId> ids() const;

   private:
      std::vector<SimObject*> mObjects;
      bool mAutoSelect = false;
      Point3F mPrevCentroid = Point3F(0.0f, 0.0f, 0.0f);
   };

   /// One transform undo entry: every selected scene object's transform and scale at recording time.
   class WorldEditorUndoAction : public UndoAction
   {
      typedef UndoAction Parent;

   public:
      explicit WorldEditorUndoAction(const char* actionName = " ") : Parent(actionName) {}
      struct Entry
      {
         MatrixF mMatrix;
         Point3F mScale;
         S32 mObjId;
      };
      void undo() override;
      void redo() override { undo(); }

      std::vector<Entry> mEntries;
      SimObjectPtr<WorldEditor> mEditor;

      DECLARE_CONOBJECT(WorldEditorUndoAction);
   };

   WorldEditor();
   ~WorldEditor() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void onEditorEnable() override;

   // --- selection (script and user)
   void clearSelection();
   void selectObject(SimObject* object);
   void unselectObject(SimObject* object);
   bool objClassIgnored(const SimObject* object) const;
   void ignoreObjClass(const char* className);
   void clearIgnoreList();
   /// "objTextFormat" expanded for the object.
   const char* getObjectText(SimObject* object) const;
   /// The centre the editor uses: the bounds centre with "objectsUseBoxCenter", else the average position.
   Point3F getSelectionCentroid() const;
   Selection& getSelection() { return *mSelected; }
   Selection& getDragSelection() { return *mDragSelected; }

   /// The local client's ghost of a server object; null without one.
   static SceneObject* getClientObj(SceneObject* object);
   /// The local client's control object as the server has it; null without one.
   static SceneObject* getServerControlObject();
   /// The ghost takes the object's transform and scale.
   static void updateClientTransforms(Selection& selection);

   // --- mouse (3D events)
   void on3DMouseMove(const MouseEvent3D& event) override;
   void on3DMouseDown(const MouseEvent3D& event) override;
   void on3DMouseUp(const MouseEvent3D& event) override;
   void on3DMouseDragged(const MouseEvent3D& event) override;
   void get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event) override;
   /// The object under the event's ray (or its icon); null for none.
   SceneObject* collide(const MouseEvent3D& event);
   void terrainSnapSelection(Selection& selection, U8 modifier, const Point3F& gizmoPos, bool forceStick = false);
   void softSnapSelection(Selection& selection, U8 modifier, const Point3F& gizmoPos);

   // --- operations
   void createUndo(Selection& selection, const char* actionName);
   void copySelection(Selection& selection);
   bool cutSelection(Selection& selection);
   bool pasteSelection(bool dropSel = true);
   void dropSelection(Selection& selection);
   void dropBelowSelection(Selection& selection, const Point3F& centroid, bool useBottomBounds);
   bool alignByBounds(S32 boundsAxis);
   bool alignByAxis(S32 axis);
   void transformSelection(bool position, const Point3F& p, bool relativePos, bool rotate, const Point3F& r,
                           bool relativeRot, bool rotLocal, S32 scaleType, const Point3F& s, bool sRelative,
                           bool sLocal);
   bool canPasteSelection() const { return !mCopyBuffer.empty(); }
   void rotateSelection(Selection& selection, const Point3F& centre, const Point3F& eulerDelta);
   void scaleSelection(Selection& selection, const Point3F& scale);

   // --- drawing
   void updateGuiInfo() override;
   void renderScene(const RectI& updateRect) override;
   /// Subscribers called first in every renderScene.
   Signal<void(WorldEditor*)>& getRenderSignal() { return mRenderSignal; }

   // --- snapping settings
   bool mSoftSnap = false;
   F32 mSoftSnapSize = 2.0f;
   S32 mSoftSnapAlignment = AlignNone;
   bool mSoftSnapSizeByBounds = false;
   F32 mSoftSnapBackfaceTolerance = 0.5f;
   bool mSoftSnapRender = true;
   bool mSoftSnapRenderTriangle = false;
   bool mSoftSnapDebugRender = false;
   S32 mTerrainSnapAlignment = AlignNone;

   /// Alignment names ("None", "+X" ... "-Z", any case); unknown names are "None".
   static S32 alignmentFromName(const char* name);
   static const char* alignmentName(S32 alignment);

   S32 mRedirectID = 0;
   bool mIsDirty = false;

   struct IconEntry
   {
      SimObjectPtr<SceneObject> object;
      F32 depth;
      RectI rect;
   };
   const std::vector<IconEntry>& getIcons() const { return mIcons; }
   const RectI& getDragRect() const { return mDragRect; }
   bool isDragSelecting() const { return mDragSelect; }

   DECLARE_CONOBJECT(WorldEditor);
   DECLARE_CATEGORY("Gui Editor");

private:
   struct ClassInfo
   {
      bool mIgnore = false;
      GFXTexHandle mDefaultHandle;
   };

   /// Calls the callback on the redirect object when there is one, else on the editor.
   void redirectCallback(const char* callback, const char* argument);
   void onSelect(SimObject* object);
   void onUnSelect(SimObject* object);
   Point3F bottomCentre(Selection& selection) const;
   /// Every selected object keeps its position and takes the rotation of a surface normal and alignment.
   void alignToNormal(Selection& selection, const Point3F& normal, S32 alignment);
   bool castSceneRay(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);
   void renderObjectBox(SceneObject* object, const ColorI& color);
   void renderObjectIcon(SceneObject* object, const Point3F& screen);
   void renderPaths();
   void renderPaths(SimObject* object);
   void renderPath(SimPath::Path& path);
   void renderSoftSnap();
   void renderSoftSnapDebug();
   void renderMousePopupInfo();

   // Persistent
   bool mStickToGround = false;
   bool mDropAtBounds = false;
   F32 mDropBelowCameraOffset = 15.0f;
   F32 mDropAtScreenCenterScalar = 1.0f;
   F32 mDropAtScreenCenterMax = 100.0f;
   S32 mDropType = DropAtScreenCenter;
   bool mBoundingBoxCollision = true;
   bool mObjectMeshCollision = true;
   bool mRenderPopupBackground = true;
   ColorI mPopupBackgroundColor = ColorI(100, 100, 100, 255);
   ColorI mPopupTextColor = ColorI(255, 255, 0, 255);
   ColorI mObjectTextColor = ColorI(255, 255, 255, 255);
   bool mObjectsUseBoxCenter = true;
   ColorI mObjSelectColor = ColorI(255, 0, 0, 255);
   ColorI mObjMouseOverSelectColor = ColorI(0, 0, 255, 255);
   ColorI mObjMouseOverColor = ColorI(0, 255, 0, 255);
   bool mShowMousePopupInfo = true;
   ColorI mDragRectColor = ColorI(255, 255, 0, 255);
   bool mRenderObjText = true;
   bool mRenderObjHandle = true;
   StringTableEntry mObjTextFormat;
   ColorI mFaceSelectColor = ColorI(0, 0, 100, 100);
   bool mRenderSelectionBox = true;
   ColorI mSelectionBoxColor = ColorI(255, 255, 0, 255);
   bool mSelectionLocked = false;
   bool mToggleIgnoreList = false;
   StringTableEntry mSelectHandle;
   StringTableEntry mDefaultHandle;
   StringTableEntry mLockedHandle;

   static bool setObjectsUseBoxCenter(ConsoleObject* object, const char* data);

   SimObjectPtr<Selection> mSelected;
   SimObjectPtr<Selection> mDragSelected;
   std::vector<std::unique_ptr<SimObjectMemento>> mCopyBuffer;
   std::unordered_map<StringTableEntry, ClassInfo> mClassInfo;
   GFXTexHandle mDefaultHandleTex, mSelectHandleTex, mLockedHandleTex;
   std::vector<IconEntry> mIcons;

   SimObjectPtr<SceneObject> mHitObject;
   SimObjectPtr<SceneObject> mPossibleHitObject;
   MouseEvent3D mLastMouseEvent;
   MouseEvent3D mLastMouseDownEvent;
   RectI mDragRect = RectI(0, 0, 0, 0);
   Point2I mDragStart = Point2I(0, 0);

   bool mMouseDown = false;
   bool mMouseDragged = false;
   bool mGizmoHover = false;
   bool mPossibleHitPending = false;
   bool mDragSelect = false;
   bool mDragCopied = false;
   bool mStuckToGround = false;
   bool mSoftSnapActivated = false;
   bool mSoftSnapIsStuck = false;
   Box3F mSoftSnapBounds;
   Box3F mSoftSnapPreBounds;
   Point3F mSoftSnapTriangle[3] = {Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f)};
   Vector<Point3F> mSoftSnapDebugTriangles;
   Point3F mSoftSnapDebugTriangle[3] = {Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f)};
   Point3F mSoftSnapDebugSnapPoint = Point3F(0.0f, 0.0f, 0.0f);

   Signal<void(WorldEditor*)> mRenderSignal;
   GFXStateBlockRef mBracketSB;
   GFXStateBlockRef mPathSB;
   /// The platform cursor shape the editor shows; every mouse move sets the default again.
   S32 mCursorShape = 0;
};
