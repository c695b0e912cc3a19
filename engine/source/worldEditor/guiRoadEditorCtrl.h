// GuiRoadEditorCtrl: the editor view that draws and edits decal roads node by node on the terrain: named
// modes switched by script, a selected and a highlighted road and node, node placement that follows the
// cursor while a road is drawn, a snapshot of the whole node list before each change, and the drawing of
// splines and node squares.
#pragma once

#include "core/util/str.h"
#include "environment/decalRoad.h"
#include "util/undo.h"
#include "worldEditor/guiRoadEditorBase.h"

#include <vector>

class GuiRoadEditorCtrl;
class SimSet;

/// The state of one road before a change: its nodes and the settings the rebuild reads. Undo and redo
/// both swap it with the road's current state.
class GuiRoadEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit GuiRoadEditorUndoAction(const char* actionName) : Parent(actionName) {}

   void undo() override { swap(); }
   void redo() override { swap(); }

   SimObjectPtr<GuiRoadEditorCtrl> mEditor;
   std::vector<DecalRoadNode> mNodes;
   S32 mObjId = 0;
   String mMaterialName;
   F32 mBreakAngle = 0.0f;
   F32 mTextureLength = 0.0f;
   U32 mSegmentsPerBatch = 0;

private:
   void swap();
};

class GuiRoadEditorCtrl : public GuiRoadEditorBase
{
   typedef GuiRoadEditorBase Parent;

public:
   GuiRoadEditorCtrl();

   static void initPersistFields();
   bool onAdd() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const MouseEvent3D& event) override;
   void on3DMouseMove(const MouseEvent3D& event) override;
   void on3DMouseDragged(const MouseEvent3D& event) override;

   void setSelectedRoad(DecalRoad* road);
   DecalRoad* getSelectedRoad() const { return mSelRoad; }
   void setSelectedNode(S32 node) override;
   /// Deletes the selected road, through "EUndoManager" when undoable.
   void deleteSelectedRoad(bool undoable = true);
   void deleteSelectedNode() override;
   /// Records the selected road's state before a change on "EUndoManager".
   void submitUndo(const char* name) override;

   F32 getNodeWidth() const;
   void setNodeWidth(F32 width);
   Point3F getNodePosition() const;
   void setNodePosition(const Point3F& position);

   DECLARE_CONOBJECT(GuiRoadEditorCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   friend class GuiRoadEditorUndoAction;

   /// The terrain under the event's ray (1000 units, the server container).
   bool groundPoint(const MouseEvent3D& event, Point3F& point) const;
   /// The ground point, the road and node, and the segment under the cursor.
   bool pickAt(const MouseEvent3D& event, MousePick& pick) override;
   SceneObject* selectedRoadObject() const override;
   void selectRoadObject(SceneObject* road) override;
   U32 nodeCountOf(SceneObject* road) const override;
   S32 addEndNode(SceneObject* road, const Point3F& at, bool atStart) override;
   /// At the ground point, with the mean width.
   S32 insertSegmentNode(const MousePick& pick) override;
   void createRoadAt(const MouseEvent3D& event, const MousePick& pick) override;
   /// A decal road clicked into selection starts without a selected node.
   S32 nodeOfNewlyClickedRoad(const MousePick& pick) const override;
   /// Whether the mouse lies in the node's screen square.
   bool nodeSquareHit(DecalRoad* road, U32 node, const Point2I& mouse);
   void createRoad(const Point3F& at);
   void renderSpline(DecalRoad* road, const ColorI& colour);
   void renderNodes(DecalRoad* road, const ColorI& colour, bool selected);
   void roadSelectedCallback();
   void clearHoverRoad() override { mHoverRoad = nullptr; }

   SimSet* mRoadSet = nullptr;
   SimObjectPtr<DecalRoad> mSelRoad;
   SimObjectPtr<DecalRoad> mHoverRoad;

   // The scale drag: start width (-1 while none is under way), mouse x and ground point.
   F32 mStartWidth = -1.0f;
   S32 mStartX = 0;
   Point3F mStartWorld = Point3F(0.0f, 0.0f, 0.0f);
};
