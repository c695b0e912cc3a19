// GuiRiverEditorCtrl: the editor view that draws and edits rivers node by node: rivers are picked by their
// water surface and nodes by screen distance, new rivers come from the script method "createRiver", and
// nodes are moved, rotated and scaled with the view's gizmo.
#pragma once

#include "core/util/str.h"
#include "environment/river.h"
#include "util/undo.h"
#include "worldEditor/guiRoadEditorBase.h"

#include <vector>

class BaseMatInstance;
class GuiRiverEditorCtrl;
class SceneGraph;
class SceneState;
class SimSet;
struct ObjectRenderInst;

/// A river's nodes and segment length before a change; undo and redo both swap them with the river's.
class GuiRiverEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit GuiRiverEditorUndoAction(const char* actionName) : Parent(actionName) {}

   void undo() override { swap(); }
   void redo() override { swap(); }

   SimObjectPtr<GuiRiverEditorCtrl> mEditor;
   std::vector<RiverNode> mNodes;
   S32 mObjId = 0;
   F32 mMetersPerSegment = 0.0f;

private:
   void swap();
};

class GuiRiverEditorCtrl : public GuiRoadEditorBase
{
   typedef GuiRoadEditorBase Parent;

public:
   GuiRiverEditorCtrl();

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const MouseEvent3D& event) override;
   void on3DMouseMove(const MouseEvent3D& event) override;
   void on3DMouseDragged(const MouseEvent3D& event) override;

   void setSelectedRiver(River* river);
   River* getSelectedRiver() const { return mSelRiver; }
   void setSelectedNode(S32 node) override;
   void deleteSelectedRiver(bool undoable = true);
   void deleteSelectedNode() override;
   void submitUndo(const char* name) override;

   /// The selected node's record; false without a selected river and node.
   bool getSelectedNodeRecord(RiverNode& out) const;
   /// Applies a change to the selected node through the river and marks the editor dirty.
   template <class Change> void changeSelectedNode(Change change);

   /// The river's bed and banks: the bed quads green, the two banks red; nothing unless a river is
   /// selected and "$River::EditorOpen" is on.
   void renderOverlay(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);

   DECLARE_CONOBJECT(GuiRiverEditorCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   friend class GuiRiverEditorUndoAction;

   bool groundPoint(const MouseEvent3D& event, Point3F& point) const;
   /// The ground point, the river whose surface the ray hits (the selected one first) and the node nearest
   /// on the screen below the pick tolerance.
   bool pickAt(const MouseEvent3D& event, MousePick& pick) override;
   /// The gizmo takes the press first.
   void beginPress(const MouseEvent3D& event) override;
   SceneObject* selectedRoadObject() const override;
   void selectRoadObject(SceneObject* river) override;
   U32 nodeCountOf(SceneObject* river) const override;
   S32 addEndNode(SceneObject* river, const Point3F& at, bool atStart) override;
   /// At the surface point, with the mean width and depth and the normalised mean normal.
   S32 insertSegmentNode(const MousePick& pick) override;
   void createRoadAt(const MouseEvent3D& event, const MousePick& pick) override;
   /// The river's node nearest the mouse on the screen, below best (which it lowers); -1 when none.
   S32 nearestNode(River* river, const Point2I& mouse, F32& best);
   void placeGizmo(S32 node);
   void createRiver(const Point3F& at);
   void riverSelectedCallback();
   /// Adds the overlay to the frame's render pass while the editor is awake and a river is selected.
   void onPreRender(SceneGraph* graph, const SceneState* state);
   void clearHoverRoad() override { mHoverRiver = nullptr; }

   SimSet* mRiverSet = nullptr;
   SimObjectPtr<River> mSelRiver;
   SimObjectPtr<River> mHoverRiver;

   F32 mDefaultDepth = 5.0f;
   Point3F mDefaultNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mNodePickTolerance = 15.0f;
};
