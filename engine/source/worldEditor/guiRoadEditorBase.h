// GuiRoadEditorBase: what the road-type editor views share: the named modes the scripts switch, the dirty
// flag, the selected and highlighted node, where new nodes go, the colours and node squares they draw
// with, what a mouse press does in each mode, the Enter key that ends a road being drawn, and going back
// to the select mode on sleep. Each editor supplies the picking and the node operations of its road class.
#pragma once

#include "core/util/str.h"
#include "worldEditor/editTSCtrl.h"

class SceneObject;

class GuiRoadEditorBase : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   /// One editor's mode names; an editor without a rotate mode leaves it empty.
   struct ModeNames
   {
      String select, addRoad, addNode, insertPoint, removePoint, move, scale, rotate;
   };

   explicit GuiRoadEditorBase(const ModeNames& modes) : mModes(modes), mMode(modes.select) {}

   bool onAdd() override;
   void onSleep() override;
   bool onKeyDown(const GuiEvent& event) override;
   /// The press by mode: double clicks, selecting, drawing a road, adding, inserting and removing nodes.
   void on3DMouseDown(const MouseEvent3D& event) override;
   void get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event) override;

   void setMode(const String& mode, bool sync);
   const String& getMode() const { return mMode; }
   const ModeNames& getModeNames() const { return mModes; }
   S32 getSelectedNode() const { return mSelNode; }
   bool isDirty() const { return mIsDirty; }

   virtual void setSelectedNode(S32 node) = 0;
   /// The node-deletion rule shared by the console method, the Enter key and the remove mode.
   virtual void deleteSelectedNode() = 0;
   /// Records the selected road's nodes before a change on "EUndoManager".
   virtual void submitUndo(const char* name) = 0;

protected:
   /// What a press hit, as the editor's pick finds it.
   struct MousePick
   {
      /// Where the ground ray hit: new nodes go here.
      Point3F ground = Point3F(0.0f, 0.0f, 0.0f);
      /// The clicked road (always of the editor's own class), or null.
      SceneObject* road = nullptr;
      /// The clicked node on that road, or -1.
      S32 node = -1;
      /// The segment of the clicked road under the cursor and, for editors that hit the road's surface,
      /// the point hit there.
      S32 segment = 0;
      Point3F surface = Point3F(0.0f, 0.0f, 0.0f);
   };

   // What each editor supplies to a press.
   /// Before anything is cast: what the editor's press starts with (the gizmo's press).
   virtual void beginPress(const MouseEvent3D& event) { VARNOK_UNUSED(event); }
   /// The rays under the cursor; false when the ground ray missed, which ignores the press.
   virtual bool pickAt(const MouseEvent3D& event, MousePick& pick) = 0;
   virtual SceneObject* selectedRoadObject() const = 0;
   /// Selects a road of the editor's class (null for none), with the road-selected callback.
   virtual void selectRoadObject(SceneObject* road) = 0;
   virtual U32 nodeCountOf(SceneObject* road) const = 0;
   /// A node with the default values at the point, before node 0 or after the last; its index.
   virtual S32 addEndNode(SceneObject* road, const Point3F& at, bool atStart) = 0;
   /// A node after the clicked segment of the selected road, its values the mean of the segment's ends;
   /// its index.
   virtual S32 insertSegmentNode(const MousePick& pick) = 0;
   /// A new road from the press, selected with its second node, in the add-node mode.
   virtual void createRoadAt(const MouseEvent3D& event, const MousePick& pick) = 0;
   /// The node selected with a road clicked in the select mode that was not the selected one.
   virtual S32 nodeOfNewlyClickedRoad(const MousePick& pick) const { return pick.node; }

   /// Forgets the highlighted road (sleep).
   virtual void clearHoverRoad() = 0;
   /// The gizmo mode the move, scale and rotate modes draw with; -1 in the other modes.
   S32 gizmoMode() const;
   /// The move, scale and rotate modes, where a press only selects the clicked node.
   bool isNodeEditMode() const;

   const ModeNames mModes;
   String mMode;
   bool mIsDirty = false;
   bool mSavedDrag = false;
   S32 mSelNode = -1;
   S32 mHoverNode = -1;
   S32 mAddNodeIdx = -1;

   F32 mDefaultWidth = 10.0f;
   ColorI mHoverSplineColor = ColorI(255, 0, 0, 255);
   ColorI mSelectedSplineColor = ColorI(0, 255, 0, 255);
   /// Kept for scripts; drawing does not read it.
   ColorI mHoverNodeColor = ColorI(255, 255, 255, 255);
   S32 mNodeHalfWidth = 4;
   S32 mNodeHalfHeight = 4;

   /// Both without blending or culling: the first, for all the editor's drawing, without depth test or
   /// write; the second with them.
   GFXStateBlockRef mZDisableSB;
   GFXStateBlockRef mZEnableSB;
};
