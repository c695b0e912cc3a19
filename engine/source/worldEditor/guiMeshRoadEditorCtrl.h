// GuiMeshRoadEditorCtrl: the editor view that draws and edits mesh roads node by node: roads are picked by
// their top surface and by node squares, new roads are made here with the default materials, nodes are
// moved, rotated and scaled with the view's gizmo, and a Shift-drag on an end node extends the road.
#pragma once

#include "environment/meshRoad.h"
#include "util/undo.h"
#include "worldEditor/guiRoadEditorBase.h"

#include <vector>

class GuiMeshRoadEditorCtrl;
class SimSet;

/// A mesh road's nodes before a change; undo and redo both swap them with the road's.
class GuiMeshRoadEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit GuiMeshRoadEditorUndoAction(const char* actionName) : Parent(actionName) {}

   void undo() override { swap(); }
   void redo() override { swap(); }

   SimObjectPtr<GuiMeshRoadEditorCtrl> mEditor;
   std::vector<MeshRoadNode> mNodes;
   S32 mObjId = 0;

private:
   void swap();
};

class GuiMeshRoadEditorCtrl : public GuiRoadEditorBase
{
   typedef GuiRoadEditorBase Parent;

public:
   GuiMeshRoadEditorCtrl();

   static void initPersistFields();
   bool onAdd() override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const MouseEvent3D& event) override;
   void on3DMouseMove(const MouseEvent3D& event) override;
   void on3DMouseDragged(const MouseEvent3D& event) override;

   void setSelectedRoad(MeshRoad* road);
   MeshRoad* getSelectedRoad() const { return mSelRoad; }
   MeshRoad* getHoverRoad() const { return mHoverRoad; }
   S32 getHoverNode() const { return mHoverNode; }
   /// Does nothing when the node is already the selected one.
   void setSelectedNode(S32 node) override;
   void deleteSelectedRoad(bool undoable = true);
   void deleteSelectedNode() override;
   void submitUndo(const char* name) override;

   /// The selected node's record; false without a selected road and node.
   bool getSelectedNodeRecord(MeshRoadNode& out) const;
   /// Applies a change to the selected node through the road and marks the editor dirty.
   template <class Change> void changeSelectedNode(Change change);

   DECLARE_CONOBJECT(GuiMeshRoadEditorCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   friend class GuiMeshRoadEditorUndoAction;

   /// The ground ray's hit point, and the object hit when asked for.
   bool groundPoint(const MouseEvent3D& event, Point3F& point, SceneObject** hit = nullptr) const;
   /// The ground point, the road whose geometry the ray hits (the selected one first) and the node whose
   /// screen square holds the mouse.
   bool pickAt(const MouseEvent3D& event, MousePick& pick) override;
   /// A press starts with no end node copied yet, and the gizmo takes it first.
   void beginPress(const MouseEvent3D& event) override;
   SceneObject* selectedRoadObject() const override;
   void selectRoadObject(SceneObject* road) override;
   U32 nodeCountOf(SceneObject* road) const override;
   S32 addEndNode(SceneObject* road, const Point3F& at, bool atStart) override;
   /// At the surface point, with the mean width and depth and the normalised mean normal.
   S32 insertSegmentNode(const MousePick& pick) override;
   /// At the creation ray's hit (2000 units), or its end when it misses.
   void createRoadAt(const MouseEvent3D& event, const MousePick& pick) override;
   /// The first node in order whose screen square holds the mouse point; -1 when none.
   S32 nodeUnderCursor(MeshRoad* road, const Point2I& mouse);
   /// The first road of the set with a node under the cursor, and that node.
   MeshRoad* firstRoadWithNodeAt(const Point2I& mouse, S32& node);
   void placeGizmo(S32 node);
   void createRoad(const Point3F& at);
   void roadSelectedCallback();
   /// Shift-drag on an end node: a copy of it goes before node 0 or after the last, and is selected.
   void duplicateEndNode();
   void clearHoverRoad() override { mHoverRoad = nullptr; }

   SimSet* mRoadSet = nullptr;
   SimObjectPtr<MeshRoad> mSelRoad;
   SimObjectPtr<MeshRoad> mHoverRoad;
   bool mDuplicatedNode = false;

   F32 mDefaultDepth = 5.0f;
   Point3F mDefaultNormal = Point3F(0.0f, 0.0f, 1.0f);
};
